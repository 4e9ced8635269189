/*
 * Applies the selection rules of the header as pure functions on a Selection value and the view
 * geometry; nothing here touches a window or a document. EdgeNear picks an edge from a mouse
 * column, GrabEdge turns the selection so that edge drags, ExtendTo handles Shift+click, and
 * NudgeEdge with TenMillisecondsOfSamples serves the nudge keys.
 */
#include "SelectionEdges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sonvira {

SelectionEdge EdgeNear(int x, Selection selection, ViewGeometry view) {
    // A zero zoom would put every edge at column 0.
    if (selection.Empty() || view.zoom <= 0) return SelectionEdge::None;
    // Widened to 64 bits so far-off columns do not overflow the subtraction.
    const int64_t toStart = std::llabs(int64_t{x} - MarkerColumn(selection.Start(), view));
    const int64_t toStop = std::llabs(int64_t{x} - MarkerColumn(selection.Stop(), view));
    if (std::min(toStart, toStop) > kEdgeGrabColumns) return SelectionEdge::None;
    // A tie goes to Start; e.g. start at column 10, stop at 13, x = 12: distances 2 and 1, so
    // Stop.
    return toStop < toStart ? SelectionEdge::Stop : SelectionEdge::Start;
}

Selection GrabEdge(Selection selection, SelectionEdge edge) {
    switch (edge) {
        case SelectionEdge::Start:
            return {selection.Stop(), selection.Start()};
        case SelectionEdge::Stop:
            return {selection.Start(), selection.Stop()};
        case SelectionEdge::None:
            break;
    }
    // None leaves the selection unturned.
    return selection;
}

Selection ExtendTo(Selection selection, int32_t position) {
    const int64_t toStart = std::llabs(int64_t{position} - selection.Start());
    const int64_t toStop = std::llabs(int64_t{position} - selection.Stop());
    // On a tie the old Stop stays as the anchor and the start moves.
    return {toStart > toStop ? selection.Start() : selection.Stop(), position};
}

Selection NudgeEdge(Selection selection, SelectionEdge edge, int64_t delta, int32_t sampleCount) {
    if (selection.Empty() || edge == SelectionEdge::None) return selection;
    const int64_t start = selection.Start(), stop = selection.Stop();
    // The edge moved keeps its role: the anchor line stays where the user put it.
    Selection moved = selection;
    // Not empty here, so anchor and end differ and exactly one is the start.
    const bool anchorIsStart = selection.anchor < selection.end;
    if (edge == SelectionEdge::Start) {
        // Stops one short of the stop so the selection never becomes empty.
        const auto to = static_cast<int32_t>(std::clamp<int64_t>(start + delta, 0, stop - 1));
        (anchorIsStart ? moved.anchor : moved.end) = to;
    } else {
        // Raising `last` to at least start + 1 keeps std::clamp's lower bound at or below its
        // upper one; e.g. 100 samples, start 98, stop 99, delta +5 gives 99.
        const int64_t last = std::max<int64_t>(int64_t{sampleCount} - 1, start + 1);
        const auto to = static_cast<int32_t>(std::clamp<int64_t>(stop + delta, start + 1, last));
        (anchorIsStart ? moved.end : moved.anchor) = to;
    }
    return moved;
}

int32_t TenMillisecondsOfSamples(int32_t rate, int32_t channels) {
    // 44100 Hz gives 441 frames, so 882 positions in stereo; 22050 Hz rounds 220.5 up to 221.
    return static_cast<int32_t>(std::lround(rate / 100.0)) * std::max(channels, 1);
}

}  // namespace sonvira
