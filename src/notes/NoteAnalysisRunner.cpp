/*
 * Runs analyses on one worker thread through a one-slot mailbox. Post overwrites the single
 * pending request under mutex_ and wakes the worker. Run takes that request, marks its number in
 * reading_, and copies the needed frames through Copy one chunk at a time, checking Dropped
 * between chunks. It then clears reading_ and analyses the private copy without holding the lock.
 * The finished result goes into result_ unless Forget has since raised droppedBelow_ past the
 * request's number. Forget and Run meet on changed_, so Forget returns only after reading_ is back
 * to 0.
 */
#include "NoteAnalysisRunner.h"

#include <algorithm>
#include <cmath>

namespace sonvira::notes {

// worker_ is the last member declared, so every other member is already constructed when the
// thread starts Run.
NoteAnalysisRunner::NoteAnalysisRunner(std::function<void()> notify)
    : notify_(std::move(notify)), worker_([this] { Run(); }) {}

NoteAnalysisRunner::~NoteAnalysisRunner() { Stop(); }

// Clearing hasPending_ makes Run return at its wait; an analysis under way ends at the stop_ check
// after it. Joining only when joinable lets Stop run twice.
void NoteAnalysisRunner::Stop() {
    {
        const std::lock_guard hold(mutex_);
        stop_ = true;
        hasPending_ = false;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

uint64_t NoteAnalysisRunner::RequestAt(const AudioDocument& doc, double frame, const HearingSettings& hearing) {
    Request request;
    request.doc = &doc;
    request.frame = frame;
    request.hearing = hearing;
    return Post(request);
}

uint64_t NoteAnalysisRunner::RequestRange(const AudioDocument& doc, int32_t first, int32_t end,
                                          const HearingSettings& hearing) {
    Request request;
    request.doc = &doc;
    request.range = true;
    request.first = first;
    // An inverted range becomes empty, e.g. first 500, end 200 gives 500 … 500, which AnalyseRange
    // treats as frame 500 alone.
    request.end = std::max(first, end);
    request.hearing = hearing;
    return Post(request);
}

uint64_t NoteAnalysisRunner::Post(const Request& request) {
    uint64_t number = 0;
    {
        const std::lock_guard hold(mutex_);
        // 0 is never issued, because numbering starts at 1; reading_ uses 0 for "none" too.
        if (stop_) return 0;
        number = nextNumber_++;
        pending_ = request;
        pending_.number = number;
        hasPending_ = true;
    }
    changed_.notify_all();
    return number;
}

void NoteAnalysisRunner::Forget() {
    std::unique_lock hold(mutex_);
    hasPending_ = false;
    // Every number issued so far is dropped: after requests 1 … 5, nextNumber_ is 6, so all of
    // them fall below it and the next Post gets 6.
    droppedBelow_ = nextNumber_;
    hasResult_ = false;
    // The copy checks between chunks, so this waits for one chunk at most.
    changed_.wait(hold, [this] { return reading_ == 0; });
}

bool NoteAnalysisRunner::TakeResult(NoteResult& out) {
    const std::lock_guard hold(mutex_);
    // Cleared even when nothing waits, so the next result notifies again.
    notified_ = false;
    if (!hasResult_) return false;
    out = result_;
    hasResult_ = false;
    return true;
}

bool NoteAnalysisRunner::Dropped(uint64_t number) {
    const std::lock_guard hold(mutex_);
    return stop_ || number < droppedBelow_;
}

bool NoteAnalysisRunner::Copy(const Request& request, int64_t lo, int64_t hi, int64_t& copiedFirst,
                              PcmFrames& pcm) {
    const AudioDocument& doc = *request.doc;
    int32_t channels = 1;
    int64_t frames = 0;
    {
        const std::lock_guard samples(doc.SampleLock);
        frames = doc.SampleData ? doc.FrameCount() : 0;
        channels = doc.Channels();
    }
    // E.g. lo −100, hi 500 in a 300-frame document gives 0 … 300. copiedFirst is then 0, and the
    // analyser treats frames outside the copy as silence.
    lo = std::clamp<int64_t>(lo, 0, frames);
    hi = std::clamp<int64_t>(hi, lo, frames);
    copiedFirst = lo;
    // Grows to the largest window asked for and stays: the worker allocates only then.
    samples_.resize(static_cast<size_t>((hi - lo) * channels));
    for (int64_t begin = lo; begin < hi; begin += kChunkFrames) {
        if (Dropped(request.number)) return false;
        const int64_t end = std::min(hi, begin + kChunkFrames);
        const std::lock_guard samples(doc.SampleLock);
        // The block may only have changed in place (an effect while playing); a shorter
        // one is never installed without Forget first, but stay inside what is there.
        const int64_t available = doc.SampleData ? std::min<int64_t>(end, doc.FrameCount()) : begin;
        int16_t* to = samples_.data() + (begin - lo) * channels;
        const int64_t values = (std::max(available, begin) - begin) * channels;
        // 16-bit data is read as little-endian byte pairs. 8-bit data is unsigned around 128,
        // scaled by 256: 0 → −32768, 128 → 0, 255 → 32512.
        if (values > 0 && doc.Is16Bit) {
            const uint8_t* from = doc.SampleData + begin * channels * 2;
            for (int64_t i = 0; i < values; ++i)
                to[i] = static_cast<int16_t>(static_cast<uint16_t>(from[2 * i] | (from[2 * i + 1] << 8)));
        } else if (values > 0) {
            const uint8_t* from = doc.SampleData + begin * channels;
            for (int64_t i = 0; i < values; ++i) to[i] = static_cast<int16_t>((int(from[i]) - 128) * 256);
        }
        std::fill(to + std::max<int64_t>(values, 0), to + (end - begin) * channels, int16_t{0});
    }
    pcm = {samples_.data(), static_cast<int32_t>(hi - lo), channels};
    return true;
}

void NoteAnalysisRunner::Run() {
    for (;;) {
        Request request;
        {
            std::unique_lock hold(mutex_);
            changed_.wait(hold, [this] { return stop_ || hasPending_; });
            if (stop_) return;
            request = pending_;
            hasPending_ = false;
            // Set under the same lock that hands over the request, so a Forget arriving after this
            // sees it and waits.
            reading_ = request.number;
        }
        const int32_t rate = request.doc->SampleRate.load();
        // Compared with the clamped rate because the analyser clamps it too; the plans are rebuilt
        // only when the rate changes.
        if (!analyser_ || analyser_->SampleRate() != std::clamp(rate, 4000, 384000))
            analyser_ = std::make_unique<NoteAnalyser>(rate);
        // Half the longest window plus one frame on each side, so a window centred on any analysed
        // frame lies inside the copy.
        const int64_t half = analyser_->LongestWindow() / 2 + 1;
        int64_t lo = 0, hi = 0;
        if (request.range) {
            lo = int64_t{request.first} - half;
            hi = int64_t{request.end} + half;
        } else {
            const auto centre = static_cast<int64_t>(std::floor(request.frame));
            lo = centre - half;
            hi = centre + half;
        }
        int64_t copiedFirst = 0;
        PcmFrames pcm;
        const bool copied = Copy(request, lo, hi, copiedFirst, pcm);
        {
            const std::lock_guard hold(mutex_);
            reading_ = 0;
        }
        changed_.notify_all();
        if (!copied) continue;

        working_.request = request.number;
        working_.range = request.range;
        if (request.range) {
            // Positions are shifted by copiedFirst because the copy's frame 0 is document frame
            // copiedFirst.
            analyser_->AnalyseRange(pcm, static_cast<int32_t>(request.first - copiedFirst),
                                    static_cast<int32_t>(request.end - copiedFirst), request.hearing,
                                    working_.analysis);
        } else {
            const auto centre = static_cast<int64_t>(std::floor(request.frame));
            analyser_->Analyse(pcm, static_cast<int32_t>(centre - copiedFirst), request.hearing, working_.analysis);
        }
        bool notify = false;
        {
            const std::lock_guard hold(mutex_);
            if (stop_) return;
            // A Forget during the unlocked analysis discards this result.
            if (request.number < droppedBelow_) continue;
            result_ = working_;
            hasResult_ = true;
            // Notify only when no earlier call still waits for its TakeResult.
            notify = !notified_;
            notified_ = true;
        }
        if (notify && notify_) notify_();
    }
}

}  // namespace sonvira::notes
