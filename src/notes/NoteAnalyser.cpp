#include "NoteAnalyser.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace sonvira::notes {

namespace {

// FFTW's planner and plan destruction share global state.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

constexpr double kSemitoneStep = 1.0594630943592953;  // 2^(1/12)
constexpr double kHalfSemitone = 1.0293022366434921;  // 2^(1/24)
// Bins at most half a semitone apart at the lowest frequency a band measures.
constexpr double kBinsPerSemitone = 2.0;
// The lowest frequency measured with full resolution; below it the longest window serves.
constexpr double kFinestFrequency = 55.0;  // A1
// Even the treble is measured over this long, or the display would flicker.
constexpr double kShortestWindowSeconds = 0.06;
constexpr int32_t kMaxCandidates = 512;
constexpr int32_t kMaxRangePositions = 64;
constexpr double kRangeStepSeconds = 0.05;
// Spectral peaks weaker than the strongest by more than this still feed the chroma.
constexpr float kChromaRangeDb = 40.f;
// Notes are picked from the strongest partials by harmonic salience: a partial's own
// amplitude plus its harmonics' (within kPartialCents), weighted as below.
constexpr int32_t kHarmonics = 12;
constexpr double kHarmonicWeights[kHarmonics] = {1.0, 0.8, 0.7, 0.6, 0.5, 0.45,
                                                 0.4, 0.35, 0.3, 0.3, 0.25, 0.25};
constexpr double kPartialCents = 40.0;
// A stiff string's partials lie sharp of the harmonic series, increasingly so up it:
// harmonic h may lie up to kStretchCents·h² cents higher still.
constexpr double kStretchCents = 0.3;
// A partial still names a note when at least this share of it is left unexplained by
// the notes picked before.
constexpr double kOwnShare = 0.5;
// Notes less salient than this fraction of the first are not listed.
constexpr double kNoteSalienceRange = 0.12;
constexpr int32_t kMinChordNotes = 2;
// A note less salient than this may be a stronger note's overtone (see IsOvertone).
constexpr float kOvertoneSalience = 0.3f;
// A chord tone sounds when its chroma weight is at least this share of the strongest's.
constexpr float kChordToneChroma = 0.05f;
// The bass note is the lowest peak within this range of the strongest.
constexpr float kBassRangeDb = 20.f;

int32_t NextPowerOfTwo(double n) {
    int32_t size = 1;
    while (size < n) size *= 2;
    return size;
}

double KeyFrequency(int32_t key, double referenceA4) {
    return referenceA4 * std::pow(2.0, (key - kKeyA4) / 12.0);
}

// A Hann window's response at `delta` bins from its centre, relative to the centre.
double HannResponse(double delta) {
    if (std::abs(delta) < 1e-9) return 1.0;
    const double x = std::numbers::pi * delta;
    return std::sin(x) / (x * (1.0 - delta * delta));
}

}  // namespace

struct NoteAnalyser::Band {
    int32_t size = 0;
    double* input = nullptr;
    fftw_complex* output = nullptr;
    fftw_plan plan = nullptr;
    std::vector<double> window;
    std::vector<double> power;  // |X|² summed over the positions analysed
    double windowSum = 0;
    double windowSquareSum = 0;
};

NoteAnalyser::NoteAnalyser(int32_t sampleRate) : rate_(std::clamp(sampleRate, 4000, 384000)) {
    const int32_t longest = NextPowerOfTwo(kBinsPerSemitone * rate_ /
                                           (kFinestFrequency * (kSemitoneStep - 1.0)));
    const int32_t shortest = std::min(longest, NextPowerOfTwo(kShortestWindowSeconds * rate_));
    std::lock_guard guard(PlannerLock());
    for (int32_t size = longest; size >= shortest; size /= 2) {
        Band& band = bands_.emplace_back();
        band.size = size;
        band.input = fftw_alloc_real(size);
        band.output = fftw_alloc_complex(size / 2 + 1);
        band.plan = fftw_plan_dft_r2c_1d(size, band.input, band.output, FFTW_ESTIMATE);
        band.window.resize(size);
        for (int32_t n = 0; n < size; ++n) {
            // Periodic Hann: the two-bin ratio below is exact for it.
            band.window[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size);
            band.windowSum += band.window[n];
            band.windowSquareSum += band.window[n] * band.window[n];
        }
        band.power.assign(size / 2 + 1, 0.0);
    }
    candidates_.reserve(kMaxCandidates);
}

