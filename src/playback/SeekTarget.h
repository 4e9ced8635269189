#pragma once
// Where a seek key takes the play position, without a window. Positions are source
// frames (fractional while playing); the play range is the selection's frames, or the
// whole sound when nothing is selected.

#include <cstdint>

namespace sonvira {

struct PlayRange {
    int32_t start = 0;
    int32_t end = 0;  // exclusive
};

enum class SeekKind {
    Back,     // by `seconds` toward the start, not below 0
    Forward,  // by `seconds` toward the end, not beyond the sound's end
    ToStart,  // the play range's first frame
    ToEnd,    // the play range's end
};

// The new play position for a seek from `position` in a sound of `frameCount` frames at
// `rate` frames per second. A step is taken in the sound's own time, whatever the speed.
double SeekTarget(double position, SeekKind kind, double seconds, int32_t rate, PlayRange range,
                  int32_t frameCount);

// Where the play command starts: at the cue when it lies inside the range, else at the
// range's start.
double StartFrame(double cue, PlayRange range);

}  // namespace sonvira
