// The waveform view's arithmetic: columns and sample positions, the scroll range and
// the zoom commands, with the figures a user sees in the view.

#include <gtest/gtest.h>

#include <limits>

#include "WaveformViewModel.h"

namespace sonvira {
namespace {

TEST(WaveformViewModel, ColumnsOfSamplePositions) {
    // These figures fit column = position / zoom − scroll: 700 / 100 − 5 = 2, and 100 / 100 − 5 =
    // −4.
    EXPECT_EQ(ColumnOf(700, {5, 100}), 2) << "zoom 100, scrolled 5 columns";
    EXPECT_EQ(ColumnOf(100, {5, 100}), -4) << "left of the view, truncated toward zero";
    EXPECT_EQ(ColumnOf(0, {0, 1}), 0);

    // Same rule for the marker. 1009 at zoom 10 still gives column 100 because the remainder is
    // dropped. 100 at scroll 50 gives 10 − 50 = −40, left of the view. A column may be negative or
    // far beyond the view's width.
    const struct {
        int32_t readIndex;
        ViewGeometry view;
        int32_t column;
    } markers[] = {
        {1000, {0, 10}, 100}, {1000, {50, 10}, 50}, {1009, {0, 10}, 100},
        {100, {50, 10}, -40},  {5, {0, 10}, 0},
        {2'000'000'000, {0, 1}, 2'000'000'000},
        {2'000'000'000, {2'000'000, 1000}, 0},  // a product beyond 32 bits
    };
    for (const auto& c : markers) {
        EXPECT_EQ(MarkerColumn(c.readIndex, c.view), c.column)
            << c.readIndex << " scroll " << c.view.scroll << " zoom " << c.view.zoom;
    }
}

TEST(WaveformViewModel, SamplePositionUnderTheMouseStaysInsideTheSound) {
    // These figures fit position = (x + scroll) × zoom, clamped to 0 … samples − 1. For example,
    // (3 + 2) × 3 = 15, x 30 over 20 samples gives 19, and an empty sound gives −1. The last row's
    // product, (1000 + 1000000) × 1000000, exceeds 32 bits and still ends at the last sample.
    const struct {
        int x;
        ViewGeometry view;
        int32_t samples, position;
    } cases[] = {
        {3, {0, 1}, 20, 3},     {3, {2, 3}, 20, 15}, {30, {0, 1}, 20, 19},  // beyond the end
        {-5, {0, 1}, 20, 0},    // left of the view
        {0, {0, 1}, 0, -1},     // an empty sound
        {1000, {1'000'000, 1'000'000}, std::numeric_limits<int32_t>::max(),
         std::numeric_limits<int32_t>::max() - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SamplePositionAt(c.x, c.view, c.samples), c.position) << "x " << c.x;
    }
}

TEST(WaveformViewModel, ScrollRangeForAZoomAndTheFractionKept) {
    // Maximum = samples / zoom − width, never below 1: 1000 − 760 = 240. At zoom 2 only 500
    // columns are needed, so the result is 1. A 2^40-sample sound with zero width is capped at the
    // int32 limit.
    EXPECT_EQ(ScrollMaximum(1000, 760, 1), 240);
    EXPECT_EQ(ScrollMaximum(1000, 760, 2), 1) << "the sound fits: at least 1";
    EXPECT_EQ(ScrollMaximum(0, 760, 100), 1);
    EXPECT_EQ(ScrollMaximum(int64_t{1} << 40, 0, 1), std::numeric_limits<int32_t>::max());
}

// Out multiplies by 1.5 and In divides by 1.5, rounding halves to even: 1.5 → 2, 4.5 → 4, 13.5 →
// 14, 66.67 → 67. Zoom 1 stays 1 when zoomed in, and 1000000 does not grow.
TEST(WaveformViewModel, ZoomCommandsRoundHalfToEvenWithinTheFieldsBounds) {
    const struct {
        int32_t from, out, in;
    } steps[] = {{1, 2, 1}, {3, 4, 2}, {9, 14, 6}, {100, 150, 67}, {1'000'000, 1'000'000, 666'667}};
    for (const auto& c : steps) {
        EXPECT_EQ(ZoomedOut(c.from), c.out) << "Kleiner from " << c.from;
        EXPECT_EQ(ZoomedIn(c.from), c.in) << "Größer from " << c.from;
    }
    // 500000 / 760 = 657.89 rounds up to 658. An empty sound still gives zoom 1.
    EXPECT_EQ(ZoomToShow(500'000, 760), 658) << "657.89 rounds up";
    EXPECT_EQ(ZoomToShow(0, 760), 1);
    EXPECT_EQ(ZoomToShow(1000, 0), 1000) << "a view without width counts as one column";
    // A field value of 2.5 rounds half to even, giving 2. Values out of range or NaN fall back to
    // the field's bounds.
    EXPECT_EQ(ZoomFieldValue(2.5), 2);
    EXPECT_EQ(ZoomFieldValue(1e12), kMaxZoom);
    EXPECT_EQ(ZoomFieldValue(std::numeric_limits<double>::quiet_NaN()), kMinZoom);
}

TEST(WaveformViewModel, SelectionZoomAndScrollingBack) {
    // The scroll is the smaller bound / zoom, 224000 / 100 = 2240, then held within 0 … maximum.
    EXPECT_EQ(ScrollToSelection(224'000, 300'000, 100, 5000), 2240);
    EXPECT_EQ(ScrollToSelection(300'000, 224'000, 100, 5000), 2240) << "bounds in reverse";
    EXPECT_EQ(ScrollToSelection(224'000, 300'000, 100, 1000), 1000) << "limited by the maximum";
    EXPECT_EQ(ScrollToSelection(-50, 10, 1, 1000), 0);
    // Scrolling back steps 10 columns and stops at 0.
    EXPECT_EQ(ScrolledBack(25), 15);
    EXPECT_EQ(ScrolledBack(5), 0);
}

TEST(WaveformViewModel, FollowingThePlayMarkerAPageAtATime) {
    // The marker is a view column. Inside 0 … 759 the scroll stays. Outside that range the new
    // scroll is scroll + marker (100 + 760 = 860, 100 − 30 = 70), clamped to 0 … maximum (2000 +
    // 4000 clamps to 5000).
    const struct {
        int32_t marker;
        ViewGeometry view;
        int32_t maximum, scroll;
    } cases[] = {
        {0, {100, 10}, 5000, 100},      {759, {100, 10}, 5000, 100},  // in sight: stays
        {760, {100, 10}, 5000, 860},    // off the right edge: the next page starts at it
        {1500, {100, 10}, 5000, 1600},  // a seek far ahead
        {-30, {100, 10}, 5000, 70},     // looped back before the view
        {-300, {100, 10}, 5000, 0},     // not below 0
        {4000, {2000, 10}, 5000, 5000}, // not beyond the last page
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollToFollow(c.marker, c.view, 760, c.maximum), c.scroll) << "marker at " << c.marker;
}

TEST(WaveformViewModel, ZoomingKeepsItsFocusInPlace) {
    // Sample 150000 at zoom 100 lies at column 1500 − 1200 = 300 of the view.
    EXPECT_EQ(FocusColumn(150'000, {1200, 100}, 760), 300);
    // At scroll 0 sample 150000 is at column 1500, past 760. At scroll 1600 it is at −100. Both
    // give the middle, 380.
    EXPECT_EQ(FocusColumn(150'000, {0, 100}, 760), 380) << "out of sight: the middle";
    EXPECT_EQ(FocusColumn(150'000, {1600, 100}, 760), 380);
    // The new scroll is sample / new zoom − focus column, clamped: 150000 / 150 − 300 = 700 and
    // 150000 / 1000 − 600 = −450 → 0.
    EXPECT_EQ(ScrollKeeping(150'000, 300, 67, 1'000'000), 2238 - 300) << "Größer from 100: 2238.8 truncated";
    EXPECT_EQ(ScrollKeeping(150'000, 300, 150, 1'000'000), 700);
    EXPECT_EQ(ScrollKeeping(150'000, 600, 1000, 1'000'000), 0) << "not below 0";
    EXPECT_EQ(ScrollKeeping(150'000, 0, 1, 1000), 1000) << "not beyond the maximum";
}

}  // namespace
}  // namespace sonvira
