/*
 * Writes a listening filter into the document's samples: each frame is loaded on the 16-bit scale,
 * run through one FilterChain designed at the document's own rate, and stored back rounded and
 * saturated. Chunks of kLockedChunkFrames go under the sample lock, and the chain keeps its state
 * from one chunk to the next.
 */
#include "PermanentListeningFilter.h"

#include "FilterChain.h"
#include "LockedChunks.h"
#include "SampleView.h"
#include "SaturatedSample.h"

#include <algorithm>
#include <cmath>

namespace sonvira {
namespace {

// The renderer's scale: 8-bit bytes around 128, raised to the 16-bit range.
double Loaded(const SampleView& view, int64_t frame, int channel) {
    const int v = view.Get(frame, channel);
    // A byte of 200 becomes (200 − 128) × 256 = 18432.
    return view.Is16Bit() ? v : (v - 128) * 256.0;
}

void Store(const SampleView& view, int64_t frame, int channel, double value) {
    if (view.Is16Bit()) {
        view.Set(frame, channel, SaturatedSample16(std::nearbyint(value)));
    } else {
        // Back from that scale, 18432 / 256 = 72 plus 128 gives 200; a result beyond the byte
        // range is held at 0 or 255.
        view.Set(frame, channel, static_cast<int>(std::clamp(std::nearbyint(value / 256.0) + 128.0, 0.0, 255.0)));
    }
}

}  // namespace

void ApplyListeningFilter(AudioDocument& doc, ListeningFilter choice, const ProgressCallback& progress) {
    const int64_t frames = doc.FrameCount();
    if (frames <= 0 || doc.SampleData == nullptr || !ListeningFilterChangesSound(choice, doc.IsStereo)) return;
    FilterChain chain(choice, std::max(doc.SampleRate.load(), 1));
    const SampleView view(doc);
    const bool stereo = doc.IsStereo;
    // Progress between chunks, never while the sample lock is held.
    for (int64_t first = 0; first < frames; first += kLockedChunkFrames) {
        if (progress) progress(static_cast<int>(first * 100 / frames));
        const int64_t last = std::min(frames, first + kLockedChunkFrames) - 1;
        ForEachLockedChunk(doc, first, last, [&](int64_t frame) {
            double left = Loaded(view, frame, 0);
            // A mono frame feeds its one channel to both sides of the chain, and only the left
            // result is stored.
            double right = stereo ? Loaded(view, frame, 1) : left;
            chain.Process(left, right);
            Store(view, frame, 0, left);
            if (stereo) Store(view, frame, 1, right);
        });
    }
    if (progress) progress(0);
}

}  // namespace sonvira