NoteAnalyser::~NoteAnalyser() {
    std::lock_guard guard(PlannerLock());
    for (Band& band : bands_) {
        fftw_destroy_plan(band.plan);
        fftw_free(band.input);
        fftw_free(band.output);
    }
}

int32_t NoteAnalyser::LongestWindow() const { return bands_.front().size; }

int32_t NoteAnalyser::BandFor(double sourceFrequency) const {
    // Band i has bins rate/size apart; it suffices where that is at most half the
    // semitone's width. The shortest sufficient window wins.
    const double needed = sourceFrequency * (kSemitoneStep - 1.0) / kBinsPerSemitone;
    for (int32_t i = static_cast<int32_t>(bands_.size()) - 1; i > 0; --i)
        if (static_cast<double>(rate_) / bands_[i].size <= needed) return i;
    return 0;
}

void NoteAnalyser::ClearSpectra() {
    for (Band& band : bands_) std::fill(band.power.begin(), band.power.end(), 0.0);
}

void NoteAnalyser::Accumulate(const PcmFrames& pcm, int64_t centreFrame) {
    const int32_t channels = pcm.channels == 2 ? 2 : 1;
    const double scale = 1.0 / (32768.0 * channels);
    const int64_t frameCount = pcm.samples ? pcm.frameCount : 0;
    for (Band& band : bands_) {
        const int64_t start = centreFrame - band.size / 2;
        for (int32_t n = 0; n < band.size; ++n) {
            const int64_t frame = start + n;
            double value = 0;
            if (frame >= 0 && frame < frameCount) {
                const int16_t* s = pcm.samples + frame * channels;
                value = channels == 2 ? double(s[0]) + double(s[1]) : double(s[0]);
            }
            band.input[n] = value * scale * band.window[n];
        }
        fftw_execute(band.plan);
        for (int32_t k = 0; k <= band.size / 2; ++k) {
            const double re = band.output[k][0];
            const double im = band.output[k][1];
            band.power[k] += re * re + im * im;
        }
    }
}

void NoteAnalyser::AddCandidate(const Candidate& candidate) {
    if (static_cast<int32_t>(candidates_.size()) < kMaxCandidates) {
        candidates_.push_back(candidate);
        if (static_cast<int32_t>(candidates_.size()) == kMaxCandidates) FindWeakestCandidate();
        return;
    }
    // Full (noise has thousands of peaks): the weakest makes room. Only a replacement
    // costs a search, so a noisy spectrum stays cheap.
    if (candidate.levelDb <= candidates_[weakest_].levelDb) return;
    candidates_[weakest_] = candidate;
    FindWeakestCandidate();
}

void NoteAnalyser::FindWeakestCandidate() {
    weakest_ = 0;
    for (size_t i = 1; i < candidates_.size(); ++i)
        if (candidates_[i].levelDb < candidates_[weakest_].levelDb) weakest_ = i;
}

