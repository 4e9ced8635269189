#include "NoteAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ToneFixtures.h"

namespace sonvira::notes {
namespace {

using test::Chord;
using test::kRate;
using test::Sine;
using test::Silence;
using test::Sound;

NoteAnalysis AnalyseMiddle(NoteAnalyser& analyser, const Sound& sound, HearingSettings hearing = {}) {
    NoteAnalysis out;
    analyser.Analyse(sound.Pcm(), sound.Frames() / 2, hearing, out);
    return out;
}

double ExpectedCents(double heard, double reference, int32_t key) {
    return 1200.0 * std::log2(heard / reference) - (key - kKeyA4) * 100.0;
}

struct SineCase {
    double frequency;
    int32_t channels;
    const char* key;
};

TEST(NoteAnalyser, sine_names_its_key_and_cents_within_3) {
    const SineCase cases[] = {
        {440.0, 1, "A4"},   {452.0, 1, "A4"},    {55.0, 1, "A1"},    {58.0, 1, "A♯1"},
        {100.0, 2, "G2"},   {261.63, 2, "C4"},   {1000.0, 1, "B5"},  {3000.0, 1, "F♯7"},
        {4186.0, 1, "C8"},  {2093.0 * 1.028, 1, "C7"},
    };
    NoteAnalyser analyser(kRate);
    for (const SineCase& c : cases) {
        SCOPED_TRACE(c.frequency);
        const Sound sound = Sine(c.frequency, 0.5, 1.5, c.channels);
        const NoteAnalysis a = AnalyseMiddle(analyser, sound);
        ASSERT_FALSE(a.silent);
        ASSERT_GE(a.peakCount, 1);
        EXPECT_EQ(KeyName(a.peaks[0].key), c.key);
        EXPECT_NEAR(a.peaks[0].cents, ExpectedCents(c.frequency, 440.0, a.peaks[0].key), 3.0);
        EXPECT_NEAR(a.peaks[0].levelDb, 20 * std::log10(0.5), 1.0);
        // The key's bar holds the sine; keys two semitones off hold almost nothing.
        EXPECT_NEAR(a.keyLevelDb[a.peaks[0].key], 20 * std::log10(0.5), 3.5);
        EXPECT_LT(a.keyLevelDb[a.peaks[0].key - 2], -30.f);
        if (a.peaks[0].key + 2 < kKeyCount) {
            EXPECT_LT(a.keyLevelDb[a.peaks[0].key + 2], -30.f);
        }
    }
}

struct HearingCase {
    double speed;
    double pitch;
    double reference;
    double sine;
    const char* key;
};

TEST(NoteAnalyser, names_what_is_heard_at_the_speed_pitch_and_tuning) {
    const HearingCase cases[] = {
        {1.0, 2.0, 440.0, 440.0, "A3"},   // pitch 2 divides every frequency by 2
        {2.0, 1.0, 440.0, 440.0, "A5"},   // twice as fast sounds an octave up
        {0.5, 0.5, 440.0, 440.0, "A4"},   // the two cancel
        {1.0, 1.5, 440.0, 440.0, "D4"},   // 293.3 Hz
        {1.0, 1.0, 415.0, 415.0, "A4"},   // baroque tuning
        {1.0, 1.0, 466.0, 466.0, "A4"},
        {1.0, 1.0, 415.0, 440.0, "A♯4"},  // 440 Hz is a high A♯ against A = 415
        {1.0, 1.0, 300.0, 440.0, "A♯4"},  // a reference below 415 counts as 415
        {1.0, 1.0, 500.0, 466.0, "A4"},   // one above 466 as 466
    };
    NoteAnalyser analyser(kRate);
    for (const HearingCase& c : cases) {
        SCOPED_TRACE(std::string("speed ") + std::to_string(c.speed) + " pitch " +
                     std::to_string(c.pitch) + " reference " + std::to_string(c.reference));
        const Sound sound = Sine(c.sine, 0.5, 1.5);
        const NoteAnalysis a = AnalyseMiddle(analyser, sound, {c.speed / c.pitch, c.reference});
        ASSERT_GE(a.peakCount, 1);
        EXPECT_EQ(KeyName(a.peaks[0].key), c.key);
        const double heard = c.sine * c.speed / c.pitch;
        const double reference = std::clamp(c.reference, 415.0, 466.0);
        EXPECT_NEAR(a.peaks[0].frequency, heard, heard * 0.002);
        EXPECT_NEAR(a.peaks[0].cents, ExpectedCents(heard, reference, a.peaks[0].key), 3.0);
        EXPECT_NEAR(a.keyLevelDb[a.peaks[0].key], 20 * std::log10(0.5), 3.5);
    }
}

// The windows are sized from the rate: the same tones come out alike at any rate.
TEST(NoteAnalyser, every_sample_rate_gives_the_same_notes) {
    for (int32_t rate : {8000, 22050, 48000, 96000}) {
        SCOPED_TRACE(rate);
        NoteAnalyser analyser(rate);
        for (double frequency : {58.27, 452.0, 1479.98}) {
            Sound sound = Sine(frequency, 0.5, 1.5, 2, rate);
            const NoteAnalysis a = AnalyseMiddle(analyser, sound);
            ASSERT_GE(a.peakCount, 1);
            const double position = kKeyA4 + 12.0 * std::log2(frequency / 440.0);
            const double cents = (position - double(std::lround(position))) * 100.0;
            EXPECT_EQ(a.peaks[0].key, std::lround(position));
            EXPECT_NEAR(a.peaks[0].cents, cents, 3.0);
            EXPECT_NEAR(a.peaks[0].levelDb, 20 * std::log10(0.5), 1.0);
            // A sine near a key's middle puts its energy into that key's bar.
            if (std::abs(cents) < 25) {
                EXPECT_NEAR(a.keyLevelDb[a.peaks[0].key], 20 * std::log10(0.5), 1.5);
            }
        }
    }
}

TEST(NoteAnalyser, keys_beyond_the_sounds_band_stay_at_the_floor) {
    // At 8000 frames per second nothing above 4 kHz exists: C8 (4186 Hz) cannot sound.
    NoteAnalyser analyser(8000);
    Sound sound = Sine(440.0, 0.5, 1.5, 1, 8000);
    test::AddTone(sound, 3900.0, 0.1, 1, 0, sound.Frames(), 8000);
    const NoteAnalysis a = AnalyseMiddle(analyser, sound);
    ASSERT_GE(a.peakCount, 1);
    EXPECT_EQ(KeyName(a.peaks[0].key), "A4");
    EXPECT_EQ(a.keyLevelDb[kKeyCount - 1], kFloorDb);
    // Heard two octaves down, the tones sound A2 and B5 (975 Hz), and no key above can
    // sound: C6 (1046.5 Hz) would be a source frequency beyond 4 kHz.
    const NoteAnalysis down = AnalyseMiddle(analyser, sound, {0.25, 440.0});
    EXPECT_EQ(KeyName(down.peaks[0].key), "A2");
    EXPECT_EQ(down.keyLevelDb[63], kFloorDb);
    EXPECT_GT(down.keyLevelDb[62], kFloorDb);
}

// A low string or piano tone's octave and twelfth are often louder than its fundamental;
// the note is still the fundamental, and its harmonics are not listed as notes of their own.
TEST(NoteAnalyser, a_tone_is_named_by_its_fundamental_even_when_harmonics_are_louder) {
    struct Case {
        double frequency;
        std::vector<double> partials;  // amplitudes of harmonics 1, 2, 3, …
        const char* key;
    };
    const Case cases[] = {
        {55.0, {0.05, 0.3, 0.35, 0.15, 0.1}, "A1"},
        {130.81, {0.1, 0.4, 0.2, 0.1}, "C3"},
        {246.94, {0.2, 0.3, 0.1}, "B3"},
    };
    NoteAnalyser analyser(kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Sound sound = Silence(1.5);
        for (size_t h = 0; h < c.partials.size(); ++h)
            test::AddTone(sound, c.frequency * double(h + 1), c.partials[h], 1, 0, sound.Frames());
        // A quieter second tone that is no harmonic of the first is listed too.
        test::AddTone(sound, c.frequency * 2.52, 0.15, 1, 0, sound.Frames());
        const NoteAnalysis a = AnalyseMiddle(analyser, sound);
        ASSERT_EQ(a.peakCount, 2);
        EXPECT_EQ(KeyName(a.peaks[0].key), c.key);
        EXPECT_EQ(a.peaks[0].salience, 1.f);
        EXPECT_EQ(a.peaks[1].key, a.peaks[0].key + 16);  // 2.52 × is 16 semitones up
        EXPECT_LT(a.peaks[1].salience, 1.f);
        // The bars as shown: the louder octave is dimmed below the note, the second
        // tone is not dimmed at all.
        const int32_t key = a.peaks[0].key;
        EXPECT_LT(a.noteLevelDb[key + 12], a.noteLevelDb[key]);
        EXPECT_LT(a.noteLevelDb[key + 12], a.keyLevelDb[key + 12] - 3.f);
        EXPECT_NEAR(a.noteLevelDb[key + 16], a.keyLevelDb[key + 16], 0.01);
        EXPECT_NEAR(a.peaks[0].cents, ExpectedCents(c.frequency, 440.0, a.peaks[0].key), 3.0);
    }
}

// Noise has thousands of spectral peaks, more than the analysis keeps: the weakest give
// way, never the tone.
TEST(NoteAnalyser, a_tone_in_noise_is_still_found) {
    Sound sound = Sine(523.25, 0.3, 1.5);
    test::AddNoise(sound, 0.1);
    NoteAnalyser analyser(kRate);
    const NoteAnalysis a = AnalyseMiddle(analyser, sound);
    ASSERT_GE(a.peakCount, 1);
    EXPECT_EQ(KeyName(a.peaks[0].key), "C5");
    EXPECT_NEAR(a.peaks[0].cents, 0.0, 3.0);
}

TEST(NoteAnalyser, silence_and_positions_outside_the_sound_give_nothing) {
    NoteAnalyser analyser(kRate);
    const Sound quiet = Silence(1.0, 2);
    const Sound tone = Sine(440.0);
    NoteAnalysis results[3];
    analyser.Analyse(quiet.Pcm(), quiet.Frames() / 2, {}, results[0]);
    analyser.Analyse(tone.Pcm(), tone.Frames() + analyser.LongestWindow(), {}, results[1]);
    analyser.Analyse(tone.Pcm(), -analyser.LongestWindow(), {}, results[2]);
    for (const NoteAnalysis& a : results) {
        EXPECT_TRUE(a.silent);
        EXPECT_EQ(a.peakCount, 0);
        EXPECT_EQ(a.bassKey, -1);
        EXPECT_EQ(ChordName(a.chord), "–");
        for (float level : a.keyLevelDb) EXPECT_EQ(level, kFloorDb);
        for (float weight : a.chroma) EXPECT_EQ(weight, 0.f);
    }
}

struct ChordCase {
    std::vector<int32_t> midi;
    const char* name;
};

// MIDI note numbers: C4 = 60.
TEST(NoteAnalyser, chords_of_harmonic_tones_in_every_quality_and_inversion) {
    const ChordCase cases[] = {
        {{60, 64, 67}, "C"},          {{52, 55, 60}, "C"},           // root, first inversion
        {{55, 60, 64}, "C"},          {{57, 60, 64}, "Am"},          // second inversion
        {{52, 59, 67}, "Em"},         {{64, 68, 71}, "E"},           // open voicing
        {{55, 59, 62, 65}, "G7"},     {{55, 57, 61, 64}, "A7"},      // third inversion
        {{53, 57, 60, 64}, "Fmaj7"},  {{57, 60, 64, 65}, "Fmaj7"},   // first inversion
        {{62, 65, 69, 72}, "Dm7"},    {{65, 69, 72, 74}, "Dm7"},     // first inversion
        {{59, 62, 65}, "Bdim"},       {{62, 65, 71}, "Bdim"},        // first inversion
        {{60, 64, 68}, "Caug"},       {{62, 66, 70}, "Daug"},
        {{62, 64, 69}, "Dsus2"},      {{62, 67, 69}, "Dsus4"},
        {{63, 67, 70}, "D♯"},         {{66, 69, 73}, "F♯m"},
        {{45, 52, 57, 60, 64}, "Am"}, {{36, 48, 52, 55}, "C"},       // doubled, deep bass
        {{60}, "–"},                  {{43}, "–"},                   // one tone is no chord
    };
    NoteAnalyser analyser(kRate);
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(c.name + std::string(" from MIDI ") + std::to_string(c.midi.front()));
        const Sound sound = Chord(c.midi);
        const NoteAnalysis a = AnalyseMiddle(analyser, sound);
        EXPECT_EQ(ChordName(a.chord), c.name) << "score " << a.chord.score;
    }
}

// Two plain tones name no chord: no template's missing tone may be taken for heard.
TEST(NoteAnalyser, two_sines_are_no_chord) {
    const double pairs[][2] = {{440.0, 659.26}, {261.63, 329.63}, {220.0, 261.63}, {293.66, 440.0}};
    NoteAnalyser analyser(kRate);
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        Sound sound = Sine(pair[0], 0.3, 1.5);
        test::AddTone(sound, pair[1], 0.3, 1, 0, sound.Frames());
        const NoteAnalysis a = AnalyseMiddle(analyser, sound);
        EXPECT_EQ(a.peakCount, 2);
        EXPECT_EQ(ChordName(a.chord), "–") << "score " << a.chord.score;
    }
}

