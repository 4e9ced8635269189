#pragma once
// Names of keys, peaks and chords for the note display. Sharps only, written with the
// Unicode sharp sign (C♯), the same in every interface language; German naming (H for
// B, B for B♭) is a flag, not a language. Plain functions, any thread.

#include <cstdint>
#include <string>

namespace sonvira::notes {

// The piano's 88 keys: key 0 is A0, key 48 is A4, key 87 is C8.
constexpr int32_t kKeyCount = 88;
constexpr int32_t kKeyA4 = 48;

enum class NoteNaming { Sharps, German };

// Pitch class 0 = C … 11 = B (or H). Anything outside 0 … 11 is taken modulo 12.
std::string PitchClassName(int32_t pitchClass, NoteNaming naming = NoteNaming::Sharps);
// The pitch class of a key (A0 → 9).
int32_t KeyPitchClass(int32_t key);
// Scientific octave number of a key: C4 is middle C, so A0 → 0, B0 → 0, C1 → 1.
int32_t KeyOctave(int32_t key);
// "A4", "C♯5"; keys outside the piano are named too (the octave may be negative).
std::string KeyName(int32_t key, NoteNaming naming = NoteNaming::Sharps);
// "A4 −12 ct", "C♯5 +3 ct", "E2 0 ct": cents rounded to whole numbers, a true minus sign.
std::string PeakLabel(int32_t key, double cents, NoteNaming naming = NoteNaming::Sharps);

}  // namespace sonvira::notes
