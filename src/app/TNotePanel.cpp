#include "TNotePanel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "KeepsItsTexts.h"
#include "NoteNames.h"

namespace sonvira {
namespace {

constexpr int kWhiteKeys = 52;
constexpr int kKeyboardHeight = 30;
constexpr int kNameRows = 2;  // above the bars: the strongest notes' names
constexpr int kNameRowHeight = 12;
constexpr int kNameStrip = kNameRows * kNameRowHeight;
constexpr int kNamedBars = 4;

bool IsBlack(int32_t key) {
    const int32_t pc = notes::KeyPitchClass(key);
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

// White keys left of each key: a white key's own slot, a black key's right neighbour's.
const std::array<int, notes::kKeyCount>& WhitesBefore() {
    static const std::array<int, notes::kKeyCount> table = [] {
        std::array<int, notes::kKeyCount> t{};
        int whites = 0;
        for (int32_t k = 0; k < notes::kKeyCount; ++k) {
            t[size_t(k)] = whites;
            if (!IsBlack(k)) ++whites;
        }
        return t;
    }();
    return table;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TNoteBars::TNoteBars(QWidget* parent) : QWidget(parent) {
    setObjectName("NoteBars");
    setAccessibleName("Pegel je Taste");
    setMinimumHeight(80);
    Clear();
}

void TNoteBars::Show(const notes::NoteAnalysis& analysis, notes::NoteNaming naming) {
    analysis_ = analysis;
    naming_ = naming;
    update();
}

void TNoteBars::Clear() {
    analysis_ = {};
    analysis_.keyLevelDb.fill(notes::kFloorDb);
    analysis_.noteLevelDb.fill(notes::kFloorDb);
    update();
}

void TNoteBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF area = QRectF(rect()).adjusted(4, 1, -4, -1);
    const double white = area.width() / kWhiteKeys;
    const double black = white * 0.6;
    const double keyTop = area.bottom() - kKeyboardHeight;
    const double barTop = area.top() + kNameStrip;
    const double barSpan = keyTop - 2 - barTop;
    p.fillRect(rect(), palette().window());
    p.fillRect(QRectF(area.left(), barTop, area.width(), barSpan), palette().base());
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.7));
    p.setFont(small);
    // Grid lines every 30 dB, marked at the right where the treble keys are rarely heard.
    for (float db = -30.f; db > TNoteBars::kLowestDb; db -= 30.f) {
        const double y = barTop + barSpan * (db / TNoteBars::kLowestDb);
        p.setPen(QColor(0, 0, 0, 40));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(QColor(140, 140, 140));
        p.drawText(QRectF(area.right() - 44, y - 12, 42, 12), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("%1 dB").arg(QChar(0x2212) + QString::number(int(-db))));
    }

    std::array<bool, notes::kKeyCount> heard{};
    for (int32_t i = 0; i < analysis_.peakCount; ++i) {
        const int32_t key = analysis_.peaks[size_t(i)].key;
        if (key >= 0 && key < notes::kKeyCount) heard[size_t(key)] = true;
    }
    const auto centreOf = [&](int32_t key) {
        const int whites = WhitesBefore()[size_t(key)];
        return area.left() + (IsBlack(key) ? whites * white : (whites + 0.5) * white);
    };

    // Bars: white keys' wider and lighter, black keys' narrower and darker. Each key's
    // whole energy is drawn pale; the part that is not a lower note's harmonic solid.
    const QColor whiteBar(70, 130, 200), blackBar(30, 70, 140), heardBar(220, 120, 20);
    const auto barHeight = [&](float level) {
        return barSpan * (1.0 - std::clamp(level, TNoteBars::kLowestDb, 0.f) / TNoteBars::kLowestDb);
    };
    for (int32_t k = 0; k < notes::kKeyCount; ++k) {
        const double whole = barHeight(analysis_.keyLevelDb[size_t(k)]);
        if (whole <= 0.5) continue;
        const double own = std::min(whole, barHeight(analysis_.noteLevelDb[size_t(k)]));
        const double width = IsBlack(k) ? black * 0.8 : white * 0.55;
        QColor colour = heard[size_t(k)] ? heardBar : IsBlack(k) ? blackBar : whiteBar;
        const double left = centreOf(k) - width / 2;
        p.fillRect(QRectF(left, barTop + barSpan - own, width, own), colour);
        colour.setAlpha(70);
        p.fillRect(QRectF(left, barTop + barSpan - whole, width, whole - own), colour);
    }

