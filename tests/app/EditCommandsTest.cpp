/*
 * Drives the main window's edit commands through their menu actions on a sound whose samples count
 * up, then checks the sound, the selection, the zoom and the undo history. Each trigger hands its
 * work to the window's job, so every check waits with WaitUntilIdle first. An effect's time-span
 * dialog is answered by a timer queued before the trigger, which fires inside the dialog's own
 * loop.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QTimer>
#include <cstring>
#include <utility>
#include <vector>

#include "TEchoForm.h"
#include "TMainForm.h"
#include "PeakSummary.h"
#include "TPaintBox.h"
#include "WaveformDrawing.h"
#include "ControlByName.h"
#include "TempDir.h"
#include "WaitForJob.h"

namespace sonvira {
namespace {

// The main window with a 16-bit mono sound of 1000 frames counting 0, 1, 2, …
struct EditFixture : ::testing::Test {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    AudioDocument& doc = form.Document();
    TEchoForm* echoForm = test::Control<TEchoForm>(form, "EchoForm");
    QStringList messages;

    EditFixture() {
        form.ShowMessage = [this](QMessageBox::Icon, const QString& text) { messages << text; };
        test::Control<TPaintBox>(form, "PaintBox1")->resize(100, 100);
        auto* block = static_cast<uint8_t*>(std::malloc(2000));
        for (int16_t i = 0; i < 1000; ++i) std::memcpy(block + 2 * i, &i, 2);
        // Each frame holds its own index, so after a crop or a reverse a sample's value shows
        // where it came from: 1000 two-byte frames fill the 2000-byte block at 1000 frames a
        // second.
        doc.InstallBlock(block, 2000, 1000, false, true);
    }
    // memcpy reads the two bytes of frame i without an unaligned or aliasing access to the byte
    // block.
    int16_t Sample(int i) const {
        int16_t s;
        std::memcpy(&s, doc.SampleData + 2 * i, 2);
        return s;
    }
    // Answers the next time-span dialog with `seconds`, or cancels it when negative.
    void AnswerSpan(double seconds) {
        // A zero delay makes this run only once the dialog's modal loop is spinning, so a call
        // made before the trigger answers that trigger's dialog.
        QTimer::singleShot(0, [this, seconds] {
            if (seconds < 0) {
                echoForm->reject();
                return;
            }
            echoForm->ZeitEd->setValue(seconds);
            echoForm->accept();
        });
    }
};

TEST_F(EditFixture, CropFromTheMenuInstallsTheSelectionAndZoomsToIt) {
    // The anchor lies after the end, so the crop has to order the two: it keeps frames 100 to 599,
    // which is 500 frames or 1000 bytes.
    doc.SelAnchor = 600;
    doc.SelEnd = 100;
    form.MenuItem("ZurAuswahlzurechtschneiden1")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(doc.DataSize, 1000);
    EXPECT_EQ(Sample(0), 100);
    EXPECT_EQ(Sample(499), 599);
    EXPECT_EQ(doc.SelAnchor, 0);
    EXPECT_EQ(test::Control<QSpinBox>(form, "ZoomOutEd")->value(), 5);  // 500 samples over 100 columns
}

TEST_F(EditFixture, EffectsAskForTheirSpanAndReportFailures) {
    AnswerSpan(-1);  // cancelled: nothing happens
    form.MenuItem("Weicheinblenden1")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(Sample(999), 999);

    AnswerSpan(0.0001);  // shorter than one frame at 1000 Hz
    form.MenuItem("Weicheinblenden1")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    // The failure reaches the user as one message through ShowMessage, and the sound is left
    // untouched.
    EXPECT_EQ(messages, QStringList("Invalid floating point operation"));
    EXPECT_EQ(Sample(999), 999);

    form.MenuItem("Rckwrts1")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(Sample(0), 0) << "with nothing selected the first frame stays";
    EXPECT_EQ(Sample(1), 999);
    form.MenuItem("Schneller101")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(doc.SampleRate.load(), 1100);
}

// Copies the whole block, so a later state can be compared byte for byte with an earlier one.
std::vector<uint8_t> Bytes(const AudioDocument& doc) { return {doc.SampleData, doc.SampleData + doc.DataSize}; }

// The items name the step they would take; undo puts back the sound, its selection and the
// view, redo the edit's result; a step that swaps the block comes back with its zoom.
TEST_F(EditFixture, UndoAndRedoNameTheStepAndPutBackSoundSelectionAndView) {
    QAction* undo = form.MenuItem("Rckgngig1");
    QAction* redo = form.MenuItem("Wiederherstellen1");
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    auto* zoom = test::Control<QSpinBox>(form, "ZoomOutEd");
    // Zoom 3 and the reversed selection are what undoing the crop must bring back.
    zoom->setValue(3);
    doc.SelAnchor = 600;
    doc.SelEnd = 100;
    const std::vector<uint8_t> original = Bytes(doc);

    form.MenuItem("Leiser101")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    const std::vector<uint8_t> quieter = Bytes(doc);
    ASSERT_NE(quieter, original);
    EXPECT_EQ(undo->text(), "Rückgängig: Leiser 10%");
    EXPECT_TRUE(undo->isEnabled());

    form.MenuItem("ZurAuswahlzurechtschneiden1")->trigger();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    ASSERT_EQ(doc.DataSize, 1000);
    // 500 frames over 100 columns give zoom 5, so undoing the crop also has to put the zoom back
    // to 3.
    EXPECT_EQ(zoom->value(), 5);
    EXPECT_EQ(undo->text(), "Rückgängig: Zur Auswahl zurechtschneiden");

    // The first undo brings back the quieter bytes, not the original ones, because each step
    // undoes only the latest edit; the redo item then names the crop.
    undo->trigger();
    EXPECT_EQ(Bytes(doc), quieter);
    EXPECT_EQ(doc.SelAnchor, 600);
    EXPECT_EQ(doc.SelEnd, 100);
    EXPECT_EQ(zoom->value(), 3) << "the view as it was before the crop";
    EXPECT_EQ(redo->text(), "Wiederherstellen: Zur Auswahl zurechtschneiden");
    EXPECT_EQ(undo->text(), "Rückgängig: Leiser 10%");
    undo->trigger();
    EXPECT_EQ(Bytes(doc), original);
    // The picture follows: the waveform's peaks are those of the sound brought back (the
    // same block as the quieter one), not of the quieter sound.
    const RawSamples samples = SamplesOf(doc);
    // Min and max over every sample of the restored sound; the shown peaks over the same whole
    // range have to match them.
    PeakRange whole;
    for (int64_t i = 0; i < samples.Count(); ++i) whole.Add(samples.At(i));
    ASSERT_NE(form.ShownPeaks(), nullptr);
    const PeakRange shown = form.ShownPeaks()->MinMax(samples, 0, samples.Count());
    EXPECT_EQ(std::pair(shown.min, shown.max), std::pair(whole.min, whole.max));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "Rückgängig");

    // Redo replays the steps in order: first the quieter step, then the crop with its zoom of 5,
    // after which nothing is left to redo.
    redo->trigger();
    EXPECT_EQ(Bytes(doc), quieter);
    redo->trigger();
    EXPECT_EQ(doc.DataSize, 1000);
    EXPECT_EQ(zoom->value(), 5) << "the view as it was after the crop";
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "Wiederherstellen");
}

}  // namespace
}  // namespace sonvira
