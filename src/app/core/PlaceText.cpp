/*
 * Turns raw numbers into the short texts the status bar and pitch label show: clock times, sample
 * rates in kHz, heard pitch changes and signed counts. Each function is independent and keeps no
 * state.
 */
#include "PlaceText.h"

#include <cmath>
#include <cstdio>

namespace sonvira {

// Non-positive frame counts and rates give 0 s; e.g. 66150 frames at 44100 is 1.5 s, 1500 ms,
// "0:01.500".
std::string ClockText(double frames, int32_t rate) {
    const double seconds = rate > 0 && frames > 0 ? frames / rate : 0;
    // Rounding to whole milliseconds before splitting keeps the three fields consistent, so
    // 59.9996 s shows as "1:00.000", not "0:60.000".
    const auto millis = static_cast<int64_t>(std::llround(seconds * 1000));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(millis / 60000),
                  static_cast<long long>(millis / 1000 % 60), static_cast<long long>(millis % 1000));
    return text;
}

std::string KiloHertzText(int32_t rate) {
    char text[32];
    // Three decimals hold any whole-hertz rate exactly; the zeros are trimmed afterwards.
    std::snprintf(text, sizeof text, "%.3f", rate / 1000.0);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // A rate in whole kHz is left as "48." by the loop, so the point goes too.
    if (s.back() == '.') s.pop_back();
    return s;
}

PitchChange HeardPitchChange(double speed, double pitch) {
    // The negated comparisons also catch NaN.
    if (!(speed > 0) || !(pitch > 0)) return {};
    // Example: speed 1.5, pitch 1: log2(1.5) × 1200 ≈ 701.96, so 702 cents.
    const auto totalCents = static_cast<int32_t>(std::lround(1200 * std::log2(speed / pitch)));
    const auto semitones = static_cast<int32_t>(std::lround(totalCents / 100.0));
    // 702 cents gives 7 semitones and +2 cents; 650 cents rounds half away from zero to 7
    // semitones and −50 cents.
    return {semitones, totalCents - 100 * semitones};
}

std::string SignedNumber(int32_t value) {
    if (value == 0) return "0";
    // Negating in 64 bits keeps INT32_MIN from overflowing.
    return (value > 0 ? "+" : "\u2212") + std::to_string(value > 0 ? value : -int64_t{value});
}

}  // namespace sonvira
