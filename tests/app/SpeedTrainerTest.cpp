#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SpeedTrainer.h"

namespace sonvira {
namespace {

// The speed heard in each pass, from the first, for plans rising, falling, overshooting
// and standing still. Compared exactly: the speeds are reckoned in hundredths.
TEST(SpeedTrainer, ScheduleByPass) {
    const struct {
        TrainerPlan plan;
        std::vector<double> speeds;  // pass 1, 2, ...
    } cases[] = {
        {{0.60, 0.05, 1.00, 2}, {0.60, 0.60, 0.65, 0.65, 0.70, 0.70, 0.75, 0.75, 0.80, 0.80,
                                 0.85, 0.85, 0.90, 0.90, 0.95, 0.95, 1.00, 1.00, 1.00, 1.00}},
        {{0.50, 0.05, 0.72, 1},
         {0.50, 0.55, 0.60, 0.65, 0.70, 0.72, 0.72}},  // the last step stops at the target
        {{1.00, 0.10, 0.80, 3}, {1.00, 1.00, 1.00, 0.90, 0.90, 0.90, 0.80, 0.80}},  // falling
        {{0.60, 0.50, 0.70, 1}, {0.60, 0.70, 0.70}},  // a step wider than the way
        {{0.75, 0.05, 0.75, 1}, {0.75, 0.75}},        // already there
        {{0.10, 0.01, 0.13, 2}, {0.10, 0.10, 0.11, 0.11, 0.12, 0.12, 0.13, 0.13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodePlan(c.plan));
        SpeedTrainer trainer;
        ASSERT_TRUE(trainer.Begin(c.plan));
        for (size_t i = 0; i < c.speeds.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(trainer.Pass(), static_cast<int64_t>(i + 1));
            EXPECT_EQ(trainer.Speed(), c.speeds[i]);
            EXPECT_EQ(trainer.AtTarget(), c.speeds[i] == c.plan.target);
            const double before = trainer.Speed();
            const std::optional<double> changed = trainer.PassesEnded(1);
            // A new speed is reported exactly when it differs.
            if (trainer.Speed() == before) {
                EXPECT_FALSE(changed.has_value());
            } else {
                EXPECT_EQ(changed, trainer.Speed());
            }
        }
    }
}

// Several passes reported at once (a short loop, a slow play loop) land where counting
// one by one would; a practice of any length stays at the target; a trainer ended or
// never begun reports nothing.
TEST(SpeedTrainer, PassesInBulkAndAfterTheEnd) {
    SpeedTrainer trainer;
    EXPECT_FALSE(trainer.PassesEnded(5).has_value()) << "not begun";
    ASSERT_TRUE(trainer.Begin({0.60, 0.05, 1.00, 2}));
    EXPECT_EQ(trainer.PassesEnded(5), 0.70);
    EXPECT_EQ(trainer.Pass(), 6);
    EXPECT_FALSE(trainer.PassesEnded(0).has_value());
    EXPECT_FALSE(trainer.PassesEnded(-3).has_value());
    EXPECT_EQ(trainer.Pass(), 6);
    EXPECT_EQ(trainer.PassesEnded(1'000'000), 1.00);
    EXPECT_TRUE(trainer.AtTarget());
    EXPECT_EQ(TrainerSpeedAfter({0.60, 0.05, 1.00, 1}, std::numeric_limits<int64_t>::max()), 1.00);
    EXPECT_EQ(TrainerSpeedAfter({9.00, 0.01, 0.10, 1}, std::numeric_limits<int64_t>::max()), 0.10);
    trainer.End();
    EXPECT_FALSE(trainer.Running());
    EXPECT_FALSE(trainer.PassesEnded(2).has_value());
    ASSERT_TRUE(trainer.Begin({0.80, 0.10, 1.00, 1}));
    EXPECT_EQ(trainer.Pass(), 1) << "a new practice counts afresh";
    EXPECT_EQ(trainer.Speed(), 0.80);
}

// Speeds are held to the speed field's 0.1 … 10 in hundredths; a plan that cannot move or
// has no passes is refused, and Begin then does not start.
TEST(SpeedTrainer, PlansAreHeldToTheFieldOrRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    const struct {
        TrainerPlan given;
        std::optional<TrainerPlan> checked;
    } cases[] = {
        {{0.60, 0.05, 1.00, 2}, TrainerPlan{0.60, 0.05, 1.00, 2}},
        {{0.604, 0.051, 0.996, 2}, TrainerPlan{0.60, 0.05, 1.00, 2}},
        {{0.05, 0.05, 20.0, 2}, TrainerPlan{0.10, 0.05, 10.00, 2}},
        {{-huge, 0.05, huge, 2}, TrainerPlan{0.10, 0.05, 10.00, 2}},
        {{1.00, 0.10, 0.50, 1}, TrainerPlan{1.00, 0.10, 0.50, 1}},  // falling
        {{0.60, 50.0, 1.00, 999}, TrainerPlan{0.60, 9.90, 1.00, 999}},
        {{0.60, 0.0, 1.00, 2}, std::nullopt},
        {{0.60, 0.004, 1.00, 2}, std::nullopt},  // rounds to no step
        {{0.60, -0.05, 1.00, 2}, std::nullopt},
        {{0.60, 0.05, 1.00, 0}, std::nullopt},
        {{0.60, 0.05, 1.00, 1000}, std::nullopt},
        {{nan, 0.05, 1.00, 2}, std::nullopt},
        {{0.60, nan, 1.00, 2}, std::nullopt},
        {{0.60, 0.05, nan, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given.start << " " << c.given.step << " "
                                        << c.given.target << " " << c.given.passesPerStep);
        EXPECT_EQ(CheckedPlan(c.given), c.checked);
        SpeedTrainer trainer;
        EXPECT_EQ(trainer.Begin(c.given), c.checked.has_value());
        EXPECT_EQ(trainer.Running(), c.checked.has_value());
        if (c.checked) {
            EXPECT_EQ(trainer.Plan(), *c.checked);
        }
    }
}

TEST(SpeedTrainer, PlanTextRoundTripAndDamagedText) {
    EXPECT_EQ(EncodePlan({0.60, 0.05, 1.00, 2}), "0.60 0.05 1.00 2");
    EXPECT_EQ(EncodePlan({10.00, 0.01, 0.10, 999}), "10.00 0.01 0.10 999");
    for (const TrainerPlan& plan :
         {TrainerPlan{0.60, 0.05, 1.00, 2}, TrainerPlan{10.00, 0.01, 0.10, 999},
          TrainerPlan{0.33, 0.07, 1.29, 5}}) {
        SCOPED_TRACE(EncodePlan(plan));
        EXPECT_EQ(DecodePlan(EncodePlan(plan)), plan);
    }
    EXPECT_EQ(DecodePlan("  0.6  0.05 1 3 "), (TrainerPlan{0.60, 0.05, 1.00, 3}));
    EXPECT_EQ(DecodePlan("0.01 0.05 50 3"), (TrainerPlan{0.10, 0.05, 10.00, 3}))
        << "held like a plan typed in";
    for (const char* damaged :
         {"", " ", "0.60 0.05 1.00", "0.60 0.05 1.00 2 7", "0.60;0.05;1.00;2", "0,60 0,05 1,00 2",
          "0.60 0.05 1.00 x", "0.60 0.05 1.00 2.5", "0.60 0.05 1.00 0", "0.60 0 1.00 2",
          "nan 0.05 1.00 2", "1e999 0.05 1.00 2", "0.60 0.05 1.00 99999999999",
          "0.60\t0.05 1.00 2"}) {
        EXPECT_FALSE(DecodePlan(damaged).has_value()) << '"' << damaged << '"';
    }
    EXPECT_FALSE(DecodePlan(std::string("0.60 0.05 1.00 2\0", 17)).has_value())
        << "a NUL after the figures";
}

}  // namespace
}  // namespace sonvira
