// Adjusting a selection's edges: the mouse near an edge, Shift+click and the nudge keys.

#include <gtest/gtest.h>

#include "SelectionEdges.h"

namespace sonvira {
namespace {

TEST(SelectionEdges, APressNearAnEdgeTakesThatEdge) {
    const ViewGeometry view{10, 100};  // column x shows (x + 10) × 100
    const struct {
        int x;
        Selection selection;
        SelectionEdge edge;
    } cases[] = {
        {20, {3000, 9000}, SelectionEdge::Start},   // the start's column
        {16, {3000, 9000}, SelectionEdge::Start},   // 4 columns off
        {15, {3000, 9000}, SelectionEdge::None},    // 5 off
        {84, {3000, 9000}, SelectionEdge::Stop},
        {84, {9000, 3000}, SelectionEdge::Stop},    // drawn from right to left
        {50, {3000, 9000}, SelectionEdge::None},    // inside, far from both
        {22, {3000, 3500}, SelectionEdge::Start},   // both near: the nearer
        {24, {3000, 3500}, SelectionEdge::Stop},
        {20, {3000, 3000}, SelectionEdge::None},    // nothing selected
    };
    for (const auto& c : cases)
        EXPECT_EQ(EdgeNear(c.x, c.selection, view), c.edge)
            << "x " << c.x << " selection " << c.selection.anchor << "-" << c.selection.end;
}

TEST(SelectionEdges, GrabbingAndExtendingLeaveTheOtherEdgeAsTheAnchor) {
    const struct {
        Selection from;
        SelectionEdge edge;
        int32_t anchor, end;
    } grabs[] = {
        {{100, 500}, SelectionEdge::Start, 500, 100},
        {{500, 100}, SelectionEdge::Start, 500, 100},
        {{100, 500}, SelectionEdge::Stop, 100, 500},
        {{500, 100}, SelectionEdge::Stop, 100, 500},
        {{500, 100}, SelectionEdge::None, 500, 100},
    };
    for (const auto& c : grabs) {
        const Selection s = GrabEdge(c.from, c.edge);
        EXPECT_EQ(s.anchor, c.anchor);
        EXPECT_EQ(s.end, c.end);
    }
    const struct {
        Selection from;
        int32_t click, anchor, end;
    } extensions[] = {
        {{100, 500}, 800, 100, 800},  // beyond the end: grows
        {{500, 100}, 20, 500, 20},    // before the start: grows
        {{100, 500}, 400, 100, 400},  // inside, nearer the end: shrinks from there
        {{100, 500}, 200, 500, 200},  // inside, nearer the start
        {{300, 300}, 50, 300, 50},    // a click position only: selects up to it
    };
    for (const auto& c : extensions) {
        const Selection s = ExtendTo(c.from, c.click);
        EXPECT_EQ(s.anchor, c.anchor) << "click " << c.click;
        EXPECT_EQ(s.end, c.end) << "click " << c.click;
    }
}

TEST(SelectionEdges, NudgesStayInsideTheSoundAndNeverCrossTheOtherEdge) {
    const struct {
        Selection from;
        SelectionEdge edge;
        int64_t delta;
        int32_t anchor, end;
    } cases[] = {
        {{1000, 5000}, SelectionEdge::Start, -882, 118, 5000},   // the anchor was the start
        {{5000, 1000}, SelectionEdge::Start, 882, 5000, 1882},   // the end was the start
        {{1000, 5000}, SelectionEdge::Stop, 882, 1000, 5882},
        {{5000, 1000}, SelectionEdge::Stop, -882, 4118, 1000},
        {{1000, 5000}, SelectionEdge::Start, -5000, 0, 5000},     // not below 0
        {{1000, 5000}, SelectionEdge::Stop, 9000, 1000, 9999},    // not past the last position
        {{1000, 5000}, SelectionEdge::Start, 9000, 4999, 5000},   // not onto the end
        {{1000, 5000}, SelectionEdge::Stop, -9000, 1000, 1001},   // not onto the start
        {{700, 700}, SelectionEdge::Stop, 100, 700, 700},         // nothing selected
    };
    for (const auto& c : cases) {
        const Selection s = NudgeEdge(c.from, c.edge, c.delta, 10000);
        EXPECT_EQ(s.anchor, c.anchor) << c.from.anchor << "-" << c.from.end << " by " << c.delta;
        EXPECT_EQ(s.end, c.end) << c.from.anchor << "-" << c.from.end << " by " << c.delta;
    }
    EXPECT_EQ(TenMillisecondsOfSamples(44100, 2), 882);
    EXPECT_EQ(TenMillisecondsOfSamples(22050, 1), 221) << "220.5 frames round to whole ones";
    EXPECT_EQ(TenMillisecondsOfSamples(8000, 2), 160);
}

}  // namespace
}  // namespace sonvira
