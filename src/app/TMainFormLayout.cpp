// Building the main window: top bar, transport bar, waveform view, scroll bar, zoom bar,
// status bar and the main menu, from top to bottom.
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ListeningFilter.h"
#include "MenuItemName.h"
#include "TBitBtnXP.h"
#include "KeepsItsTexts.h"
#include "TMainForm.h"
#include "TPaintBox.h"
#include "TProgressPanel.h"

namespace sonvira {
namespace {

// Every button is a TBitBtnXP of kind Custom, handed back as a plain QPushButton. The object name
// is the button's only handle where no field keeps it, as with the zoom bar's five buttons.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new TBitBtnXP(TBitBtnXP::Kind::Custom, caption, parent);
    b->setObjectName(name);
    return b;
}

// A plain label with no object name. Callers that need it later, as the field builders do, keep
// the pointer themselves.
QLabel* Label(QWidget* parent, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    return l;
}

// Rows keep to the window's 780 pixels: small margins and spacing, compact fields.
template <typename Layout>
Layout* CompactLayout(QWidget* bar) {
    // Constructing the layout with the bar as parent installs it as the bar's layout, so callers
    // only add to it. Margins are 6 pixels left and right, 3 above and below, with 4 between
    // items.
    auto* layout = new Layout(bar);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(4);
    return layout;
}

// A decimal spin field over lo..hi in steps of 0.1, 64 pixels wide. It takes the label's current
// text as its accessible name, and the label becomes its buddy so the label's access key moves
// focus to the field.
TFloatSpinEdit* DecimalField(QWidget* parent, const char* name, QLabel* label, double lo,
                             double hi, double value) {
    auto* e = new TFloatSpinEdit(lo, hi, 0.1, value, parent);
    e->setObjectName(name);
    e->setFixedWidth(64);
    e->setAccessibleName(label->text());
    label->setBuddy(e);
    return e;
}

}  // namespace

// Presets: speed 1 within 0.1..10, pitch 1 within 0.01..100, and 2 seconds of rewind after a pause
// within 0..1000.
void TMainForm::BuildTopBar(QWidget* bar) {
    OpenBtn = Button(bar, "OpenBtn", "Öffnen...");
    connect(OpenBtn, &QPushButton::clicked, this, &TMainForm::OpenBtnClick);
    auto* speedLabel = Label(bar, "Geschwindigkeit:");
    SpeedEd = DecimalField(bar, "SpeedEd", speedLabel, 0.1, 10, 1);
    auto* pitchLabel = Label(bar, "Tonhöhe");
    PitchEd = DecimalField(bar, "PitchEd", pitchLabel, 0.01, 100, 1);
    PitchSpeedCombineCheck = new QCheckBox("Geschwindigkeit und Tonhöhe zusammen ändern", bar);
    PitchSpeedCombineCheck->setObjectName("PitchSpeedCombineCheck");
    PitchSpeedCombineCheck->setChecked(true);
    auto* spulLabel = Label(bar, "Rückspulen nach Pause:");
    SpulEd = DecimalField(bar, "SpulEd", spulLabel, 0, 1000, 2);
    // Two lines, so that the bar fits the window's width: the coupling check box sits
    // under the two fields it couples.
    auto* grid = new QGridLayout(bar);
    // Vertical margins and spacing are smaller than CompactLayout's, since this bar holds two
    // rows.
    grid->setContentsMargins(6, 1, 6, 1);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->addWidget(OpenBtn, 0, 0);
    grid->addWidget(speedLabel, 0, 1);
    grid->addWidget(SpeedEd, 0, 2);
    grid->addWidget(pitchLabel, 0, 3);
    grid->addWidget(PitchEd, 0, 4);
    PitchChangeLabel = new QLabel(bar);
    PitchChangeLabel->setObjectName("PitchChangeLabel");
    PitchChangeLabel->setMinimumWidth(90);
    MarkKeepsItsTexts(PitchChangeLabel);  // set in the window's language as the factors change
    grid->addWidget(PitchChangeLabel, 0, 5);
    // Row 1, columns 1 to 4 puts the check box under the speed label and field and the pitch label
    // and field it couples.
    grid->addWidget(PitchSpeedCombineCheck, 1, 1, 1, 4);
    grid->addWidget(spulLabel, 0, 6);
    grid->addWidget(SpulEd, 0, 7);
    grid->addWidget(Label(bar, "Sekunden"), 0, 8);
    // Only column 5, the pitch-change label, takes spare width. This pushes the rewind label,
    // field and unit to the right edge.
    grid->setColumnStretch(5, 1);
}

