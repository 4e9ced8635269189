// The play command's logic without a window: range, stop rule, pause with rewind, hot
// keys and the coupled factor fields, against fake controls and a recording output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "FakePlaybackControls.h"
#include "PlaybackController.h"
#include "PositionHistory.h"

namespace sonvira {
namespace {

// Counts Start and Stop calls, so tests see how often the controller drives the output without any
// sound playing.
struct RecordingOutput final : SoundOutput {
    int starts = 0, stops = 0;
    void Start(PlaybackState&, const AudioDocument&) override { ++starts; }
    void Stop() override { ++stops; }
};

struct ControllerFixture : ::testing::Test {
    AudioDocument doc;
    test::FakePlaybackControls controls;
    PlaybackController controller{doc, controls};
    // Owned by the controller once the constructor hands it over; the fixture keeps the raw
    // pointer only to read the counters.
    RecordingOutput* output = new RecordingOutput;

    ControllerFixture() {
        controller.SetOutput(std::unique_ptr<SoundOutput>(output));
        // Field edits reach the controller as a window's would: Set on a fake field runs its
        // changed callback.
        controls.speed.changed = [this] { controller.SpeedFieldChanged(); };
        controls.pitch.changed = [this] { controller.PitchFieldChanged(); };
    }
    void Load(int32_t frames, bool stereo, int32_t rate = 44100) {
        // Zero-filled 16-bit samples, two bytes per channel.
        const int32_t bytes = frames * (stereo ? 4 : 2);
        doc.InstallBlock(static_cast<uint8_t*>(std::calloc(size_t(bytes), 1)), bytes, rate, stereo,
                         true);
    }
    PlaybackState& state() { return controller.State(); }
};

TEST_F(ControllerFixture, PlayRangeComesFromTheSelection) {
    // Selection bounds are sample positions, halved into frames for stereo (1001 gives 500, 3001
    // gives 1500); equal bounds mean the whole sound, and a mono end past the 10000 frames is
    // kept.
    const struct {
        int32_t anchor, end;
        bool stereo;
        int32_t start, stop;
    } cases[] = {
        {1001, 3001, true, 500, 1500},
        {3001, 1001, true, 500, 1500},    // bounds in reverse order
        {7, 7, false, 0, 10000},          // nothing selected: the whole sound
        {100, 20000, false, 100, 20000},  // not limited here; the renderer limits it
    };
    for (const auto& c : cases) {
        Load(10000, c.stereo);
        doc.SelAnchor = c.anchor;
        doc.SelEnd = c.end;
        // Paused beforehand, to show that BeginPlay clears it.
        state().Paused = true;
        ASSERT_TRUE(controller.BeginPlay());
        EXPECT_EQ(state().RangeStart, c.start) << c.anchor << "," << c.end;
        EXPECT_EQ(state().RangeEnd, c.stop) << c.anchor << "," << c.end;
        EXPECT_EQ(state().PlayPosition, c.start);
        EXPECT_EQ(state().FrameCount, 10000);
        EXPECT_FALSE(state().Paused);
        // Back to idle, since BeginPlay while playing returns false.
        controller.EndPlay();
    }
}

TEST_F(ControllerFixture, PlayStartsOnceAndEndsWithTheOutputStoppedAndTheTransportIdle) {
    Load(1000, false);
    // A stop requested while idle; the new play must not inherit it.
    controller.RequestStop();
    ASSERT_TRUE(controller.BeginPlay());
    EXPECT_FALSE(controller.StopRequested()) << "a new play clears an old stop";
    EXPECT_TRUE(controls.playingShown);
    EXPECT_FALSE(controller.BeginPlay()) << "a second play while playing does nothing";
    EXPECT_EQ(output->starts, 1);
    controller.EndPlay();
    EXPECT_EQ(output->stops, 1);
    EXPECT_FALSE(controls.playingShown);
    EXPECT_FALSE(controller.Playing());

    controller.SetOutput(nullptr);
    EXPECT_FALSE(controller.BeginPlay()) << "no sound output: nothing starts";
    EXPECT_FALSE(controls.playingShown);
}

TEST_F(ControllerFixture, PlayLoopEndsOnStopOrAtEitherEnd) {
    Load(1000, false);
    doc.SelAnchor = 100;
    doc.SelEnd = 500;
    ASSERT_TRUE(controller.BeginPlay());
    EXPECT_TRUE(controller.PlayGoesOn());
    const struct {
        bool loop;
        double position;
        int32_t rangeStart, frameCount;
        bool goesOn;
    } cases[] = {
        {false, 499.9, 100, 1000, true}, {false, 500, 100, 1000, false},  // the range end
        {false, 300, 100, 300, false},   {false, 299, 100, 300, true},    // a sound shortened meanwhile
        {false, 0, 100, 1000, true},                                      // rewound before the range start
        // Looping: an end moved before the position is the renderer's to wrap, not an end.
        {true, 700, 100, 1000, true},
        {true, 500, 600, 1000, false},  // an empty range
        {true, 300, 100, 0, false},     // the sound is gone
    };
    // RangeEnd stays at 500 from the selection throughout. Without looping, play ends at the range
    // end or at a frame count at or below the position, and goes on before the range start; with
    // looping only an empty range (start 600 past end 500) or a sound of 0 frames ends it.
    for (const auto& c : cases) {
        controller.SetLoop(c.loop);
        state().PlayPosition = c.position;
        state().RangeStart = c.rangeStart;
        state().FrameCount = c.frameCount;
        EXPECT_EQ(controller.PlayGoesOn(), c.goesOn)
            << (c.loop ? "looping at " : "at ") << c.position << " of " << c.frameCount;
    }
    state().PlayPosition = 200;
    state().FrameCount = 1000;
    // A requested stop ends play even where the rules above let it go on.
    controller.RequestStop();
    EXPECT_FALSE(controller.PlayGoesOn());
    controller.EndPlay();
}

// Forward and Back move by seconds × rate frames within 0 … frame count: 20000 + 22050 = 42050,
// 50000 − 11025 = 38975. ToStart and ToEnd go to the range's ends, ToEnd held at the frame count.
// StartFrame keeps a cue inside the range and otherwise starts at its beginning.
TEST(SeekTarget, StepsInTheSoundsOwnTimeAndJumpsToTheRangesEnds) {
    const PlayRange range{10'000, 30'000};
    const struct {
        double from;
        SeekKind kind;
        double seconds;
        double to;
    } cases[] = {
        {20'000, SeekKind::Forward, 1, 42'050},  // 22050 frames per second
        {20'000, SeekKind::Back, 1, 0},          // not below 0
        {50'000, SeekKind::Back, 0.5, 38'975},
        {90'000, SeekKind::Forward, 5, 100'000},  // not beyond the end
        {1.5, SeekKind::ToStart, 1, 10'000},
        {1.5, SeekKind::ToEnd, 1, 30'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeekTarget(c.from, c.kind, c.seconds, 22'050, range, 100'000), c.to)
            << c.from << " kind " << int(c.kind);
    EXPECT_EQ(SeekTarget(5, SeekKind::ToEnd, 1, 22'050, {0, 200'000}, 100'000), 100'000)
        << "a range beyond a shortened sound";
    EXPECT_EQ(SeekTarget(5, SeekKind::Forward, 1, 22'050, {0, 0}, 0), 0) << "no sound";

    EXPECT_EQ(StartFrame(15'000, range), 15'000) << "a cue inside the range";
    EXPECT_EQ(StartFrame(30'000, range), 10'000) << "at the range end: from its start";
    EXPECT_EQ(StartFrame(9'999, range), 10'000);
}

TEST_F(ControllerFixture, AClickOrSeekWhileStoppedIsWherePlayStarts) {
    Load(10 * 44100, true);
    controller.SetPlayPosition(3 * 44100);
    EXPECT_EQ(controller.StartPosition(), 3 * 44100);
    controller.Seek(SeekKind::Forward, 1);
    EXPECT_EQ(controller.StartPosition(), 4 * 44100);
    ASSERT_TRUE(controller.BeginPlay());
    EXPECT_EQ(state().PlayPosition, 4 * 44100) << "nothing selected: starts at the cue";
    controller.EndPlay();

    doc.SelAnchor = 2 * 5 * 44100;  // sample positions of a stereo sound: 5 s … 6 s
    doc.SelEnd = 2 * 6 * 44100;
    EXPECT_EQ(controller.StartPosition(), 5 * 44100) << "a cue outside the selection: its start";
    controller.Seek(SeekKind::Forward, 0.5);
    EXPECT_EQ(controller.StartPosition(), 5.5 * 44100) << "stopped, a seek starts from there";
    ASSERT_TRUE(controller.BeginPlay());
    EXPECT_EQ(state().PlayPosition, 5.5 * 44100);
    state().PlayPosition = 5.75 * 44100;  // the renderer moved on
    // Playing, seeks act on the position the renderer holds: 5.75 − 0.5 = 5.25 s, and ToEnd and
    // ToStart go to the selection's 6 s and 5 s.
    controller.Seek(SeekKind::Back, 0.5);
    EXPECT_EQ(state().PlayPosition, 5.25 * 44100) << "playing, a seek starts from the sound's position";
    controller.Seek(SeekKind::ToEnd, 0);
    EXPECT_EQ(state().PlayPosition, 6 * 44100);
    controller.Seek(SeekKind::ToStart, 0);
    EXPECT_EQ(state().PlayPosition, 5 * 44100);
    controller.EndPlay();
}

TEST_F(ControllerFixture, ARunningPlayTakesAChangedSelectionAsItsRange) {
    Load(1000, false);
    doc.SelAnchor = 100;
    doc.SelEnd = 500;
    // Stopped, the range stays at its zero default; once playing, each change re-reads the
    // selection, sorting reversed bounds and taking the whole sound for an empty one.
    controller.SelectionChanged();  // stopped: nothing to follow
    EXPECT_EQ(state().RangeEnd, 0);
    ASSERT_TRUE(controller.BeginPlay());
    state().PlayPosition = 300;
    const struct {
        int32_t anchor, end, start, stop;
    } cases[] = {{100, 400, 100, 400}, {450, 200, 200, 450}, {7, 7, 0, 1000}};
    for (const auto& c : cases) {
        doc.SelAnchor = c.anchor;
        doc.SelEnd = c.end;
        controller.SelectionChanged();
        EXPECT_EQ(state().RangeStart, c.start);
        EXPECT_EQ(state().RangeEnd, c.stop);
        EXPECT_EQ(state().PlayPosition, 300) << "the position is the renderer's to move";
    }
    controller.EndPlay();
}

TEST_F(ControllerFixture, EmptySoundPlaysAndEndsAtOnce) {
    // Nothing is loaded: play starts on 0 frames, ends at the first check, and EndPlay stops the
    // output once.
    ASSERT_TRUE(controller.BeginPlay());
    EXPECT_FALSE(controller.PlayGoesOn());
    controller.EndPlay();
    EXPECT_EQ(output->stops, 1);
}

TEST_F(ControllerFixture, StopNowStopsTheOutputBeforeTheBlockChanges) {
    controller.StopNow();  // nothing plays: nothing to stop
    EXPECT_EQ(output->stops, 0);
    Load(1000, false);
    ASSERT_TRUE(controller.BeginPlay());
    // StopNow stops the output itself, before EndPlay, and makes the play loop's check fail.
    controller.StopNow();
    EXPECT_EQ(output->stops, 1) << "stopped at once, inside the play loop";
    EXPECT_FALSE(controller.PlayGoesOn());
    controller.EndPlay();
}

TEST_F(ControllerFixture, ResumeRewindsBySecondsOfTheSoundsOwnTime) {
    const struct {
        int32_t rate;
        double rewind, position, resumedAt;
    } cases[] = {
        {44100, 2, 44100, 0},             // one second in: back to the start, not -1 s
        {44100, 2, 5 * 44100, 3 * 44100},
        {22050, 1, 30000, 30000 - 22050},  // the sound's rate, whatever the output's
        {44100, 0, 1234.5, 1234.5},
    };
    // Resuming rewinds by rewindSeconds × the document's rate, floored at 0: 5 s − 2 s = 3 s,
    // 30000 − 22050 = 7950, and 1 s − 2 s gives 0; a rewind of 0 keeps even a fractional position.
    for (const auto& c : cases) {
        Load(10 * c.rate, false, c.rate);
        controls.rewindSeconds = c.rewind;
        ASSERT_TRUE(controller.BeginPlay());
        state().PlayPosition = c.position;
        controller.PauseOrResume();
        EXPECT_TRUE(state().Paused);
        EXPECT_EQ(state().PlayPosition, c.position) << "pausing does not rewind";
        controller.PauseOrResume();
        EXPECT_FALSE(state().Paused);
        EXPECT_EQ(state().PlayPosition, c.resumedAt) << c.rate << " Hz, " << c.rewind << " s";
        controller.EndPlay();
    }
}

TEST_F(ControllerFixture, RewindMayGoBeforeTheSelection) {
    Load(10 * 44100, false);
    doc.SelAnchor = 3 * 44100;
    doc.SelEnd = 6 * 44100;
    ASSERT_TRUE(controller.BeginPlay());
    state().PlayPosition = 4 * 44100;
    controller.PauseOrResume();
    controller.PauseOrResume();
    // The rewind lands at 2 s, before the selection's 3 s start; play still goes on, since a
    // position before the range start does not end it.
    EXPECT_EQ(state().PlayPosition, 2 * 44100);
    EXPECT_TRUE(controller.PlayGoesOn());
    controller.EndPlay();
}

TEST_F(ControllerFixture, HotKeys) {
    // Key 0 asks for play when idle (true) and toggles pause while playing (false); keys 1 and 2
    // step the speed by 0.1 down and up within 0.1 … 10, other ids leave it, and the coupled pitch
    // follows.
    Load(1000, false);
    EXPECT_TRUE(controller.HotKey(0)) << "idle: F11 asks for the play command";
    ASSERT_TRUE(controller.BeginPlay());
    EXPECT_FALSE(controller.HotKey(0));
    EXPECT_TRUE(state().Paused) << "playing: F11 pauses";
    EXPECT_FALSE(controller.HotKey(0));
    EXPECT_FALSE(state().Paused) << "and resumes";
    controller.EndPlay();

    const struct {
        double speed;
        int id;
        double expected;
    } steps[] = {{1.0, 1, 0.9}, {1.0, 2, 1.1}, {0.1, 1, 0.1}, {10, 2, 10}, {5, 7, 5}, {5, -1, 5}};
    for (const auto& c : steps) {
        // Setting the field runs SpeedFieldChanged, so the state starts from the field's value
        // before the key.
        controls.speed.Set(c.speed);
        EXPECT_FALSE(controller.HotKey(c.id));
        EXPECT_NEAR(state().SpeedFactor, c.expected, 1e-9) << c.speed << " id " << c.id;
        EXPECT_NEAR(state().PitchFactor, c.expected, 1e-9) << "coupled";
    }
}

TEST_F(ControllerFixture, CoupledFieldsFollowEachOtherWithoutEchoing) {
    int speedRuns = 0;
    // Counts how often the speed field's change runs, to catch the pitch field writing back into
    // it.
    controls.speed.changed = [&] {
        ++speedRuns;
        controller.SpeedFieldChanged();
    };
    controls.speed.Set(1.5);
    EXPECT_EQ(controls.pitch.value(), 1.5);
    EXPECT_EQ(state().PitchFactor, 1.5);
    EXPECT_EQ(speedRuns, 1) << "the pitch field does not write back";

    controls.pitch.Set(20);  // the speed field keeps its bound; the pitch stays
    EXPECT_EQ(state().SpeedFactor, 10);
    EXPECT_EQ(state().PitchFactor, 20);

    controls.coupled = false;
    controls.speed.Set(2);
    controls.pitch.Set(1);
    EXPECT_EQ(state().SpeedFactor, 2);
    EXPECT_EQ(state().PitchFactor, 1);

    controls.coupled = true;  // nothing happens until a field changes
    EXPECT_EQ(state().SpeedFactor, 2);
    controller.PitchFieldChanged();  // as the rewind field's change does
    // PitchFieldChanged copies the pitch field's 1 into the speed.
    EXPECT_EQ(state().SpeedFactor, 1);
}

// The position heard: the one noted last at or before the time asked for; before the
// first note, where the play started; beyond the history's reach, the oldest kept.
TEST(PositionHistory, ThePositionNotedTheDelayAgo) {
    PositionHistory history;
    history.Restart(500);
    EXPECT_EQ(history.At(10.0), 500) << "nothing noted yet";
    for (int step = 0; step < 10; ++step) history.Note(1.0 + step * 0.1, 1000.0 + step * 4410);
    const struct {
        double seconds, position;
    } cases[] = {{0.5, 500}, {1.0, 1000}, {1.05, 1000}, {1.25, 1000 + 2 * 4410}, {1.9, 1000 + 9 * 4410}, {99, 1000 + 9 * 4410}};
    // Notes at 1.0, 1.1 … 1.9 s hold 1000 + step × 4410: 1.05 s finds the note at 1.0, 1.25 s the
    // one at 1.2 (step 2), and 0.5 s, before all notes, the restart's 500.
    for (const auto& c : cases) EXPECT_EQ(history.At(c.seconds), c.position) << c.seconds;
    history.Note(2.0, 700);  // a loop's wrap or a seek: heard once its time has come
    EXPECT_EQ(history.At(1.95), 1000 + 9 * 4410);
    EXPECT_EQ(history.At(2.0), 700);

    // Twice the capacity of notes at 3, 4, … s: only the last kNotes stay, steps kNotes … 2 ×
    // kNotes − 1, so a time before all of them gives step kNotes, the oldest kept.
    for (std::size_t step = 0; step < 2 * PositionHistory::kNotes; ++step) history.Note(3.0 + double(step), double(step));
    EXPECT_EQ(history.At(2.5), double(PositionHistory::kNotes)) << "the oldest kept";
    // Restart drops the old notes: a time after all of them still gives 42.
    history.Restart(42);
    EXPECT_EQ(history.At(1e9), 42);
}

}  // namespace
}  // namespace sonvira
