#include "ListeningFilterStage.h"

#include "FillBuffer.h"
#include "SaturatedSample.h"

#include <cmath>
#include <numbers>

namespace sonvira {
namespace {

int16_t Stored(double value) {
    return SaturatedSample16(std::nearbyint(value));
}

}  // namespace

void ListeningFilterStage::Reset() {
    current_ = FilterChain();
    previous_ = FilterChain();
    fadeLeft_ = 0;
    fresh_ = true;
}

void ListeningFilterStage::Switch(ListeningFilter choice) {
    previous_ = current_;
    current_ = FilterChain(choice, kOutputRate);
    fadeLeft_ = fresh_ ? 0 : kFadeFrames;
}

void ListeningFilterStage::Apply(ListeningFilter choice, bool stereo, int16_t* frames, int32_t count) {
    if (!ListeningFilterChangesSound(choice, stereo)) choice = ListeningFilter::None;
    // A choice made during a fade waits for it to end (at most 30 ms, within this block or
    // the next), so that only two filters are ever mixed.
    if (choice != current_.Choice() && fadeLeft_ == 0) Switch(choice);
    fresh_ = false;
    if (current_.Choice() == ListeningFilter::None && fadeLeft_ == 0) return;
    for (int32_t i = 0; i < count; ++i) {
        double left = frames[2 * i], right = frames[2 * i + 1];
        double oldLeft = left, oldRight = right;
        current_.Process(left, right);
        if (fadeLeft_ > 0) {
            previous_.Process(oldLeft, oldRight);
            // A raised cosine: the new filter is barely heard while it rings in from rest
            // (its first two milliseconds) and the fade is steepest only when it has settled.
            // Two filters shift a tone's phase differently, so the fade's own slope adds to
            // the tone's; over 30 ms that adds no more than the samples' rounding does (over
            // 10 ms it made a step 1.6 % steeper than the tone's own).
            const double t = 0.5 - 0.5 * std::cos(std::numbers::pi * (kFadeFrames - fadeLeft_) / kFadeFrames);
            left = oldLeft + (left - oldLeft) * t;
            right = oldRight + (right - oldRight) * t;
            --fadeLeft_;
        }
        frames[2 * i] = Stored(left);
        frames[2 * i + 1] = Stored(right);
    }
}

}  // namespace sonvira
