/*
 * Checks the names shown for piano keys, for peak labels with a cent offset, and for guessed
 * chords, in both sharp and German naming.
 */
#include "ChordGuess.h"
#include "NoteNames.h"

#include <gtest/gtest.h>

namespace sonvira::notes {
namespace {

// Key 0 is A0 and each step is one semitone, so key 39 is C4 and key 48 is A4; the octave number
// changes at C.
struct KeyCase {
    int32_t key;
    const char* sharps;
    const char* german;
};

// Negative keys keep counting down below A0: -1 is G♯0 and -10 is B-1. In these cases German
// naming turns A♯ into B and B into H, and leaves C♯ as it is.
TEST(NoteNames, keys_across_the_piano_in_both_namings) {
    const KeyCase cases[] = {
        {0, "A0", "A0"},   {1, "A♯0", "B0"},  {2, "B0", "H0"},   {3, "C1", "C1"},
        {39, "C4", "C4"},  {40, "C♯4", "C♯4"}, {48, "A4", "A4"}, {49, "A♯4", "B4"},
        {50, "B4", "H4"},  {87, "C8", "C8"},  {-1, "G♯0", "G♯0"},  {-10, "B-1", "H-1"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeyName(c.key), c.sharps);
        EXPECT_EQ(KeyName(c.key, NoteNaming::German), c.german);
    }
}

// Cents round to the nearest whole number, so 2.6 gives +3 and 49.6 gives +50. A value that rounds
// to zero has no sign, as -0.4 gives "0 ct".
TEST(NoteNames, peak_labels_round_cents_and_use_a_true_minus_sign) {
    EXPECT_EQ(PeakLabel(48, -12.4), "A4 −12 ct");
    EXPECT_EQ(PeakLabel(40, 2.6), "C♯4 +3 ct");
    EXPECT_EQ(PeakLabel(19, -0.4), "E2 0 ct");
    EXPECT_EQ(PeakLabel(50, 49.6, NoteNaming::German), "H4 +50 ct");
}

TEST(NoteNames, chord_names_by_quality_and_naming) {
    struct Case {
        int32_t root;
        ChordQuality quality;
        NoteNaming naming;
        const char* name;
    };
    const Case cases[] = {
        {0, ChordQuality::Major, NoteNaming::Sharps, "C"},
        {1, ChordQuality::Minor, NoteNaming::Sharps, "C♯m"},
        {7, ChordQuality::Dominant7, NoteNaming::Sharps, "G7"},
        {5, ChordQuality::Major7, NoteNaming::Sharps, "Fmaj7"},
        {9, ChordQuality::Minor7, NoteNaming::Sharps, "Am7"},
        {11, ChordQuality::Diminished, NoteNaming::Sharps, "Bdim"},
        {11, ChordQuality::Diminished, NoteNaming::German, "Hdim"},
        {10, ChordQuality::Major, NoteNaming::German, "B"},
        {10, ChordQuality::Augmented, NoteNaming::Sharps, "A♯aug"},
        {2, ChordQuality::Sus2, NoteNaming::Sharps, "Dsus2"},
        {4, ChordQuality::Sus4, NoteNaming::Sharps, "Esus4"},
    };
    for (const Case& c : cases) {
        // Only found, root and quality are set. The root is a pitch class with 0 = C, so 10 is A♯,
        // which German naming calls B.
        ChordGuess chord;
        chord.found = true;
        chord.root = c.root;
        chord.quality = c.quality;
        EXPECT_EQ(ChordName(chord, c.naming), c.name);
    }
    // A default ChordGuess is not found and is named with a dash.
    EXPECT_EQ(ChordName(ChordGuess{}), "–");
}

}  // namespace
}  // namespace sonvira::notes
