// The listening filters' figures, through the real filter code at 44.1 kHz: each band's
// measured response against its design and its nominal gain over the pass band, how far
// down it is an octave into each stop band, "Mitte entfernen" on a centred tone beside a
// side tone, the largest step a switch makes while a sine plays against the sine's own,
// and the CPU the filters take.
//
//   playback_listening_filter_bench

#include "ListeningFilterStage.h"
#include "ToneLevel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace sonvira;
using test::Db;
using test::StereoTones;
using test::ToneAmplitude;

constexpr int32_t kSecond = 44100;

// The stage keeps its state between calls, so one stage filters the whole interleaved stereo block
// in chunks of 2048 frames, the last one shorter. One second (44100 frames) is 21 full chunks and
// 1092 frames.
std::vector<int16_t> Filtered(ListeningFilter choice, std::vector<int16_t> block) {
    ListeningFilterStage stage;
    const auto frames = static_cast<int32_t>(block.size() / 2);
    for (int32_t at = 0; at < frames; at += 2048)
        stage.Apply(choice, true, block.data() + 2 * at, std::min(2048, frames - at));
    return block;
}

// This is the left channel's tone level after filtering a one-second tone of 8000 on both sides,
// in dB relative to that 8000. ToneAmplitude is given kSecond / 2 and kSecond as its range.
double MeasuredDb(ListeningFilter choice, double frequency) {
    const auto out = Filtered(choice, StereoTones({{frequency, 8000, 8000}}, kSecond));
    return Db(ToneAmplitude(out, 0, frequency, kSecond / 2, kSecond) / 8000);
}

// nominalDb is the gain the pass band should have. octaveIntoStop lists the test frequencies one
// octave beyond the pass band.
struct Band {
    ListeningFilter choice;
    const char* name;
    double nominalDb, passFrom, passTo;  // the pass band: where the design is within 1 dB
    std::vector<double> octaveIntoStop;
};

// This keeps the largest deviation of any measured point from the design curve and from the
// nominal gain. A stop-band figure is the nominal gain minus the measured one.
void PrintBand(const Band& band) {
    const FilterChain design(band.choice, 44100.0);
    double fromDesign = 0, fromNominal = 0;
    // The steps are a sixth of an octave each. For 20–180 Hz that gives 20·2^(k/6) for k = 0…19,
    // which is 20 points, since k = 20 would be 203 Hz.
    for (double f = band.passFrom; f <= band.passTo; f *= std::pow(2.0, 1.0 / 6)) {
        const double m = MeasuredDb(band.choice, f);
        fromDesign = std::max(fromDesign, std::abs(m - design.DesignGainDb(f)));
        fromNominal = std::max(fromNominal, std::abs(m - band.nominalDb));
    }
    std::printf("%-14s pass band %5.0f-%5.0f Hz: measured within %.3f dB of the design, %.2f dB of %+.0f dB\n",
                band.name, band.passFrom, band.passTo, fromDesign, fromNominal, band.nominalDb);
    for (double f : band.octaveIntoStop)
        std::printf("%-14s an octave into the stop band, %5.0f Hz: %.1f dB below the pass band (target >= 24)\n",
                    band.name, f, band.nominalDb - MeasuredDb(band.choice, f));
}

// The 440 Hz tone is equal on both sides, so it is centred; the 1000 Hz tone is on the left only.
// Levels are read from frame 4410 on and compared with 6000.
void PrintCentreRemoval() {
    const auto mix = StereoTones({{440, 6000, 6000}, {1000, 6000, 0}}, kSecond);
    const auto out = Filtered(ListeningFilter::CentreRemoved, mix);
    for (int channel : {0, 1})
        std::printf("Mitte entfernen, %s channel: centred 440 Hz %.1f dB (target <= -40), side 1000 Hz %+.2f dB "
                    "(target within 1)\n",
                    channel == 0 ? "left " : "right", Db(ToneAmplitude(out, channel, 440, 4410, kSecond) / 6000),
                    Db(ToneAmplitude(out, channel, 1000, 4410, kSecond) / 6000));
}

void PrintSwitching() {
    const auto sine = StereoTones({{440, 12000, 12000}}, 8192);
    int sineStep = 0;
    // Samples are interleaved, so i − 2 is the same channel's previous frame.
    for (size_t i = 2; i < sine.size(); ++i) sineStep = std::max(sineStep, std::abs(sine[i] - sine[i - 2]));
    double worst = 0;
    // This covers every ordered pair, including a filter switched to itself.
    for (int32_t from = 0; from < kListeningFilterCount; ++from) {
        for (int32_t to = 0; to < kListeningFilterCount; ++to) {
            ListeningFilterStage stage;
            auto out = sine;
            stage.Apply(ListeningFilterFrom(from), true, out.data(), 5000);
            // The switch happens at frame 5000. The check from frame 4096 on covers it, and a
            // ratio above 1 means the switch jumped further than the sine ever does.
            stage.Apply(ListeningFilterFrom(to), true, out.data() + 2 * 5000, 8192 - 5000);
            for (size_t i = 2 * 4096; i < out.size(); ++i)
                worst = std::max(worst, std::abs(out[i] - out[i - 2]) / static_cast<double>(sineStep));
        }
    }
    std::printf("switching between any two filters on a 440 Hz sine: largest step %.3f x the sine's own\n", worst);
}

void PrintCpu() {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> sample(-8000, 8000);
    std::vector<int16_t> noise(2 * 2048);
    for (auto& s : noise) s = static_cast<int16_t>(sample(random));
    // Integer division gives 1291 blocks, which is 2643968 frames, just under the minute the
    // percentage divides by.
    constexpr int kBlocks = 60 * kSecond / 2048;  // a minute of sound
    // Filter index 0 is left out.
    for (int32_t choice = 1; choice < kListeningFilterCount; ++choice) {
        ListeningFilterStage stage;
        auto block = noise;
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocks; ++b) {
            // The copy back to the same noise is inside the timed loop, so it is counted in the
            // CPU figure.
            block = noise;
            stage.Apply(ListeningFilterFrom(choice), true, block.data(), 2048);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("CPU of filter %d (%s) on stereo noise: %.3f %% of one core (target <= 0.5)\n", choice,
                    kListeningFilterCaptions[static_cast<size_t>(choice)].data(), 100 * seconds / 60.0);
    }
}

}  // namespace

int main() {
    PrintBand({ListeningFilter::BassOnly, "Nur Bass", 6.0, 20, 180, {500}});
    PrintBand({ListeningFilter::NoBass, "Ohne Bass", 0.0, 350, 20000, {125}});
    PrintBand({ListeningFilter::VoiceBand, "Stimmbereich", 0.0, 400, 2200, {150, 6000}});
    PrintCentreRemoval();
    PrintSwitching();
    PrintCpu();
    return 0;
}
