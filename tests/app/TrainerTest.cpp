// The practice mode in the real window: started from "Marken", it plays the selection in a
// loop and raises the speed after the passes the renderer counts, showing pass and speed in
// the status bar; any change of the speed not its own ends it, and so does a new sound.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ControlByName.h"
#include "TFloatSpinEdit.h"
#include "TMainForm.h"
#include "TempDir.h"
#include "TimerSoundOutput.h"
#include "WaitForJob.h"
#include "WavFile.h"

namespace sonvira {
namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kRangeStart = 10000;
constexpr int32_t kRangeFrames = 8192;  // four blocks at speed 1

struct TrainerFixture : ::testing::Test {
    test::TempDir dir;
    TMainForm form{QString::fromStdString(dir.path().string())};
    AudioDocument& doc = form.Document();
    PlaybackState& state = form.PlayState();
    TFloatSpinEdit* speedEd = test::Control<TFloatSpinEdit>(form, "SpeedEd");
    TFloatSpinEdit* pitchEd = test::Control<TFloatSpinEdit>(form, "PitchEd");
    QCheckBox* loopCheck = test::Control<QCheckBox>(form, "SchleifeCheck");
    QPushButton* stopBtn = test::Control<QPushButton>(form, "StopBtn");
    QLabel* label = test::Control<QLabel>(form, "TrainerLabel");
    test::TimerSoundOutput* output = new test::TimerSoundOutput;
    std::vector<TrainerPlan> asked;  // the plans the dialog was prefilled with

    TrainerFixture() {
        form.Playback().SetOutput(std::unique_ptr<SoundOutput>(output));
        form.show();
        // Two seconds of silent mono sound; the passage is a short selection in it.
        const int32_t bytes = 2 * kRate * 2;
        doc.InstallBlock(static_cast<uint8_t*>(std::calloc(size_t(bytes), 1)), bytes, kRate, false, true);
        doc.SelAnchor = kRangeStart + kRangeFrames;
        doc.SelEnd = kRangeStart;
    }
    // Starts the practice with `plan` from its menu item and calls `poll` every few
    // milliseconds while it plays, until it returns true (then STOP) or 10 s have passed.
    // True when `poll` finished it.
    bool Practise(const TrainerPlan& plan, const std::function<bool()>& poll) {
        form.AskTrainerPlan = [this, plan](const TrainerPlan& last) -> std::optional<TrainerPlan> {
            asked.push_back(last);
            return plan;
        };
        bool finished = false, stopped = false;
        QElapsedTimer clock;
        clock.start();
        QTimer timer;
        timer.callOnTimeout([&] {
            if (stopped) return;
            finished = poll();
            if (finished || clock.elapsed() > 10000) {
                stopped = true;
                stopBtn->click();
            }
        });
        timer.start(3);
        form.MenuItem("bungsmodus1")->trigger();  // returns when playback has ended
        return finished;
    }
    // Passes played so far, counted from where each block the output rendered began.
    int HeardPasses() const {
        int passes = 0;
        for (size_t i = 1; i < output->heard.size(); ++i) passes += output->heard[i] < output->heard[i - 1];
        return passes;
    }
    static QString Shown(int64_t pass, const QString& speed, bool atTarget) {
        return QString("Üben: Durchgang %1, Tempo %2%3")
            .arg(QString::number(pass), speed, atTarget ? QString(", Ziel erreicht") : QString());
    }
};

// 0.60 → 0.80 by 0.05 every 2 passes: each speed for two passes (counted from what was
// played, not from time), the field, the factor played and the coupled pitch at it, the
// label saying so; at the target it stays.
TEST_F(TrainerFixture, RaisesTheSpeedAfterPassesAndShowsIt) {
    speedEd->SetValue(1.3);
    loopCheck->setChecked(false);
    const TrainerPlan plan{0.60, 0.05, 0.80, 2};
    struct Seen {
        int64_t pass;
        double field, played, pitch;
        int heardPasses;
        QString text;
    };
    std::vector<Seen> seen;
    EXPECT_TRUE(Practise(plan, [&] {
        const SpeedTrainer& trainer = form.Trainer();
        seen.push_back({trainer.Pass(), speedEd->Value(), state.SpeedFactor.load(), pitchEd->Value(), HeardPasses(),
                        label->text()});
        return trainer.AtTarget() && trainer.Pass() >= 12;
    }));
    EXPECT_TRUE(loopCheck->isChecked());
    ASSERT_FALSE(output->heard.empty());
    EXPECT_EQ(output->heard.front(), kRangeStart) << "the first pass is a whole one";
    ASSERT_FALSE(seen.empty());
    std::vector<double> speeds;
    for (const Seen& s : seen) {
        SCOPED_TRACE(testing::Message() << "pass " << s.pass);
        const double expected = TrainerSpeedAfter(plan, s.pass - 1);
        EXPECT_EQ(s.field, expected);
        EXPECT_EQ(s.played, expected);
        EXPECT_EQ(s.pitch, expected) << "coupled, as a typed speed";
        // The renderer's count is at most one block ahead of the blocks heard.
        EXPECT_LE(s.pass - 1, s.heardPasses + 1) << "a pass counted that was not played";
        const QString speed = QString::number(expected, 'f', 2);
        EXPECT_EQ(s.text, Shown(s.pass, speed, expected == 0.80));
        if (speeds.empty() || speeds.back() != expected) speeds.push_back(expected);
    }
    EXPECT_EQ(speeds, (std::vector<double>{0.60, 0.65, 0.70, 0.75, 0.80}));
    EXPECT_EQ(speedEd->Value(), 0.80);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(form.Trainer().Running()) << "STOP pauses the practice, it does not end it";
    EXPECT_TRUE(form.MenuItem("bungsmodusbeenden1")->isEnabled());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], TrainerPlan{}) << "no plan kept yet: the default one";
}

