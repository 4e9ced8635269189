// "Auswahl wie gehört speichern...": rendering a 10-minute stereo 44.1 kHz selection at speed
// 0.5 (20 minutes heard) with each engine, as the export job does before the file is
// written. "x_real_time" is seconds of heard sound per second of CPU time; the renderer's
// set-up (Rubber Band's warm-up) and the new sound's allocation are included.

#include "RenderAsHeard.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

using namespace sonvira;

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 600;
constexpr double kSpeed = 0.5;

// Three tones and a little noise per side: something to stretch, not silence.
void LoadMusicLike(AudioDocument& doc) {
    const size_t samples = static_cast<size_t>(kFrames) * 2;
    auto* block = static_cast<int16_t*>(std::malloc(samples * 2));
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-500, 500);
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i / 2) / kRate;
        const double f = (i % 2) ? 1.5 : 1.0;
        const double v = 6000 * std::sin(2 * M_PI * 220 * f * t) + 4000 * std::sin(2 * M_PI * 330 * f * t) +
                         3000 * std::sin(2 * M_PI * 523.25 * f * t) + noise(rng);
        block[i] = static_cast<int16_t>(v);
    }
    doc.InstallBlock(reinterpret_cast<uint8_t*>(block), static_cast<int32_t>(samples * 2), kRate, true, true);
}

void RenderTenMinutes(benchmark::State& state, bool highQuality) {
    AudioDocument doc;
    LoadMusicLike(doc);
    const HeardSettings settings{kSpeed, kSpeed, highQuality, ListeningFilter::None};
    for (auto _ : state) {
        AudioDocument heard;
        if (RenderAsHeard(doc, {0, kFrames}, settings, heard, {}) != RenderStatus::Rendered)
            state.SkipWithError("not rendered");
        benchmark::DoNotOptimize(heard.SampleData);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kFrames / kSpeed / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportAsHeardStandard(benchmark::State& state) { RenderTenMinutes(state, false); }
void BM_ExportAsHeardHighQuality(benchmark::State& state) { RenderTenMinutes(state, true); }

BENCHMARK(BM_ExportAsHeardStandard)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_ExportAsHeardHighQuality)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
