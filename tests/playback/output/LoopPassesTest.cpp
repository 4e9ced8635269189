// Both engines count the passes of a looping play (PlaybackState::LoopPasses) the same
// way: one each time the play goes from the range's end back to its start.
#include "BlockRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sonvira {
namespace {

constexpr int32_t kBlockFrames = 2048;
constexpr int32_t kRangeStart = 1000;

// One second of a 441 Hz mono sine at 44100 Hz.
void LoadSine(AudioDocument& doc) {
    constexpr int32_t frames = 44100;
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(frames) * 2));
    for (int32_t f = 0; f < frames; ++f) {
        const auto v = static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * f / 100.0)));
        std::memcpy(block + 2 * f, &v, 2);
    }
    doc.InstallBlock(block, frames * 2, 44100, false, true);
}

TEST(LoopPasses, BothEnginesCountThePassesOfALoopedRange) {
    const struct {
        const char* name;
        int32_t rangeFrames;
        double speed;
        bool loop, paused;
        double startAt;  // the position before the first block, from the range's start
        int blocks;
        int32_t standardPasses, highQualityPasses;
    } cases[] = {
        {"four blocks a pass", 4 * kBlockFrames, 1.0, true, false, 0, 20, 5, 5},
        {"at half speed, eight", 4 * kBlockFrames, 0.5, true, false, 0, 20, 2, 2},
        {"ended a block early", 4 * kBlockFrames, 1.0, true, false, 0, 19, 4, 4},
        {"not looping", 4 * kBlockFrames, 1.0, false, false, 0, 20, 0, 0},
        {"paused", 4 * kBlockFrames, 1.0, true, true, 0, 20, 0, 0},
        {"range moved before the position", 4 * kBlockFrames, 1.0, true, false, 20000, 1, 1, 1},
        // The standard engine plays silence past the end and starts again with the next
        // block; the high-quality one goes round within the block, four times.
        {"range a quarter block", kBlockFrames / 4, 1.0, true, false, 0, 3, 3, 12},
    };
    BlockRenderer renderer;  // made once: the high-quality engine takes a while to warm up
    for (const bool highQuality : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (highQuality ? ", high quality" : ", standard"));
            AudioDocument doc;
            LoadSine(doc);
            PlaybackState state;
            state.HighQuality = highQuality;
            state.RangeStart = kRangeStart;
            state.RangeEnd = kRangeStart + c.rangeFrames;
            state.PlayPosition = kRangeStart + c.startAt;
            state.SpeedFactor = c.speed;
            state.Loop = c.loop;
            state.Paused = c.paused;
            state.LoopPasses = 1000;  // counted on from any value
            renderer.Restart();
            std::vector<int16_t> block(kBlockFrames * 2);
            for (int b = 0; b < c.blocks; ++b) renderer.Render(state, doc, block.data(), kBlockFrames * 4);
            EXPECT_EQ(state.LoopPasses.load() - 1000, highQuality ? c.highQualityPasses : c.standardPasses);
        }
    }
}

}  // namespace
}  // namespace sonvira