// Whatever changes the speed besides the trainer ends it: the speed it was given stays
// over the passes that follow, and the label says the practice has ended.
TEST_F(TrainerFixture, AChangeOfTheSpeedNotItsOwnEndsIt) {
    const struct {
        const char* name;
        TrainerPlan plan;
        bool actAtOnce;                  // else after the first step
        std::function<double()> change;  // returns the speed the user means
    } cases[] = {
        {"typed into the speed field", {0.50, 0.10, 1.00, 1}, false,
         [&] {
             speedEd->findChild<QLineEdit*>()->setText("1.25");
             return 1.25;
         }},
        {"hot key faster", {0.50, 0.10, 1.00, 1}, false,
         [&] {
             const double before = speedEd->Value();
             form.HotKeyPressed(2);
             return std::round((before + 0.1) * 100) / 100;
         }},
        {"coupled pitch", {0.50, 0.10, 1.00, 1}, false,
         [&] {
             pitchEd->SetValue(0.9);
             return 0.9;
         }},
        // The field stays at its lowest value and reports no change.
        {"hot key slower at the lowest speed", {0.10, 0.10, 1.00, 1}, true,
         [&] {
             form.HotKeyPressed(1);
             return 0.10;
         }},
        {"the menu item", {0.50, 0.10, 1.00, 1}, false,
         [&] {
             form.MenuItem("bungsmodusbeenden1")->trigger();
             return speedEd->Value();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<double> meant;
        int32_t passesThen = 0;
        EXPECT_TRUE(Practise(c.plan, [&] {
            if (!meant) {
                if (!c.actAtOnce && form.Trainer().Speed() == c.plan.start) return false;
                meant = c.change();
                passesThen = state.LoopPasses.load();
                return false;
            }
            return state.LoopPasses.load() >= passesThen + 3;
        }));
        ASSERT_TRUE(meant.has_value());
        EXPECT_FALSE(form.Trainer().Running());
        EXPECT_EQ(speedEd->Value(), *meant) << "kept over three more passes";
        EXPECT_EQ(state.SpeedFactor.load(), *meant);
        EXPECT_EQ(label->text(), "Übungsmodus beendet");
        EXPECT_TRUE(label->isVisible());
        EXPECT_FALSE(form.MenuItem("bungsmodusbeenden1")->isEnabled());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->isVisible(); }, 5000)) << "the note goes after a while";
}

// The plan is kept for the next time, in this window and in a later one; cancelling the
// dialog starts nothing; a new sound ends the practice.
TEST_F(TrainerFixture, PlanIsKeptAndANewSoundEndsIt) {
    const TrainerPlan plan{0.70, 0.05, 0.90, 3};
    EXPECT_TRUE(Practise(plan, [] { return true; }));
    ASSERT_TRUE(form.Trainer().Running());
    EXPECT_TRUE(Practise(plan, [] { return true; }));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], plan);

    {
        TMainForm later{QString::fromStdString(dir.path().string())};
        test::TimerSoundOutput* laterOutput = new test::TimerSoundOutput;
        later.Playback().SetOutput(std::unique_ptr<SoundOutput>(laterOutput));
        const int32_t bytes = kRate * 2;
        later.Document().InstallBlock(static_cast<uint8_t*>(std::calloc(size_t(bytes), 1)), bytes, kRate, false, true);
        std::optional<TrainerPlan> offered;
        later.AskTrainerPlan = [&](const TrainerPlan& last) -> std::optional<TrainerPlan> {
            offered = last;
            return std::nullopt;
        };
        later.MenuItem("bungsmodus1")->trigger();
        EXPECT_EQ(offered, plan);
        EXPECT_FALSE(later.Trainer().Running());
        EXPECT_EQ(laterOutput->starts, 0) << "cancelled: nothing plays";
    }

    std::vector<uint8_t> silence(kRate * 2);
    ASSERT_TRUE(WriteWav(dir.file("other.wav"), silence.data(), false, true, kRate, kRate * 2));
    test::OpenAndWait(form, QString::fromStdString(dir.file("other.wav")));
    EXPECT_FALSE(form.Trainer().Running());
    EXPECT_EQ(label->text(), "Übungsmodus beendet");
}

}  // namespace
}  // namespace sonvira
