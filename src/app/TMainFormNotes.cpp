// "Notenanzeige": the window's side of the note analysis. It asks the worker for the
// sound at the play position (or over the selection) as heard, and shows what comes back.
// The worker reads the document itself; it is told to let go before the block changes.
#include <QAction>
#include <QShortcut>
#include <QSignalBlocker>

#include "TMainForm.h"
#include "TNotePanel.h"

namespace sonvira {

void TMainForm::BuildNotePanel(QWidget* parent) {
    NotePanel = new TNotePanel(parent);
    NotePanel->hide();
    NoteRunner_ = std::make_unique<notes::NoteAnalysisRunner>([post = QueuedOn(this), this] {
        post([this] { ShowNoteResult(); });
    });
}

void TMainForm::ConnectNotePanelCommands() {
    QAction* item = MenuItem("Notenanzeige1");
    item->setCheckable(true);
    connect(item, &QAction::toggled, this, [this](bool on) {
        ShowViewPart(NotePanel, on);
        lastNoteAsk_ = {};
        if (on) RefreshNotes();
        Settings.SetBool(kNotePanelSetting, on);
        Settings.Save();
    });
    connect(NotePanel->ReferenceEd, &QSpinBox::valueChanged, this, [this](int hz) {
        Settings.Set(kNoteReferenceSetting, std::to_string(hz));
        Settings.Save();
        RefreshNotes();
    });
    connect(NotePanel->AnalyseSelectionBtn, &QPushButton::clicked, this, &TMainForm::AnalyseSelectionClick);
    auto* key = new QShortcut(QKeySequence(Qt::Key_N), this);
    connect(key, &QShortcut::activated, this, &TMainForm::AnalyseSelectionClick);
}

void TMainForm::LoadNotePanelSettings() {
    const bool on = Settings.GetBool(kNotePanelSetting, false);
    {
        const QSignalBlocker quiet(MenuItem("Notenanzeige1"));  // taking the stored choice is no change
        MenuItem("Notenanzeige1")->setChecked(on);
    }
    ShowViewPart(NotePanel, on);
    int reference = 440;
    if (const auto stored = Settings.Get(kNoteReferenceSetting)) {
        try {
            reference = std::stoi(*stored);
        } catch (const std::exception&) {
            // not a number: the standard pitch
        }
    }
    const QSignalBlocker quiet(NotePanel->ReferenceEd);
    NotePanel->ReferenceEd->setValue(reference);  // limited to the field's range
}

bool TMainForm::NotesWanted() const {
    return NotePanel && !NotePanel->isHidden() && NoteRunner_ && !Busy() && !soundLent_ &&
           Doc.SampleData != nullptr && Doc.FrameCount() > 0;
}

notes::HearingSettings TMainForm::NoteHearing() const {
    const double pitch = State.PitchFactor;
    return {pitch > 0 ? State.SpeedFactor / pitch : 1.0, static_cast<double>(NotePanel->ReferenceEd->value())};
}

void TMainForm::AskNotesAt(double frame) {
    if (!NotesWanted()) return;
    const notes::HearingSettings hearing = NoteHearing();
    const NoteAsk ask{frame, hearing.heardFactor, NotePanel->ReferenceEd->value(), false};
    if (ask == lastNoteAsk_) return;
    lastNoteAsk_ = ask;
    NoteRunner_->RequestAt(Doc, frame, hearing);
}

void TMainForm::RefreshNotes() {
    if (!NotePanel || NotePanel->isHidden()) return;
    if (!soundLent_ && !Busy() && Doc.DataSize == 0) {
        NotePanel->ShowNothing();
        return;
    }
    if (playback_.Playing() && !State.Paused) return;  // the play loop asks
    if (lastNoteAsk_.range) {
        // The selection's average stays until the place, the factors or the tuning change.
        const notes::HearingSettings hearing = NoteHearing();
        if (lastNoteAsk_.frame == playback_.Position() && lastNoteAsk_.factor == hearing.heardFactor &&
            lastNoteAsk_.reference == NotePanel->ReferenceEd->value())
            return;
    }
    AskNotesAt(playback_.Position());
}

void TMainForm::AnalyseSelectionClick() {
    if (!NotesWanted()) return;
    const PlayRange range = playback_.SelectionRange();
    const notes::HearingSettings hearing = NoteHearing();
    lastNoteAsk_ = {playback_.Position(), hearing.heardFactor, NotePanel->ReferenceEd->value(), true};
    NoteRunner_->RequestRange(Doc, range.start, range.end, hearing);
}

void TMainForm::ShowNoteResult() {
    notes::NoteResult result;
    if (!NoteRunner_ || !NoteRunner_->TakeResult(result)) return;
    // German musicians write H for B and B for B♭.
    NotePanel->ShowAnalysis(result.analysis, LanguageIndex == 0 ? notes::NoteNaming::German : notes::NoteNaming::Sharps);
}

void TMainForm::ForgetNotes() {
    if (NoteRunner_) NoteRunner_->Forget();
    lastNoteAsk_ = {};
}

}  // namespace sonvira
