#pragma once
// What the play command needs from the sound output: start streaming the renderer's
// blocks for the given state and document (silence first, then the primed block, the
// ring looping, the stream thread refilling it), and stop it again (device stopped,
// stream thread joined, staging buffer released). Called on the window thread only.

#include "AudioDocument.h"
#include "PlaybackState.h"

namespace sonvira {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Start(PlaybackState& state, const AudioDocument& doc) = 0;
    virtual void Stop() = 0;
    // Seconds from the renderer publishing a play position to that position being heard
    // (the output's buffers and the system's latency, on average). 0 when unknown.
    virtual double HeardDelay() const { return 0.0; }
};

}  // namespace sonvira
