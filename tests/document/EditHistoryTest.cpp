#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "Crossfade.h"
#include "DocumentBuilder.h"
#include "Echo.h"
#include "EditHistory.h"
#include "Fades.h"
#include "FormatConversion.h"
#include "RateSteps.h"
#include "Reverse.h"
#include "SelectionEditing.h"
#include "Volume.h"

namespace sonvira {
namespace {

// Everything undo must put back, compared as a whole.
struct Snapshot {
    std::vector<uint8_t> bytes;
    int32_t rate;
    bool stereo;
    bool is16Bit;
    int32_t selAnchor;
    int32_t selEnd;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const AudioDocument& doc) {
    return {test::Bytes(doc), doc.SampleRate.load(), doc.IsStereo, doc.Is16Bit, doc.SelAnchor, doc.SelEnd};
}

// Random bytes with a few trailing bytes past the last whole frame when `ragged`.
void LoadNoise(AudioDocument& doc, int32_t frames, bool stereo, bool is16Bit, bool ragged = false) {
    std::mt19937 rng(7);
    const int32_t size = frames * (stereo ? 2 : 1) * (is16Bit ? 2 : 1) + (ragged ? 3 : 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    test::LoadBytes(doc, bytes, stereo, is16Bit, 8000);
}

// Bytes from the first to the last that differ between two equally long blocks.
int64_t ChangedStretch(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t first = 0;
    while (first < a.size() && a[first] == b[first]) ++first;
    size_t last = a.size();
    while (last > first && a[last - 1] == b[last - 1]) --last;
    return static_cast<int64_t>(last - first);
}

struct EditCase {
    const char* name;
    EditReach reach;
    std::function<EditResult(AudioDocument&)> command;
    bool stereo = true;
    bool is16Bit = true;
    int32_t selAnchor = 1000;  // sample positions
    int32_t selEnd = 5001;
    // Brings the sound into a state the command changes (not a step of the history).
    std::function<void(AudioDocument&)> prepare = nullptr;
};

const ViewPlace kViewBefore{3, 40};
const ViewPlace kViewAfter{0, 90};

// Each editing command on a sound with a selection (and some with none): undo gives back
// the sound before, byte for byte with its format, rate and selection and the view; redo
// gives the edit's result again; and a step keeps no more than the changed bytes (or the
// old block).
TEST(EditHistory, EveryCommandUndoesAndRedoesExactly) {
    const EditCase cases[] = {
        {"crop", EditReach::NewBlock, &CropToSelection},
        {"cut", EditReach::NewBlock, &CutSelection},
        {"cut 8-bit ragged", EditReach::NewBlock, &CutSelection, false, false, 300, 900},
        {"format down", EditReach::NewBlock, [](AudioDocument& d) { return ChangeSampleFormat(d, {11025, false, false}); }},
        {"format up", EditReach::NewBlock, [](AudioDocument& d) { return ChangeSampleFormat(d, {44100, true, true}); },
         false, false},
        {"crossfade", EditReach::NewBlock, [](AudioDocument& d) { return CrossfadeEndOntoStart(d, 400); }},
        {"crossfade 8-bit mono", EditReach::NewBlock, [](AudioDocument& d) { return CrossfadeEndOntoStart(d, 400); },
         false, false},
        {"echo", EditReach::Selection, [](AudioDocument& d) { return Echo(d, 300); }},
        {"fade in", EditReach::Selection, [](AudioDocument& d) { return FadeIn(d, 700); }},
        {"fade out", EditReach::Selection, [](AudioDocument& d) { return FadeOut(d, 700); }},
        {"fade out whole", EditReach::Selection, [](AudioDocument& d) { return FadeOut(d, 700); }, true, true, 0, 0},
        {"normalise", EditReach::Selection, &Normalise, true, false, 1000, 5001,
         [](AudioDocument& d) { Quieter(d); }},
        {"louder", EditReach::Selection, &Louder},
        {"quieter", EditReach::Selection, &Quieter},
        {"quieter 8-bit mono ragged", EditReach::Selection, &Quieter, false, false, 10, 2999},
        {"reverse", EditReach::Selection, &Reverse},
        {"reverse whole", EditReach::Selection, &Reverse, true, true, 0, 0},
        {"faster", EditReach::Selection, &Faster},
        {"slower", EditReach::Selection, &Slower},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDocument doc;
        LoadNoise(doc, 4000, c.stereo, c.is16Bit, std::string(c.name).find("ragged") != std::string::npos);
        doc.SelAnchor = c.selAnchor;
        doc.SelEnd = c.selEnd;
        if (c.prepare) c.prepare(doc);
        EditHistory history;
        history.StartNewSound();
        const Snapshot before = Take(doc);

        const DoneEdit done = history.Do(doc, c.name, c.reach, c.command, kViewBefore);
        history.SetViewAfterLastStep(kViewAfter);
        const Snapshot after = Take(doc);
        ASSERT_FALSE(done.notUndoable);
        ASSERT_NE(after, before) << "the command should change the sound";
        ASSERT_TRUE(history.CanUndo());
        EXPECT_EQ(history.UndoName(), c.name);
        EXPECT_TRUE(history.Modified());
        EXPECT_EQ(history.UndoReplacesBlock(), c.reach == EditReach::NewBlock);
        if (c.reach == EditReach::NewBlock)
            EXPECT_EQ(history.MemoryBytes(), static_cast<int64_t>(before.bytes.size()));
        else
            EXPECT_EQ(history.MemoryBytes(), ChangedStretch(before.bytes, after.bytes));

        for (int round = 0; round < 2; ++round) {
            const RestoredEdit undone = history.Undo(doc);
            EXPECT_TRUE(Take(doc) == before) << "undo, round " << round;
            EXPECT_EQ(undone.view.scroll, kViewBefore.scroll);
            EXPECT_EQ(undone.view.zoom, kViewBefore.zoom);
            EXPECT_FALSE(history.Modified());
            EXPECT_FALSE(history.CanUndo());
            EXPECT_EQ(history.RedoName(), c.name);

            const RestoredEdit redone = history.Redo(doc);
            EXPECT_TRUE(Take(doc) == after) << "redo, round " << round;
            EXPECT_EQ(redone.view.zoom, kViewAfter.zoom);
            EXPECT_TRUE(history.Modified());
            EXPECT_FALSE(history.CanRedo());
        }
    }
}

// Several steps taken back in turn lead through every earlier sound to the first.
TEST(EditHistory, StepsUndoInTurn) {
    AudioDocument doc;
    LoadNoise(doc, 3000, true, true);
    doc.SelAnchor = 200;
    doc.SelEnd = 4000;
    EditHistory history;
    history.StartNewSound();
    std::vector<Snapshot> states{Take(doc)};
    history.Do(doc, "Lauter 10%", EditReach::Selection, &Louder, {});
    states.push_back(Take(doc));
    history.Do(doc, "Die Auswahl wegschneiden", EditReach::NewBlock, &CutSelection, {});
    states.push_back(Take(doc));
    history.Do(doc, "Rückwärts", EditReach::Selection, &Reverse, {});
    states.push_back(Take(doc));
    EXPECT_EQ(history.UndoName(), "Rückwärts");
    for (size_t k = states.size() - 1; k > 0; --k) {
        history.Undo(doc);
        EXPECT_TRUE(Take(doc) == states[k - 1]) << "after undoing step " << k;
    }
    for (size_t k = 1; k < states.size(); ++k) {
        history.Redo(doc);
        EXPECT_TRUE(Take(doc) == states[k]) << "after redoing step " << k;
    }
}

TEST(EditHistory, ANewEditDropsTheRedoSteps) {
    AudioDocument doc;
    LoadNoise(doc, 2000, false, true);
    EditHistory history;
    history.StartNewSound();
    history.Do(doc, "Lauter 10%", EditReach::Selection, &Louder, {});
    history.Undo(doc);
    ASSERT_TRUE(history.CanRedo());
    history.Do(doc, "Leiser 10%", EditReach::Selection, &Quieter, {});
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoSteps(), 1u);
    EXPECT_EQ(history.MemoryBytes(), 4000);
}

// A command that changes nothing (a fade on a sound too short for it, a failure) keeps no step.
TEST(EditHistory, NoStepForACommandThatChangesNothing) {
    AudioDocument doc;
    LoadNoise(doc, 100, false, true);
    EditHistory history;
    history.StartNewSound();
    EXPECT_EQ(history.Do(doc, "Weich einblenden", EditReach::Selection, [](AudioDocument& d) { return FadeIn(d, 0); }, {})
                  .result,
              EditResult::InvalidFloatingPoint);
    EXPECT_EQ(history.Do(doc, "Zur Auswahl zurechtschneiden", EditReach::NewBlock, &CropToSelection, {}).result,
              EditResult::Unchanged);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Modified());
    EXPECT_EQ(history.MemoryBytes(), 0);
}

// Under a cap of three stretches, ten steps keep the newest three, and the memory never
// passes the cap.
TEST(EditHistory, CapDropsTheOldestSteps) {
    AudioDocument doc;
    LoadNoise(doc, 5000, true, true);
    doc.SelAnchor = 0;
    doc.SelEnd = 2 * 2999;  // frames 0 … 2999: 12000 bytes
    EditHistory history;
    history.StartNewSound();
    history.OverrideLimit(3 * 12000 + 100);
    std::vector<Snapshot> states{Take(doc)};
    for (int step = 0; step < 10; ++step) {
        // Alternating, so that every step changes every sample of the stretch.
        history.Do(doc, "step", EditReach::Selection, step % 2 ? &Quieter : &Reverse, {});
        states.push_back(Take(doc));
        EXPECT_LE(history.MemoryBytes(), 3 * 12000 + 100) << "step " << step;
    }
    EXPECT_EQ(history.UndoSteps(), 3u);
    for (int k = 0; k < 3; ++k) history.Undo(doc);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(Take(doc) == states[7]) << "the three newest steps were kept";
}

// A step larger than the cap is done, reported as one that cannot be undone, and clears
// the history (the older steps no longer fit the sound).
TEST(EditHistory, AStepLargerThanTheCapIsDoneButCannotBeUndone) {
    AudioDocument doc;
    LoadNoise(doc, 5000, false, true);
    EditHistory history;
    history.StartNewSound();
    history.OverrideLimit(2000);
    doc.SelAnchor = 0;
    doc.SelEnd = 99;
    ASSERT_FALSE(history.Do(doc, "Lauter 10%", EditReach::Selection, &Louder, {}).notUndoable);
    doc.SelEnd = 0;
    const Snapshot before = Take(doc);
    const DoneEdit done = history.Do(doc, "Rückwärts", EditReach::Selection, &Reverse, {});
    EXPECT_EQ(done.result, EditResult::SamplesChanged);
    EXPECT_TRUE(done.notUndoable);
    EXPECT_FALSE(Take(doc) == before) << "the step was done";
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.MemoryBytes(), 0);
    EXPECT_TRUE(history.Modified());

