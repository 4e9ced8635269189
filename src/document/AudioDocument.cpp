/*
 * Implements the document's frame arithmetic and its block ownership. Every block change goes
 * through the two-argument InstallBlock, which decides whether the outgoing block is parked in
 * ReleasedBlockSlot or freed, and always resets the selection. MoveSoundTo builds on it to hand a
 * block between documents without copying.
 */
#include "AudioDocument.h"

#include <algorithm>
#include <cstdlib>

namespace sonvira {

// The block is freed with std::free, matching its malloc/calloc allocation.
AudioDocument::~AudioDocument() { ReleaseBlock(); }

int32_t AudioDocument::FrameCount() const {
    int32_t n = DataSize;
    if (Is16Bit) n /= 2;
    // Example: 7 bytes of 16-bit stereo give 3, then 1 frame.
    if (IsStereo) n /= 2;
    return n;
}

FrameRange AudioDocument::SelectionFrameRange() const {
    const int32_t n = FrameCount();
    // An empty selection means the whole sound.
    if (SelAnchor == SelEnd) return {0, n};
    // Compared as unsigned numbers: a stray negative value counts as huge and is
    // then limited to the frame count below.
    uint32_t lo = std::min(static_cast<uint32_t>(SelAnchor), static_cast<uint32_t>(SelEnd));
    uint32_t hi = std::max(static_cast<uint32_t>(SelAnchor), static_cast<uint32_t>(SelEnd));
    if (IsStereo) {
        lo /= 2;
        // Stereo positions map to frames; e.g. anchor 9 and end 3 give frames 1 … 4.
        hi /= 2;
    }
    const auto limit = static_cast<uint32_t>(n);
    return {static_cast<int32_t>(std::min(lo, limit)), static_cast<int32_t>(std::min(hi, limit))};
}

void AudioDocument::MoveSoundTo(AudioDocument& to) {
    if (&to == this) return;
    // Installing resets `to`'s selection, so the selection is copied only afterwards.
    to.InstallBlock(SampleData, DataSize, SampleRate.load(), IsStereo, Is16Bit);
    to.SelAnchor = SelAnchor;
    to.SelEnd = SelEnd;
    // The block now belongs to `to`; clearing the pointer keeps this document's destructor from
    // freeing it too.
    SampleData = nullptr;
    DataSize = 0;
}

void AudioDocument::InstallBlock(uint8_t* block, int32_t size, int32_t rate, bool stereo,
                                 bool is16Bit) {
    InstallBlock(block, size);
    SampleRate = rate;
    IsStereo = stereo;
    Is16Bit = is16Bit;
}

void AudioDocument::InstallBlock(uint8_t* block, int32_t size) {
    // The slot takes the outgoing block only when it is empty.
    if (ReleasedBlockSlot && !*ReleasedBlockSlot && block != SampleData) {
        ReleasedBlockSlot->reset(SampleData);
        // Cleared so that ReleaseBlock below frees nothing.
        SampleData = nullptr;
        DataSize = 0;
    }
    ReleaseBlock();
    SampleData = block;
    DataSize = size;
    SelAnchor = 0;
    SelEnd = 0;
}

void AudioDocument::ReleaseBlock() {
    // std::free on a null pointer does nothing, so an empty document stays empty.
    std::free(SampleData);
    SampleData = nullptr;
    DataSize = 0;
}

}  // namespace sonvira
