// Keys that move where the sound plays and the loop's edges, stopped and while playing:
// Left/Right seek 1 s (Shift: 5 s), Home/End go to the selection's or the sound's start
// and end; Ctrl+Left/Right move the selection's start by 10 ms, Alt+Left/Right its end
// (with Shift by one view column).
#include <QShortcut>

#include "TMainForm.h"
#include "TPaintBox.h"

namespace sonvira {
namespace {

constexpr double kSeekSeconds = 1;
constexpr double kLongSeekSeconds = 5;

}  // namespace

void TMainForm::CreatePositionKeys() {
    const struct {
        QKeyCombination key;
        SeekKind kind;
        double seconds;
    } seeks[] = {
        {QKeyCombination(Qt::Key_Left), SeekKind::Back, kSeekSeconds},
        {QKeyCombination(Qt::Key_Right), SeekKind::Forward, kSeekSeconds},
        {Qt::SHIFT | Qt::Key_Left, SeekKind::Back, kLongSeekSeconds},
        {Qt::SHIFT | Qt::Key_Right, SeekKind::Forward, kLongSeekSeconds},
        {QKeyCombination(Qt::Key_Home), SeekKind::ToStart, 0},
        {QKeyCombination(Qt::Key_End), SeekKind::ToEnd, 0},
    };
    for (const auto& [key, kind, seconds] : seeks) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, kind = kind, seconds = seconds] { SeekKey(kind, seconds); });
    }
    const struct {
        Qt::KeyboardModifiers modifiers;
        SelectionEdge edge;
        bool byColumn;
    } nudges[] = {
        {Qt::ControlModifier, SelectionEdge::Start, false},
        {Qt::ControlModifier | Qt::ShiftModifier, SelectionEdge::Start, true},
        {Qt::AltModifier, SelectionEdge::Stop, false},
        {Qt::AltModifier | Qt::ShiftModifier, SelectionEdge::Stop, true},
    };
    for (const auto& [modifiers, edge, byColumn] : nudges) {
        for (const int direction : {-1, 1}) {
            const Qt::Key arrow = direction < 0 ? Qt::Key_Left : Qt::Key_Right;
            auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, arrow)), this);
            connect(shortcut, &QShortcut::activated, this,
                    [this, edge = edge, byColumn = byColumn, direction] { NudgeKey(edge, byColumn, direction); });
        }
    }
}

// Stopped, the marker shows where the play command will start; playing, the sound moves
// at its next block and the marker follows at its next step.
void TMainForm::SeekKey(SeekKind kind, double seconds) {
    if (Busy() || Doc.SampleData == nullptr) return;
    playback_.Seek(kind, seconds);
    if (!playback_.Playing()) PaintBox1Paint();
}

void TMainForm::NudgeKey(SelectionEdge edge, bool byColumn, int direction) {
    if (Busy()) return;
    const int64_t step = byColumn ? ZoomOutEd->value() : TenMillisecondsOfSamples(Doc.SampleRate, Doc.IsStereo ? 2 : 1);
    const Selection moved = NudgeEdge({Doc.SelAnchor, Doc.SelEnd}, edge, direction * step, Doc.SampleCount());
    Doc.SelAnchor = moved.anchor;
    Doc.SelEnd = moved.end;
    SelectionMoved();
}

void TMainForm::SelectionMoved() {
    playback_.SelectionChanged();
    PaintBox1Paint();
}

int32_t TMainForm::CueColumn() const {
    const double frame = playback_.StartPosition();
    return FrameColumn(static_cast<int32_t>(frame), Doc.IsStereo ? 2 : 1, CurrentView());
}

}  // namespace sonvira