void NoteAnalyser::Finish(int32_t positions, const HearingSettings& hearing, NoteAnalysis& out) {
    const double factor =
        std::isfinite(hearing.heardFactor) && hearing.heardFactor > 0 ? hearing.heardFactor : 1.0;
    const double reference =
        std::isfinite(hearing.referenceA4) ? std::clamp(hearing.referenceA4, 415.0, 466.0) : 440.0;
    const double nyquist = rate_ / 2.0;

    // Key energies: the power of the bins inside each key's semitone.
    for (int32_t key = 0; key < kKeyCount; ++key) {
        const double source = KeyFrequency(key, reference) / factor;
        const double low = source / kHalfSemitone;
        const double high = source * kHalfSemitone;
        float level = kFloorDb;
        if (source < nyquist) {
            const Band& band = bands_[BandFor(source)];
            const double binWidth = static_cast<double>(rate_) / band.size;
            int32_t first = static_cast<int32_t>(std::ceil(low / binWidth));
            int32_t last = static_cast<int32_t>(std::floor(high / binWidth));
            if (first > last) first = last = static_cast<int32_t>(std::lround(source / binWidth));
            first = std::max(first, 1);
            last = std::min(last, band.size / 2);
            double sum = 0;
            for (int32_t k = first; k <= last; ++k) sum += band.power[k];
            // A full-scale sine's main lobe holds size·Σw²/4 (Parseval): that is 0 dB.
            const double relative = 4.0 * sum / (positions * band.size * band.windowSquareSum);
            if (relative > 0) level = std::max(kFloorDb, float(10.0 * std::log10(relative)));
        }
        out.keyLevelDb[key] = level;
    }

    // Peaks: local maxima of each band within the source frequencies it measures.
    candidates_.clear();
    for (int32_t b = 0; b < static_cast<int32_t>(bands_.size()); ++b) {
        const Band& band = bands_[b];
        const double binWidth = static_cast<double>(rate_) / band.size;
        const std::vector<double>& p = band.power;
        const int32_t half = band.size / 2;
        for (int32_t k = 2; k < half - 1; ++k) {
            if (!(p[k] > p[k - 1] && p[k] >= p[k + 1])) continue;
            // The Hann window's exact two-bin estimate, from the larger neighbour.
            const double centre = std::sqrt(p[k]);
            double delta;
            if (p[k + 1] > p[k - 1]) {
                const double ratio = std::sqrt(p[k + 1]) / centre;
                delta = (2.0 * ratio - 1.0) / (ratio + 1.0);
            } else {
                const double ratio = std::sqrt(p[k - 1]) / centre;
                delta = -(2.0 * ratio - 1.0) / (ratio + 1.0);
            }
            const double source = (k + delta) * binWidth;
            if (BandFor(source) != b) continue;
            const double heard = source * factor;
            const double keyPosition = kKeyA4 + 12.0 * std::log2(heard / reference);
            const long key = std::lround(keyPosition);
            if (key < 0 || key >= kKeyCount) continue;
            const double amplitude =
                2.0 * centre / (std::sqrt(double(positions)) * band.windowSum * HannResponse(delta));
            if (!(amplitude > 0)) continue;
            const float level = std::max(kFloorDb, float(20.0 * std::log10(amplitude)));
            AddCandidate({int32_t(key), heard, (keyPosition - double(key)) * 100.0, level});
        }
    }

    out.peakCount = 0;
    out.chroma.fill(0.f);
    out.bassKey = -1;
    out.chord = ChordGuess{};
    float strongest = kFloorDb;
    for (const Candidate& c : candidates_) strongest = std::max(strongest, c.levelDb);
    out.silent = strongest < kSilenceDb;
    out.noteLevelDb = out.keyLevelDb;
    if (out.silent) return;

    // std::sort never allocates (unlike std::stable_sort).
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.levelDb > b.levelDb; });
    int32_t considered = 0;
    for (const Candidate& c : candidates_) {
        if (c.levelDb < strongest - kChromaRangeDb) break;
        ++considered;
        out.chroma[KeyPitchClass(c.key)] += float(std::pow(10.0, c.levelDb / 20.0));
        if (c.levelDb >= strongest - kBassRangeDb && (out.bassKey < 0 || c.key < out.bassKey))
            out.bassKey = c.key;
    }
    PickNotes(std::min(considered, kMaxNoteCandidates), strongest, out);
    const float top = *std::max_element(out.chroma.begin(), out.chroma.end());
    for (float& v : out.chroma) v /= top;
    // Two of the chord's tones at least must be notes heard: a single tone's harmonics
    // alone would otherwise resemble a major triad. (Only two, because a chord tone that
    // is also a harmonic of the bass may not be listed as a note of its own.)
    Chroma heardNotes{};
    for (int32_t i = 0; i < out.peakCount; ++i) heardNotes[KeyPitchClass(out.peaks[i].key)] += out.peaks[i].salience;
    const ChordGuess chord = GuessChord(out.chroma, KeyPitchClass(out.bassKey), &heardNotes);
    // And every tone must sound: two tones alone (A and E) are no suspended chord.
    int32_t heardTones = 0;
    bool allSound = true;
    for (int32_t tone : ChordTones(chord.root, chord.quality)) {
        if (tone < 0) continue;
        bool heard = false;
        for (int32_t i = 0; i < out.peakCount; ++i)
            heard = heard || (KeyPitchClass(out.peaks[i].key) == tone && !IsOvertone(out, i));
        heardTones += heard;
        allSound = allSound && out.chroma[tone] >= kChordToneChroma;
    }
    if (heardTones >= kMinChordNotes && allSound) out.chord = chord;
}