void TMainForm::BuildTransportBar(QWidget* bar) {
    auto* column = CompactLayout<QVBoxLayout>(bar);
    auto* buttons = new QHBoxLayout;
    PlayBtn = Button(bar, "PlayBtn", "F11 -Abspielen");
    RecordBtn = Button(bar, "RecordBtn", "Aufnehmen");
    StopBtn = Button(bar, "StopBtn", "STOP");
    // Nothing runs yet. RunJob enables STOP only for a cancellable job and disables it again when
    // the job ends.
    StopBtn->setEnabled(false);
    PauseBtn = Button(bar, "PauseBtn", "F11 -Pause/Play");
    // Pause starts disabled. Nothing plays yet to pause.
    PauseBtn->setEnabled(false);
    SchleifeCheck = new QCheckBox("In einer Schleife kontinuierlich abspielen", bar);
    SchleifeCheck->setObjectName("SchleifeCheck");
    SchleifeCheck->setChecked(true);
    HighQualityCheck = new QCheckBox("Hohe Klangqualität", bar);
    HighQualityCheck->setObjectName("HighQualityCheck");
    HighQualityCheck->setToolTip(
        "Angehakt: sauberer Klang und richtige Tonhöhe bei jeder Geschwindigkeit, mehr Rechenzeit. "
        "Ohne Haken: das ursprüngliche Verfahren, am wenigsten Rechenzeit, aber verlangsamte Musik "
        "klingt leicht verstimmt.");
    auto* filterLabel = Label(bar, "Hörfilter:");
    FilterCombo = new QComboBox(bar);
    FilterCombo->setObjectName("FilterCombo");
    // The combo's items follow kListeningFilterCaptions in its order. The explicit size is needed
    // because a string_view need not end in a null byte.
    for (const std::string_view caption : kListeningFilterCaptions)
        FilterCombo->addItem(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    FilterCombo->setAccessibleName(filterLabel->text());
    filterLabel->setBuddy(FilterCombo);
    DoEffektBtn = Button(bar, "DoEffektBtn", "Stimmen Effekt dauerhaft anwenden...");
    WithFilterCheck = new QCheckBox("mit Filter", bar);
    WithFilterCheck->setObjectName("WithFilterCheck");
    WithFilterCheck->setToolTip(
        "Angehakt: der gewählte Hörfilter geht mit in den Klang ein und wird danach ausgeschaltet.");
    WithFilterCheck->setEnabled(false);  // "Ohne Filter" is chosen
    // The transport buttons on one line, the loop switch, the engine, the filter and the
    // permanent change on the next, the hint below: the bar keeps to the window's width.
    for (QWidget* w : {PlayBtn, RecordBtn, StopBtn, PauseBtn}) buttons->addWidget(w);
    buttons->addStretch();
    auto* options = new QHBoxLayout;
    options->addWidget(SchleifeCheck);
    options->addWidget(HighQualityCheck);
    options->addWidget(filterLabel);
    options->addWidget(FilterCombo);
    options->addWidget(DoEffektBtn);
    options->addWidget(WithFilterCheck);
    options->addStretch();
    HintLabel = new QLabel(
        // The Shift forms first: X servers keep Ctrl+Alt+F-keys for switching consoles.
        "Mit F11 kann die Aufnahme gespielt und pausiert werden. Mit UMSCHALT+STRG+F11 (oder "
        "ALT+STRG+F11) kann das Tempo verringert werden. Mit UMSCHALT+STRG+F12 (oder "
        "ALT+STRG+F12) das Tempo erhöht werden.",
        bar);
    HintLabel->setObjectName("HintLabel");
    HintLabel->setWordWrap(true);
    column->addLayout(buttons);
    column->addLayout(options);
    column->addWidget(HintLabel);
}

void TMainForm::BuildZoomBar(QWidget* bar) {
    auto* row = CompactLayout<QHBoxLayout>(bar);
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"ZoomKleinerBtn", "Kleiner"},
                   {"ZoomGroesserBtn", "Größer"},
                   {"ZoomOutFull", "Ganze Datei"},
                   {"ZoomInFull", "Voller Zoom"},
                   {"ZoomSel", "Zoom auf Auswahl"}};
    // Buttons are added left to right in the table's order. None is stored in a field, so they are
    // reached by the names given here.
    for (const auto& b : buttons) row->addWidget(Button(bar, b.name, b.caption));
    auto* zoomLabel = Label(bar, "Verkleinerung:");
    ZoomOutEd = new QSpinBox(bar);
    ZoomOutEd->setObjectName("ZoomOutEd");
    // The zoom counts samples per pixel, from 1 up to 1,000,000. It starts at 100, and the arrows
    // step by 10, e.g. 100 to 110.
    ZoomOutEd->setRange(1, 1000000);
    ZoomOutEd->setSingleStep(10);
    ZoomOutEd->setValue(100);
    ZoomOutEd->setAccessibleName(zoomLabel->text());
    zoomLabel->setBuddy(ZoomOutEd);
    row->addWidget(zoomLabel);
    row->addWidget(ZoomOutEd);
    row->addWidget(Label(bar, "Samples je Bildpunkt"));  // what the zoom figure counts
    row->addStretch();
}

