/*
 * Builds a pyramid of min/max ranges over 8- or 16-bit samples and answers min/max queries over
 * any sample range from it. Build scans the samples once into the finest blocks, then folds each
 * level into the next coarser one. MinMax climbs the levels, reading single samples or finer
 * blocks only at the range's ragged ends. Describes ties a summary to the exact buffer it was
 * built from, and a build that was stopped never matches.
 */
#include "PeakSummary.h"

#include <algorithm>
#include <cstring>

namespace sonvira {

int16_t RawSamples::At(int64_t position) const {
    // 8-bit samples are unsigned around 128 and are widened to the 16-bit scale: 0 becomes −32768,
    // 128 becomes 0 and 255 becomes 32512.
    if (!is16Bit) return static_cast<int16_t>((data[position] - 128) * 256);
    int16_t value;
    // memcpy reads the two bytes in host byte order without needing 2-byte alignment.
    std::memcpy(&value, data + 2 * position, 2);
    return value;
}

void PeakRange::Add(int16_t value) {
    if (Empty()) {
        // The first value sets both ends.
        min = max = value;
        return;
    }
    min = std::min(min, value);
    max = std::max(max, value);
}

void PeakRange::Add(PeakRange other) {
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    min = std::min(min, other.min);
    max = std::max(max, other.max);
}

namespace {

// One finest-level block straight from the samples: a loop the compiler vectorises.
PeakRange BlockOf(RawSamples samples, int64_t first, int64_t last) {
    int16_t lo = INT16_MAX, hi = INT16_MIN;
    if (samples.is16Bit) {
        const uint8_t* p = samples.data + 2 * first;
        for (int64_t i = 0; i < last - first; ++i, p += 2) {
            int16_t v;
            std::memcpy(&v, p, 2);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    } else {
        uint8_t blo = 255, bhi = 0;
        for (int64_t i = first; i < last; ++i) {
            blo = std::min(blo, samples.data[i]);
            bhi = std::max(bhi, samples.data[i]);
        }
        // The byte extremes are converted once; the mapping keeps order, so this equals converting
        // every sample first.
        lo = static_cast<int16_t>((blo - 128) * 256);
        hi = static_cast<int16_t>((bhi - 128) * 256);
    }
    return {lo, hi};
}

}  // namespace

PeakSummary PeakSummary::Build(RawSamples samples, const std::atomic<bool>* stop) {
    PeakSummary summary;
    summary.source_ = samples.data;
    summary.bytes_ = samples.bytes;
    summary.is16Bit_ = samples.is16Bit;
    // A null buffer gives an empty summary that still counts as complete.
    const int64_t count = samples.data ? samples.Count() : 0;
    const int64_t block = int64_t{1} << kLevelShift[0];
    auto& finest = summary.levels_[0];
    // Rounds up so a short last block has room: with blocks of 256, 1000 samples reserve 4.
    finest.reserve(static_cast<size_t>((count + block - 1) / block));
    for (int64_t first = 0; first < count; first += block) {
        // A stop is looked at every 64 K samples: well under a millisecond apart.
        if (stop && (first & 0xFFFF) == 0 && stop->load(std::memory_order_relaxed)) return summary;
        finest.push_back(BlockOf(samples, first, std::min(first + block, count)));
    }
    for (int level = 1; level < kLevels; ++level) {
        const size_t ratio = size_t{1} << (kLevelShift[level] - kLevelShift[level - 1]);
        const auto& finer = summary.levels_[level - 1];
        auto& coarser = summary.levels_[level];
        coarser.reserve((finer.size() + ratio - 1) / ratio);
        // Each coarser block folds `ratio` finer ones, and the last may take fewer: 33 finer
        // blocks at ratio 16 give 3, the last built from one.
        for (size_t i = 0; i < finer.size(); i += ratio) {
            PeakRange range;
            for (size_t j = i; j < std::min(i + ratio, finer.size()); ++j) range.Add(finer[j]);
            coarser.push_back(range);
        }
    }
    summary.complete_ = true;
    return summary;
}

bool PeakSummary::Describes(RawSamples samples) const {
    // This checks the buffer's identity, not its content: the same buffer with changed samples
    // still matches.
    return complete_ && source_ == samples.data && bytes_ == samples.bytes && is16Bit_ == samples.is16Bit;
}

// Positions first … last − 1, both multiples of the level's block (level −1: single samples).
PeakRange PeakSummary::Scan(RawSamples samples, int level, int64_t first, int64_t last) const {
    PeakRange range;
    if (level < 0) {
        for (int64_t i = first; i < last; ++i) range.Add(samples.At(i));
        return range;
    }
    const auto& blocks = levels_[level];
    const int shift = kLevelShift[level];
    // Covers blocks from first's block through the one holding last − 1, capped at the level's
    // block count.
    const auto end = std::min<int64_t>(static_cast<int64_t>(blocks.size()), (last + (int64_t{1} << shift) - 1) >> shift);
    for (int64_t b = first >> shift; b < end; ++b) range.Add(blocks[static_cast<size_t>(b)]);
    return range;
}

// From the finest level up: at each level the ragged ends up to the next level's block
// edges, then the middle at the coarsest level that fits.
PeakRange PeakSummary::MinMax(RawSamples samples, int64_t first, int64_t last) const {
    // A request reaching outside the sound is cut to it; an empty or inverted range returns the
    // empty range.
    first = std::max<int64_t>(first, 0);
    last = std::min(last, samples.Count());
    PeakRange range;
    int level = -1;
    while (first < last) {
        const bool coarser = level + 1 < kLevels;
        const int64_t size = coarser ? int64_t{1} << kLevelShift[level + 1] : 0;
        // At level L, first and last are multiples of L's block; up and down round them to the
        // next level's block. With a next block of 256, first 10 and last 5000 give up 256 and
        // down 4864. That scans 10…255 and 4864…4999 here and moves 256…4863 up.
        const int64_t up = coarser ? (first + size - 1) / size * size : 0;
        const int64_t down = coarser ? last / size * size : 0;
        // With no coarser level, or no whole coarser block in the middle, the rest is scanned at
        // the current level and the loop ends.
        if (!coarser || up >= down) {
            range.Add(Scan(samples, level, first, last));
            break;
        }
        range.Add(Scan(samples, level, first, up));
        range.Add(Scan(samples, level, down, last));
        first = up;
        last = down;
        ++level;
    }
    return range;
}

}  // namespace sonvira
