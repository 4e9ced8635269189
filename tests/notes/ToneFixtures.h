#pragma once
// Generated test sounds for the note analysis: sines and harmonic-rich tones as 16-bit
// samples, exactly as a document holds them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "NoteAnalyser.h"

namespace sonvira::notes::test {

constexpr int32_t kRate = 44100;

inline double MidiFrequency(int32_t midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

struct Sound {
    std::vector<int16_t> samples;
    int32_t channels = 1;

    int32_t Frames() const { return static_cast<int32_t>(samples.size()) / channels; }
    PcmFrames Pcm() const { return {samples.data(), Frames(), channels}; }
};

// Adds `harmonics` partials of `frequency` (amplitude `peak`/h for harmonic h) to every
// channel of frames first … first + count − 1. Partials at or above Nyquist are left out.
inline void AddTone(Sound& sound, double frequency, double peak, int32_t harmonics,
                    int32_t first, int32_t count, int32_t rate = kRate) {
    for (int32_t n = 0; n < count; ++n) {
        double value = 0;
        for (int32_t h = 1; h <= harmonics && frequency * h < rate / 2.0; ++h)
            value += peak / h * std::sin(2.0 * std::numbers::pi * frequency * h * n / rate);
        for (int32_t c = 0; c < sound.channels; ++c) {
            int16_t& s = sound.samples[size_t(first + n) * sound.channels + c];
            s = static_cast<int16_t>(std::lround(std::clamp(s + value * 32767.0, -32768.0, 32767.0)));
        }
    }
}

inline Sound Silence(double seconds, int32_t channels = 1, int32_t rate = kRate) {
    Sound sound;
    sound.channels = channels;
    sound.samples.assign(size_t(seconds * rate) * channels, 0);
    return sound;
}

inline Sound Sine(double frequency, double peak = 0.5, double seconds = 1.0, int32_t channels = 1,
                  int32_t rate = kRate) {
    Sound sound = Silence(seconds, channels, rate);
    AddTone(sound, frequency, peak, 1, 0, sound.Frames(), rate);
    return sound;
}

// Adds white noise of the given peak to every sample (a fixed sequence, so runs repeat).
inline void AddNoise(Sound& sound, double peak) {
    uint32_t state = 12345;
    for (int16_t& s : sound.samples) {
        state = state * 1664525u + 1013904223u;
        const double value = peak * 32767.0 * (double(state >> 8) / double(1u << 23) - 1.0);
        s = static_cast<int16_t>(std::lround(std::clamp(s + value, -32768.0, 32767.0)));
    }
}

// Tones of six harmonics sounding together, one per MIDI note, each at `peak`.
inline Sound Chord(const std::vector<int32_t>& midiNotes, double peak = 0.12, double seconds = 1.0) {
    Sound sound = Silence(seconds);
    for (int32_t midi : midiNotes) AddTone(sound, MidiFrequency(midi), peak, 6, 0, sound.Frames());
    return sound;
}

}  // namespace sonvira::notes::test
