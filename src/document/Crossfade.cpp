#include "Crossfade.h"

#include <algorithm>
#include <cstring>

#include "BlockAllocation.h"
#include "SampleView.h"

namespace sonvira {
namespace {

int FadeValue8(int b, double g) { return static_cast<int>((b - 128) * g + 128); }

// Where byte `offset` of the old block lands in the new one: the first `moved` bytes go
// to the end, the rest moves to the front, the last c bytes are dropped (-1).
int64_t NewOffset(int64_t offset, int64_t moved, int64_t newSize) {
    if (offset < moved) return offset + newSize - moved;
    return offset < newSize ? offset - moved : -1;
}

// Writes the sample value whose bytes lie at `offset` in the old block to where those
// bytes land in the new one, byte by byte (a frame may straddle the dropped tail).
void Store(uint8_t* block, int64_t offset, int width, int value, int64_t moved, int64_t newSize) {
    uint8_t bytes[2];
    if (width == 2)
        WriteS16(bytes, value);
    else
        bytes[0] = static_cast<uint8_t>(value);
    for (int k = 0; k < width; ++k)
        if (const int64_t at = NewOffset(offset + k, moved, newSize); at >= 0) block[at] = bytes[k];
}

// Frames 0 … d (below the frame count) with g = i / d, read from the old block (left as it
// was, so that the edit history can keep it) and written to their place in the new one.
// Only 8-bit mono mixes in the tail frame N - d + i; the other formats only fade in. Needs
// d > 0 and d × bpf < DataSize.
void FadeStart(AudioDocument& doc, int64_t d, uint8_t* block, int64_t moved, int64_t newSize) {
    const SampleView view(doc);
    const int64_t n = doc.FrameCount();
    const int width = doc.BytesPerSample();
    const bool mixTail = !doc.Is16Bit && !doc.IsStereo;
    for (int64_t i = 0; i <= d && i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(d);
        for (int ch = 0; ch < view.Channels(); ++ch) {
            const int x = view.Get(i, ch);
            const auto store = [&](int value) {
                Store(block, i * view.BytesPerFrame() + ch * width, width, value, moved, newSize);
            };
            if (view.Is16Bit()) {
                store(static_cast<int>(x * g));
            } else if (!mixTail) {
                store(FadeValue8(x, g));
            } else {
                // At i = d the tail weight is 0 and the tail frame would lie past the end.
                const int t = i < d ? FadeValue8(view.Get(n - d + i, ch), 1.0 - g) : 128;
                // Both truncations may round the sum of two low values down to -1;
                // wrapped, that would become the loudest positive byte: a click.
                store(std::clamp(FadeValue8(x, g) + t - 128, 0, 255));
            }
        }
    }
}

}  // namespace

EditResult CrossfadeEndOntoStart(AudioDocument& doc, int64_t d) {
    if (doc.DataSize <= 0) return EditResult::Unchanged;
    if (d < 0) d = 0;
    const int64_t bpf = doc.BytesPerFrame();
    const int64_t size = doc.DataSize;
    const int64_t c = d * bpf;
    const int64_t moved = (d / 2) * bpf;
    const bool fades = c < size;
    if (fades && d == 0) return EditResult::InvalidFloatingPoint;
    if (size < c + moved) return EditResult::SoundTooShort;

    const int64_t newSize = size - c;
    SampleBlock block = AllocateBlock(newSize);
    if (!block) return EditResult::OutOfMemory;
    if (newSize > moved) {
        std::memcpy(block.get(), doc.SampleData + moved, static_cast<size_t>(newSize - moved));
    }
    if (moved > 0) {
        std::memcpy(block.get() + (newSize - moved), doc.SampleData, static_cast<size_t>(moved));
    }
    if (fades) FadeStart(doc, d, block.get(), moved, newSize);
    doc.InstallBlock(block.release(), static_cast<int32_t>(newSize));
    return EditResult::BlockReplaced;
}

}  // namespace sonvira
