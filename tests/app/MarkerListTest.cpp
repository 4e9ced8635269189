#include "MarkerList.h"

#include <gtest/gtest.h>

namespace sonvira {
namespace {

MarkerList At(std::initializer_list<int32_t> frames) {
    MarkerList list;
    for (const int32_t f : frames) list.Add(f);
    return list;
}

// Markers stay in order whatever order they are set in; one already at a frame is not
// doubled; they are shown by number until named.
TEST(MarkerList, KeepsOrderAndNumbersUnnamedMarkersByPosition) {
    MarkerList grown;  // each new first marker moves the rest, now and then into new memory
    for (int32_t f = 0; f < 100; ++f) EXPECT_EQ(grown.Add(1000 - f), 0u) << "the new marker's index";
    MarkerList list = At({300, 100, 200});
    EXPECT_EQ(list.Add(200), 1u) << "the one already there";
    EXPECT_EQ(list.Add(-5), 0u) << "held at the start";
    ASSERT_EQ(list.All().size(), 4u);
    list.Rename(2, "Solo");
    EXPECT_EQ(list.Label(0), "1");
    EXPECT_EQ(list.Label(1), "2");
    EXPECT_EQ(list.Label(2), "Solo");
    EXPECT_EQ(list.Label(3), "4");
    list.Rename(2, "");
    EXPECT_EQ(list.Label(2), "3");
    list.LimitTo(200);
    EXPECT_EQ(list, At({0, 100}));
}

// Previous and next: a key pressed just after a marker was heard goes on to the one
// before it; none beyond the first or last.
TEST(MarkerList, BeforeAndAfter) {
    const MarkerList list = At({1000, 5000, 9000});
    const struct {
        double frame;
        std::optional<int32_t> before, after;
    } cases[] = {
        {0, std::nullopt, 1000},     {1000, std::nullopt, 5000}, {5100, 1000, 9000},
        {7000, 5000, 9000},          {9000, 5000, std::nullopt}, {20000, 9000, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.Before(c.frame, 500), c.before) << c.frame;
        EXPECT_EQ(list.After(c.frame), c.after) << c.frame;
    }
    EXPECT_EQ(MarkerList().Before(100, 0), std::nullopt);
}

// Sections run from a marker (or the start) to the next (or the end); a marker beyond the
// sound's end does not count.
TEST(MarkerList, SectionAround) {
    const MarkerList list = At({1000, 5000, 20000});
    const struct {
        double frame;
        int32_t first, end;
    } cases[] = {{0, 0, 1000}, {999.5, 0, 1000}, {1000, 1000, 5000}, {4999, 1000, 5000}, {5000, 5000, 10000},
                 {9999, 5000, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(list.SectionAround(c.frame, 10000), std::make_pair(c.first, c.end)) << c.frame;
    EXPECT_EQ(MarkerList().SectionAround(5, 10000), std::make_pair(0, 10000)) << "no markers: the whole sound";
}

// A marker moved past its neighbours keeps its name and the list its order; a frame
// another marker holds is not taken.
TEST(MarkerList, MoveKeepsOrderAndName) {
    const struct {
        std::size_t index;
        int32_t to;
        std::size_t newIndex;
        std::initializer_list<int32_t> frames;
    } cases[] = {
        {0, 6000, 1, {5000, 6000, 9000}},  {0, 9500, 2, {5000, 9000, 9500}}, {2, -10, 0, {0, 1000, 5000}},
        {1, 5000, 1, {1000, 5000, 9000}},  {1, 9000, 1, {1000, 5000, 9000}},
    };
    for (const auto& c : cases) {
        MarkerList list = At({1000, 5000, 9000});
        list.Rename(c.index, "moved");
        EXPECT_EQ(list.Move(c.index, c.to), c.newIndex) << c.index << " to " << c.to;
        MarkerList expected = At(c.frames);
        expected.Rename(c.newIndex, "moved");
        EXPECT_EQ(list, expected) << c.index << " to " << c.to;
    }
}

// The section list: a lead-in before the first marker unless a marker sits at the start;
// markers beyond the end left out; none without a marker inside the sound.
TEST(MarkerList, Sections) {
    using S = std::vector<Section>;
    const struct {
        std::initializer_list<int32_t> frames;
        S sections;
    } cases[] = {
        {{}, S{}},
        {{20000}, S{}},
        {{1000, 5000}, S{{0, 1000, std::nullopt}, {1000, 5000, 0u}, {5000, 10000, 1u}}},
        {{0, 5000, 12000}, S{{0, 5000, 0u}, {5000, 10000, 1u}}},
        {{9999}, S{{0, 9999, std::nullopt}, {9999, 10000, 0u}}},
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.frames).Sections(10000), c.sections) << c.frames.size();
}

// The text for the per-file memory: names with spaces, separators, escapes, umlauts and
// line breaks come back as they were; damaged text is refused as a whole.
TEST(MarkerList, TextRoundTripAndDamage) {
    MarkerList list = At({0, 44100, 2147483647});
    list.Rename(0, "Intro, Teil 1: 50% langsamer");
    list.Rename(1, "Über\tall");
    list.Rename(2, "line\nbreak");
    const std::string text = list.Encode();
    EXPECT_EQ(text.find(' '), std::string::npos);
    const auto back = MarkerList::Decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, list);
    EXPECT_EQ(back->Label(2), "line break");
    EXPECT_EQ(MarkerList::Decode(""), MarkerList());
    for (const char* damaged : {"5", "x:a", "-1:a", "5:a,5:b", "9:a,3:b", "5:%G0", "5:%4", "5:a,"})
        EXPECT_EQ(MarkerList::Decode(damaged), std::nullopt) << damaged;
}

}  // namespace
}  // namespace sonvira
