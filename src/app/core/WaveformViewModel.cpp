/*
 * Computes the waveform view's mapping between pixel columns and sample positions, the scroll
 * limits and the zoom steps, all from plain numbers passed in. Most results are clamped to the
 * ranges the window's controls accept, so callers can pass them on unchanged; ScrollKeeping and
 * FocusColumn are used together to keep a point still across a zoom.
 */
#include "WaveformViewModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sonvira {

int32_t ZoomFieldValue(double value) {
    // Under the default rounding mode, halves go to the even neighbour.
    const double rounded = std::nearbyint(value);
    // Written as a negated comparison so that NaN also gives the smallest zoom.
    if (!(rounded >= kMinZoom)) return kMinZoom;
    return rounded > kMaxZoom ? kMaxZoom : static_cast<int32_t>(rounded);
}

int32_t ColumnOf(int32_t samplePosition, ViewGeometry view) {
    const uint32_t offset = static_cast<uint32_t>(view.scroll) * static_cast<uint32_t>(view.zoom);
    // Unsigned arithmetic makes the wrap defined; e.g. scroll 2, zoom 10, position 15: 15 − 20 is
    // −5, truncated to column 0, not −1.
    return static_cast<int32_t>(static_cast<uint32_t>(samplePosition) - offset) / view.zoom;
}

int32_t MarkerColumn(int32_t readIndex, ViewGeometry view) {
    if (view.zoom <= 0) return 0;
    return static_cast<int32_t>((int64_t{readIndex} - int64_t{view.scroll} * view.zoom) / view.zoom);
}

int32_t SamplePositionAt(int x, ViewGeometry view, int32_t sampleCount) {
    int64_t v = int64_t{view.zoom} * (int64_t{x} + view.scroll);
    if (v < 0) v = 0;
    // For an empty sound this gives −1.
    if (v >= sampleCount) v = int64_t{sampleCount} - 1;
    return static_cast<int32_t>(v);
}

int32_t ScrollMaximum(int64_t sampleCount, int64_t width, int32_t zoom) {
    // Example: 100000 positions, 800 columns, zoom 100: (100000 − 80000) ÷ 100 = 200.
    const int64_t m = (sampleCount - width * zoom) / std::max(zoom, 1);
    if (m <= 0) return 1;
    return static_cast<int32_t>(std::min<int64_t>(m, std::numeric_limits<int32_t>::max()));
}

int32_t ZoomToShow(int64_t samples, int width) {
    // A width below 1 counts as 1, avoiding division by zero.
    return ZoomFieldValue(static_cast<double>(samples) / std::max(1, width));
}

// Example: 3 × 1.5 = 4.5 rounds to even, 4.
int32_t ZoomedOut(int32_t zoom) { return ZoomFieldValue(zoom * 1.5); }

// Zoom 1 gives 0.67, which the field raises back to 1.
int32_t ZoomedIn(int32_t zoom) { return ZoomFieldValue(zoom / 1.5); }

int32_t ScrollToSelection(int32_t anchor, int32_t end, int32_t zoom, int32_t maximum) {
    const int64_t start = int64_t{std::min(anchor, end)} / std::max(zoom, 1);
    return static_cast<int32_t>(std::clamp<int64_t>(start, 0, std::max(maximum, 0)));
}

int32_t ScrolledBack(int32_t position) { return std::max(0, position - 10); }

int32_t ScrollToFollow(int32_t markerColumn, ViewGeometry view, int width, int32_t maximum) {
    if (markerColumn >= 0 && markerColumn < width) return view.scroll;
    // Adding the marker's column puts it at column 0 of the new view.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{view.scroll} + markerColumn, 0, std::max(maximum, 0)));
}

int32_t ScrollKeeping(int64_t focus, int column, int32_t zoom, int32_t maximum) {
    // Example: focus 50000 at zoom 100 lies in column 500; to keep it at column 200 the scroll
    // becomes 300.
    const int64_t scroll = focus / std::max(zoom, 1) - column;
    return static_cast<int32_t>(std::clamp<int64_t>(scroll, 0, std::max(maximum, 0)));
}

int FocusColumn(int64_t focus, ViewGeometry before, int width) {
    const int64_t column = focus / std::max(before.zoom, 1) - before.scroll;
    // Gives width ÷ 2, the middle, when the focus is out of sight.
    return column >= 0 && column < width ? static_cast<int>(column) : width / 2;
}

}  // namespace sonvira
