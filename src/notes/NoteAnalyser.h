#pragma once
// What notes sound around a play position: the energy of each piano key, the notes
// heard with their cents, a 12-bin chroma and a guessed chord, all as the listener
// hears them at the current speed and pitch.
//
// The analysis is log-frequency with semitone resolution down to A1: several Hann-
// windowed FFTs of the same position, one per octave of source frequency, the longest
// for the bass and the shortest for the treble (0.74 s and 93 ms at 44100 Hz), so each
// key from A1 up is measured with bins at most half a semitone apart. Peaks are located
// between bins by the Hann window's two-bin ratio, which is exact for a steady sine.
//
// Threads: a NoteAnalyser belongs to one thread at a time (the display's worker); its
// calls are not reentrant. Construction and destruction plan and free FFTW plans under
// a lock private to this library; another part of the program that plans with FFTW on
// another thread at the same moment is not covered by it. Every buffer is allocated in
// the constructor: Analyse and AnalyseRange allocate nothing, lock nothing and never
// wait (a test counts it).

#include <array>
#include <cstdint>
#include <vector>

#include "ChordGuess.h"
#include "NoteNames.h"

namespace sonvira::notes {

// 16-bit samples as the document holds them: interleaved, left then right for stereo.
// Stereo is mixed to mono for the analysis.
struct PcmFrames {
    const int16_t* samples = nullptr;
    int32_t frameCount = 0;
    int32_t channels = 1;  // 1 or 2
};

struct HearingSettings {
    // speed ÷ pitch (see HeardPitchChange): every frequency of the sound is multiplied
    // by it before it is named, so with pitch 2 at speed 1 a 440 Hz tone is an A3.
    // A factor that is not a positive finite number counts as 1.
    double heardFactor = 1.0;
    // The tuning of A4 in Hz, limited to 415 … 466.
    double referenceA4 = 440.0;
};

struct NotePeak {
    int32_t key = 0;        // nearest piano key, 0 = A0 … 87 = C8
    double frequency = 0;   // heard frequency in Hz
    double cents = 0;       // from that key in the reference tuning, −50 … +50
    float levelDb = 0;      // level of a sine giving this peak, dB relative to full scale
    float salience = 0;     // own and harmonics' amplitude, relative to the first note's
};

constexpr int32_t kMaxPeaks = 8;
// Levels are never reported below this.
constexpr float kFloorDb = -120.f;
// A sound whose strongest peak is below this counts as silent: no peaks, no chord.
constexpr float kSilenceDb = -80.f;
// Notes listed have their own peak within this many dB of the strongest one.
constexpr float kPeakRangeDb = 30.f;
// A key's energy explained wholly as a harmonic is shown this much weaker.
constexpr float kHarmonicDimDb = 30.f;

struct NoteAnalysis {
    // Energy in the semitone around each key (±50 cents), dB relative to a full-scale
    // sine; kFloorDb for keys whose source frequency lies beyond the sound's band.
    std::array<float, kKeyCount> keyLevelDb{};
    // The same energy as the bars show it strongly, so the notes played stand out from
    // their overtones: a key whose partial is partly or wholly a harmonic of a lower note
    // heard (a piano's octave over its bass, a twelfth, …) is shown weaker by that share,
    // by at most kHarmonicDimDb; keys with no such partial keep their energy.
    std::array<float, kKeyCount> noteLevelDb{};
    // The notes heard, most salient first, one per key: each is a spectral peak, ranked
    // by its own amplitude plus that of its harmonics. A peak that is mostly a harmonic
    // of a note listed before it (a tone's octave, twelfth, …) is not listed itself.
    std::array<NotePeak, kMaxPeaks> peaks{};
    int32_t peakCount = 0;
    // Pitch-class weights, 0 = C; the strongest is 1, all 0 when silent.
    Chroma chroma{};
    // The lowest strong peak's key, −1 when silent.
    int32_t bassKey = -1;
    ChordGuess chord;
    bool silent = true;
};

class NoteAnalyser {
public:
    // `sampleRate`: frames per second of the sound, 4000 … 384000 (clamped).
    explicit NoteAnalyser(int32_t sampleRate);
    ~NoteAnalyser();
    NoteAnalyser(const NoteAnalyser&) = delete;
    NoteAnalyser& operator=(const NoteAnalyser&) = delete;

    int32_t SampleRate() const { return rate_; }
    // Frames the longest window spans; it is centred on the analysed frame. Frames
    // outside the span count as silence.
    int32_t LongestWindow() const;

    // The sound around `centreFrame` (it may lie anywhere, even outside the span).
    void Analyse(const PcmFrames& pcm, int32_t centreFrame, const HearingSettings& hearing,
                 NoteAnalysis& out);
    // The average over frames firstFrame … endFrame − 1 (a selection): the spectra of up
    // to 64 positions spread evenly over it are averaged before anything is picked, so a
    // held chord shows steadily. An empty range analyses `firstFrame` alone.
    void AnalyseRange(const PcmFrames& pcm, int32_t firstFrame, int32_t endFrame,
                      const HearingSettings& hearing, NoteAnalysis& out);

private:
    struct Band;
    struct Candidate {
        int32_t key;
        double frequency;
        double cents;
        float levelDb;
    };

    void ClearSpectra();
    void Accumulate(const PcmFrames& pcm, int64_t centreFrame);
    void Finish(int32_t positions, const HearingSettings& hearing, NoteAnalysis& out);
    // The band that measures a source frequency: the shortest window fine enough.
    int32_t BandFor(double sourceFrequency) const;
    void AddCandidate(const Candidate& candidate);
    void FindWeakestCandidate();
    // Notes are picked from at most this many of the strongest partials.
    static constexpr int32_t kMaxNoteCandidates = 64;
    using PartialValues = std::array<double, kMaxNoteCandidates>;

    // Names notes from the first `count` candidates (sorted strongest first).
    void PickNotes(int32_t count, float strongest, NoteAnalysis& out) const;
    // Whether out.peaks[index] may be only a harmonic of a note listed before it.
    static bool IsOvertone(const NoteAnalysis& out, int32_t index);
    // Fills out.noteLevelDb from each partial's share left unexplained by the notes.
    void DimHarmonics(int32_t count, const PartialValues& amplitude, const PartialValues& unexplained,
                      const PartialValues& ownShare, const std::array<bool, kMaxNoteCandidates>& named,
                      NoteAnalysis& out) const;

    int32_t rate_;
    std::vector<Band> bands_;  // longest window first
    std::vector<Candidate> candidates_;  // capacity fixed at construction
    size_t weakest_ = 0;                 // the weakest candidate once the list is full
};

}  // namespace sonvira::notes
