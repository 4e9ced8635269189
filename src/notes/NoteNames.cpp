/*
 * Names piano keys through MIDI numbering, where key 0 is MIDI 21. Pitch class and octave come
 * from floor division, so keys below A0 still get a class in 0 … 11.
 */
#include "NoteNames.h"

#include <cmath>

namespace sonvira::notes {

namespace {

constexpr const char* kSharpNames[12] = {"C",  "C♯", "D",  "D♯", "E",  "F",
                                         "F♯", "G",  "G♯", "A",  "A♯", "B"};
// The German list differs from the sharp one only at 10 and 11.
constexpr const char* kGermanNames[12] = {"C",  "C♯", "D",  "D♯", "E", "F",
                                          "F♯", "G",  "G♯", "A",  "B", "H"};

// Floor division, so that keys below A0 still get the right pitch class and octave.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

std::string PitchClassName(int32_t pitchClass, NoteNaming naming) {
    // −1 → FloorDiv gives −1 → pc 11, named B.
    const int32_t pc = pitchClass - 12 * FloorDiv(pitchClass, 12);
    return naming == NoteNaming::German ? kGermanNames[pc] : kSharpNames[pc];
}

// A0 is MIDI note 21; MIDI note 0 is C−1.
int32_t KeyPitchClass(int32_t key) {
    const int32_t midi = key + 21;
    return midi - 12 * FloorDiv(midi, 12);
}

// Key 3 → MIDI 24 → 2 − 1 = octave 1 (C1); key 2 → MIDI 23 → octave 0 (B0).
int32_t KeyOctave(int32_t key) { return FloorDiv(key + 21, 12) - 1; }

std::string KeyName(int32_t key, NoteNaming naming) {
    return PitchClassName(KeyPitchClass(key), naming) + std::to_string(KeyOctave(key));
}

std::string PeakLabel(int32_t key, double cents, NoteNaming naming) {
    // The sign is chosen after rounding, so −0.4 prints "0 ct" with no sign; −12.6 prints " −13".
    const long rounded = std::lround(cents);
    std::string text = KeyName(key, naming);
    text.append(rounded < 0 ? " −" : rounded > 0 ? " +" : " ");
    text.append(std::to_string(rounded < 0 ? -rounded : rounded));
    text.append(" ct");
    return text;
}

}  // namespace sonvira::notes
