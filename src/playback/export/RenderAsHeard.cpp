/*
 * Renders a range of a sound offline through the same BlockRenderer that playback uses, then saves
 * it. HeardFrameCount sizes the result from the renderer's step, and MaxHeardFrames caps it so the
 * byte count fits in 32 bits. RenderAsHeard drives a private, non-looping PlaybackState block by
 * block into one malloc'd buffer that the output document receives. ExportAsHeard chains the
 * render and SaveDocument and splits one progress callback between them with Part.
 */
#include "RenderAsHeard.h"

#include "BlockRenderer.h"
#include "Factors.h"
#include "FillBuffer.h"
#include "PlaybackState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace sonvira {
namespace {

// A block holds stereo 16-bit frames of 4 bytes each.
constexpr int32_t kBlockFrames = kOutputBlockBytes / 4;  // the stream's block

// Maps a step's 0 … 100 percent onto [from, to] of the whole.
std::function<void(int)> Part(const std::function<void(int)>& progress, int from, int to) {
    if (!progress) return {};
    // From 50 to 100, a step's 40 percent becomes 50 + 50·40/100 = 70; percents outside 0 … 100
    // are clamped first.
    return [progress, from, to](int percent) { progress(from + (to - from) * std::clamp(percent, 0, 100) / 100); };
}

}  // namespace

int64_t HeardFrameCount(int64_t sourceFrames, int32_t rate, double speed) {
    if (sourceFrames <= 0 || rate <= 0) return 0;
    // The renderers' own step: source frames per output frame.
    const double step = (rate / static_cast<double>(kOutputRate)) * ClampSpeedFactor(speed);
    // Rounds up so the last output frame that still reads inside the range is included.
    const double frames = std::ceil(static_cast<double>(sourceFrames) / step);
    // Saturates rather than overflowing the cast when the count is huge or the step tiny.
    return frames >= static_cast<double>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(frames);
}

// INT32_MAX divided by the bytes per output frame: 4 for stereo, 2 for mono.
int64_t MaxHeardFrames(bool stereo) { return std::numeric_limits<int32_t>::max() / (stereo ? 4 : 2); }

RenderStatus RenderAsHeard(const AudioDocument& doc, FrameRange range, const HeardSettings& settings,
                           AudioDocument& out, const std::function<void(int)>& progress,
                           const std::atomic<bool>* cancel) {
    const bool stereo = doc.IsStereo;
    // The range is clamped into [0, FrameCount()] with end never before first, so a reversed or
    // out-of-range request gives an empty render.
    const int32_t first = std::clamp(range.lo, 0, std::max(doc.FrameCount(), 0));
    const int32_t end = std::clamp(range.hi, first, std::max(doc.FrameCount(), 0));
    const int64_t total = HeardFrameCount(end - first, doc.SampleRate.load(), settings.speed);
    if (total > MaxHeardFrames(stereo)) return RenderStatus::TooLong;

    const int32_t channels = stereo ? 2 : 1;
    const auto bytes = static_cast<size_t>(total) * static_cast<size_t>(channels) * 2;
    // At least one byte is requested, so an empty range still gets a block to install.
    auto* block = static_cast<uint8_t*>(std::malloc(std::max<size_t>(bytes, 1)));
    if (!block) throw std::bad_alloc();
    // The renderer always writes stereo, so its buffer has two samples per frame even for a mono
    // sound.
    std::vector<int16_t> buffer(static_cast<size_t>(kBlockFrames) * 2);

    PlaybackState state;
    state.RangeStart = first;
    state.RangeEnd = end;
    state.PlayPosition = first;
    // Not looping, so the position passes the range end once.
    state.Loop = false;
    state.SpeedFactor = settings.speed;
    state.PitchFactor = settings.pitch;
    state.HighQuality = settings.highQuality;
    state.ListeningFilter = static_cast<int32_t>(settings.filter);
    BlockRenderer renderer;  // sized and warmed once here; each block then allocates nothing
    renderer.Restart();

    auto* samples = reinterpret_cast<int16_t*>(block);
    int shown = -1;
    for (int64_t done = 0; done < total;) {
        if (cancel && cancel->load()) {
            // On cancel the partial block is freed and `out` is left untouched.
            std::free(block);
            return RenderStatus::Cancelled;
        }
        if (progress) {
            const int percent = static_cast<int>(done * 100 / total);
            // Progress is reported only when the whole percent changes.
            if (percent != shown) progress(shown = percent);
        }
        renderer.Render(state, doc, buffer.data(), kOutputBlockBytes);
        // The last block may overrun total, so only the frames still needed are copied.
        const auto n = static_cast<size_t>(std::min<int64_t>(kBlockFrames, total - done));
        int16_t* to = samples + static_cast<size_t>(done) * static_cast<size_t>(channels);
        if (stereo) {
            std::copy_n(buffer.data(), 2 * n, to);
        } else {
            // A mono sound plays the same on both sides.
            for (size_t i = 0; i < n; ++i) to[i] = buffer[2 * i];
        }
        done += static_cast<int64_t>(n);
    }
    out.InstallBlock(block, static_cast<int32_t>(bytes), kOutputRate, stereo, true);
    if (progress) progress(100);
    return RenderStatus::Rendered;
}

HeardExportOutcome ExportAsHeard(const AudioDocument& doc, FrameRange range, const HeardSettings& settings,
                                 const std::string& path, int fileType, const Mp3Settings& mp3,
                                 const std::function<void(int)>& progress, Mp3Encoder& encoder,
                                 const std::atomic<bool>* cancel) {
    HeardExportOutcome outcome;
    // Encoding MP3 takes about as long as rendering; writing a WAV file is quick.
    const int split = fileType == kSaveTypeMp3 ? 50 : 95;
    AudioDocument heard;
    switch (RenderAsHeard(doc, range, settings, heard, Part(progress, 0, split), cancel)) {
        case RenderStatus::TooLong:
            outcome.tooLong = true;
            return outcome;
        case RenderStatus::Cancelled:
            outcome.save.cancelled = true;
            return outcome;
        case RenderStatus::Rendered:
            break;
    }
    // save carries the cancel flag too, so a cancel during encoding reaches the caller the same
    // way as one during the render.
    outcome.save = SaveDocument(path, fileType, heard, mp3, Part(progress, split, 100), encoder, cancel);
    return outcome;
}

}  // namespace sonvira
