// The header's promise: after construction, analysing allocates, locks and waits for
// nothing, however the hearing settings, positions and ranges change between calls.
#include <gtest/gtest.h>

#include "CountingHooks.h"
#include "NoteAnalyser.h"
#include "ToneFixtures.h"

namespace sonvira::notes {
namespace {

using sonvira::test::CountedCalls;
using sonvira::test::CountedSection;
using sonvira::test::Counts;
using sonvira::test::ResetCounts;

TEST(NoteAnalyserCalls, allocate_lock_and_wait_for_nothing) {
    const test::Sound chord = test::Chord({48, 60, 64, 67, 70});
    test::Sound stereo = test::Sine(440.0, 0.5, 1.0, 2);
    const test::Sound quiet = test::Silence(0.5);
    test::Sound noise = test::Silence(1.0);
    test::AddNoise(noise, 1.0);  // more spectral peaks than the analysis keeps
    NoteAnalyser analyser(test::kRate);
    NoteAnalysis out;
    const HearingSettings hearings[] = {{1.0, 440.0}, {0.5, 415.0}, {3.0, 466.0}, {0.001, 440.0}};
    ResetCounts();
    for (const HearingSettings& hearing : hearings) {
        CountedSection armed;
        analyser.Analyse(chord.Pcm(), chord.Frames() / 2, hearing, out);
        analyser.Analyse(stereo.Pcm(), 0, hearing, out);
        analyser.Analyse(quiet.Pcm(), quiet.Frames() / 2, hearing, out);
        analyser.Analyse(noise.Pcm(), noise.Frames() / 2, hearing, out);
        analyser.AnalyseRange(chord.Pcm(), 0, chord.Frames(), hearing, out);
    }
    EXPECT_EQ(Counts().Total(), 0) << CountedCalls();
}

}  // namespace
}  // namespace sonvira::notes
