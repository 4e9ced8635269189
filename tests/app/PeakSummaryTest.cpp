// The waveform's peak summary against the plain minimum and maximum of the samples, over
// random sounds, zooms and scroll positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "PeakSummary.h"

namespace sonvira {
namespace {

// Clamps the span to the samples that exist, [0, Count), and adds each one; a span with none of
// them gives an empty range.
PeakRange BruteForce(RawSamples samples, int64_t first, int64_t last) {
    PeakRange range;
    for (int64_t i = std::max<int64_t>(first, 0); i < std::min(last, samples.Count()); ++i) range.Add(samples.At(i));
    return range;
}

void ExpectSame(PeakRange got, PeakRange want, int64_t first, int64_t last) {
    EXPECT_EQ(got.Empty(), want.Empty()) << first << " … " << last;
    // Minimum and maximum are compared only when both ranges hold samples.
    if (got.Empty() || want.Empty()) return;
    EXPECT_EQ(got.min, want.min) << first << " … " << last;
    EXPECT_EQ(got.max, want.max) << first << " … " << last;
}

TEST(PeakSummary, ColumnsMatchTheSamplesAtEveryZoom) {
    // A fixed seed makes every run use the same sounds and positions.
    std::mt19937 random(2026);
    for (const bool is16Bit : {true, false}) {
        // The counts include the empty sound, a single sample, and sizes just below, at and just
        // above 256 and past 4096.
        for (const int64_t count : {0, 1, 255, 256, 257, 4097, 70'001, 300'000}) {
            std::vector<uint8_t> bytes(static_cast<size_t>(count * (is16Bit ? 2 : 1)));
            for (auto& b : bytes) b = static_cast<uint8_t>(random());
            // A loud click somewhere, as an onset: the summary must not lose it.
            if (count > 10) {
                const size_t at = static_cast<size_t>(count / 3) * (is16Bit ? 2 : 1);
                bytes[at] = 0;  // the lowest value: -32768, or 8-bit 0
                // 16-bit samples are stored low byte first, so 0x00 followed by 0x80 is −32768.
                if (is16Bit) bytes[at + 1] = 0x80;
            }
            const RawSamples samples{bytes.data(), static_cast<int32_t>(bytes.size()), is16Bit};
            const PeakSummary summary = PeakSummary::Build(samples);
            ASSERT_TRUE(summary.Describes(samples));
            for (const int64_t zoom : {1, 2, 3, 100, 256, 1000, 4096, 12'345, 70'000}) {
                // The scroll runs from 0 to count/zoom; when the zoom is larger than the sound, it
                // is 0.
                const int64_t scroll = count / zoom ? static_cast<int64_t>(random() % (count / zoom + 1)) : 0;
                for (int64_t x = 0; x < 40; ++x) {
                    // Forty neighbouring columns, which may go past the end of the sound; for
                    // example, zoom 100 with scroll 3 gives column 0 the samples 300 to 400.
                    const int64_t first = (scroll + x) * zoom, last = first + zoom;
                    ExpectSame(summary.MinMax(samples, first, last), BruteForce(samples, first, last), first, last);
                }
            }
            for (int i = 0; i < 200 && count > 0; ++i) {  // arbitrary spans, ends anywhere
                // Both ends fall in [0, count] and may be equal, which gives an empty span.
                int64_t a = static_cast<int64_t>(random() % static_cast<uint64_t>(count + 1));
                int64_t b = static_cast<int64_t>(random() % static_cast<uint64_t>(count + 1));
                if (a > b) std::swap(a, b);
                ExpectSame(summary.MinMax(samples, a, b), BruteForce(samples, a, b), a, b);
            }
            // A span reaching past both ends must give the same range as the whole sound.
            ExpectSame(summary.MinMax(samples, -50, count + 50), BruteForce(samples, 0, count), -50, count + 50);
        }
    }
}

TEST(PeakSummary, EightBitSamplesCountFromTheirZeroLine) {
    // 128 is the 8-bit zero line: 0 becomes (0 − 128) × 256 = −32768, and 255 becomes 127 × 256 =
    // 32512.
    const uint8_t bytes[] = {128, 0, 255, 128};
    const RawSamples samples{bytes, 4, false};
    const PeakRange range = PeakSummary::Build(samples).MinMax(samples, 0, 4);
    EXPECT_EQ(range.min, -32768);
    EXPECT_EQ(range.max, 127 * 256);
    // A span holding only the zero-line sample gives 0 for both minimum and maximum.
    const PeakRange silence = PeakSummary::Build(samples).MinMax(samples, 3, 4);
    EXPECT_EQ(silence.min, 0);
    EXPECT_EQ(silence.max, 0);
}

TEST(PeakSummary, AStoppedBuildOrAnotherBlockIsNotTrusted) {
    std::vector<uint8_t> bytes(2 * 200'000, 7);
    const RawSamples samples{bytes.data(), static_cast<int32_t>(bytes.size()), true};
    // The stop flag is set before the build begins, so the summary is not complete.
    std::atomic<bool> stop{true};
    EXPECT_FALSE(PeakSummary::Build(samples, &stop).Complete());
    const PeakSummary summary = PeakSummary::Build(samples);
    EXPECT_TRUE(summary.Describes(samples));
    // Describes refuses a block of another size, another bit depth, and a summary that was never
    // built.
    EXPECT_FALSE(summary.Describes({bytes.data(), 2 * 100'000, true})) << "a shortened block";
    EXPECT_FALSE(summary.Describes({bytes.data(), static_cast<int32_t>(bytes.size()), false}));
    EXPECT_FALSE(PeakSummary().Describes(samples));
}

}  // namespace
}  // namespace sonvira
