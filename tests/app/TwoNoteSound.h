#pragma once
// A sound for the note panel's tests and its delay benchmark: ten seconds of stereo at
// 44100 Hz, A4 (440 Hz) for the first five and E5 (659.26 Hz) for the rest.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "AudioDocument.h"

namespace sonvira::test {

constexpr int32_t kTwoNoteRate = 44100;

inline void InstallTwoNoteSound(AudioDocument& doc) {
    const int32_t frames = 10 * kTwoNoteRate;
    auto* block = static_cast<int16_t*>(std::malloc(size_t(frames) * 4));
    for (int32_t n = 0; n < frames; ++n) {
        const double f = n < 5 * kTwoNoteRate ? 440.0 : 659.255;
        const auto v =
            static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * f * n / kTwoNoteRate)));
        block[2 * n] = block[2 * n + 1] = v;
    }
    doc.InstallBlock(reinterpret_cast<uint8_t*>(block), frames * 4, kTwoNoteRate, true, true);
}

}  // namespace sonvira::test
