// "Speichern als WAV/MP3...": writes the sound as stored, in the format of the file type
// chosen in the save dialog (not by the name's extension), as a job on the worker.
// "Auswahl wie gehört speichern...": writes the selection (or the whole sound) as it plays,
// at the current speed and pitch, through the engine and listening filter in use, the same
// way; the sound, its selection, its history and its saved state stay as they are.
#include <QFile>
#include <QTimer>
#include <memory>

#include "MessageCatalogue.h"
#include "PostedProgress.h"
#include "RenderAsHeard.h"
#include "SaveAsMP3File.h"
#include "SaveCommand.h"
#include "TMP3ConfigForm.h"
#include "TMainForm.h"
#include "TOpenDialog.h"

namespace sonvira {

void TMainForm::SaveBtnClick() { SaveThen({}); }

std::optional<TMainForm::SaveTarget> TMainForm::ChooseSaveTarget() {
    SaveDialog1->setDirectory(DialogStartFolder());
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return std::nullopt;
    SaveTarget target;
    target.fileType = static_cast<int>(SaveDialog1->nameFilters().indexOf(SaveDialog1->selectedNameFilter())) + 1;
    target.name = SaveFileName(QFile::encodeName(SaveDialog1->selectedFiles().first()).toStdString(), target.fileType);
    target.encoder = MakeLameEncoder();
    target.settings = MP3ConfigForm->Settings();
    target.showProgress = [this](int percent) { SetProStatus(percent); };
    return target;
}

void TMainForm::SaveThen(std::function<void()> afterSaved) {
    if (Busy() || Doc.DataSize == 0) return;  // Ctrl+S without a sound: nothing to save
    const auto target = ChooseSaveTarget();
    if (!target) return;
    auto outcome = std::make_shared<SaveOutcome>();
    // STOP and Esc cancel an MP3 export between chunks; the file is then not written.
    RunSoundJob(
        [target = *target, outcome](AudioDocument& doc, JobContext& job) {
            *outcome = SaveDocument(target.name, target.fileType, doc, target.settings,
                                    PostedProgress(job, target.showProgress), *target.encoder, &job.CancelFlag());
        },
        [this, name = target->name, outcome, afterSaved = std::move(afterSaved)] {
            ShowSaveOutcome(*outcome, name, afterSaved);
        },
        target->fileType == kSaveTypeMp3);
}

void TMainForm::ShowSaveOutcome(const SaveOutcome& outcome, const std::string& name,
                                const std::function<void()>& afterSaved) {
    if (!outcome.Saved()) {
        ShowSaveProblem(outcome, name);
        return;
    }
    SavedOverOpenedFile(QFile::decodeName(QByteArray::fromStdString(name)));
    History_->MarkSaved();
    ShowHistorySteps();
    // After the job has fully ended, so that what follows may start work of its own.
    if (afterSaved) QTimer::singleShot(0, this, afterSaved);
}

void TMainForm::ShowSaveProblem(const SaveOutcome& outcome, const std::string& name) {
    if (outcome.cancelled) {
        SetProStatus(0);
        ShowMessage(QMessageBox::Information,
                    Tr("Das Speichern wurde abgebrochen. Es wurde nichts geschrieben, eine vorhandene Datei bleibt, wie sie war."));
        return;
    }
    const QString text = !outcome.message ? QString::fromUtf8(outcome.text.c_str())
                         : outcome.why.empty()
                             ? Message(*outcome.message)
                             : RefusalText(*outcome.message, QFile::decodeName(QByteArray::fromStdString(name)),
                                           outcome.why.c_str());
    ShowMessage(outcome.errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon, text);
}

void TMainForm::SaveAsHeardClick() {
    if (Busy() || Doc.DataSize == 0) return;
    const FrameRange range = Doc.SelectionFrameRange();
    // The state the stream renders from: what the user hears now.
    const HeardSettings heard{State.SpeedFactor.load(), State.PitchFactor.load(), State.HighQuality.load(),
                              ListeningFilterFrom(State.ListeningFilter.load())};
    // Said before the dialog, not after the user has chosen a name for nothing.
    if (HeardFrameCount(range.hi - range.lo, Doc.SampleRate.load(), heard.speed) > MaxHeardFrames(Doc.IsStereo)) {
        ShowHeardTooLong();
        return;
    }
    const auto target = ChooseSaveTarget();
    if (!target) return;
    auto outcome = std::make_shared<HeardExportOutcome>();
    // STOP and Esc cancel between blocks of the render or chunks of the MP3 encoding.
    RunSoundJob(
        [range, heard, target = *target, outcome](AudioDocument& doc, JobContext& job) {
            *outcome = ExportAsHeard(doc, range, heard, target.name, target.fileType, target.settings,
                                     PostedProgress(job, target.showProgress), *target.encoder, &job.CancelFlag());
        },
        [this, name = target->name, outcome] {
            SetProStatus(0);
            if (outcome->tooLong)
                ShowHeardTooLong();
            else if (!outcome->save.Saved())
                ShowSaveProblem(outcome->save, name);
        },
        true);
}

void TMainForm::ShowHeardTooLong() {
    const int64_t minutes = MaxHeardFrames(Doc.IsStereo) / (44100 * 60);
    ShowMessage(QMessageBox::Information,
                Tr("Bei dieser Geschwindigkeit wäre das Gehörte länger, als eine Datei fassen kann (höchstens %1 Minuten). "
                   "Es wurde nichts geschrieben.")
                    .arg(minutes));
}

}  // namespace sonvira
