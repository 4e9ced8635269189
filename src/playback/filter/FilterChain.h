#pragma once
// One listening filter as it runs on the sound: the channel mix of a channel choice, or a
// cascade of second-order sections (sixth-order Butterworth slopes, 36 dB an octave) and
// a gain for a frequency band. Fixed-size state: made, copied and run without allocating.

#include "Biquad.h"
#include "ListeningFilter.h"

#include <array>

namespace sonvira {

class FilterChain {
public:
    static constexpr int kMaxSections = 6;
    static constexpr double kBassCorner = 250.0;  // Hz, both "Nur Bass" and "Ohne Bass"
    static constexpr double kVoiceLow = 300.0;    // Hz
    static constexpr double kVoiceHigh = 3000.0;  // Hz
    static constexpr double kBassGainDb = 6.0;
    // A corner at or above this share of the rate is beyond what the sound can hold.
    static constexpr double kHighestCornerShare = 0.45;

    FilterChain() = default;  // "Ohne Filter"
    FilterChain(ListeningFilter choice, double rate);

    ListeningFilter Choice() const { return choice_; }
    // One stereo frame, in place (samples on any scale).
    void Process(double& left, double& right);
    // What the design passes at `frequency` on either channel, in dB (frequency choices;
    // 0 for the others).
    double DesignGainDb(double frequency) const;

private:
    void AddSixthOrder(bool highPass, double corner, double rate);
    double Filter(int channel, double x);

    ListeningFilter choice_ = ListeningFilter::None;
    double rate_ = 44100.0;
    std::array<BiquadCoefficients, kMaxSections> sections_{};
    int sectionCount_ = 0;
    double gain_ = 1.0;
    std::array<std::array<Biquad, kMaxSections>, 2> state_{};
};

}  // namespace sonvira
