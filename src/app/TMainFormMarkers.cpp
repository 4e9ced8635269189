// The "Marken" menu: markers put into the sound to find the parts of a piece again.
#include <QAction>
#include <algorithm>

#include "TMainForm.h"

namespace sonvira {
namespace {

// A key pressed within this time after a marker went by goes on to the one before it, so
// that "Vorige Marke" pressed while playing does not just return to the marker just heard.
constexpr double kPassedMarkerSeconds = 0.5;

}  // namespace

void TMainForm::ConnectMarkerCommands() {
    // Plain keys: a text field takes its own letters and Page keys first.
    MenuItem("Markesetzen1")->setShortcut(QKeySequence(Qt::Key_M));
    MenuItem("VorigeMarke1")->setShortcut(QKeySequence(Qt::Key_PageUp));
    MenuItem("NchsteMarke1")->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(MenuItem("Markesetzen1"), &QAction::triggered, this, &TMainForm::SetMarkerClick);
    connect(MenuItem("VorigeMarke1"), &QAction::triggered, this, [this] { MarkerStepClick(-1); });
    connect(MenuItem("NchsteMarke1"), &QAction::triggered, this, [this] { MarkerStepClick(1); });
    connect(MenuItem("AlleMarkenlschen1"), &QAction::triggered, this, &TMainForm::DeleteMarkersClick);
}

void TMainForm::SetMarkerClick() {
    const int32_t frames = Doc.FrameCount();
    if (soundLent_ || Doc.SampleData == nullptr || frames == 0) return;
    Markers_.Add(std::clamp(static_cast<int32_t>(playback_.Position()), 0, frames - 1));
    PaintBox1Paint();
}

void TMainForm::MarkerStepClick(int direction) {
    if (soundLent_ || Doc.SampleData == nullptr) return;
    Markers_.LimitTo(Doc.FrameCount());  // an edit may have shortened the sound
    const double from = playback_.Position();
    const auto slack = static_cast<int32_t>(kPassedMarkerSeconds * Doc.SampleRate.load());
    const auto to = direction < 0 ? Markers_.Before(from, playback_.Playing() ? slack : 0) : Markers_.After(from);
    if (!to) return;
    SetPlayPosition(*to);
    if (!playback_.Playing()) PaintBox1Paint();
}

void TMainForm::DeleteMarkersClick() {
    Markers_.Clear();
    PaintBox1Paint();
}

}  // namespace sonvira
