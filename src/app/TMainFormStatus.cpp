// Where the user is: the play position, the selection and the open sound in the status
// bar, and beside the pitch field the change in pitch the listener hears.
#include <QFileInfo>

#include "PlaceText.h"
#include "TMainForm.h"

namespace sonvira {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void TMainForm::ShowPlace() {
    RefreshNotes();
    if (Busy()) return;
    if (Doc.DataSize == 0) {
        StatusText->clear();
        return;
    }
    const int32_t rate = Doc.SampleRate;
    const double position = playback_.Playing() ? State.PlayPosition.load() : playback_.StartPosition();
    QString text = Tr("Position %1").arg(Q(ClockText(position, rate)));
    if (Doc.SelAnchor != Doc.SelEnd) {
        const PlayRange range = playback_.SelectionRange();
        text += "    " + Tr("Auswahl %1 – %2 (%3)")
                             .arg(Q(ClockText(range.start, rate)), Q(ClockText(range.end, rate)),
                                  Q(ClockText(range.end - range.start, rate)));
    }
    if (StatusText->text() != text) StatusText->setText(text);
}

void TMainForm::ShowSoundFacts() {
    if (soundLent_) return;  // the sound is on a job's worker; its facts come back with it
    if (Doc.DataSize == 0) {
        SoundText->clear();
        return;
    }
    QStringList parts;
    const QFileInfo file(CurrentFile);
    if (!CurrentFile.isEmpty()) parts << file.fileName();
    QString format = Q(KiloHertzText(Doc.SampleRate)) + " kHz " + (Doc.IsStereo ? Tr("Stereo") : Tr("Mono"));
    if (!file.suffix().isEmpty()) format = file.suffix().toUpper() + " " + format;
    parts << format << Q(ClockText(Doc.FrameCount(), Doc.SampleRate));
    const QString text = parts.join(" · ");
    if (SoundText->text() != text) {
        SoundText->setText(text);
        SoundText->setToolTip(text);
    }
}

void TMainForm::ShowPitchChange() {
    const PitchChange change = HeardPitchChange(State.SpeedFactor, State.PitchFactor);
    const QString text = change.cents == 0
                             ? Tr("%1 HT").arg(Q(SignedNumber(change.semitones)))
                             : Tr("%1 HT %2 ct").arg(Q(SignedNumber(change.semitones)), Q(SignedNumber(change.cents)));
    PitchChangeLabel->setText(text);
    PitchChangeLabel->setToolTip(Tr("Tonhöhe, wie sie zu hören ist: Halbtöne (HT) und Cent (ct)"));
    PitchChangeLabel->setAccessibleName(Tr("Gehörte Tonhöhe") + " " + text);
    RefreshNotes();
}

}  // namespace sonvira