bool NoteAnalyser::IsOvertone(const NoteAnalysis& out, int32_t index) {
    // A weak note exactly on a harmonic of a stronger one (a piano's loud seventh partial)
    // is listed, but it may be that note's overtone: it does not make a chord with it.
    const NotePeak& peak = out.peaks[index];
    if (peak.salience >= kOvertoneSalience) return false;
    for (int32_t i = 0; i < index; ++i) {
        const double ratio = peak.frequency / out.peaks[i].frequency;
        const double h = std::round(ratio);
        if (h >= 2 && h <= kHarmonics &&
            std::abs(1200.0 * std::log2(ratio / h)) <= kPartialCents + kStretchCents * h * h)
            return true;
    }
    return false;
}

void NoteAnalyser::PickNotes(int32_t count, float strongest, NoteAnalysis& out) const {
    // Each candidate's partial amplitude not yet explained by a note picked before.
    PartialValues amplitude{};
    for (int32_t i = 0; i < count; ++i) amplitude[i] = std::pow(10.0, candidates_[i].levelDb / 20.0);
    PartialValues unexplained = amplitude;
    // partner[i][h]: the candidate that is harmonic h of candidate i (the strongest if
    // several), or −1. Found once: the ratio test needs no logarithm.
    std::array<double, kHarmonics + 1> below{};
    std::array<double, kHarmonics + 1> above{};
    for (int32_t h = 2; h <= kHarmonics; ++h) {
        below[h] = h * std::pow(2.0, -kPartialCents / 1200.0);
        above[h] = h * std::pow(2.0, (kPartialCents + kStretchCents * h * h) / 1200.0);
    }
    std::array<std::array<int8_t, kHarmonics + 1>, kMaxNoteCandidates> partner;
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t h = 2; h <= kHarmonics; ++h) {
            const double low = candidates_[i].frequency * below[h];
            const double high = candidates_[i].frequency * above[h];
            int32_t found = -1;
            for (int32_t j = 0; j < count && found < 0; ++j)  // sorted strongest first
                if (candidates_[j].frequency > low && candidates_[j].frequency < high) found = j;
            partner[i][h] = static_cast<int8_t>(found);
        }
    }
    // Each candidate's own share: what was left unexplained when it was named, or at the end.
    PartialValues ownShare{};
    std::array<bool, kMaxNoteCandidates> named{};
    double firstSalience = 0;
    while (out.peakCount < kMaxPeaks) {
        int32_t best = -1;
        double bestSalience = 0;
        for (int32_t i = 0; i < count; ++i) {
            // A note is named by its own partial, so that partial must be strong and
            // not mostly explained as a harmonic of a note named before.
            if (candidates_[i].levelDb < strongest - kPeakRangeDb ||
                unexplained[i] < kOwnShare * amplitude[i])
                continue;
            double salience = unexplained[i];
            for (int32_t h = 2; h <= kHarmonics; ++h)
                if (partner[i][h] >= 0) salience += kHarmonicWeights[h - 1] * unexplained[partner[i][h]];
            if (salience > bestSalience) {
                best = i;
                bestSalience = salience;
            }
        }
        if (best < 0 || bestSalience < firstSalience * kNoteSalienceRange) break;
        if (out.peakCount == 0) firstSalience = bestSalience;
        const Candidate& c = candidates_[best];
        bool taken = false;
        for (int32_t i = 0; i < out.peakCount; ++i) taken = taken || out.peaks[i].key == c.key;
        if (!taken)
            out.peaks[out.peakCount++] = {c.key, c.frequency, c.cents, c.levelDb,
                                          float(bestSalience / firstSalience)};
        // The note takes from each harmonic's partial what a smooth spectrum would give
        // it (the mean of that harmonic and its neighbours): a partial far above that
        // is also a note of its own (a chord's fifth over its bass, an octave doubling).
        std::array<double, kHarmonics + 2> harmonic{};
        harmonic[1] = unexplained[best];
        for (int32_t h = 2; h <= kHarmonics; ++h)
            harmonic[h] = partner[best][h] >= 0 ? unexplained[partner[best][h]] : 0.0;
        ownShare[best] = unexplained[best] / amplitude[best];
        named[best] = true;
        unexplained[best] = 0;
        for (int32_t h = 2; h <= kHarmonics; ++h) {
            const double smooth = (harmonic[h - 1] + harmonic[h] + harmonic[h + 1]) / (h < kHarmonics ? 3 : 2);
            if (partner[best][h] >= 0) unexplained[partner[best][h]] -= std::min(harmonic[h], smooth);
        }
    }
    DimHarmonics(count, amplitude, unexplained, ownShare, named, out);
}

