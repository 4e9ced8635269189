/*
 * Checks the waveform drawing and the main window's view commands against the view arithmetic.
 * DrawWaveform paints a document into a QImage: a dark red background, a blue band over the
 * selection, a cyan anchor line, green sample lines, and an inverted column for the play marker.
 * ViewFixture builds the real window with a 760-column paint box. The zoom field, scroll bar,
 * wheel, mouse and menu handlers are then driven there, and the scroll and selection they leave
 * are compared with the model's figures. The progress panel's bar is checked last.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QWheelEvent>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "TMainForm.h"
#include "TPaintBox.h"
#include "TProgressPanel.h"
#include "ControlByName.h"
#include "TempDir.h"
#include "PeakSummary.h"
#include "WaveformDrawing.h"

namespace sonvira {
namespace {

// Inverting these colours gives the marker values below: background (96,0,0) becomes (159,255,255)
// and band (128,128,255) becomes (127,127,0).
const QRgb kBackground = qRgb(96, 0, 0), kBand = qRgb(128, 128, 255), kLine = qRgb(0, 255, 0),
           kAnchor = qRgb(0, 255, 255);

// A document over a caller-owned copy of the samples (released before the test ends).
struct Document {
    AudioDocument doc;
    // The bytes are copied into a malloc'd block because InstallBlock is handed a raw block
    // pointer. Every test here uses rate 44100.
    Document(std::vector<uint8_t> bytes, bool is16, bool stereo = false) {
        auto* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        doc.InstallBlock(block, static_cast<int32_t>(bytes.size()), 44100, stereo, is16);
    }
};

// Forces the alpha byte to 0xFF so a pixel compares equal to the opaque qRgb constants.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

TEST(DrawWaveform, AnchorLineBandAndBackground) {
    Document d(std::vector<uint8_t>(4000, 0), true);
    QImage image(100, 60, QImage::Format_RGB32);

    d.doc.SelAnchor = d.doc.SelEnd = 700;  // Z = 100, P = 5: column (700 - 500) / 100 = 2
    DrawWaveform(image, d.doc, {5, 100}, -1);
    EXPECT_EQ(Pixel(image, 2, 5), kAnchor);
    // Column 3 would be band if the selection had width.
    EXPECT_EQ(Pixel(image, 3, 5), kBackground) << "no band when anchor equals end";

    // (1500 − 500) / 100 = 10. Column 2 stays anchor-coloured, so the anchor line is drawn over
    // the band.
    d.doc.SelEnd = 1500;  // band from column 2 to 10
    DrawWaveform(image, d.doc, {5, 100}, -1);
    EXPECT_EQ(Pixel(image, 6, 5), kBand);
    EXPECT_EQ(Pixel(image, 2, 5), kAnchor);
    EXPECT_EQ(Pixel(image, 20, 5), kBackground);
}

TEST(DrawWaveform, SamplesLandOnTheirRows) {
    // Column x shows sample x at zoom 1; a flat run draws a horizontal line at its row.
    const int h = 101;
    QImage image(40, h, QImage::Format_RGB32);
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 20; ++i) {  // 16-bit value 16384: row 16384 * 100 / 65536 + 50 = 75
            // Little-endian 0x00, 0x40 is 0x4000, which is 16384.
            bytes.push_back(0x00);
            bytes.push_back(0x40);
        }
        Document d(bytes, true);
        DrawWaveform(image, d.doc, {0, 1}, -1);
        EXPECT_EQ(Pixel(image, 10, 75), kLine);
        // Only 20 samples exist, so column 30 is past the end.
        EXPECT_EQ(Pixel(image, 30, 75), kBackground) << "nothing beyond the end";
    }
    {
        Document d(std::vector<uint8_t>(20, 51), false);  // 8-bit 51: row 51 * 100 / 255 = 20
        DrawWaveform(image, d.doc, {0, 1}, -1);
        EXPECT_EQ(Pixel(image, 10, 20), kLine);
        // A flat run draws a line one row thick.
        EXPECT_EQ(Pixel(image, 10, 21), kBackground);
    }
    {
        // A document with no block still gets its background and an anchor line at column 0.
        AudioDocument empty;
        DrawWaveform(image, empty, {0, 100}, -1);
        EXPECT_EQ(Pixel(image, 10, 50), kBackground);
        EXPECT_EQ(Pixel(image, 0, 50), kAnchor);
    }
}

TEST(DrawWaveform, PlayMarkerInvertsAndASecondDrawRestores) {
    Document d(std::vector<uint8_t>(200, 0), true);
    QImage image(50, 30, QImage::Format_RGB32);
    d.doc.SelAnchor = 0;
    d.doc.SelEnd = 10;
    DrawWaveform(image, d.doc, {0, 1}, 5);
    // Marker column 5 lies in the band (128,128,255), so the inverted colour is 255 minus each
    // channel.
    EXPECT_EQ(Pixel(image, 5, 2), qRgb(127, 127, 0)) << "band inverted";
    EXPECT_EQ(Pixel(image, 20, 2), kBackground);
    // Inverting the same column again restores the band.
    InvertColumn(image, 5);
    EXPECT_EQ(Pixel(image, 5, 2), kBand);
    DrawWaveform(image, d.doc, {0, 1}, 20);
    EXPECT_EQ(Pixel(image, 20, 2), qRgb(159, 255, 255)) << "background inverted";
}

// The green rows of device column x: the first and the last.
std::pair<int, int> GreenRows(const QImage& image, int x) {
    // Returns −1, −1 when the column has no green pixel.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (Pixel(image, x, y) == kLine) {
            if (top < 0) top = y;
            bottom = y;
        }
    return {top, bottom};
}

std::vector<uint8_t> Sixteen(const std::vector<int16_t>& values) {
    // Copies the values in the machine's byte order, the layout a 16-bit block is read in.
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

TEST(DrawWaveform, ASteadyToneIsASteadyBandAndAClickShows) {
    // 441 Hz at 44100: one period per 100 samples; every column of zoom 130 holds a whole
    // period, from a different phase (one sample per column would draw random heights).
    std::vector<int16_t> tone(44100);
    // Amplitude 16000 maps to 16000 × 100 / 65536 ≈ 24 rows either side of row 50.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * static_cast<double>(i) / 100.0)));
    // −32000 × 100 / 65536 = −48.8 truncates to −48, so the click reaches row 50 − 48 = 2, in
    // column 30017 / 130 = 230.
    tone[30'017] = -32000;  // a click between two drawn samples
    Document d(Sixteen(tone), true);
    QImage image(600, 101, QImage::Format_RGB32);
    // Drawing straight from the samples and drawing with the peak summary must give the same
    // picture.
    for (const bool withPeaks : {false, true}) {
        const PeakSummary peaks = PeakSummary::Build(SamplesOf(d.doc));
        DrawWaveform(image, d.doc, {0, 130}, -1, withPeaks ? &peaks : nullptr);
        const auto first = GreenRows(image, 1);
        EXPECT_NEAR(first.first, 50 - 24, 1);
        EXPECT_NEAR(first.second, 50 + 24, 1);
        int differing = 0;
        // Columns 1 … 338 cover the second of sound. The click's column is left out, and a
        // deviation of one row in total is tolerated.
        for (int x = 1; x < 44'100 / 130; ++x)
            if (x != 30'017 / 130 && std::abs(GreenRows(image, x).first - first.first) + std::abs(GreenRows(image, x).second - first.second) > 1)
                ++differing;
        EXPECT_EQ(differing, 0) << "every column spans the tone's peaks";
        EXPECT_EQ(GreenRows(image, 30'017 / 130).first, 2) << "the click reaches near the top";
    }
}

TEST(DrawWaveform, SharpAtTwiceTheScale) {
    std::vector<int16_t> ramp(200);  // each sample about two device rows below the one before
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(-20000 + 200 * int(i));
    Document d(Sixteen(ramp), true);
    // A device ratio of 2 makes the image 100 × 300 logical pixels.
    QImage image(2 * 100, 2 * 300, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    d.doc.SelAnchor = d.doc.SelEnd = 20;
    DrawWaveform(image, d.doc, {0, 2}, 40);  // a logical column: two samples, one per device column
    // Columns 10 (the anchor line) and 40 (the marker) cover the waveform.
    int doubled = 0;
    // A logical column counts as doubled when both its device columns have the same green span.
    for (int x = 0; x < 100; ++x)
        if (x != 10 && x != 40 && GreenRows(image, 2 * x) == GreenRows(image, 2 * x + 1)) ++doubled;
    EXPECT_EQ(doubled, 0) << "each device column shows its own sample";
    // Anchor 20 at zoom 2 is logical column 10, device columns 20 and 21.
    for (const int x : {20, 21}) EXPECT_EQ(Pixel(image, x, 0), kAnchor) << "anchor line: one logical column";
    EXPECT_EQ(Pixel(image, 22, 0), kBackground);
    // Marker 40 is logical column 40, device columns 80 and 81.
    for (const int x : {80, 81}) EXPECT_EQ(Pixel(image, x, 0), qRgb(159, 255, 255)) << "the marker, inverted";
    EXPECT_EQ(Pixel(image, 79, 0), kBackground);
}

// The main window with a 760-column view.
struct ViewFixture : ::testing::Test {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    AudioDocument& doc = form.Document();
    QSpinBox* zoomOutEd = test::Control<QSpinBox>(form, "ZoomOutEd");
    QScrollBar* scrollBar1 = test::Control<QScrollBar>(form, "ScrollBar1");
    // The paint box width sets the 760 columns that all scroll figures below rely on.
    ViewFixture() { test::Control<TPaintBox>(form, "PaintBox1")->resize(760, 300); }
    void Load(int32_t bytes, bool is16, bool stereo) {
        // calloc zeroes the block, so the loaded sound is silent.
        auto* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
        doc.InstallBlock(block, bytes, 44100, stereo, is16);
    }
};

TEST_F(ViewFixture, ZoomSetsScrollRangeAndKeepsTheSelectionInPlace) {
    Load(2000, true, false);  // 1000 samples
    // Setting 2 and then 1 makes the field emit a change even if it already held 1, since QSpinBox
    // signals only on a new value.
    zoomOutEd->setValue(2);
    zoomOutEd->setValue(1);
    EXPECT_EQ(scrollBar1->maximum(), 240);
    zoomOutEd->setValue(2);
    EXPECT_EQ(scrollBar1->maximum(), 1);

    Load(400000, true, false);  // 200000 samples
    zoomOutEd->setValue(100);
    scrollBar1->setValue(500);  // the view shows 50000 … 126000
    doc.SelAnchor = 80000;      // the middle, 90000, at column 900 − 500 = 400
    doc.SelEnd = 100000;
    zoomOutEd->setValue(150);
    // (200000 − 114000) / 150 = 573.
    const int m = (200000 - 760 * 150) / 150;
    EXPECT_EQ(scrollBar1->maximum(), m);
    // 90000 / 150 = 600, minus column 400, gives 200.
    EXPECT_EQ(scrollBar1->value(), 90000 / 150 - 400) << "the selection's middle stays at its column";

    doc.SelAnchor = doc.SelEnd = 0;  // no selection, stopped: where F11 starts, out of sight
    scrollBar1->setValue(0);
    // At zoom 150 and scroll 0 the view shows 0 … 114000, so position 150000 is out of sight and
    // the zoom centres it: 1500 − 380 = 1120.
    form.Playback().SetPlayPosition(150000);
    zoomOutEd->setValue(100);
    EXPECT_EQ(scrollBar1->value(), 150000 / 100 - 380) << "brought to the middle";

    // Ctrl+wheel zooms around the sample under the mouse; the wheel alone scrolls.
    auto* view = test::Control<TPaintBox>(form, "PaintBox1");
    // The sample under x 200 at zoom 100: (200 + 1120) × 100 = 132000.
    const int64_t under = (200 + int64_t{scrollBar1->value()}) * 100;
    QWheelEvent in(QPointF(200, 50), view->mapToGlobal(QPointF(200, 50)), {}, {0, 120}, Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &in);
    // One notch with Ctrl is one zoom-in step, 100 → 67. The new scroll, 132000 / 67 − 200 = 1770,
    // keeps that sample under column 200.
    EXPECT_EQ(zoomOutEd->value(), 67);
    EXPECT_EQ(scrollBar1->value(), under / 67 - 200);
    const int before = scrollBar1->value();
    QWheelEvent back(QPointF(200, 50), view->mapToGlobal(QPointF(200, 50)), {}, {0, -240}, Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &back);
    EXPECT_EQ(zoomOutEd->value(), 67);
    // Without Ctrl, two notches down scroll forward 76 columns each, a tenth of the 760-column
    // view.
    EXPECT_EQ(scrollBar1->value(), before + 2 * 76);
}

TEST_F(ViewFixture, ZoomStepsRoundHalfToEven) {
    struct Case {
        int from;
        void (TMainForm::*command)();
        int to;
    } cases[] = {
        {1, &TMainForm::ZoomKleinerBtnClick, 2},   {3, &TMainForm::ZoomKleinerBtnClick, 4},
        {9, &TMainForm::ZoomKleinerBtnClick, 14},  {100, &TMainForm::ZoomGroesserBtnClick, 67},
        {1, &TMainForm::ZoomGroesserBtnClick, 1},  {900000, &TMainForm::ZoomKleinerBtnClick, 1000000},
        {50, &TMainForm::ZoomInFullClick, 1},
    };
    for (const auto& c : cases) {
        zoomOutEd->setValue(c.from);
        (form.*c.command)();
        EXPECT_EQ(zoomOutEd->value(), c.to) << c.from;
    }
}

TEST_F(ViewFixture, WholeFileAndSelectionZoom) {
    // 1000000 bytes of 16-bit stereo are 500000 sample positions, counting both channels.
    Load(1000000, true, true);  // 500000 samples
    form.ZoomOutFullClick();
    EXPECT_EQ(zoomOutEd->value(), 658);  // 657.89 rounds up

    doc.SelAnchor = 300000;
    // The bounds are given in reverse. The width is 76000 and 76000 / 760 = 100, and the scroll
    // comes from the smaller bound, 224000 / 100 = 2240.
    doc.SelEnd = 224000;  // 76000 / 760 = 100
    form.ZoomSelClick();
    EXPECT_EQ(zoomOutEd->value(), 100);
    EXPECT_EQ(scrollBar1->value(), 2240);
}

TEST_F(ViewFixture, MouseSelectsAndSetsThePlayPosition) {
    // 40 bytes of 16-bit stereo are 20 sample positions.
    Load(40, true, true);  // 20 sample positions
    zoomOutEd->setValue(2);
    zoomOutEd->setValue(1);
    scrollBar1->setValue(0);
    form.PaintBox1MouseDown(3);
    EXPECT_EQ(doc.SelAnchor, 3);
    form.PaintBox1MouseMove(6, false);
    EXPECT_EQ(doc.SelEnd, 3) << "moves without the left button do nothing";
    form.PaintBox1MouseMove(6, true);
    EXPECT_EQ(doc.SelEnd, 6);
    form.PaintBox1MouseUp(9);
    EXPECT_EQ(doc.SelEnd, 9);
    EXPECT_EQ(form.PlayState().PlayPosition, 4) << "stereo: sample position 9 is frame 4";
    form.PaintBox1MouseDown(500);
    EXPECT_EQ(doc.SelAnchor, 19) << "beyond the end: the last sample";
    form.PaintBox1MouseDown(-5);
    EXPECT_EQ(doc.SelAnchor, 0);

    // After the block is released the document is empty, so a click cannot clamp into a sound.
    doc.ReleaseBlock();
    form.PaintBox1MouseDown(10);
    EXPECT_EQ(doc.SelAnchor, -1) << "an empty document stores -1";
}

TEST_F(ViewFixture, OpeningTheEffectsMenuScrollsBack) {
    scrollBar1->setMaximum(100);
    scrollBar1->setValue(25);
    // Emitting the menu's aboutToShow scrolls back 10 columns: 25 → 15.
    emit form.findChild<QMenu*>("Effekte")->aboutToShow();
    EXPECT_EQ(scrollBar1->value(), 15);
    scrollBar1->setValue(4);
    // The back button takes the same step, and from 4 it stops at 0.
    form.BackBtnClick();
    EXPECT_EQ(scrollBar1->value(), 0);
}

TEST(ProgressPanel, GrowsShrinksAndIgnoresOutOfRange) {
    TProgressPanel panel(nullptr);
    panel.resize(50, 19);
    const QRgb navy = qRgb(0, 0, 128);
    panel.SetProStatus(50);  // before the first paint: stored, nothing visible
    EXPECT_EQ(panel.ProgressPercent, 50);
    EXPECT_TRUE(panel.ProgressRect.isEmpty());
    // The panel is 50 wide, so 50% fills columns 0 … 24.
    panel.grab();  // first paint shows half a bar
    EXPECT_EQ(panel.Canvas().pixel(24, 5) | 0xFF000000, navy);
    EXPECT_NE(panel.Canvas().pixel(26, 5) | 0xFF000000, navy);

    // Values above 100 or below 0 leave the stored percent at 50.
    panel.SetProStatus(150);
    panel.SetProStatus(-1);
    EXPECT_EQ(panel.ProgressPercent, 50);
    // 80% fills 40 columns, so column 39 is navy and column 41 is not.
    panel.SetProStatus(80);  // only adds navy
    EXPECT_EQ(panel.Canvas().pixel(39, 5) | 0xFF000000, navy);
    EXPECT_NE(panel.Canvas().pixel(41, 5) | 0xFF000000, navy);
    panel.SetProStatus(0);  // clears the bar whole
    EXPECT_NE(panel.Canvas().pixel(0, 5) | 0xFF000000, navy);
}

}  // namespace
}  // namespace sonvira
