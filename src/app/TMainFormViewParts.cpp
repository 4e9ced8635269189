// The parts under the waveform (the section list, the note panel) share a splitter with
// it: the user drags their heights, which are kept in the settings. Showing a part in a
// small window makes the window taller, so the waveform keeps room to be read.
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>

#include "TMainForm.h"
#include "TNotePanel.h"

namespace sonvira {
namespace {

constexpr int kWaveformRoom = 180;  // the waveform's height a part may not squeeze below
constexpr int kPartHeightLimit = 2000;
constexpr int kSaveDelayMs = 500;   // a drag moves the handle many times; kept once it rests

}  // namespace

void TMainForm::BuildViewSplitter(QWidget* parent, QWidget* waveArea) {
    ViewSplitter = new QSplitter(Qt::Vertical, parent);
    ViewSplitter->setObjectName("ViewSplitter");
    ViewSplitter->setChildrenCollapsible(false);
    waveArea->setMinimumHeight(60);
    for (QWidget* part : {waveArea, static_cast<QWidget*>(SectionList), static_cast<QWidget*>(NotePanel)})
        ViewSplitter->addWidget(part);
    // A taller window gives its height to the waveform; the parts keep theirs.
    ViewSplitter->setStretchFactor(0, 1);
    ViewSplitter->setStretchFactor(1, 0);
    ViewSplitter->setStretchFactor(2, 0);
    partHeightsSave_ = new QTimer(this);
    partHeightsSave_->setSingleShot(true);
    partHeightsSave_->setInterval(kSaveDelayMs);
    connect(partHeightsSave_, &QTimer::timeout, this, &TMainForm::SaveViewPartHeights);
    connect(ViewSplitter, &QSplitter::splitterMoved, partHeightsSave_, qOverload<>(&QTimer::start));
}

const char* TMainForm::PartHeightSetting(const QWidget* part) const {
    return part == NotePanel ? kNotePanelHeightSetting : kSectionListHeightSetting;
}

int TMainForm::StoredPartHeight(const QWidget* part) const {
    const int fallback = part == NotePanel ? TNotePanel::kHeight : kSectionListHeight;
    const auto stored = Settings.Get(PartHeightSetting(part));
    if (!stored) return fallback;
    try {
        return std::clamp(std::stoi(*stored), part->minimumHeight(), kPartHeightLimit);
    } catch (const std::exception&) {
        return fallback;  // not a number
    }
}

void TMainForm::ShowViewPart(QWidget* part, bool on) {
    part->setVisible(on);
    // Until the window's first show (which loads the kept choices) its splitter has no
    // height to share: showEvent gives every part shown its height once, then.
    if (on && FirstShowDone) GiveViewPartsTheirHeights({part});
}

void TMainForm::GiveViewPartsTheirHeights(std::initializer_list<QWidget*> parts) {
    // Each part shown takes its kept height from the waveform's.
    QList<int> sizes = ViewSplitter->sizes();
    for (QWidget* part : parts) {
        if (part->isHidden()) continue;
        const int index = ViewSplitter->indexOf(part);
        const int wanted = StoredPartHeight(part);
        sizes[0] = std::max(0, sizes[0] - (wanted - sizes[index]));
        sizes[index] = wanted;
    }
    ViewSplitter->setSizes(sizes);
    const int missing = kWaveformRoom - sizes[0];
    if (missing <= 0 || isMaximized() || isFullScreen()) return;
    // Grow the window downwards as far as its screen allows; the waveform takes the growth.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().bottom() - frameGeometry().bottom() : missing;
    if (room > 0) resize(width(), height() + std::min(missing, room));
}

void TMainForm::SaveViewPartHeights() {
    for (QWidget* part : {static_cast<QWidget*>(SectionList), static_cast<QWidget*>(NotePanel)})
        if (!part->isHidden()) Settings.Set(PartHeightSetting(part), std::to_string(part->height()));
    Settings.Save();
}

}  // namespace sonvira
