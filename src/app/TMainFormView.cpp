// The waveform view's commands: drawing, zoom, scrolling, selecting with the mouse,
// and the progress display in the status bar.
#include <QMenu>
#include <QMouseEvent>
#include <cstdlib>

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
}

const PeakSummary* TMainForm::CurrentPeaks() {
    const RawSamples samples = SamplesOf(Doc);
    if (!samples.data) return nullptr;
    if (!Peaks || !Peaks->Describes(samples)) Peaks = std::make_shared<const PeakSummary>(PeakSummary::Build(samples));
    return Peaks.get();
}

void TMainForm::ZoomOutEdChange() {
    const int32_t oldMaximum = ScrollBar1->maximum(), position = ScrollBar1->value();
    const int32_t maximum = ScrollMaximum(Doc.SampleCount(), PaintBox1->width(), ZoomOutEd->value());
    ScrollBar1->setMaximum(maximum);
    ScrollBar1->setValue(ScrollKeepingFraction(position, maximum, oldMaximum));
    PaintBox1Paint();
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
    Doc.SelEnd = SamplePositionAt(x);
    if (!adjustingEdge_) SetPlayPosition(Doc.FrameOfSamplePosition(Doc.SelEnd));
    adjustingEdge_ = false;
    SelectionMoved();
}

void TMainForm::SetProStatus(int32_t percent) { ProgressPanel->SetProStatus(percent); }

void TMainForm::ConnectView() {
    PaintBox1->OnRender = [this] { DrawViewBitmap(); };
    PaintBox1->OnMouseDown = [this](QMouseEvent* e) {
        PaintBox1MouseDown(e->position().toPoint().x(), e->modifiers() & Qt::ShiftModifier);
    };
    PaintBox1->OnMouseMove = [this](QMouseEvent* e) {
        PaintBox1MouseMove(e->position().toPoint().x(), e->buttons() & Qt::LeftButton);
    };
    PaintBox1->OnMouseUp = [this](QMouseEvent* e) { PaintBox1MouseUp(e->position().toPoint().x()); };
    connect(ZoomOutEd, &QSpinBox::valueChanged, this, &TMainForm::ZoomOutEdChange);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TMainForm::PaintBox1Paint);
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
