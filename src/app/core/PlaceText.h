#pragma once
// Figures the status bar and the pitch field's label show, as plain text: times as
// m:ss.mmm, sample rates in kHz, and the change in pitch a listener hears.

#include <cstdint>
#include <string>

namespace sonvira {

// `frames` of a sound at `rate` frames per second as minutes, seconds and milliseconds
// ("0:00.000", "12:05.250"), rounded to the millisecond; negative and unknown counts as 0.
std::string ClockText(double frames, int32_t rate);

// A sample rate in kHz without trailing zeros: 44100 → "44.1", 48000 → "48".
std::string KiloHertzText(int32_t rate);

// The change in pitch heard, to the nearest cent, as whole semitones (nearest) and the
// cents left over (−50 … +50).
struct PitchChange {
    int32_t semitones = 0;
    int32_t cents = 0;
};

// Playback reads the sound `speed` times as fast, which raises it by that factor, and
// the pitch field divides every frequency by `pitch`: a listener hears speed ÷ pitch.
PitchChange HeardPitchChange(double speed, double pitch);

// "+3", "−12" (a true minus sign) or "0".
std::string SignedNumber(int32_t value);

}  // namespace sonvira
