/*
 * Records undo steps around editing commands and puts them back. Do snapshots the rate, format and
 * selection, and either copies the bytes the command may rewrite or lends the command a slot to
 * hand over the block it replaces. After the command it trims the copy to the bytes that really
 * differ and pushes the step. Undo and Redo move a step between the two stacks, and Apply swaps
 * its bytes with the document's so the step then holds the opposite side. memory_ counts the bytes
 * all steps hold, and each push draws a fresh number from nextState_ so Modified can compare
 * states.
 */
#include "EditHistory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace sonvira {

namespace {

// Bytes swapped per hold of the sample lock: well under a millisecond of copying, so a
// sound that plays meanwhile never waits long for its next block.
constexpr int64_t kSwapChunkBytes = int64_t{256} << 10;

// Any other result records nothing and leaves both stacks as they were.
bool SoundChanged(EditResult result) {
    return result == EditResult::SamplesChanged || result == EditResult::BlockReplaced ||
           result == EditResult::RateChanged;
}

// The bytes [offset, offset + size) a command of this reach may rewrite in place.
void InPlaceStretch(const AudioDocument& doc, EditReach reach, int64_t& offset, int64_t& size) {
    if (reach == EditReach::WholeSound) {
        offset = 0;
        size = doc.DataSize;
        return;
    }
    const FrameRange range = doc.SelectionFrameRange();
    // The selection's hi frame is inclusive but capped at the frame count. Example: lo 10, hi 19,
    // BytesPerFrame 4 gives end 20, offset 40 and size 40.
    const int64_t end = std::min<int64_t>(int64_t{range.hi} + 1, doc.FrameCount());
    offset = int64_t{range.lo} * doc.BytesPerFrame();
    // Clamped at 0 so a selection lying past the end copies nothing.
    size = std::max<int64_t>(0, end - range.lo) * doc.BytesPerFrame();
}

// Shrinks `copy` (the bytes before the command) to the part that differs from `now`,
// moving `offset` to its start; size 0 when nothing differs.
void TrimToChange(SampleBlock& copy, int64_t& offset, int64_t& size, const uint8_t* now) {
    const uint8_t* before = copy.get();
    int64_t first = 0;
    while (first < size && before[first] == now[first]) ++first;
    int64_t last = size;
    while (last > first && before[last - 1] == now[last - 1]) --last;
    const int64_t kept = last - first;
    if (kept == 0) {
        copy.reset();
    } else if (kept < size) {
        std::memmove(copy.get(), copy.get() + first, static_cast<size_t>(kept));
        // Giving back the unchanged rest; should the shrink fail, the larger block still holds it.
        if (auto* smaller = static_cast<uint8_t*>(std::realloc(copy.get(), static_cast<size_t>(kept)))) {
            (void)copy.release();
            copy.reset(smaller);
        }
    }
    offset += first;
    size = kept;
}

}  // namespace

int64_t EditHistory::CapFor(const AudioDocument& doc) const {
    if (limitOverride_) return *limitOverride_;
    return std::max<int64_t>(kDefaultLimitBytes, doc.DataSize);
}

DoneEdit EditHistory::Do(AudioDocument& doc, std::string name, EditReach reach,
                         const std::function<EditResult(AudioDocument&)>& command, ViewPlace view) {
    Step step;
    step.name = std::move(name);
    step.before = {doc.SampleRate.load(), doc.IsStereo, doc.Is16Bit, doc.SelAnchor, doc.SelEnd, view};
    if (reach == EditReach::NewBlock)
        step.size = doc.DataSize;
    else
        InPlaceStretch(doc, reach, step.offset, step.size);

    const int64_t cap = CapFor(doc);
    // A step larger than the cap is never kept, yet the command still runs.
    bool keep = step.size <= cap;
    SampleBlock released;
    if (keep) {
        // Drops steps before copying, so the copy is made within the cap.
        MakeRoom(step.size, cap);
        if (reach == EditReach::NewBlock) {
            // `released` can receive the replaced block through this slot; if it stays empty, the
            // step is not kept.
            doc.ReleasedBlockSlot = &released;
        } else if (step.size > 0) {
            step.bytes.reset(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(step.size))));
            // If the copy cannot be allocated, the edit still runs but cannot be undone.
            keep = step.bytes != nullptr;
            if (keep) std::memcpy(step.bytes.get(), doc.SampleData + step.offset, static_cast<size_t>(step.size));
        }
    }
    // Clears the slot on every exit, including the early return below, so the document never
    // points at the local `released` after Do returns.
    struct ClearSlot {
        AudioDocument& doc;
        ~ClearSlot() { doc.ReleasedBlockSlot = nullptr; }
    } clearSlot{doc};

    DoneEdit done;
    done.result = command(doc);
    if (!SoundChanged(done.result)) return done;

    step.after = {doc.SampleRate.load(), doc.IsStereo, doc.Is16Bit, doc.SelAnchor, doc.SelEnd, view};
    if (reach == EditReach::NewBlock) {
        step.replacesBlock = true;
        step.bytes = std::move(released);
        keep = keep && step.bytes != nullptr;  // a command of this reach that installed no block is not kept
    } else if (keep && step.size > 0) {
        TrimToChange(step.bytes, step.offset, step.size, doc.SampleData + step.offset);
    }
    if (!keep) {
        // Older steps cannot be replayed over a sound changed without a record. A fresh state
        // number makes Modified true.
        Lost();
        done.notUndoable = true;
        return done;
    }
    // Stereo and bit depth are left out here; they only change with a replaced block, which is
    // always pushed.
    const bool sameShape = step.before.rate == step.after.rate && step.before.selAnchor == step.after.selAnchor &&
                           step.before.selEnd == step.after.selEnd;
    if (!step.replacesBlock && step.size == 0 && sameShape) return done;  // nothing really changed
    Push(std::move(step));
    return done;
}

