#include "PositionHistory.h"

namespace sonvira {

void PositionHistory::Restart(double position) {
    count_ = 0;
    next_ = 0;
    start_ = position;
}

void PositionHistory::Note(double seconds, double position) {
    notes_[next_] = Entry{seconds, position};
    next_ = (next_ + 1) % kNotes;
    if (count_ < kNotes) ++count_;
}

double PositionHistory::At(double seconds) const {
    // Newest first: the delay asked for is short, so the note is near the end.
    for (std::size_t i = 1; i <= count_; ++i) {
        const Entry& note = notes_[(next_ + kNotes - i) % kNotes];
        if (note.seconds <= seconds) return note.position;
    }
    if (count_ == kNotes) return notes_[next_].position;  // the oldest kept
    return start_;
}

}  // namespace sonvira