void NoteAnalyser::DimHarmonics(int32_t count, const PartialValues& amplitude, const PartialValues& unexplained,
                                const PartialValues& ownShare, const std::array<bool, kMaxNoteCandidates>& named,
                                NoteAnalysis& out) const {
    // A key's bar is dimmed by the share of its strongest partial that is a harmonic. The
    // part of a harmonic left unexplained but named as no note (a piano's loud octave
    // beyond a smooth spectrum) is more likely the note's timbre than a note: its share
    // counts squared. A weak bass explains little of a loud partial, so a chord's notes
    // over it stay solid even if the bass is misheard.
    const double leastShare = std::pow(10.0, -kHarmonicDimDb / 20.0);
    std::array<bool, kKeyCount> done{};
    for (int32_t i = 0; i < count; ++i) {  // strongest first
        const int32_t key = candidates_[i].key;
        if (done[key]) continue;
        done[key] = true;
        const double left = std::max(0.0, unexplained[i]) / amplitude[i];
        const double share = named[i] ? ownShare[i] : left * left;
        if (share < 1.0)
            out.noteLevelDb[key] = std::max(kFloorDb, out.keyLevelDb[key] +
                                                          float(20.0 * std::log10(std::max(share, leastShare))));
    }
}

void NoteAnalyser::Analyse(const PcmFrames& pcm, int32_t centreFrame, const HearingSettings& hearing,
                           NoteAnalysis& out) {
    ClearSpectra();
    Accumulate(pcm, centreFrame);
    Finish(1, hearing, out);
}

void NoteAnalyser::AnalyseRange(const PcmFrames& pcm, int32_t firstFrame, int32_t endFrame,
                                const HearingSettings& hearing, NoteAnalysis& out) {
    const int64_t length = std::max<int64_t>(0, int64_t(endFrame) - firstFrame);
    const int32_t positions = static_cast<int32_t>(std::clamp<int64_t>(
        std::llround(double(length) / (kRangeStepSeconds * rate_)), 1, kMaxRangePositions));
    ClearSpectra();
    for (int32_t i = 0; i < positions; ++i)
        Accumulate(pcm, firstFrame + (2 * i + 1) * length / (2 * positions));
    Finish(positions, hearing, out);
}

}  // namespace sonvira::notes
