#pragma once
// Where the sound being heard is. The renderer publishes how far it has read, but what it
// renders is heard only after the output's buffers: a marker set by ear belongs where
// the renderer was that long ago. The play loop notes the render position with the time
// at every step; the position heard now is the one noted `delay` seconds ago.
//
// Window thread only. Holds a fixed number of notes (about four seconds of steps).

#include <array>
#include <cstddef>

namespace sonvira {

class PositionHistory {
public:
    // Forgets every note: the play starts at `position`, which stands for any time before
    // the first note (nothing rendered yet has been heard).
    void Restart(double position);
    // The render position at `seconds` (any steady clock, not decreasing).
    void Note(double seconds, double position);
    // The position noted last at or before `seconds`, or the start position when every
    // note is later. Notes older than the history's reach are gone: the oldest kept
    // stands in for them.
    double At(double seconds) const;

    // About four seconds of play loop steps; far more than any output's delay.
    static constexpr std::size_t kNotes = 256;

private:
    struct Entry {
        double seconds = 0;
        double position = 0;
    };
    std::array<Entry, kNotes> notes_{};
    std::size_t count_ = 0;  // notes kept, at most kNotes
    std::size_t next_ = 0;   // where the next note goes
    double start_ = 0;
};

}  // namespace sonvira
