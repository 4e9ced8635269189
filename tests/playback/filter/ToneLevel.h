#pragma once
// Levels of known tones in a stereo 16-bit block, for the listening filter's tests and
// benchmark: a tone's amplitude by correlation with a sine and cosine of its frequency
// over whole periods' worth of samples (a Goertzel-like single-bin measure).

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sonvira::test {

// Interleaved stereo: `left` and `right` amplitudes of one tone of `frequency` each,
// summed over the tones given.
struct Tone {
    double frequency, left, right;
};

inline std::vector<int16_t> StereoTones(const std::vector<Tone>& tones, int32_t frames, double rate = 44100.0) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) {
        double l = 0, r = 0;
        for (const Tone& t : tones) {
            const double s = std::sin(2 * std::numbers::pi * t.frequency * i / rate);
            l += t.left * s;
            r += t.right * s;
        }
        out[2 * static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(l));
        out[2 * static_cast<size_t>(i) + 1] = static_cast<int16_t>(std::lround(r));
    }
    return out;
}

// The amplitude of `frequency` on `channel` (0 left, 1 right) over frames [from, to).
inline double ToneAmplitude(const std::vector<int16_t>& block, int channel, double frequency, int32_t from,
                            int32_t to, double rate = 44100.0) {
    double c = 0, s = 0;
    for (int32_t i = from; i < to; ++i) {
        const double x = block[2 * static_cast<size_t>(i) + static_cast<size_t>(channel)];
        const double w = 2 * std::numbers::pi * frequency * i / rate;
        c += x * std::cos(w);
        s += x * std::sin(w);
    }
    return 2 * std::hypot(c, s) / (to - from);
}

inline double Db(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-12));
}

}  // namespace sonvira::test
