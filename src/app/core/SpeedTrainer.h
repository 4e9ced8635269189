#pragma once
// The practice mode ("Übungsmodus"): while a passage loops, the speed moves from a start
// speed by a step every few passes until it reaches a target, where it stays. A target
// below the start lowers the speed the same way.
//
// Speeds are reckoned in hundredths, as the speed field shows them, so 0.60 + 8 × 0.05 is
// exactly 1.00 and the last step never goes past the target. Plain C++; window thread.

#include <cstdint>
#include <optional>
#include <string>

namespace sonvira {

struct TrainerPlan {
    double start = 0.6;         // speed of the first passes
    double step = 0.05;         // change after every passesPerStep passes
    double target = 1.0;        // the speed the trainer ends at and keeps
    int32_t passesPerStep = 2;  // passes played at each speed

    friend bool operator==(const TrainerPlan&, const TrainerPlan&) = default;
};

// The speed field's bounds, and the most passes one step may take.
inline constexpr double kTrainerMinSpeed = 0.1;
inline constexpr double kTrainerMaxSpeed = 10.0;
inline constexpr int32_t kTrainerMaxPasses = 999;

// The plan the trainer would follow: start and target rounded to hundredths and held to
// the speed field's bounds, the step rounded to hundredths and held to at most the
// field's span. Nothing for a plan that cannot be followed: a step below 0.01, a pass
// count outside 1 … kTrainerMaxPasses, a figure that is not a number.
std::optional<TrainerPlan> CheckedPlan(const TrainerPlan& plan);

// The speed after `passesEnded` whole passes of a checked plan.
double TrainerSpeedAfter(const TrainerPlan& plan, int64_t passesEnded);

// The plan as one line for the settings file ("0.60 0.05 1.00 2"), and back. Decoding
// gives nothing for damaged text (a missing, extra or unreadable figure); what it reads
// goes through CheckedPlan.
std::string EncodePlan(const TrainerPlan& plan);
std::optional<TrainerPlan> DecodePlan(const std::string& text);

class SpeedTrainer {
public:
    // Starts the plan at its first pass; false (and not running) for a plan CheckedPlan
    // refuses.
    bool Begin(const TrainerPlan& plan);
    void End() { running_ = false; }
    bool Running() const { return running_; }

    // `count` more passes have ended (counts of 0 or less change nothing). The new speed
    // when it differs from the one before; nothing while not running.
    std::optional<double> PassesEnded(int64_t count);

    // The pass now playing, from 1; the speed for it; whether the target is reached.
    int64_t Pass() const { return ended_ + 1; }
    double Speed() const { return TrainerSpeedAfter(plan_, ended_); }
    bool AtTarget() const;
    // The plan as checked at Begin.
    const TrainerPlan& Plan() const { return plan_; }

private:
    TrainerPlan plan_;
    int64_t ended_ = 0;
    bool running_ = false;
};

}  // namespace sonvira
