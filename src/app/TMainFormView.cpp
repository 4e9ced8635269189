// The waveform view's commands: drawing, zoom, scrolling, selecting with the mouse,
// and the progress display in the status bar.
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <cstdlib>

#include "MarkerDrawing.h"
#include "TMainForm.h"
#include "TPaintBox.h"
#include "TProgressPanel.h"
#include "WaveformDrawing.h"
#include "SelectionEdges.h"
#include "WaveformViewModel.h"

namespace sonvira {

ViewGeometry TMainForm::CurrentView() const {
    return {ScrollBar1->value(), ZoomOutEd->value()};
}

void TMainForm::PaintBox1Paint() {
    DrawViewBitmap();
    PaintBox1->repaint();
    ShowPlace();
    ShowSoundFacts();
    ShowSections();
}

void TMainForm::DrawViewBitmap() {
    const QSize size = PaintBox1->size();
    if (soundLent_ && !ViewBitmap.isNull()) {
        // The sound is on a job's worker: the last picture, stretched to a new size.
        if (ViewBitmap.deviceIndependentSize() != QSizeF(size) && !size.isEmpty()) {
            const qreal ratio = ViewBitmap.devicePixelRatio();
            ViewBitmap = ViewBitmap.scaled(size * ratio);
            ViewBitmap.setDevicePixelRatio(ratio);
        }
        return;
    }
    // Drawn at the screen's own resolution: sharp on a scaled desktop.
    const qreal ratio = PaintBox1->devicePixelRatioF();
    if (ViewBitmap.deviceIndependentSize() != QSizeF(size) || ViewBitmap.devicePixelRatio() != ratio) {
        ViewBitmap = QImage(size * ratio, QImage::Format_RGB32);
        ViewBitmap.setDevicePixelRatio(ratio);
    }
    if (!playback_.Playing()) PlayMarkerX = CueColumn();  // where the play command will start
    DrawWaveform(ViewBitmap, Doc, CurrentView(), PlayMarkerX, CurrentPeaks());
    DrawMarkers(ViewBitmap, Markers_, Doc.IsStereo ? 2 : 1, CurrentView());
}

const PeakSummary* TMainForm::CurrentPeaks() {
    const RawSamples samples = SamplesOf(Doc);
    if (!samples.data) return nullptr;
    if (!Peaks || !Peaks->Describes(samples)) Peaks = std::make_shared<const PeakSummary>(PeakSummary::Build(samples));
    return Peaks.get();
}

// A zoom keeps its focus (the sample under the mouse for Ctrl+wheel, else the play
// marker, the selection's middle or where F11 starts) at its column, or brings it to the
// middle when it was out of sight.
void TMainForm::ZoomOutEdChange() {
    const int32_t zoom = ZoomOutEd->value();
    const int width = PaintBox1->width();
    const ViewGeometry before{ScrollBar1->value(), shownZoom_ > 0 ? shownZoom_ : zoom};
    const int64_t focus = wheelFocus_ ? wheelFocus_->first : ZoomFocus();
    const int column = wheelFocus_ ? wheelFocus_->second : FocusColumn(focus, before, width);
    shownZoom_ = zoom;
    const int32_t maximum = ScrollMaximum(Doc.SampleCount(), width, zoom);
    {
        const QSignalBlocker quiet(ScrollBar1);  // one drawing below
        ScrollBar1->setMaximum(maximum);
        ScrollBar1->setValue(ScrollKeeping(focus, column, zoom, maximum));
    }
    PaintBox1Paint();
}

int64_t TMainForm::ZoomFocus() const {
    if (playback_.Playing()) return State.ReadIndex;
    if (Doc.SelAnchor != Doc.SelEnd) return (int64_t{Doc.SelAnchor} + Doc.SelEnd) / 2;
    return static_cast<int64_t>(playback_.StartPosition()) * Doc.Channels();
}

// While playing, the view turns a page when the marker leaves it, unless the user has
// scrolled it away: following resumes once the marker is in sight again.
void TMainForm::FollowPlayMarker(int32_t column) {
    const int width = PaintBox1->width();
    if (column >= 0 && column < width) {
        following_ = true;
        return;
    }
    if (!following_) return;
    const int32_t scroll = ScrollToFollow(column, CurrentView(), width, ScrollBar1->maximum());
    if (scroll != ScrollBar1->value()) ScrollBar1->setValue(scroll);  // redraws
}

// The wheel scrolls a tenth of the view per notch; with Ctrl it zooms around the mouse.
void TMainForm::PaintBox1Wheel(int x, int delta, bool zoom) {
    wheelRest_ += delta;
    const int steps = wheelRest_ / 120;  // a notch is 120
    wheelRest_ %= 120;
    if (steps == 0) return;
    const ViewGeometry view = CurrentView();
    if (!zoom) {
        following_ = false;
        ScrollBar1->setValue(ScrollBar1->value() - steps * std::max(1, PaintBox1->width() / 10));
        return;
    }
    int32_t next = view.zoom;
    for (int i = 0; i < std::abs(steps); ++i) next = steps > 0 ? ZoomedIn(next) : ZoomedOut(next);
    wheelFocus_.emplace((int64_t{x} + view.scroll) * view.zoom, x);
    ZoomOutEd->setValue(next);
    wheelFocus_.reset();
}

void TMainForm::ZoomOutFullClick() { ZoomOutEd->setValue(ZoomToShow(Doc.SampleCount(), PaintBox1->width())); }

void TMainForm::ZoomInFullClick() { ZoomOutEd->setValue(kMinZoom); }

void TMainForm::ZoomSelClick() {
    ZoomOutEd->setValue(ZoomToShow(std::abs(int64_t{Doc.SelAnchor} - Doc.SelEnd), PaintBox1->width()));
    ScrollBar1->setValue(
        ScrollToSelection(Doc.SelAnchor, Doc.SelEnd, ZoomOutEd->value(), ScrollBar1->maximum()));
}

void TMainForm::ZoomKleinerBtnClick() { ZoomOutEd->setValue(ZoomedOut(ZoomOutEd->value())); }

void TMainForm::ZoomGroesserBtnClick() { ZoomOutEd->setValue(ZoomedIn(ZoomOutEd->value())); }

void TMainForm::BackBtnClick() { ScrollBar1->setValue(ScrolledBack(ScrollBar1->value())); }

int32_t TMainForm::SamplePositionAt(int x) const {
    return sonvira::SamplePositionAt(x, CurrentView(), Doc.SampleCount());
}

// A press near an edge of the selection takes that edge, Shift extends the selection to
// the press; otherwise a new selection starts there.
void TMainForm::PaintBox1MouseDown(int x, bool extend) {
    const Selection current{Doc.SelAnchor, Doc.SelEnd};
    const SelectionEdge edge = EdgeNear(x, current, CurrentView());
    Selection next{SamplePositionAt(x), SamplePositionAt(x)};
    if (extend)
        next = ExtendTo(current, next.end);
    else if (edge != SelectionEdge::None)
        next = GrabEdge(current, edge);
    adjustingEdge_ = extend || edge != SelectionEdge::None;
    Doc.SelAnchor = next.anchor;
    Doc.SelEnd = next.end;
    PaintBox1Paint();
}

void TMainForm::PaintBox1MouseMove(int x, bool leftButton) {
    if (!leftButton) return;
    Doc.SelEnd = SamplePositionAt(x);
    PaintBox1Paint();
}

// Releasing sets the play position, except after moving an edge: a loop being adjusted
// plays on, taking the new edge at its next pass.
void TMainForm::PaintBox1MouseUp(int x) {
    if (sectionPicked_) {  // the release of a double-click keeps the section it selected
        sectionPicked_ = false;
        return;
    }
    Doc.SelEnd = SamplePositionAt(x);
    if (!adjustingEdge_) SetPlayPosition(Doc.FrameOfSamplePosition(Doc.SelEnd));
    adjustingEdge_ = false;
    SelectionMoved();
}

void TMainForm::SetProStatus(int32_t percent) { ProgressPanel->SetProStatus(percent); }

void TMainForm::ConnectView() {
    PaintBox1->OnRender = [this] { DrawViewBitmap(); };
    PaintBox1->OnMouseDown = [this](QMouseEvent* e) {
        if (e->button() == Qt::RightButton) return;  // the context menu's
        const QPoint at = e->position().toPoint();
        if (e->button() == Qt::LeftButton && MarkerPressed(at)) return;
        PaintBox1MouseDown(at.x(), e->modifiers() & Qt::ShiftModifier);
    };
    PaintBox1->setMouseTracking(true);  // for the cursor over a marker's label
    PaintBox1->OnMouseMove = [this](QMouseEvent* e) {
        const QPoint at = e->position().toPoint();
        if (draggedMarker_) {
            MarkerDragged(at.x());
            return;
        }
        // The label shows that it can be taken.
        if (!(e->buttons() & Qt::LeftButton))
            PaintBox1->setCursor(MarkerLabelUnder(at) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        PaintBox1MouseMove(at.x(), e->buttons() & Qt::LeftButton);
    };
    PaintBox1->OnMouseUp = [this](QMouseEvent* e) {
        if (e->button() == Qt::RightButton || MarkerReleased()) return;
        PaintBox1MouseUp(e->position().toPoint().x());
    };
    PaintBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PaintBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MarkerMenuAt(at.x());
        menu->exec(PaintBox1->mapToGlobal(at));
        menu->deleteLater();
    });
    PaintBox1->OnDoubleClick = [this](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton || MarkerDoubleClicked(e->position().toPoint())) return;
        PaintBox1DoubleClick(e->position().toPoint().x());
    };
    connect(ZoomOutEd, &QSpinBox::valueChanged, this, &TMainForm::ZoomOutEdChange);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TMainForm::PaintBox1Paint);
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, [this] { following_ = false; });
    PaintBox1->OnWheel = [this](QWheelEvent* e) {
        const QPoint turn = e->angleDelta();
        PaintBox1Wheel(e->position().toPoint().x(), turn.y() != 0 ? turn.y() : turn.x(),
                       e->modifiers() & Qt::ControlModifier);
    };
    const struct {
        const char* button;
        const char* menuItem;
        void (TMainForm::*command)();
    } zoomCommands[] = {
        {"ZoomOutFull", "GanzeDatei1", &TMainForm::ZoomOutFullClick},
        {"ZoomInFull", "VollerZoom1", &TMainForm::ZoomInFullClick},
        {"ZoomSel", "ZoomaufAuswahl1", &TMainForm::ZoomSelClick},
        {"ZoomKleinerBtn", "Kleiner1", &TMainForm::ZoomKleinerBtnClick},
        {"ZoomGroesserBtn", "Grer1", &TMainForm::ZoomGroesserBtnClick},
    };
    for (const auto& c : zoomCommands) {
        connect(findChild<QPushButton*>(c.button), &QPushButton::clicked, this, c.command);
        connect(MenuItem(c.menuItem), &QAction::triggered, this, c.command);
    }
    connect(findChild<QMenu*>("Effekte"), &QMenu::aboutToShow, this, &TMainForm::BackBtnClick);
}

}  // namespace sonvira
