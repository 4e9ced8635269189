// The "Marken" menu: markers put into the sound to find the parts of a piece again.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "LabelFile.h"
#include "MarkerDrawing.h"
#include "PendingFile.h"
#include "TMainForm.h"

namespace sonvira {
namespace {

// A key pressed within this time after a marker went by goes on to the one before it, so
// that "Vorige Marke" pressed while playing does not just return to the marker just heard.
constexpr double kPassedMarkerSeconds = 0.5;
// A label file beyond this is no list of markers a person made.
constexpr std::streamoff kLargestLabelFile = 16 << 20;

// Turns a Qt file name into the local 8-bit encoding that std::ifstream and PendingFile take as a
// path.
std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The whole file, or nothing when it cannot be read or is too large.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The size comes from seeking to the end; a failed tellg gives -1, which the next check turns
    // away together with files over 16 MiB (16 << 20 = 16,777,216 bytes).
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kLargestLabelFile) return std::nullopt;
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A short read, such as a file that shrank after its size was taken, gives nothing rather than
    // a partly zero-filled text.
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
    ConnectSectionListCommands();
    ConnectNotePanelCommands();
    // Held as a replaceable function so that something other than the file dialog can supply the
    // name; an empty name means the user gave up.
    AskLabelFileName = [this](bool forWriting) { return DefaultAskLabelFileName(forWriting); };
    // Cancel gives nullopt, while an accepted empty name is passed on as an empty string.
    AskMarkerName = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, ApplicationTitle, Tr("Name der Marke (leer: ihre Nummer):"), QLineEdit::Normal,
                                  current, &ok);
        return ok ? std::optional(name) : std::nullopt;
    };
}