    const DoneEdit replaced = history.Do(doc, "Die Auswahl wegschneiden", EditReach::NewBlock,
                                         [](AudioDocument& d) {
                                             d.SelEnd = 10;
                                             return CutSelection(d);
                                         },
                                         {});
    EXPECT_TRUE(replaced.notUndoable) << "the old block is larger than the cap";
    EXPECT_EQ(doc.DataSize, 10000 - 2 * 10);
}

// Saving marks the sound unchanged; undoing past the save or redoing to it tells.
TEST(EditHistory, ModifiedFollowsTheSavedSound) {
    AudioDocument doc;
    LoadNoise(doc, 500, false, true);
    EditHistory history;
    history.StartNewSound();
    EXPECT_FALSE(history.Modified());
    history.Do(doc, "Lauter 10%", EditReach::Selection, &Louder, {});
    EXPECT_TRUE(history.Modified());
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
    history.Undo(doc);
    EXPECT_TRUE(history.Modified());
    history.Redo(doc);
    EXPECT_FALSE(history.Modified());
    history.Do(doc, "Leiser 10%", EditReach::Selection, &Quieter, {});
    EXPECT_TRUE(history.Modified());
    history.StartNewSound();
    EXPECT_FALSE(history.Modified());
    EXPECT_FALSE(history.CanUndo());
    // A sound in no file (a recording) stays unsaved through an edit and its undo.
    history.MarkUnsaved();
    EXPECT_TRUE(history.Modified());
    history.Do(doc, "Lauter 10%", EditReach::Selection, &Louder, {});
    history.Undo(doc);
    EXPECT_TRUE(history.Modified());
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
}

TEST(EditHistory, TheDefaultCapIsHalfAGigabyteOrOneCopyOfTheSound) {
    AudioDocument doc;
    LoadNoise(doc, 100, false, true);
    EditHistory history;
    EXPECT_EQ(history.CapFor(doc), int64_t{512} << 20);
    doc.DataSize = 600 << 20;  // only the size is asked
    EXPECT_EQ(history.CapFor(doc), int64_t{600} << 20);
    doc.DataSize = 200;
    history.OverrideLimit(1000);
    EXPECT_EQ(history.CapFor(doc), 1000);
}

}  // namespace
}  // namespace sonvira
