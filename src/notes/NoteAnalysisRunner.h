#pragma once
// The note display's worker: one thread owning a NoteAnalyser, fed from the window.
// The window posts requests (a position or a selection of the document, how it is heard);
// only the latest waiting request counts, so a window asking 20 times a second never
// builds a queue. The worker copies the frames it needs from the document under the
// document's SampleLock, a short chunk at a time (as the renderer reads its blocks), and
// analyses the copy without any lock. The newest result waits in a slot for the window.
//
// Threads: every public member is for one thread, the window's; `notify` runs on the
// worker. The document must stay alive and keep its block while a request may read it:
// before a block is replaced, freed or lent away, call Forget.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioDocument.h"
#include "NoteAnalyser.h"

namespace sonvira::notes {

struct NoteResult {
    uint64_t request = 0;   // the number RequestAt / RequestRange returned
    bool range = false;     // the average over a selection
    NoteAnalysis analysis;
};

class NoteAnalysisRunner {
public:
    // `notify` is called on the worker when a result is ready and the window has taken
    // every earlier one (at most one call waits at a time); it must only hand a call to
    // TakeResult over to the window thread.
    explicit NoteAnalysisRunner(std::function<void()> notify);
    // Stop().
    ~NoteAnalysisRunner();
    NoteAnalysisRunner(const NoteAnalysisRunner&) = delete;
    NoteAnalysisRunner& operator=(const NoteAnalysisRunner&) = delete;

    // The sound around `frame` of `doc`, as heard. Replaces a request still waiting.
    // Returns the request's number (rising).
    uint64_t RequestAt(const AudioDocument& doc, double frame, const HearingSettings& hearing);
    // The average over frames first … end − 1 (see NoteAnalyser::AnalyseRange).
    uint64_t RequestRange(const AudioDocument& doc, int32_t first, int32_t end, const HearingSettings& hearing);
    // Drops a waiting request and a copy under way; returns once the worker no longer
    // reads any document (at most one chunk's copy later). A result of a dropped request
    // is never delivered.
    void Forget();
    // The newest result not taken yet: true and `out` filled, or false.
    bool TakeResult(NoteResult& out);
    // Ends the worker (a running analysis finishes first) and joins it. Idempotent.
    void Stop();

    // Frames copied under the lock at a time.
    static constexpr int32_t kChunkFrames = 16384;

private:
    struct Request {
        const AudioDocument* doc = nullptr;
        bool range = false;
        double frame = 0;
        int32_t first = 0;
        int32_t end = 0;
        HearingSettings hearing;
        uint64_t number = 0;
    };

    uint64_t Post(const Request& request);
    void Run();
    // Copies frames lo … hi − 1 of the document (clipped to it) as 16-bit samples into
    // samples_; false when the request was dropped meanwhile. Sets the copy's first frame
    // and `pcm` over the copy.
    bool Copy(const Request& request, int64_t lo, int64_t hi, int64_t& copiedFirst, PcmFrames& pcm);
    bool Dropped(uint64_t number);

    std::function<void()> notify_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_:
    Request pending_;
    bool hasPending_ = false;
    bool stop_ = false;
    uint64_t nextNumber_ = 1;
    uint64_t droppedBelow_ = 0;   // requests numbered below this are dropped
    uint64_t reading_ = 0;        // the request whose frames the worker copies, 0 = none
    NoteResult result_;
    bool hasResult_ = false;
    bool notified_ = false;       // a notify call awaits its TakeResult
    // The worker's own:
    std::unique_ptr<NoteAnalyser> analyser_;
    std::vector<int16_t> samples_;
    NoteResult working_;
    std::thread worker_;
};

}  // namespace sonvira::notes