std::optional<std::size_t> TMainForm::MarkerNear(int x) const {
    constexpr int kReach = 4;  // columns either side, as for a selection's edge
    std::optional<std::size_t> nearest;
    // Starting one past the reach means only markers within 4 columns count; the strict comparison
    // keeps the earlier index on a tie. A marker drawn at column 100 is found from x = 96 to 104
    // but not from x = 105.
    int best = kReach + 1;
    const int32_t channels = Doc.IsStereo ? 2 : 1;
    for (std::size_t i = 0; i < Markers_.All().size(); ++i) {
        const int column = FrameColumn(Markers_.All()[i].frame, channels, CurrentView());
        const int distance = std::abs(column - x);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

QMenu* TMainForm::MarkerMenuAt(int x) {
    auto* menu = new QMenu(this);
    // While the sound is lent out no marker is looked up, so rename and remove stay disabled and
    // the frame is never used.
    const auto near = soundLent_ ? std::nullopt : MarkerNear(x);
    const int32_t frame = near ? Markers_.All()[*near].frame : 0;
    QAction* rename = menu->addAction(Tr("Marke umbenennen..."));
    QAction* remove = menu->addAction(Tr("Marke löschen"));
    menu->addSeparator();
    QAction* removeAll = menu->addAction(Tr("Alle Marken löschen"));
    rename->setEnabled(near.has_value());
    remove->setEnabled(near.has_value());
    removeAll->setEnabled(!Markers_.Empty());
    // The marker is found again by its frame: the list may have changed before a choice.
    connect(rename, &QAction::triggered, this, [this, frame] { RenameMarkerAt(frame); });
    connect(remove, &QAction::triggered, this, [this, frame] {
        // When no marker is left at that frame, nothing is removed, but the view is still
        // repainted.
        if (const auto index = MarkerAtFrame(frame)) Markers_.Remove(*index);
        PaintBox1Paint();
    });
    connect(removeAll, &QAction::triggered, this, &TMainForm::DeleteMarkersClick);
    return menu;
}

// With several markers at the same frame, the one with the lowest index is returned.
std::optional<std::size_t> TMainForm::MarkerAtFrame(int32_t frame) const {
    for (std::size_t i = 0; i < Markers_.All().size(); ++i)
        if (Markers_.All()[i].frame == frame) return i;
    return std::nullopt;
}

// Asked by frame: while the name is asked, the list may change (a job's end, a key).
void TMainForm::RenameMarkerAt(int32_t frame) {
    const auto index = MarkerAtFrame(frame);
    if (!index) return;
    const auto name = AskMarkerName(QString::fromStdString(Markers_.All()[*index].name));
    // The modal dialog runs its own event loop, so the index is looked up again by frame; renaming
    // by the old index could hit a different marker.
    const auto still = MarkerAtFrame(frame);
    if (!name || !still) return;
    Markers_.Rename(*still, name->toStdString());
    PaintBox1Paint();
}

std::optional<std::size_t> TMainForm::MarkerLabelUnder(QPoint at) const {
    if (soundLent_ || Doc.SampleData == nullptr) return std::nullopt;
    // The hit test is made on the drawn labels in ViewBitmap, not on the marker lines, so it needs
    // the channel count and the same view the drawing used.
    return MarkerLabelAt(ViewBitmap, Markers_, Doc.IsStereo ? 2 : 1, CurrentView(), at);
}

bool TMainForm::MarkerPressed(QPoint at) {
    // A new press drops a rename still waiting from a double click.
    renamePending_.reset();
    draggedMarker_ = MarkerLabelUnder(at);
    return draggedMarker_.has_value();
}

void TMainForm::MarkerDragged(int x) {
    const int32_t frames = Doc.FrameCount();
    if (!draggedMarker_ || soundLent_ || Doc.SampleData == nullptr || frames == 0) return;
    if (*draggedMarker_ >= Markers_.All().size()) {  // the list changed under the mouse
        draggedMarker_.reset();
        return;
    }
    // The column is turned into a frame and held inside 0 … frames - 1; with frames == 0 the
    // return above keeps the range from being inverted.
    const int32_t frame = std::clamp(Doc.FrameOfSamplePosition(SamplePositionAt(x)), 0, frames - 1);
    // The index that Move returns is kept, so later drag steps follow the same marker.
    draggedMarker_ = Markers_.Move(*draggedMarker_, frame);
    PaintBox1Paint();
}

bool TMainForm::MarkerReleased() {
    const bool dragged = draggedMarker_.has_value();
    draggedMarker_.reset();
    // Without a waiting rename, the return says only whether a label was grabbed on the press.
    if (!renamePending_) return dragged;
    const int32_t frame = *renamePending_;
    renamePending_.reset();
    // The rename dialog opens on release, so no modal dialog interrupts the mouse sequence of the
    // double click.
    RenameMarkerAt(frame);
    return true;
}

bool TMainForm::MarkerDoubleClicked(QPoint at) {
    const auto index = MarkerLabelUnder(at);
    if (!index) return false;
    // Only the frame is remembered; MarkerReleased opens the rename and finds the marker again by
    // that frame.
    renamePending_ = Markers_.All()[*index].frame;
    return true;
}

QString TMainForm::DefaultAskLabelFileName(bool forWriting) {
    QFileDialog dialog(this, ApplicationTitle, QString(), Tr("Marken als Text (*.txt)") + ";;" + Tr("Alle Dateien (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(forWriting ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forWriting ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (forWriting) dialog.setDefaultSuffix("txt");
    // Suggests the sound file's base name with .txt: "song.mp3" becomes "song.txt".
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
    // Any failing step, whether opening, writing or committing, shows a single error that names
    // the file.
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
    // Markers are added to those already set; the return counts labels that lay past the end of
    // the sound and were left out.
    const int beyond = AddMarkersFromLabels(Markers_, read.labels, Doc.SampleRate.load(), Doc.FrameCount());
    PaintBox1Paint();
    QStringList skipped;
    if (read.badLines > 0) skipped << Tr("Zeilen ohne Marke übersprungen: %1").arg(read.badLines);
    if (beyond > 0) skipped << Tr("Marken hinter dem Ende des Klangs ausgelassen: %1").arg(beyond);
    // Skipped lines and left-out markers are reported together in one warning, shown only when
    // either count is above zero.
    if (!skipped.isEmpty()) ShowMessage(QMessageBox::Warning, skipped.join("\n"));
}

void TMainForm::SetMarkerClick() {
    const int32_t frames = Doc.FrameCount();
    if (soundLent_ || Doc.SampleData == nullptr || frames == 0) return;
    // Set by ear: where the sound being heard is, not where the renderer has got to.
    Markers_.Add(std::clamp(static_cast<int32_t>(playback_.HeardPosition()), 0, frames - 1));
    PaintBox1Paint();
}

void TMainForm::MarkerStepClick(int direction) {
    if (soundLent_ || Doc.SampleData == nullptr) return;
    Markers_.LimitTo(Doc.FrameCount());  // an edit may have shortened the sound
    const double from = playback_.Position();
    // Half a second in frames, such as 22050 at 44100 Hz; it only applies while playing, so a
    // stopped player steps straight to the marker before.
    const auto slack = static_cast<int32_t>(kPassedMarkerSeconds * Doc.SampleRate.load());
    const auto to = direction < 0 ? Markers_.Before(from, playback_.Playing() ? slack : 0) : Markers_.After(from);
    // With no marker in that direction, the play position stays where it is.
    if (!to) return;
    SetPlayPosition(*to);
    // While playing, the play loop redraws the marker, so only a stopped view is repainted here.
    if (!playback_.Playing()) PaintBox1Paint();
}

void TMainForm::PaintBox1DoubleClick(int x) {
    if (soundLent_ || Doc.SampleData == nullptr) return;
    SelectSection(Doc.FrameOfSamplePosition(SamplePositionAt(x)));
    // Records that the section came from a double click on the waveform.
    sectionPicked_ = true;
}

void TMainForm::SelectSectionClick() {
    if (soundLent_ || Doc.SampleData == nullptr) return;
    SelectSection(playback_.Position());
    // Checking the loop box plays the section over and over through its toggled handler.
    SchleifeCheck->setChecked(true);
}

// A running sound plays the section from its next pass on (it is already inside it).
void TMainForm::SelectSection(double frame) {
    Markers_.LimitTo(Doc.FrameCount());
    // The section is bounded by the markers on either side of the frame, or by the start and end
    // of the sound.
    const auto [first, end] = Markers_.SectionAround(frame, Doc.FrameCount());
    const int32_t channels = Doc.IsStereo ? 2 : 1;
    // The selection is kept in samples, so frames are multiplied by the channel count: frame 1000
    // in stereo becomes 2000.
    Doc.SelAnchor = first * channels;
    Doc.SelEnd = end * channels;
    SelectionMoved();
}

void TMainForm::DeleteMarkersClick() {
    // Clears the list without a question and without an undo step.
    Markers_.Clear();
    PaintBox1Paint();
}

}  // namespace sonvira
