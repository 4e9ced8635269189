/*
 * Tests the main window's playback controls, its permanent change and its platform parts, with a
 * timer-driven fake output in place of a sound card. PlaybackFixture builds a window on a
 * temporary directory and hands it a TimerSoundOutput whose start and stop counters the tests read
 * afterwards. PlayBtnClick returns only when playback has ended, so anything meant to happen while
 * the sound plays is queued beforehand with During and runs inside the play loop's event handling.
 * Commands that run as jobs are awaited with WaitUntilIdle before their results are checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "FakeGlobalHotKeys.h"
#include "FillBuffer.h"
#include "ListeningFilter.h"
#include "TMainForm.h"
#include "TPaintBox.h"
#include "ControlByName.h"
#include "TempDir.h"
#include "WaitForJob.h"
#include "TimerSoundOutput.h"

namespace sonvira {
namespace {

// Members are initialised in declaration order: the directory exists before the window is built on
// it, and the control pointers are looked up once the window is there.
struct PlaybackFixture : ::testing::Test {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    AudioDocument& doc = form.Document();
    PlaybackState& state = form.PlayState();
    TFloatSpinEdit* speedEd = test::Control<TFloatSpinEdit>(form, "SpeedEd");
    TFloatSpinEdit* pitchEd = test::Control<TFloatSpinEdit>(form, "PitchEd");
    TFloatSpinEdit* spulEd = test::Control<TFloatSpinEdit>(form, "SpulEd");
    QCheckBox* combineCheck = test::Control<QCheckBox>(form, "PitchSpeedCombineCheck");
    QPushButton* playBtn = test::Control<QPushButton>(form, "PlayBtn");
    QPushButton* stopBtn = test::Control<QPushButton>(form, "StopBtn");
    QPushButton* pauseBtn = test::Control<QPushButton>(form, "PauseBtn");
    test::TimerSoundOutput* output = new test::TimerSoundOutput;

    PlaybackFixture() {
        // From here the window owns the output; the fixture keeps only the raw pointer to read its
        // counters and must not delete it.
        form.Playback().SetOutput(std::unique_ptr<SoundOutput>(output));
        test::Control<TPaintBox>(form, "PaintBox1")->resize(200, 100);
    }
    void Load(int32_t frames, bool stereo, int32_t rate = 44100) {
        // Samples are 16-bit, so a frame takes 2 bytes per channel; for example, 44100 mono frames
        // give 88200 bytes.
        const int32_t bytes = frames * (stereo ? 4 : 2);
        // calloc fills the block with zeros, so the loaded sound is silence.
        doc.InstallBlock(static_cast<uint8_t*>(std::calloc(size_t(bytes), 1)), bytes, rate, stereo, true);
    }
    // Runs `action` once the play loop is running (after `ms` milliseconds).
    void During(int ms, std::function<void()> action) { QTimer::singleShot(ms, &form, std::move(action)); }
};

// Timeline: at 30 ms pause, at 80 ms resume, at 120 ms stop; the call at 652 starts playback and
// returns only after that stop.
TEST_F(PlaybackFixture, F11PlaysPausesAndResumesWithRewind) {
    Load(10 * 44100, false);
    spulEd->SetValue(2);
    bool buttonsWhilePlaying = false;
    double pausedAt = -1, resumedAt = -1;
    During(30, [&] {
        buttonsWhilePlaying = !playBtn->isEnabled() && stopBtn->isEnabled() && pauseBtn->isEnabled();
        // Setting the position by hand makes the pause land near one second; the 3000-frame
        // tolerance covers the loop stepping on before the pause takes it.
        state.PlayPosition = 44100;  // one second in
        form.HotKeyPressed(0);       // pause
        pausedAt = state.PlayPosition;
    });
    During(80, [&] {
        // With the rewind field at 2 seconds, 44100 − 2 × 44100 = −44100, which is held at 0.
        form.HotKeyPressed(0);  // resume: two seconds back, not below 0
        resumedAt = state.PlayPosition;
    });
    During(120, [&] { form.StopBTNClick(); });
    form.HotKeyPressed(0);  // nothing plays: starts
    EXPECT_TRUE(buttonsWhilePlaying);
    EXPECT_NEAR(pausedAt, 44100, 3000);
    EXPECT_EQ(resumedAt, 0);
    EXPECT_FALSE(state.Paused);
    // Exactly one start and one stop: pausing and resuming keep the same output stream running.
    EXPECT_EQ(output->starts, 1);
    EXPECT_EQ(output->stops, 1);
    EXPECT_TRUE(playBtn->isEnabled());
    EXPECT_FALSE(stopBtn->isEnabled());
    EXPECT_FALSE(pauseBtn->isEnabled());
}

TEST_F(PlaybackFixture, WithoutLoopPlaybackEndsAtTheEndOfTheSound) {
    // 20000 stereo frames last about 0.45 s, far less than the 3000 ms safety timer.
    Load(20000, true);
    test::Control<QCheckBox>(form, "SchleifeCheck")->setChecked(false);
    bool stopped = false;
    During(3000, [&] { stopped = true; form.StopBTNClick(); });  // safety net only
    form.PlayBtnClick();
    EXPECT_FALSE(stopped) << "the end of the sound should have ended playback";
    EXPECT_GE(state.PlayPosition.load(), 20000);
}

TEST_F(PlaybackFixture, EmptyDocumentStartsAndEndsAtOnce) {
    // With no block loaded, the output is started and stopped again before the call returns.
    form.PlayBtnClick();
    EXPECT_EQ(output->starts, 1);
    EXPECT_EQ(output->stops, 1);
    EXPECT_TRUE(playBtn->isEnabled());
    EXPECT_FALSE(stopBtn->isEnabled());
}

TEST_F(PlaybackFixture, ClosingTheWindowEndsPlayback) {
    Load(44100, false);
    During(20, [&] { form.close(); });
    form.PlayBtnClick();
    EXPECT_EQ(output->stops, 1);
}

TEST_F(PlaybackFixture, OpenWhilePlayingStopsPlaybackFirst) {
    Load(44100, false);
    bool recorderAsked = false;
    form.OnStopRecording = [&] { recorderAsked = true; };
    // Opening a file while the sound plays must stop the output and ask the recorder to stop.
    During(20, [&] { form.OpenBtnClick(); });
    form.PlayBtnClick();
    EXPECT_EQ(output->stops, 1);
    auto* timer2 = test::Control<QTimer>(form, "Timer2");
    EXPECT_TRUE(timer2->isActive());
    EXPECT_TRUE(recorderAsked);
    // Stopped here so the timer does not fire after the test has ended.
    timer2->stop();
}

TEST_F(PlaybackFixture, CoupledFieldsFollowEachOther) {
    speedEd->SetValue(1.5);
    EXPECT_EQ(pitchEd->Value(), 1.5);
    EXPECT_EQ(state.PitchFactor, 1.5);

    pitchEd->SetValue(20);  // the speed field keeps its bound; the pitch stays
    // 20 is above the speed field's bound of 10, so the speed is held at 10 while the pitch keeps
    // 20.
    EXPECT_EQ(state.SpeedFactor, 10);
    EXPECT_EQ(state.PitchFactor, 20);

    combineCheck->setChecked(false);
    speedEd->SetValue(2);
    pitchEd->SetValue(1);
    EXPECT_EQ(state.SpeedFactor, 2);
    EXPECT_EQ(state.PitchFactor, 1);

    combineCheck->setChecked(true);  // nothing happens yet
    EXPECT_EQ(state.SpeedFactor, 2);
    spulEd->SetValue(3);  // runs the pitch field's handler: speed follows the pitch
    EXPECT_EQ(state.SpeedFactor, 1);
}

TEST_F(PlaybackFixture, TypedTextCountsAsItStandsUntilTheFieldIsLeft) {
    combineCheck->setChecked(false);
    speedEd->findChild<QLineEdit*>()->setText("20");
    // Each change to the text is taken as a value at once, even one outside the field's range.
    EXPECT_EQ(state.SpeedFactor, 20) << "the number typed so far";
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(speedEd, &leave);
    EXPECT_EQ(state.SpeedFactor, 10) << "clamped on leaving the field";

    speedEd->findChild<QLineEdit*>()->setText("");
    EXPECT_EQ(state.SpeedFactor, 10) << "no number: the value before";
    QCoreApplication::sendEvent(speedEd, &leave);
    EXPECT_EQ(speedEd->findChild<QLineEdit*>()->text(), "10.00") << "shown again on leaving";
    // A comma is accepted as the decimal separator.
    speedEd->findChild<QLineEdit*>()->setText("1,5");
    EXPECT_EQ(state.SpeedFactor, 1.5);
    speedEd->SetValue(2.345);
    // The field shows two decimals, so 2.345 is displayed rounded to 2.35.
    EXPECT_EQ(speedEd->findChild<QLineEdit*>()->text(), "2.35");
}

// A letter typed into a factor field (Alt+D when the menus have no access key for it) is
// refused; the speed stays.
TEST_F(PlaybackFixture, ALetterTypedIntoAFactorFieldIsRefused) {
    combineCheck->setChecked(false);
    speedEd->SetValue(1);
    auto* text = speedEd->findChild<QLineEdit*>();
    // Puts the cursor at the end of "1.00", so the keys that follow edit its last digit.
    text->end(false);
    QTest::keyClick(speedEd, Qt::Key_D);
    EXPECT_EQ(text->text(), "1.00");
    EXPECT_EQ(state.SpeedFactor, 1);
    // Backspace removes the last 0 and the 5 takes its place, giving 1.05.
    QTest::keyClick(speedEd, Qt::Key_Backspace);
    QTest::keyClick(speedEd, Qt::Key_5);
    EXPECT_EQ(text->text(), "1.05") << "digits still go in";
    EXPECT_EQ(state.SpeedFactor, 1.05);
}

// Typing 1, 10, 100: "10" is a value in range, "100" is not; leaving the field turns the
// text back to 10.00 without a new value, and the handler must still see it.
TEST_F(PlaybackFixture, LeavingAFieldThatClampsRunsTheHandlerWithTheValueShown) {
    // The field is left once by losing focus and once by pressing Return; both must clamp the
    // value and run the handler.
    for (const auto leave : {QEvent::FocusOut, QEvent::KeyPress}) {
        speedEd->SetValue(1);
        auto* text = speedEd->findChild<QLineEdit*>();
        // Typing "1", "10" and "100" one after the other; the last value is above the bound but is
        // still taken while typing.
        for (const char* typed : {"1", "10", "100"}) text->setText(typed);
        ASSERT_EQ(state.SpeedFactor, 100);
        if (leave == QEvent::FocusOut) {
            QFocusEvent focusOut(QEvent::FocusOut);
            QCoreApplication::sendEvent(speedEd, &focusOut);
        } else {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(speedEd, &enter);
        }
        EXPECT_EQ(text->text(), "10.00") << leave;
        EXPECT_EQ(state.SpeedFactor, 10) << leave;
        // The fields are still coupled here, so the pitch must follow the value shown, not the 100
        // typed.
        EXPECT_EQ(pitchEd->Value(), 10) << "coupled, " << leave;
        EXPECT_EQ(state.PitchFactor, 10) << "coupled, " << leave;
    }
}

TEST_F(PlaybackFixture, PermanentChangePutsSpeedIntoTheRateAndResetsTheFields) {
    Load(3000, true, 22050);
    speedEd->SetValue(1.5);  // coupled: pitch 1.5 as well
    auto* statusText = test::Control<QLabel>(form, "StatusText");
    statusText->setText("busy");
    form.DoEffektClick();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    // The speed is put into the sample rate: 22050 × 1.5 = 33075.
    EXPECT_EQ(doc.SampleRate.load(), 33075);
    EXPECT_EQ(speedEd->Value(), 1);
    EXPECT_EQ(pitchEd->Value(), 1);
    EXPECT_EQ(state.SpeedFactor, 1);
    EXPECT_EQ(statusText->text(), "Position 0:00.000") << "the old text gone, the place shown";

    doc.ReleaseBlock();  // without a sound nothing changes, not even the fields
    speedEd->SetValue(2);
    form.DoEffektClick();
    // Without a sound, no job is started, so the window is not busy and the fields keep their
    // values.
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(state.SpeedFactor, 2);
}

// With "Hohe Klangqualität" the permanent change moves a tone cleanly: an octave down, the
// 220 Hz tone carries nearly all of the sound. (The standard engine's blocks, each shifted
// on its own, leave much of it elsewhere.)
TEST_F(PlaybackFixture, PermanentChangeTakesTheChosenEngine) {
    // Builds a 3-second stereo 440 Hz sine with an amplitude of 16000, lowers it an octave through
    // the pitch field and measures how much of the result lies at 220 Hz.
    const auto toneShare = [this](bool highQuality) {
        constexpr int32_t kFrames = 44100 * 3;
        auto* block = static_cast<int16_t*>(std::malloc(size_t{kFrames} * 4));
        for (int32_t f = 0; f < kFrames; ++f)
            block[2 * f] = block[2 * f + 1] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 440 * f / 44100.0)));
        doc.InstallBlock(reinterpret_cast<uint8_t*>(block), kFrames * 4, 44100, true, true);
        test::Control<QCheckBox>(form, "HighQualityCheck")->setChecked(highQuality);
        combineCheck->setChecked(false);
        pitchEd->SetValue(2);
        form.DoEffektClick();
        EXPECT_TRUE(test::WaitUntilIdle(form));
        // One second from the middle: 220 whole periods, so the fit at 220 Hz is exact.
        double sine = 0, cosine = 0, total = 0;
        for (int32_t f = 44100; f < 2 * 44100; ++f) {
            int16_t v;
            // Reads the left sample of frame f, the first 2 of its 4 bytes; memcpy avoids a
            // misaligned read.
            std::memcpy(&v, doc.SampleData + 4 * f, 2);
            sine += v * std::sin(2 * M_PI * 220 * f / 44100.0);
            cosine += v * std::cos(2 * M_PI * 220 * f / 44100.0);
            total += double(v) * v;
        }
        // 2(s² + c²)/N is the energy of the 220 Hz part; dividing it by the total energy gives its
        // share. For a pure sine of amplitude a, s ≈ aN/2 and the total ≈ a²N/2, so the share is
        // 1.
        return 2 * (sine * sine + cosine * cosine) / 44100 / total;
    };
    EXPECT_GE(toneShare(true), 0.999);
    // Both engines run on the same window, one after the other; the standard engine must fall
    // clearly below the high-quality one.
    EXPECT_LT(toneShare(false), 0.99);
}

// "mit Filter" is offered while a filter is chosen. Ticked, the permanent change puts the
// filter into the sound and switches it off (heard twice otherwise); unticked, the sound
// keeps what the filter only hides.
TEST_F(PlaybackFixture, PermanentChangeTakesTheFilterOnlyWhenTicked) {
    auto* filterCombo = test::Control<QComboBox>(form, "FilterCombo");
    auto* withFilter = test::Control<QCheckBox>(form, "WithFilterCheck");
    EXPECT_FALSE(withFilter->isEnabled()) << "nothing to take with \"Ohne Filter\"";
    // The standard engine is used for both runs, so only the tick changes between them.
    test::Control<QCheckBox>(form, "HighQualityCheck")->setChecked(false);
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        constexpr int kFrames = 3000;
        auto* block = static_cast<int16_t*>(std::malloc(4 * kFrames));
        // Constant channels of 1000 and −3000 never match, so a frame whose right sample equals
        // its left one shows that the left-only filter went into the sound.
        for (int f = 0; f < kFrames; ++f) block[2 * f] = 1000, block[2 * f + 1] = -3000;
        doc.InstallBlock(reinterpret_cast<uint8_t*>(block), 4 * kFrames, 44100, true, true);
        filterCombo->setCurrentIndex(static_cast<int>(ListeningFilter::LeftOnly));
        ASSERT_TRUE(withFilter->isEnabled());
        withFilter->setChecked(ticked);
        form.DoEffektClick();
        ASSERT_TRUE(test::WaitUntilIdle(form));
        const auto* out = reinterpret_cast<const int16_t*>(doc.SampleData);
        int rightAsLeft = 0;
        for (int f = 0; f < kFrames; ++f) rightAsLeft += out[2 * f + 1] == out[2 * f];
        EXPECT_EQ(rightAsLeft, ticked ? kFrames : 0);
        // When ticked, the filter is switched off after it has gone into the sound; when unticked,
        // it stays chosen.
        EXPECT_EQ(filterCombo->currentIndex(), static_cast<int>(ticked ? ListeningFilter::None : ListeningFilter::LeftOnly));
        EXPECT_EQ(state.ListeningFilter.load(), filterCombo->currentIndex());
        EXPECT_EQ(withFilter->isChecked(), false);
        // The box stays on offer only while a filter is still chosen.
        EXPECT_EQ(withFilter->isEnabled(), !ticked);
    }
}

}  // namespace
}  // namespace sonvira

namespace sonvira {
namespace {

TEST(PlatformParts, HotKeysReachTheWindowAndAMissingOutputIsReported) {
    test::TempDir dir;
    FakeGlobalHotKeys* keys = nullptr;
    PlatformParts platform;
    // Returning no output makes the window report a failed output while it is being created.
    platform.openOutput = [] { return std::unique_ptr<SoundOutput>(); };  // no sound card
    platform.makeHotKeys = [&keys](QWidget* owner) { return keys = new FakeGlobalHotKeys(owner); };
    QStringList messages;
    // Messages during creation go through the default box; record them by watching for it.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->accept();
        }
    });
    TMainForm form(QString::fromStdString(dir.path().string()), platform);
    EXPECT_EQ(messages, QStringList("Konnte DirectSound (DirectX) nicht initialisieren..."));
    ASSERT_NE(keys, nullptr);

    test::Control<QCheckBox>(form, "PitchSpeedCombineCheck")->setChecked(false);
    // Uncoupled first, so that the hot keys change only the speed: Ctrl+Shift+F12 raises it to 1.1
    // and Ctrl+Alt+F11 returns it to 1.0.
    keys->Press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F12);
    EXPECT_NEAR(form.PlayState().SpeedFactor, 1.1, 1e-9);
    keys->Press(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F11);
    EXPECT_NEAR(form.PlayState().SpeedFactor, 1.0, 1e-9);
    keys->Press(Qt::NoModifier, Qt::Key_F11);  // no output: the play command does nothing
    EXPECT_TRUE(test::Control<QPushButton>(form, "PlayBtn")->isEnabled());
    // Dropping the queued event keeps it from reaching a later test's event loop.
    QCoreApplication::removePostedEvents(QCoreApplication::instance());  // the queued quit
}

}  // namespace
}  // namespace sonvira

namespace sonvira {
namespace {

TEST_F(PlaybackFixture, CommandThatReplacesTheBlockStopsPlaybackFirst) {
    Load(44100, false);
    doc.SelAnchor = 100;
    doc.SelEnd = 200;
    int stopsBeforeCrop = -1;
    During(30, [&] {
        form.CropToSelectionClick();  // runs inside the play loop's event handling
        // Read right after the crop: one stop already counted means the stream stopped before the
        // block was replaced.
        stopsBeforeCrop = output->stops;
    });
    form.PlayBtnClick();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(stopsBeforeCrop, 1) << "the stream was stopped before the block was replaced";
    // A selection of 100 mono frames at 2 bytes each leaves 200 bytes.
    EXPECT_EQ(doc.DataSize, 200);
    EXPECT_TRUE(playBtn->isEnabled());
}

// Undoing an effect that rewrote samples in place lets the sound play on; undoing a crop
// swaps the block, so playback stops first, as the crop itself did.
TEST_F(PlaybackFixture, UndoWhilePlayingStopsOnlyForASwappedBlock) {
    Load(44100, false);
    // A varied byte pattern, so the comparison after the undo can notice any sample that was
    // changed.
    for (int32_t k = 0; k < doc.DataSize; ++k) doc.SampleData[k] = static_cast<uint8_t>(k * 7);
    const std::vector<uint8_t> original(doc.SampleData, doc.SampleData + doc.DataSize);
    form.MenuItem("Leiser101")->trigger();
    // The effect runs as a job; the undo must find it finished.
    ASSERT_TRUE(test::WaitUntilIdle(form));
    int stopsAtUndo = -1;
    bool playingAfterUndo = false;
    During(30, [&] {
        form.UndoClick();
        stopsAtUndo = output->stops;
        playingAfterUndo = form.Playback().Playing();
    });
    During(80, [&] { form.StopBTNClick(); });
    form.PlayBtnClick();
    EXPECT_EQ(stopsAtUndo, 0);
    EXPECT_TRUE(playingAfterUndo);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), doc.SampleData));

    doc.SelAnchor = 100;
    doc.SelEnd = 200;
    form.CropToSelectionClick();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    ASSERT_EQ(doc.DataSize, 200);
    // The earlier runs already counted stops, so only the stops from here on are compared.
    const int stopsBefore = output->stops;
    During(30, [&] {
        form.UndoClick();
        stopsAtUndo = output->stops - stopsBefore;
    });
    form.PlayBtnClick();
    ASSERT_TRUE(test::WaitUntilIdle(form));
    EXPECT_EQ(stopsAtUndo, 1) << "the stream was stopped before the block was swapped back";
    // 88200 bytes is the original 44100 mono frames, so the crop has been undone.
    EXPECT_EQ(doc.DataSize, 88200);
    EXPECT_TRUE(playBtn->isEnabled());
}

}  // namespace
}  // namespace sonvira
