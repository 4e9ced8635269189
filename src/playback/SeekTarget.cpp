/*
 * Pure functions with no state of their own. SeekTarget turns seconds into frames at the source
 * rate and clamps every result to [0, frameCount], and StartFrame picks the cue or the range's
 * start.
 */
#include "SeekTarget.h"

#include <algorithm>

namespace sonvira {

double SeekTarget(double position, SeekKind kind, double seconds, int32_t rate, PlayRange range,
                  int32_t frameCount) {
    // A negative frame count counts as 0, which keeps clamp's bounds ordered.
    const double last = std::max(frameCount, 0);
    switch (kind) {
        case SeekKind::Back:
            return std::clamp(position - seconds * rate, 0.0, last);
        case SeekKind::Forward:
            return std::clamp(position + seconds * rate, 0.0, last);
        case SeekKind::ToStart:
            return std::clamp<double>(range.start, 0.0, last);
        case SeekKind::ToEnd:
            return std::clamp<double>(range.end, 0.0, last);
    }
    return position;
}

double StartFrame(double cue, PlayRange range) {
    return cue >= range.start && cue < range.end ? cue : range.start;
}

}  // namespace sonvira