    // The keyboard: white keys, then the black ones over them; keys heard are coloured.
    p.setPen(QColor(90, 90, 90));
    for (int32_t k = 0; k < notes::kKeyCount; ++k) {
        if (IsBlack(k)) continue;
        const QRectF key(area.left() + WhitesBefore()[size_t(k)] * white, keyTop, white, kKeyboardHeight);
        p.fillRect(key, heard[size_t(k)] ? QColor(250, 190, 110) : QColor(Qt::white));
        p.drawRect(key);
    }
    for (int32_t k = 0; k < notes::kKeyCount; ++k) {
        if (!IsBlack(k)) continue;
        const QRectF key(centreOf(k) - black / 2, keyTop, black, kKeyboardHeight * 0.6);
        p.fillRect(key, heard[size_t(k)] ? heardBar : QColor(20, 20, 20));
    }
    // C keys carry their octave's name, so the keyboard can be read at a glance.
    p.setPen(QColor(110, 110, 110));
    for (int32_t k = 0; k < notes::kKeyCount; ++k) {
        if (notes::KeyPitchClass(k) != 0) continue;
        const QRectF key(area.left() + WhitesBefore()[size_t(k)] * white, keyTop, white, kKeyboardHeight - 1);
        p.drawText(key, Qt::AlignHCenter | Qt::AlignBottom, Q(notes::KeyName(k, naming_)));
    }

    // The strongest notes' names above their bars, in two rows so neighbours' labels
    // never cover each other; a label that fits in neither row is left out (the notes
    // line names every note).
    p.setPen(palette().windowText().color());
    std::array<std::vector<std::pair<double, double>>, kNameRows> taken;  // spans per row
    for (int32_t i = 0; i < std::min(analysis_.peakCount, kNamedBars); ++i) {
        const notes::NotePeak& peak = analysis_.peaks[size_t(i)];
        const QString text = Q(notes::PeakLabel(peak.key, peak.cents, naming_));
        const double w = p.fontMetrics().horizontalAdvance(text) + 4;
        const double x = std::clamp(centreOf(peak.key) - w / 2, area.left(), area.right() - w);
        for (int row = 0; row < kNameRows; ++row) {
            const bool free = std::none_of(taken[size_t(row)].begin(), taken[size_t(row)].end(),
                                           [&](const auto& span) { return x < span.second && span.first < x + w; });
            if (!free) continue;
            taken[size_t(row)].emplace_back(x, x + w);
            p.drawText(QRectF(x, area.top() + row * kNameRowHeight, w, kNameRowHeight), Qt::AlignCenter, text);
            break;
        }
    }
}

TNotePanel::TNotePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("NotePanel");
    setAccessibleName("Notenanzeige");
    setMinimumHeight(kMinimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* chordCaption = new QLabel("Akkord:", this);
    ChordLabel = new QLabel(QStringLiteral("–"), this);
    ChordLabel->setObjectName("ChordLabel");
    ChordLabel->setAccessibleName("Akkord");
    ChordLabel->setMinimumWidth(60);
    QFont bold = ChordLabel->font();
    bold.setBold(true);
    ChordLabel->setFont(bold);
    auto* notesCaption = new QLabel("Töne:", this);
    NotesLabel = new QLabel(QStringLiteral("–"), this);
    NotesLabel->setObjectName("NotesLabel");
    NotesLabel->setAccessibleName("Töne");
    // Eight notes with their cents may be wider than the row: cut off, never widening the window.
    NotesLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Note names and chords are the same in every language.
    MarkKeepsItsTexts(ChordLabel);
    MarkKeepsItsTexts(NotesLabel);
    auto* referenceCaption = new QLabel("Kammerton A4:", this);
    ReferenceEd = new QSpinBox(this);
    ReferenceEd->setObjectName("ReferenceEd");
    ReferenceEd->setRange(kLowestReference, kHighestReference);
    ReferenceEd->setValue(440);
    ReferenceEd->setSuffix(QStringLiteral(" Hz"));
    ReferenceEd->setAccessibleName(referenceCaption->text());
    referenceCaption->setBuddy(ReferenceEd);
    AnalyseSelectionBtn = new QPushButton("Auswahl analysieren", this);
    AnalyseSelectionBtn->setObjectName("AnalyseSelectionBtn");
    // The window's plain keys stay its own; N does the same from the keyboard.
    AnalyseSelectionBtn->setFocusPolicy(Qt::NoFocus);
    row->addWidget(chordCaption);
    row->addWidget(ChordLabel);
    row->addWidget(notesCaption);
    row->addWidget(NotesLabel, 1);
    row->addWidget(referenceCaption);
    row->addWidget(ReferenceEd);
    row->addWidget(AnalyseSelectionBtn);
    column->addLayout(row);
    Bars = new TNoteBars(this);
    column->addWidget(Bars, 1);
}

void TNotePanel::ShowAnalysis(const notes::NoteAnalysis& analysis, notes::NoteNaming naming) {
    Bars->Show(analysis, naming);
    ChordLabel->setText(Q(notes::ChordName(analysis.chord, naming)));
    QStringList names;
    for (int32_t i = 0; i < analysis.peakCount; ++i)
        names << Q(notes::PeakLabel(analysis.peaks[size_t(i)].key, analysis.peaks[size_t(i)].cents, naming));
    NotesLabel->setText(names.isEmpty() ? QStringLiteral("–") : names.join(QStringLiteral(", ")));
}

void TNotePanel::ShowNothing() {
    Bars->Clear();
    ChordLabel->setText(QStringLiteral("–"));
    NotesLabel->setText(QStringLiteral("–"));
}

}  // namespace sonvira