void TMainForm::BuildStatusBar() {
    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    // The status text and the progress panel keep fixed widths of 400 and 50 pixels. The bar
    // itself is 19 pixels high with no size grip.
    StatusText->setFixedWidth(400);
    ProgressPanel = new TProgressPanel(this);
    ProgressPanel->setFixedWidth(50);
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(StatusText);
    statusBar()->addWidget(ProgressPanel);
    SoundText = new QLabel(this);
    SoundText->setObjectName("SoundText");
    // A stretch of 1 gives the sound text all the width left over after the two fixed-width
    // widgets.
    statusBar()->addWidget(SoundText, 1);
    // Their texts are made in the window's language as they change.
    MarkKeepsItsTexts(StatusText);
    MarkKeepsItsTexts(SoundText);
}

// The namer turns the caption into the item's object name, and menuItems_ files the item under
// that name for MenuItem. Going by the names used elsewhere, "Rückgängig" is reached as
// "Rckgngig1" and "Öffnen..." as "ffnen1".
QAction* TMainForm::AddMenuItem(QMenu* menu, const QString& caption, MenuItemNamer& namer) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromStdString(namer.NameFor(caption.toStdString())));
    menuItems_.insert(item->objectName(), item);
    return item;
}

void TMainForm::BuildMenu() {
    // Each pair is a menu title and its captions in order. A "-" stands for a separator and makes
    // no item.
    const QList<QPair<QString, QStringList>> menus = {
        {"Datei",
         {"Öffnen...", "-", "Speichern als WAV/MP3...", "Auswahl wie gehört speichern...", "-", "Von Musik-CD einlesen...", "-",
          "MP3 Ausgabe konfigurieren...", "-", "Beenden"}},
        {"Bearbeiten",
         {"Rückgängig", "Wiederherstellen", "-", "Zur Auswahl zurechtschneiden", "Die Auswahl wegschneiden", "Nichts auswählen", "-",
          "Sampleformat ändern..."}},
        {"Ansicht", {"Ganze Datei", "Voller Zoom", "Zoom auf Auswahl", "Kleiner", "Größer", "-", "Abschnittsliste", "Notenanzeige"}},
        {"Marken",
         {"Marke setzen", "Vorige Marke", "Nächste Marke", "Abschnitt wählen", "-", "Alle Marken löschen", "-",
          "Marken exportieren...",
          "Marken importieren...", "-", "Übungsmodus...", "Übungsmodus beenden"}},
        {"Effekte",
         {"Echo...", "Weich einblenden", "Weich ausblenden", "Ende auf Anfang überblenden",
          "Maximale Lautstärke", "Lauter 10%", "Leiser 10%", "Rückwärts", "Schneller 10%",
          "Langsamer 10%"}},
        {"Sprache", {"Deutsch", "English", "Français", "-", "Übersetzen..."}},
        {"Hilfe", {"Tastenkürzel...", "Über das Programm..."}},
    };
    MenuItemNamer namer;  // names stay unique across all menus
    for (const auto& [title, items] : menus) {
        // The object name is the German title. IdleOnlyControls looks menus up by these names
        // ("Datei", "Bearbeiten", "Effekte", "Sprache").
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(title);
        for (const QString& caption : items) {
            if (caption == "-")
                menu->addSeparator();
            else
                AddMenuItem(menu, caption, namer);
        }
        // The recent-files part goes after all of "Datei"'s fixed items and uses the same namer,
        // so its names cannot clash with theirs.
        if (title == "Datei") BuildRecentMenu(menu, namer);
    }
    // A QActionGroup is exclusive by default, so checking one language unchecks the others.
    auto* languages = new QActionGroup(this);
    for (const char* name : {"Deutsch1", "English1", "Franais1"}) {
        QAction* item = MenuItem(name);
        item->setCheckable(true);
        languages->addAction(item);
    }
    // The window's captions are German as built, so German is the checked language at start.
    MenuItem("Deutsch1")->setChecked(true);
}

}  // namespace sonvira
