// The "Marken" menu: markers put into the sound to find the parts of a piece again.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "LabelFile.h"
#include "PendingFile.h"
#include "TMainForm.h"

namespace sonvira {
namespace {

// A key pressed within this time after a marker went by goes on to the one before it, so
// that "Vorige Marke" pressed while playing does not just return to the marker just heard.
constexpr double kPassedMarkerSeconds = 0.5;
// A label file beyond this is no list of markers a person made.
constexpr std::streamoff kLargestLabelFile = 16 << 20;

std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The whole file, or nothing when it cannot be read or is too large.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kLargestLabelFile) return std::nullopt;
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size)) return std::nullopt;
    return text;
}

}  // namespace

void TMainForm::ConnectMarkerCommands() {
    // Plain keys: a text field takes its own letters and Page keys first.
    MenuItem("Markesetzen1")->setShortcut(QKeySequence(Qt::Key_M));
    MenuItem("VorigeMarke1")->setShortcut(QKeySequence(Qt::Key_PageUp));
    MenuItem("NchsteMarke1")->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(MenuItem("Markesetzen1"), &QAction::triggered, this, &TMainForm::SetMarkerClick);
    connect(MenuItem("VorigeMarke1"), &QAction::triggered, this, [this] { MarkerStepClick(-1); });
    connect(MenuItem("NchsteMarke1"), &QAction::triggered, this, [this] { MarkerStepClick(1); });
    MenuItem("Abschnittwhlen1")->setShortcut(QKeySequence(Qt::Key_S));
    connect(MenuItem("Abschnittwhlen1"), &QAction::triggered, this, &TMainForm::SelectSectionClick);
    connect(MenuItem("AlleMarkenlschen1"), &QAction::triggered, this, &TMainForm::DeleteMarkersClick);
    connect(MenuItem("Markenexportieren1"), &QAction::triggered, this, &TMainForm::ExportMarkersClick);
    connect(MenuItem("Markenimportieren1"), &QAction::triggered, this, &TMainForm::ImportMarkersClick);
    AskLabelFileName = [this](bool forWriting) { return DefaultAskLabelFileName(forWriting); };
}

QString TMainForm::DefaultAskLabelFileName(bool forWriting) {
    QFileDialog dialog(this, ApplicationTitle, QString(), Tr("Marken als Text (*.txt)") + ";;" + Tr("Alle Dateien (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(forWriting ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forWriting ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (forWriting) dialog.setDefaultSuffix("txt");
    if (!CurrentFile.isEmpty()) dialog.selectFile(QFileInfo(CurrentFile).completeBaseName() + ".txt");
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

void TMainForm::ExportMarkersClick() {
    if (Markers_.Empty()) {
        ShowMessage(QMessageBox::Information, Tr("Es sind keine Marken gesetzt."));
        return;
    }
    const QString name = AskLabelFileName(true);
    if (name.isEmpty()) return;
    const std::string text = FormatLabels(LabelsOfMarkers(Markers_, Doc.SampleRate.load()));
    PendingFile file(LocalName(name));
    if (!file.Ok() || !file.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size()) || !file.Commit())
        ShowMessage(QMessageBox::Critical, Tr("Die Marken konnten nicht gespeichert werden:") + "\n" + name);
}

void TMainForm::ImportMarkersClick() {
    if (soundLent_ || Doc.SampleData == nullptr) return;
    const QString name = AskLabelFileName(false);
    if (name.isEmpty()) return;
    const auto text = ReadSmallFile(LocalName(name));
    if (!text) {
        ShowMessage(QMessageBox::Critical, Tr("Die Datei konnte nicht als Marken gelesen werden:") + "\n" + name);
        return;
    }
    const LabelsRead read = ParseLabels(*text);
    const int beyond = AddMarkersFromLabels(Markers_, read.labels, Doc.SampleRate.load(), Doc.FrameCount());
    PaintBox1Paint();
    QStringList skipped;
    if (read.badLines > 0) skipped << Tr("Zeilen ohne Marke übersprungen: %1").arg(read.badLines);
    if (beyond > 0) skipped << Tr("Marken hinter dem Ende des Klangs ausgelassen: %1").arg(beyond);
    if (!skipped.isEmpty()) ShowMessage(QMessageBox::Warning, skipped.join("\n"));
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

void TMainForm::PaintBox1DoubleClick(int x) {
    if (soundLent_ || Doc.SampleData == nullptr) return;
    SelectSection(Doc.FrameOfSamplePosition(SamplePositionAt(x)));
    sectionPicked_ = true;
}

void TMainForm::SelectSectionClick() {
    if (soundLent_ || Doc.SampleData == nullptr) return;
    SelectSection(playback_.Position());
    SchleifeCheck->setChecked(true);
}

// A running sound plays the section from its next pass on (it is already inside it).
void TMainForm::SelectSection(double frame) {
    Markers_.LimitTo(Doc.FrameCount());
    const auto [first, end] = Markers_.SectionAround(frame, Doc.FrameCount());
    const int32_t channels = Doc.IsStereo ? 2 : 1;
    Doc.SelAnchor = first * channels;
    Doc.SelEnd = end * channels;
    SelectionMoved();
}

void TMainForm::DeleteMarkersClick() {
    Markers_.Clear();
    PaintBox1Paint();
}

}  // namespace sonvira
