#pragma once
// Adjusting a selection's edges without a window: which edge the mouse is near, taking
// an edge to drag it, Shift+click extending to a position, and the nudge keys. Positions
// are sample positions (as SelAnchor and SelEnd); the anchor is the edge that stays
// while the mouse drags the other one (SelEnd).

#include <cstdint>

#include "WaveformViewModel.h"

namespace sonvira {

struct Selection {
    int32_t anchor = 0;
    int32_t end = 0;
    int32_t Start() const { return anchor < end ? anchor : end; }
    int32_t Stop() const { return anchor < end ? end : anchor; }
    bool Empty() const { return anchor == end; }
};

enum class SelectionEdge { None, Start, Stop };

// Columns either side of an edge's column within which a mouse press takes that edge.
inline constexpr int kEdgeGrabColumns = 4;

// The edge of a selection that is not empty whose column lies within kEdgeGrabColumns
// of column x (the nearer one when both do), or None.
SelectionEdge EdgeNear(int x, Selection selection, ViewGeometry view);

// The selection turned so that `edge` is its end (dragged) and the other edge its anchor.
Selection GrabEdge(Selection selection, SelectionEdge edge);

// Shift+click: the edge farther from `position` stays as the anchor, the end goes to
// `position`.
Selection ExtendTo(Selection selection, int32_t position);

// Moves one edge by `delta` sample positions, within 0 … sampleCount − 1 and not onto or
// past the other edge; the moved edge stays anchor or end as it was. An empty
// selection stays as it is.
Selection NudgeEdge(Selection selection, SelectionEdge edge, int64_t delta, int32_t sampleCount);

// Sample positions in 10 ms of a sound: whole frames, so stereo edges keep their channel.
int32_t TenMillisecondsOfSamples(int32_t rate, int32_t channels);

}  // namespace sonvira
