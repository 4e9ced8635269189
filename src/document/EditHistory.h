#pragma once
// Undo and redo of the editing commands. Each step keeps only what taking it back needs:
// for a command that rewrites samples in place, the stretch of bytes that really changed
// (trimmed to the first and last differing byte); for a command that installs a new block,
// the old block itself (taken over, not copied). Undo swaps the kept bytes with the
// document's, so the same step then holds what redo needs: both directions are exact,
// byte for byte, and cost no second copy.
//
// The history also tells whether the sound differs from the one last opened or saved.
//
// Threads: one at a time. The window calls Undo and Redo on its own thread while a sound
// may play: a swap within the block holds the document's SampleLock for each chunk, as the
// in-place effects do; a swap of the whole block must wait until playback has stopped
// (UndoReplacesBlock / RedoReplacesBlock tell). Do runs on whichever thread holds the
// document (a job's worker with the sound lent to it).

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AudioDocument.h"
#include "EditResult.h"
#include "SampleBlock.h"

namespace sonvira {

// Where the window's view stood (scroll position in columns, sample positions per column).
struct ViewPlace {
    int32_t scroll = 0;
    int32_t zoom = 1;
};

// What a command may change, so that the history copies no more than that beforehand.
enum class EditReach {
    Selection,   // samples in place within the selection frame range (frame hi too when it
                 // lies below the frame count), and the rate
    WholeSound,  // samples in place anywhere in the block, and the rate
    NewBlock,    // installs a new block, possibly with a new format
};

// What Do did.
struct DoneEdit {
    EditResult result = EditResult::Unchanged;
    // The sound changed but the step could not be kept (larger than the memory cap, or no
    // memory for its copy): the history is now empty, since older steps no longer fit the sound.
    bool notUndoable = false;
};

// What Undo or Redo put back, for the window to show.
struct RestoredEdit {
    EditResult result = EditResult::Unchanged;  // SamplesChanged, BlockReplaced or RateChanged
    ViewPlace view;
};

class EditHistory {
public:
    static constexpr int64_t kDefaultLimitBytes = int64_t{512} << 20;

    // The memory all steps together may hold: by default the larger of 512 MB and one copy
    // of the sound (so that any single step fits); an override replaces this rule.
    void OverrideLimit(std::optional<int64_t> bytes) { limitOverride_ = bytes; }
    int64_t CapFor(const AudioDocument& doc) const;

    // Runs `command` on `doc` and keeps the step under `name` (the command's German caption).
    // `view` is where the view stood before. Older steps are dropped, oldest first, to make
    // room; redo steps are dropped once the sound changes. A command that changes nothing
    // leaves the history as it was.
    DoneEdit Do(AudioDocument& doc, std::string name, EditReach reach,
                const std::function<EditResult(AudioDocument&)>& command, ViewPlace view);
    // Where the view stood once the last step's result was shown (redo goes back there).
    void SetViewAfterLastStep(ViewPlace view);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The name of the step Undo or Redo would take; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    // Whether that step swaps the whole block (playback must have stopped first).
    bool UndoReplacesBlock() const;
    bool RedoReplacesBlock() const;

    // Put back the sound, format, rate and selection before (Undo) or after (Redo) the
    // step, and return the view that went with it. Nothing happens without a step.
    RestoredEdit Undo(AudioDocument& doc);
    RestoredEdit Redo(AudioDocument& doc);

    // A new sound (opened, recorded, read from a CD): no steps, and nothing unsaved.
    void StartNewSound();
    // The sound as it is now has been saved.
    void MarkSaved() { savedState_ = currentState_; }
    // The sound is in no file (a recording): unsaved until saved, whatever is undone.
    void MarkUnsaved() { savedState_ = kNoState; }
    // Whether the sound differs from the one opened or last saved (undoing back to it
    // counts as unchanged).
    bool Modified() const { return currentState_ != savedState_; }

    // Bytes the kept steps hold (samples; the little bookkeeping besides is not counted).
    int64_t MemoryBytes() const { return memory_; }
    size_t UndoSteps() const { return undo_.size(); }

private:
    struct Shape {
        int32_t rate = 0;
        bool stereo = false;
        bool is16Bit = false;
        int32_t selAnchor = 0;
        int32_t selEnd = 0;
        ViewPlace view;
    };
    struct Step {
        std::string name;
        Shape before;
        Shape after;
        bool replacesBlock = false;
        // In place: the bytes at `offset` of the side not in the document. Whole block: the
        // block of the side not in the document.
        int64_t offset = 0;
        SampleBlock bytes;
        int64_t size = 0;
        uint64_t stateBefore = 0;
        uint64_t stateAfter = 0;
    };

    void Push(Step step);
    void MakeRoom(int64_t needed, int64_t cap);
    void DropAll();
    void Lost();
    static void Swap(AudioDocument& doc, Step& step, const Shape& to);
    RestoredEdit Apply(AudioDocument& doc, Step& step, bool back);

    std::deque<Step> undo_;
    std::vector<Step> redo_;
    int64_t memory_ = 0;
    std::optional<int64_t> limitOverride_;
    static constexpr uint64_t kNoState = 0;  // states count from 1
    uint64_t nextState_ = 1;
    uint64_t currentState_ = kNoState;
    uint64_t savedState_ = kNoState;
};

}  // namespace sonvira
