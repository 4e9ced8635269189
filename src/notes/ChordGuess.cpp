#include "ChordGuess.h"

#include <cmath>

namespace sonvira::notes {

namespace {

struct QualityShape {
    int32_t intervals[4];  // semitones above the root; −1 ends a triad
    const char* suffix;
};

constexpr QualityShape kShapes[kQualityCount] = {
    {{0, 4, 7, -1}, ""},      {{0, 3, 7, -1}, "m"},    {{0, 4, 7, 10}, "7"},
    {{0, 4, 7, 11}, "maj7"},  {{0, 3, 7, 10}, "m7"},   {{0, 3, 6, -1}, "dim"},
    {{0, 4, 8, -1}, "aug"},   {{0, 2, 7, -1}, "sus2"}, {{0, 5, 7, -1}, "sus4"},
};

// Harmonics 1 … 6 of a tone: their offset in semitones (mod 12) and weight.
constexpr int32_t kHarmonicOffsets[6] = {0, 0, 7, 0, 4, 7};
constexpr float kHarmonicDecay = 0.55f;

// How much covering all heard notes counts beside the template's similarity.
constexpr float kHeardCoverage = 0.35f;
// Ties within this margin go to the chord built on the bass.
constexpr float kBassPreference = 0.03f;

using Template = std::array<float, 12>;

// Templates for root C, one per quality, made at compile time (so a call never runs a
// static initialiser); they are normalised per call.
constexpr std::array<Template, kQualityCount> MakeTemplates() {
    std::array<Template, kQualityCount> shapes{};
    for (int32_t q = 0; q < kQualityCount; ++q) {
        for (int32_t interval : kShapes[q].intervals) {
            if (interval < 0) break;
            float weight = 1.f;
            for (int32_t offset : kHarmonicOffsets) {
                shapes[q][(interval + offset) % 12] += weight;
                weight *= kHarmonicDecay;
            }
        }
    }
    return shapes;
}
constexpr std::array<Template, kQualityCount> kTemplates = MakeTemplates();

}  // namespace

std::array<int32_t, 4> ChordTones(int32_t root, ChordQuality quality) {
    std::array<int32_t, 4> tones{-1, -1, -1, -1};
    const QualityShape& shape = kShapes[static_cast<int32_t>(quality)];
    for (int32_t i = 0; i < 4 && shape.intervals[i] >= 0; ++i)
        tones[i] = (root + shape.intervals[i]) % 12;
    return tones;
}

ChordGuess GuessChord(const Chroma& chroma, int32_t bassPitchClass, const Chroma* heardNotes) {
    float heardTotal = 0.f;
    if (heardNotes)
        for (float v : *heardNotes) heardTotal += v;
    ChordGuess best;
    float norm = 0.f;
    for (float v : chroma) norm += v * v;
    norm = std::sqrt(norm);
    if (!(norm > 0.f)) return best;

    float bestRanked = -1.f;
    for (int32_t q = 0; q < kQualityCount; ++q) {
        float templateNorm = 0.f;
        for (float v : kTemplates[q]) templateNorm += v * v;
        templateNorm = std::sqrt(templateNorm);
        for (int32_t root = 0; root < 12; ++root) {
            float dot = 0.f;
            for (int32_t pc = 0; pc < 12; ++pc)
                dot += chroma[(pc + root) % 12] * kTemplates[q][pc];
            const float score = dot / (norm * templateNorm);
            float ranked = score + (root == bassPitchClass ? kBassPreference : 0.f);
            if (heardTotal > 0.f) {
                float covered = 0.f;
                for (int32_t tone : ChordTones(root, static_cast<ChordQuality>(q)))
                    if (tone >= 0) covered += (*heardNotes)[tone];
                ranked += kHeardCoverage * covered / heardTotal;
            }
            if (ranked > bestRanked) {
                bestRanked = ranked;
                best.root = root;
                best.quality = static_cast<ChordQuality>(q);
                best.score = score;
            }
        }
    }
    best.found = best.score >= kMinChordScore;
    return best;
}

std::string ChordName(const ChordGuess& chord, NoteNaming naming) {
    if (!chord.found) return "–";
    return PitchClassName(chord.root, naming) + kShapes[static_cast<int32_t>(chord.quality)].suffix;
}

}  // namespace sonvira::notes
