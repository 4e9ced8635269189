#include "FilterChain.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace sonvira {

FilterChain::FilterChain(ListeningFilter choice, double rate) : choice_(choice), rate_(rate) {
    switch (choice) {
    case ListeningFilter::BassOnly:
        AddSixthOrder(false, kBassCorner, rate);
        gain_ = std::pow(10.0, kBassGainDb / 20.0);
        break;
    case ListeningFilter::NoBass:
        AddSixthOrder(true, kBassCorner, rate);
        break;
    case ListeningFilter::VoiceBand:
        AddSixthOrder(true, kVoiceLow, rate);
        AddSixthOrder(false, kVoiceHigh, rate);
        break;
    default:
        break;
    }
}

// A sixth-order Butterworth slope as three sections, their Q from the pole angles
// 15°, 45° and 75°.
void FilterChain::AddSixthOrder(bool highPass, double corner, double rate) {
    // A sound of a low rate (a permanent change to a tenth of the speed) can hold nothing as
    // high as the corner: the low-pass then passes all of it, the high-pass none. (A section
    // designed above half the rate would fold back and filter somewhere else.)
    if (corner >= kHighestCornerShare * rate) {
        if (highPass) gain_ = 0.0;
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const double q = 1.0 / (2.0 * std::cos((2 * k + 1) * std::numbers::pi / 12.0));
        sections_[static_cast<size_t>(sectionCount_++)] =
            highPass ? BiquadCoefficients::HighPass(corner, q, rate) : BiquadCoefficients::LowPass(corner, q, rate);
    }
}

double FilterChain::Filter(int channel, double x) {
    auto& state = state_[static_cast<size_t>(channel)];
    for (int i = 0; i < sectionCount_; ++i) x = state[static_cast<size_t>(i)].Process(sections_[static_cast<size_t>(i)], x);
    return x * gain_;
}

void FilterChain::Process(double& left, double& right) {
    switch (choice_) {
    case ListeningFilter::None:
        return;
    case ListeningFilter::CentreRemoved:
        // What both channels share cancels; what only one holds stays at its level.
        left = right = left - right;
        return;
    case ListeningFilter::CentreOnly:
        left = right = (left + right) / 2.0;
        return;
    case ListeningFilter::LeftOnly:
        right = left;
        return;
    case ListeningFilter::RightOnly:
        left = right;
        return;
    default:
        left = Filter(0, left);
        right = Filter(1, right);
        return;
    }
}

double FilterChain::DesignGainDb(double frequency) const {
    std::complex<double> h = gain_;
    for (int i = 0; i < sectionCount_; ++i) h *= sections_[static_cast<size_t>(i)].Response(frequency, rate_);
    return 20.0 * std::log10(std::abs(h));
}

}  // namespace sonvira
