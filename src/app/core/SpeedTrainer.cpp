/*
 * Runs the practice mode: CheckedPlan rounds and bounds a plan, TrainerSpeedAfter derives the
 * speed from the number of passes ended, and EncodePlan and DecodePlan store a plan as one line of
 * text. SpeedTrainer holds a checked plan and a pass counter; Begin must come first, then
 * PassesEnded for each batch of ended passes reports a new speed when a step is taken. All speed
 * arithmetic is done in whole hundredths.
 */
#include "SpeedTrainer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sonvira {
namespace {

// 0.1 and 10.0, the speed bounds, in hundredths.
constexpr int64_t kMinHundredths = 10;
constexpr int64_t kMaxHundredths = 1000;

int64_t Hundredths(double value) { return std::llround(value * 100); }

// Written by hand: printf's decimal separator follows the locale the toolkit set.
std::string HundredthsText(int64_t hundredths) {
    // Expects a non-negative count; e.g. 105 gives "1" and "05", so "1.05".
    const std::string cents = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

}  // namespace

std::optional<TrainerPlan> CheckedPlan(const TrainerPlan& plan) {
    if (!std::isfinite(plan.start) || !std::isfinite(plan.step) || !std::isfinite(plan.target))
        return std::nullopt;
    if (plan.passesPerStep < 1 || plan.passesPerStep > kTrainerMaxPasses) return std::nullopt;
    // Held before rounding: a huge figure would not fit the integer.
    const auto speed = [](double v) {
        // Example: start 0.654 becomes 65 hundredths, 0.65.
        return static_cast<double>(std::clamp(Hundredths(std::clamp(v, kTrainerMinSpeed, kTrainerMaxSpeed)),
                                              kMinHundredths, kMaxHundredths));
    };
    const int64_t step = Hundredths(std::clamp(plan.step, 0.0, kTrainerMaxSpeed));
    // A step below 0.005 rounds to 0 and the plan is refused.
    if (step < 1) return std::nullopt;
    // The step is held to at most 990 hundredths, the whole span from 0.10 to 10.00.
    return TrainerPlan{speed(plan.start) / 100.0,
                       static_cast<double>(std::min(step, kMaxHundredths - kMinHundredths)) / 100.0,
                       speed(plan.target) / 100.0, plan.passesPerStep};
}

double TrainerSpeedAfter(const TrainerPlan& plan, int64_t passesEnded) {
    const int64_t start = Hundredths(plan.start);
    const int64_t target = Hundredths(plan.target);
    const int64_t step = std::max<int64_t>(Hundredths(plan.step), 0);
    // Example with the default plan (0.60, 0.05, 1.00, 2): 5 passes ended give 2 steps.
    const int64_t steps = std::max<int64_t>(passesEnded, 0) / std::max(plan.passesPerStep, 1);
    const int64_t distance = std::abs(target - start);
    // Compared before multiplying: a long practice must not overflow into a wrong speed.
    const int64_t moved = step == 0 ? 0 : steps > distance / step ? distance : steps * step;
    return static_cast<double>(target >= start ? start + moved : start - moved) / 100.0;
}

std::string EncodePlan(const TrainerPlan& plan) {
    return HundredthsText(Hundredths(plan.start)) + " " + HundredthsText(Hundredths(plan.step)) +
           " " + HundredthsText(Hundredths(plan.target)) + " " + std::to_string(plan.passesPerStep);
}

// std::from_chars reads numbers without regard to locale, matching the hand-written encoder.
std::optional<TrainerPlan> DecodePlan(const std::string& text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const auto skipBlanks = [&] {
        while (at != end && *at == ' ') ++at;
    };
    double figures[3];
    for (double& figure : figures) {
        skipBlanks();
        const auto [next, error] = std::from_chars(at, end, figure);
        if (error != std::errc() || next == at) return std::nullopt;
        at = next;
    }
    int32_t passes = 0;
    skipBlanks();
    const auto [next, error] = std::from_chars(at, end, passes);
    // from_chars reports an error when no digit is there, so a missing pass count is refused.
    if (error != std::errc()) return std::nullopt;
    at = next;
    skipBlanks();
    // Only spaces may follow the pass count.
    if (at != end) return std::nullopt;
    return CheckedPlan({figures[0], figures[1], figures[2], passes});
}

bool SpeedTrainer::Begin(const TrainerPlan& plan) {
    const std::optional<TrainerPlan> checked = CheckedPlan(plan);
    // A refused plan also ends any run already going.
    running_ = checked.has_value();
    if (!running_) return false;
    plan_ = *checked;
    // The counter restarts so the first pass plays at the start speed.
    ended_ = 0;
    return true;
}

std::optional<double> SpeedTrainer::PassesEnded(int64_t count) {
    if (!running_ || count <= 0) return std::nullopt;
    const double before = Speed();
    ended_ += count;
    const double after = Speed();
    // With two passes per step, the first pass ending gives nothing and the second gives 0.65.
    if (after == before) return std::nullopt;
    return after;
}

// Compared in hundredths so that the double values need no exact equality.
bool SpeedTrainer::AtTarget() const { return Hundredths(Speed()) == Hundredths(plan_.target); }

}  // namespace sonvira