void EditHistory::SetViewAfterLastStep(ViewPlace view) {
    // Only while the last step is the newest. After an undo, its after-side is not what is shown.
    if (!undo_.empty() && redo_.empty()) undo_.back().after.view = view;
}

std::string EditHistory::UndoName() const { return undo_.empty() ? std::string() : undo_.back().name; }
std::string EditHistory::RedoName() const { return redo_.empty() ? std::string() : redo_.back().name; }
bool EditHistory::UndoReplacesBlock() const { return !undo_.empty() && undo_.back().replacesBlock; }
bool EditHistory::RedoReplacesBlock() const { return !redo_.empty() && redo_.back().replacesBlock; }

// Puts the document on one side of `step` (before the edit when `back`), the step then
// holding the other side.
RestoredEdit EditHistory::Apply(AudioDocument& doc, Step& step, bool back) {
    // A block swap changes step.size to the old DataSize, so the count is taken off before and
    // added back after.
    memory_ -= step.size;
    Swap(doc, step, back ? step.before : step.after);
    memory_ += step.size;
    currentState_ = back ? step.stateBefore : step.stateAfter;
    // A step with no bytes whose rate differs was a rate change only.
    const EditResult result = step.replacesBlock ? EditResult::BlockReplaced
                              : step.size > 0 || step.before.rate == step.after.rate ? EditResult::SamplesChanged
                                                                                   : EditResult::RateChanged;
    return {result, back ? step.before.view : step.after.view};
}

RestoredEdit EditHistory::Undo(AudioDocument& doc) {
    if (undo_.empty()) return {};
    Step step = std::move(undo_.back());
    undo_.pop_back();
    const RestoredEdit restored = Apply(doc, step, true);
    redo_.push_back(std::move(step));
    return restored;
}

RestoredEdit EditHistory::Redo(AudioDocument& doc) {
    if (redo_.empty()) return {};
    Step step = std::move(redo_.back());
    redo_.pop_back();
    const RestoredEdit restored = Apply(doc, step, false);
    undo_.push_back(std::move(step));
    return restored;
}

void EditHistory::StartNewSound() {
    DropAll();
    currentState_ = savedState_ = nextState_++;
}

void EditHistory::Push(Step step) {
    for (const Step& dropped : redo_) memory_ -= dropped.size;
    redo_.clear();
    step.stateBefore = currentState_;
    // Example: after StartNewSound, current = saved = 1 and next = 2. A push gives before 1 and
    // after 2. Undo sets current back to 1, so Modified is false again.
    step.stateAfter = currentState_ = nextState_++;
    memory_ += step.size;
    undo_.push_back(std::move(step));
}

void EditHistory::MakeRoom(int64_t needed, int64_t cap) {
    // Stops when nothing is left to drop. Do has already checked that the new step alone fits the
    // cap.
    while (memory_ + needed > cap) {
        if (!redo_.empty()) {
            // redo_'s front was undone first, so it lies farthest from the current sound.
            memory_ -= redo_.front().size;  // the step farthest ahead goes first
            redo_.erase(redo_.begin());
        } else if (!undo_.empty()) {
            memory_ -= undo_.front().size;  // then the oldest
            undo_.pop_front();
        } else {
            break;
        }
    }
}

void EditHistory::DropAll() {
    undo_.clear();
    redo_.clear();
    memory_ = 0;
}

void EditHistory::Lost() {
    DropAll();
    currentState_ = nextState_++;
}

void EditHistory::Swap(AudioDocument& doc, Step& step, const Shape& to) {
    if (step.replacesBlock) {
        // The step takes over the document's block and the document takes the kept one, under a
        // single hold of the lock.
        const std::lock_guard<std::mutex> hold(doc.SampleLock);
        uint8_t* kept = step.bytes.release();
        const int64_t keptSize = step.size;
        step.bytes.reset(doc.SampleData);
        step.size = doc.DataSize;
        doc.SampleData = kept;
        doc.DataSize = static_cast<int32_t>(keptSize);
        doc.IsStereo = to.stereo;
        doc.Is16Bit = to.is16Bit;
    } else {
        uint8_t* kept = step.bytes.get();
        uint8_t* in = doc.SampleData + step.offset;
        // Example: a 1 MB stretch is swapped in four holds of 256 KB each, releasing the lock
        // between chunks.
        for (int64_t done = 0; done < step.size; done += kSwapChunkBytes) {
            const int64_t n = std::min(kSwapChunkBytes, step.size - done);
            const std::lock_guard<std::mutex> hold(doc.SampleLock);
            std::swap_ranges(kept + done, kept + done + n, in + done);
        }
    }
    doc.SampleRate = to.rate;
    doc.SelAnchor = to.selAnchor;
    doc.SelEnd = to.selEnd;
}

}  // namespace sonvira
