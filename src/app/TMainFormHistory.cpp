// "Rückgängig" and "Wiederherstellen": every command that changes the sound runs as a step
// of the edit history (see EditHistory), which these two items walk back and forth. The
// items name the step they would take, in the window's language. The history also knows
// whether the sound has changed since it was opened or saved: the status bar says so, and
// nothing replaces or closes such a sound without asking.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "TMainForm.h"

namespace sonvira {

namespace {

ViewPlace PlaceOf(ViewGeometry view) { return {view.scroll, view.zoom}; }

}  // namespace

void TMainForm::RunHistoryJob(const char* caption, EditReach reach,
                              std::function<EditResult(AudioDocument&, JobContext&)> command,
                              std::function<void(EditResult)> shown) {
    auto done = std::make_shared<DoneEdit>();
    const ViewPlace before = PlaceOf(CurrentView());
    // An edit half done cannot be taken back, so it is not cancelled; it is bounded work.
    RunSoundJob(
        [history = History_, caption, reach, command = std::move(command), done, before](AudioDocument& doc,
                                                                                          JobContext& job) {
            *done = history->Do(
                doc, caption, reach, [&](AudioDocument& d) { return command(d, job); }, before);
        },
        [this, done, shown = std::move(shown)] {
            shown(done->result);
            if (done->notUndoable)
                ShowMessage(QMessageBox::Warning,
                            Tr("Dieser Schritt braucht mehr Speicher, als zum Rückgängigmachen bereitsteht. "
                               "Er wurde ausgeführt, kann aber nicht rückgängig gemacht werden."));
            else
                History_->SetViewAfterLastStep(PlaceOf(CurrentView()));
            ShowHistorySteps();
        },
        false);
}

void TMainForm::UndoClick() {
    // Refused while a job has the sound or a recording runs, as every command that changes it.
    if (Busy() || soundLent_ || !History_->CanUndo()) return;
    if (History_->UndoReplacesBlock()) StopPlayback();  // nothing may render from a block being swapped
    ShowRestoredEdit(History_->Undo(Doc));
}

void TMainForm::RedoClick() {
    if (Busy() || soundLent_ || !History_->CanRedo()) return;
    if (History_->RedoReplacesBlock()) StopPlayback();
    ShowRestoredEdit(History_->Redo(Doc));
}

// Puts the view back where it stood with that sound, then draws it.
void TMainForm::ShowRestoredEdit(const RestoredEdit& restored) {
    // An in-place step comes back in the same block: the waveform's peaks no longer hold,
    // nor do the notes shown for the same place.
    Peaks.reset();
    lastNoteAsk_ = {};
    if (ZoomOutEd->value() != restored.view.zoom)
        ZoomOutEd->setValue(restored.view.zoom);
    else
        ZoomOutEdChange();  // the sound's length may have changed: a new scroll range
    ScrollBar1->setValue(restored.view.scroll);
    PaintBox1Paint();
    ShowHistorySteps();
}

void TMainForm::NewSoundInstalled() {
    History_->StartNewSound();
    Markers_.Clear();  // the file's own come back with its place
    EndTrainer();      // a practice belongs to the passage it was set up for
    ShowHistorySteps();
}

void TMainForm::ShowHistorySteps() {
    // The caption as the menu shows it (translated, with its access key), then the step's
    // own caption without the dots of a command that asks first.
    const auto name = [this](QAction* item, const std::string& step) {
        const QString base = item->text().section(": ", 0, 0);
        if (step.empty()) {
            item->setText(base);
            return;
        }
        QString stepName = Tr(step.c_str());
        if (stepName.endsWith("...")) stepName.chop(3);
        item->setText(base + ": " + stepName);
    };
    QAction* undo = MenuItem("Rckgngig1");
    QAction* redo = MenuItem("Wiederherstellen1");
    name(undo, History_->UndoName());
    name(redo, History_->RedoName());
    SetEnabledWhenIdle(undo, History_->CanUndo());
    SetEnabledWhenIdle(redo, History_->CanRedo());
    ModifiedLabel->setText(History_->Modified() ? Tr("geändert") : QString());
    ModifiedLabel->setAccessibleName(ModifiedLabel->text());
}

bool TMainForm::ChangesMayGo(std::function<void()> retry) {
    // An empty sound has nothing to save (one lent to a job is not empty).
    if (!HasUnsavedSound()) return true;
    // A job that has the sound (an effect, a save) must end before it can be saved.
    const bool canSave = !Busy();
    switch (AskSaveChanges(canSave)) {
        case QMessageBox::Discard:
            return true;
        case QMessageBox::Save:
            if (canSave) SaveThen(std::move(retry));
            return false;
        default:
            return false;
    }
}

QMessageBox::StandardButton TMainForm::DefaultAskSaveChanges(bool canSave) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle, Tr("Änderungen speichern?"),
                    (canSave ? QMessageBox::Save : QMessageBox::NoButton) | QMessageBox::Discard |
                        QMessageBox::Cancel,
                    this);
    box.setDefaultButton(canSave ? QMessageBox::Save : QMessageBox::Cancel);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void TMainForm::ConnectHistoryCommands() {
    ModifiedLabel = new QLabel(this);
    ModifiedLabel->setObjectName("ModifiedLabel");
    statusBar()->addPermanentWidget(ModifiedLabel);
    AskSaveChanges = [this](bool canSave) { return DefaultAskSaveChanges(canSave); };
    QAction* undo = MenuItem("Rckgngig1");
    QAction* redo = MenuItem("Wiederherstellen1");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo, &QAction::triggered, this, &TMainForm::UndoClick);
    connect(redo, &QAction::triggered, this, &TMainForm::RedoClick);
    ShowHistorySteps();
}

}  // namespace sonvira