// A low piano string's seventh partial can be as loud as its fundamental; it is listed,
// but one tone with its overtones is still no chord (it read as A7).
TEST(NoteAnalyser, a_tone_with_a_loud_seventh_partial_is_no_chord) {
    const std::vector<double> partials = {0.15, 0.2, 0.12, 0.08, 0.1, 0.05, 0.2};
    NoteAnalyser analyser(kRate);
    for (double frequency : {110.0, 130.81, 146.83}) {
        SCOPED_TRACE(frequency);
        Sound sound = Silence(1.5);
        for (size_t h = 0; h < partials.size(); ++h)
            test::AddTone(sound, frequency * double(h + 1), partials[h], 1, 0, sound.Frames());
        const NoteAnalysis a = AnalyseMiddle(analyser, sound);
        ASSERT_GE(a.peakCount, 1);
        EXPECT_NEAR(a.peaks[0].frequency, frequency, 1.0);
        EXPECT_EQ(ChordName(a.chord), "–") << a.peakCount << " notes, score " << a.chord.score;
    }
}

TEST(NoteAnalyser, a_selection_averages_notes_played_one_after_another) {
    // C4, E4, G4 in turn: any one moment holds one note, the whole stretch a C major chord.
    Sound sound = Silence(1.5);
    const int32_t third = sound.Frames() / 3;
    const int32_t midi[] = {60, 64, 67};
    for (int32_t i = 0; i < 3; ++i)
        test::AddTone(sound, test::MidiFrequency(midi[i]), 0.3, 6, i * third, third);
    NoteAnalyser analyser(kRate);
    NoteAnalysis moment;
    analyser.Analyse(sound.Pcm(), third / 2, {}, moment);
    EXPECT_EQ(KeyName(moment.peaks[0].key), "C4");

    NoteAnalysis whole;
    analyser.AnalyseRange(sound.Pcm(), 0, sound.Frames(), {}, whole);
    EXPECT_EQ(ChordName(whole.chord), "C");
    for (const char* key : {"C4", "E4", "G4"}) {
        bool listed = false;
        for (int32_t i = 0; i < whole.peakCount; ++i) listed = listed || KeyName(whole.peaks[i].key) == key;
        EXPECT_TRUE(listed) << key;
    }
}

TEST(NoteAnalyser, a_steady_sine_shows_the_same_over_a_selection_as_at_one_moment) {
    const Sound sound = Sine(330.0, 0.25, 3.0);
    NoteAnalyser analyser(kRate);
    NoteAnalysis moment;
    NoteAnalysis range;
    analyser.Analyse(sound.Pcm(), sound.Frames() / 2, {}, moment);
    analyser.AnalyseRange(sound.Pcm(), kRate / 2, sound.Frames() - kRate / 2, {}, range);
    ASSERT_GE(range.peakCount, 1);
    EXPECT_EQ(range.peaks[0].key, moment.peaks[0].key);
    EXPECT_NEAR(range.peaks[0].levelDb, moment.peaks[0].levelDb, 0.3);
    EXPECT_NEAR(range.peaks[0].cents, moment.peaks[0].cents, 0.5);
    EXPECT_NEAR(range.keyLevelDb[moment.peaks[0].key], moment.keyLevelDb[moment.peaks[0].key], 0.3);
}

}  // namespace
}  // namespace sonvira::notes
