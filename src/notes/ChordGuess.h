#pragma once
// The chord a 12-bin chroma most resembles, by templates: every root × quality, each
// chord tone carrying the pitch classes of its first harmonics (a real tone's third
// harmonic sounds a fifth above, its fifth a major third above), compared by cosine
// similarity. Plain functions over fixed arrays: no allocation, any thread.

#include <array>
#include <cstdint>
#include <string>

#include "NoteNames.h"

namespace sonvira::notes {

enum class ChordQuality : int32_t {
    Major, Minor, Dominant7, Major7, Minor7, Diminished, Augmented, Sus2, Sus4
};
constexpr int32_t kQualityCount = 9;

// Index 0 = C … 11 = B; any non-negative scale (only the shape counts).
using Chroma = std::array<float, 12>;

struct ChordGuess {
    bool found = false;  // false: nothing fits well enough, or the sound is silent ("–")
    int32_t root = 0;    // pitch class, 0 = C
    ChordQuality quality = ChordQuality::Major;
    float score = 0.f;   // cosine similarity of the best template, 0 … 1
};

// Below this similarity no chord is named.
constexpr float kMinChordScore = 0.80f;

// The best template for `chroma`. `bassPitchClass` (−1 when unknown) is the lowest
// strong note: among chords whose notes are the same pitch classes (Csus2 and Gsus4,
// the three roots of an augmented triad) the one built on the bass wins, and it breaks
// near-ties otherwise. An all-zero chroma gives no chord.
//
// `heardNotes` (optional) weighs the pitch classes of the notes heard (e.g. their
// salience): a chord that covers more of them ranks higher, so a heard seventh makes a
// seventh chord rather than the triad under it.
ChordGuess GuessChord(const Chroma& chroma, int32_t bassPitchClass, const Chroma* heardNotes = nullptr);

// The pitch classes of a chord's tones, root first (3 or 4 of them; the rest −1).
std::array<int32_t, 4> ChordTones(int32_t root, ChordQuality quality);

// "C", "C♯m", "G7", "Fmaj7", "Am7", "Bdim", "Caug", "Dsus2", "Esus4"; "–" when not found.
std::string ChordName(const ChordGuess& chord, NoteNaming naming = NoteNaming::Sharps);

}  // namespace sonvira::notes
