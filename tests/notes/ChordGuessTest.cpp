#include "ChordGuess.h"

#include <gtest/gtest.h>

namespace sonvira::notes {
namespace {

// Chroma index 0 = C.
constexpr int32_t C = 0, D = 2, E = 4, G = 7, B = 11;

Chroma Weights(std::initializer_list<std::pair<int32_t, float>> entries) {
    Chroma chroma{};
    for (const auto& [pc, weight] : entries) chroma[pc] = weight;
    return chroma;
}

TEST(ChordGuess, the_bass_decides_between_chords_of_the_same_tones) {
    // C D G is Csus2 and Gsus4 alike.
    const Chroma chroma = Weights({{C, 1.f}, {D, 1.f}, {G, 1.f}});
    EXPECT_EQ(ChordName(GuessChord(chroma, C)), "Csus2");
    EXPECT_EQ(ChordName(GuessChord(chroma, G)), "Gsus4");
}

TEST(ChordGuess, a_heard_seventh_makes_a_seventh_chord) {
    // A quiet B over C major: the spectrum alone resembles the triad more.
    const Chroma chroma = Weights({{C, 1.f}, {E, 0.8f}, {G, 0.9f}, {B, 0.5f}});
    EXPECT_EQ(ChordName(GuessChord(chroma, C)), "C");
    const Chroma heard = Weights({{C, 1.f}, {E, 0.8f}, {G, 0.7f}, {B, 0.5f}});
    EXPECT_EQ(ChordName(GuessChord(chroma, C, &heard)), "Cmaj7");
}

TEST(ChordGuess, nothing_fits_an_empty_or_a_cluster_chroma) {
    EXPECT_FALSE(GuessChord(Chroma{}, -1).found);
    Chroma cluster{};
    cluster.fill(1.f);  // every pitch class alike: no template stands out
    const ChordGuess guess = GuessChord(cluster, C);
    EXPECT_FALSE(guess.found) << ChordName(guess) << " score " << guess.score;
}

}  // namespace
}  // namespace sonvira::notes
