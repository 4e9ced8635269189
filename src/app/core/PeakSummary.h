#pragma once
// The waveform's picture of a long sound, fast: the smallest and largest value of every
// block of 256, 4096 and 65536 sample positions, so that the minimum and maximum under a
// pixel column cost a few dozen reads whatever the zoom. Built once per sound, on the
// thread that holds it (an import's or an effect's worker); read by the window thread.
//
// Sample positions count single channel values, as the view does (stereo channels are
// not told apart). Values are signed 16-bit; an 8-bit sample b counts as (b − 128) × 256.

#include <atomic>
#include <cstdint>
#include <vector>

namespace sonvira {

// A sound's raw samples as the document holds them (not owned).
struct RawSamples {
    const uint8_t* data = nullptr;
    int32_t bytes = 0;
    bool is16Bit = true;
    int64_t Count() const { return is16Bit ? bytes / 2 : bytes; }
    int16_t At(int64_t position) const;
};

struct PeakRange {
    int16_t min = 1;  // min > max: no sample
    int16_t max = 0;
    bool Empty() const { return min > max; }
    void Add(int16_t value);
    void Add(PeakRange other);
};

class PeakSummary {
public:
    static constexpr int kLevels = 3;
    static constexpr int kLevelShift[kLevels] = {8, 12, 16};

    PeakSummary() = default;
    // Summarises `samples`. When `stop` becomes set the build ends early and the summary
    // is incomplete: Complete() says so and the caller throws it away.
    static PeakSummary Build(RawSamples samples, const std::atomic<bool>* stop = nullptr);

    // Whether this summary was built, whole, from exactly this block.
    bool Describes(RawSamples samples) const;
    bool Complete() const { return complete_; }

    // The smallest and largest value of sample positions first … last − 1 (limited to the
    // sound); `samples` is the block it was built from.
    PeakRange MinMax(RawSamples samples, int64_t first, int64_t last) const;

private:
    PeakRange Scan(RawSamples samples, int level, int64_t first, int64_t last) const;

    std::vector<PeakRange> levels_[kLevels];
    const uint8_t* source_ = nullptr;
    int32_t bytes_ = 0;
    bool is16Bit_ = true;
    bool complete_ = false;
};

}  // namespace sonvira
