// "Abschnittsliste": the sections between neighbouring markers listed under the waveform
// (name, start, length). A click on one selects it and plays it as a loop.
#include <QAction>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

#include "PlaceText.h"
#include "TMainForm.h"

namespace sonvira {

void TMainForm::BuildSectionList(QWidget* parent) {
    SectionList = new QTreeWidget(parent);
    SectionList->setObjectName("SectionList");
    SectionList->setRootIsDecorated(false);
    SectionList->setHeaderLabels({"Abschnitt", "Anfang", "Länge"});  // translated when first shown
    SectionList->setMinimumHeight(50);
    SectionList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The window's plain keys (M, S, Page Up/Down, space) stay its commands: the list
    // takes clicks only; S and the Page keys reach the same sections from the keyboard.
    SectionList->setFocusPolicy(Qt::NoFocus);
    SectionList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    SectionList->header()->setStretchLastSection(true);
    SectionList->hide();
    connect(SectionList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { SectionListClicked(SectionList->indexOfTopLevelItem(item)); });
}

void TMainForm::ConnectSectionListCommands() {
    QAction* item = MenuItem("Abschnittsliste1");
    item->setCheckable(true);
    connect(item, &QAction::toggled, this, [this](bool on) {
        ShowViewPart(SectionList, on);
        ShowSections();
        Settings.SetBool(kSectionListSetting, on);
        Settings.Save();
    });
}

void TMainForm::LoadSectionListSetting() {
    const QSignalBlocker quiet(MenuItem("Abschnittsliste1"));  // taking the stored choice is no change
    const bool on = Settings.GetBool(kSectionListSetting, false);
    MenuItem("Abschnittsliste1")->setChecked(on);
    ShowViewPart(SectionList, on);
}

// Rebuilt only when a line would change: the view repaints far more often than markers
// move, and a long list is slow to refill.
void TMainForm::ShowSections() {
    if (!SectionList->isVisible() || soundLent_) return;
    const int32_t frames = Doc.SampleData == nullptr ? 0 : Doc.FrameCount();
    const int32_t rate = Doc.SampleRate;
    QStringList lines;
    const std::vector<Section> sections = Markers_.Sections(frames);
    for (const Section& s : sections) {
        lines << (s.marker ? QString::fromStdString(Markers_.Label(*s.marker)) : Tr("Vor der ersten Marke"))
              << QString::fromStdString(ClockText(s.first, rate))
              << QString::fromStdString(ClockText(s.end - s.first, rate));
    }
    const QStringList headers{Tr("Abschnitt"), Tr("Anfang"), Tr("Länge")};
    SectionList->setAccessibleName(Tr("Abschnittsliste"));
    if (lines == shownSectionLines_ && headers == shownSectionHeaders_) return;
    shownSectionLines_ = lines;
    shownSectionHeaders_ = headers;
    shownSections_ = sections;
    SectionList->setHeaderLabels(headers);
    SectionList->clear();
    QList<QTreeWidgetItem*> items;
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3) items << new QTreeWidgetItem(lines.mid(i, 3));
    SectionList->addTopLevelItems(items);
}

// The loop is switched on and the sound plays the section from its start; a running sound
// moves there at once.
void TMainForm::SectionListClicked(int row) {
    if (soundLent_ || Doc.SampleData == nullptr || row < 0 || row >= static_cast<int>(shownSections_.size())) return;
    const Section section = shownSections_[static_cast<std::size_t>(row)];
    if (section.end > Doc.FrameCount()) return;  // the list is about to be rebuilt
    const int32_t channels = Doc.IsStereo ? 2 : 1;
    Doc.SelAnchor = section.first * channels;
    Doc.SelEnd = section.end * channels;
    SchleifeCheck->setChecked(true);
    SelectionMoved();
    SetPlayPosition(section.first);
    // The play command runs its own loop: started after this click has been handled.
    if (!playback_.Playing()) QTimer::singleShot(0, this, [this] {
            if (!playback_.Playing()) PlayBtnClick();
        });
}

}  // namespace sonvira
