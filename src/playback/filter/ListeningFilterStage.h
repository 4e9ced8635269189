#pragma once
// The listening filter on the stream thread's output blocks (16-bit stereo, 44.1 kHz),
// after either engine. A new choice fades in over 30 ms while the old one fades out (a
// raised-cosine crossfade), so a switch never clicks; with "Ohne Filter" and no fade running
// the block is left exactly as the engine made it. Allocates nothing, locks nothing.
// Thread: one caller at a time.

#include "FilterChain.h"
#include "ListeningFilter.h"

#include <cstdint>

namespace sonvira {

class ListeningFilterStage {
public:
    static constexpr int32_t kFadeFrames = 1323;

    // `frames` interleaved stereo frames, in place. `stereo`: whether the sound playing has
    // two channels (a mono sound plays the channel choices unfiltered).
    void Apply(ListeningFilter choice, bool stereo, int16_t* frames, int32_t count);
    // A new sound: the filters forget what they held and the choice is taken at once.
    void Reset();

private:
    void Switch(ListeningFilter choice);

    FilterChain current_;
    FilterChain previous_;
    int32_t fadeLeft_ = 0;
    bool fresh_ = true;
};

}  // namespace sonvira
