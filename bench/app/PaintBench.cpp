// Cost of drawing the whole waveform view (1000 × 400): for a minute of sound at several
// zooms, without and with its peak summary, and for an hour of stereo sound at whole-file
// zoom from its peak summary (the picture a long recording shows first; target ≤ 2 ms).
// Also the cost of building the summary for that hour, as a multiple of real time
// (target ≥ 500 ×). And what 1000 markers add to a view.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "MarkerDrawing.h"
#include "WaveformDrawing.h"

namespace {

// A document holding `seconds` of 16-bit stereo at 44.1 kHz of varied bytes.
std::unique_ptr<sonvira::AudioDocument> LongSound(int32_t seconds) {
    auto doc = std::make_unique<sonvira::AudioDocument>();
    const int32_t bytes = seconds * 44100 * 4;
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
    for (int32_t i = 0; i < bytes; ++i) block[i] = static_cast<uint8_t>(i * 37);
    doc->InstallBlock(block, bytes, 44100, true, true);
    doc->SelAnchor = 1000;
    doc->SelEnd = 900000;
    return doc;
}

void Paint(benchmark::State& state, const sonvira::AudioDocument& doc, int32_t zoom,
           const sonvira::PeakSummary* peaks) {
    QImage bitmap(1000, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        sonvira::DrawWaveform(bitmap, doc, {0, zoom}, 500, peaks);
        benchmark::DoNotOptimize(bitmap.bits());
    }
}

void BM_DrawMinute(benchmark::State& state) {
    const auto doc = LongSound(60);
    const auto peaks = state.range(1) ? std::make_unique<sonvira::PeakSummary>(
                                            sonvira::PeakSummary::Build(sonvira::SamplesOf(*doc)))
                                      : nullptr;
    Paint(state, *doc, static_cast<int32_t>(state.range(0)), peaks.get());
}
BENCHMARK(BM_DrawMinute)
    ->ArgNames({"zoom", "peaks"})
    ->ArgsProduct({{1, 100, 5000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

constexpr int32_t kHour = 3600;

void BM_DrawHourWholeFile(benchmark::State& state) {
    const auto doc = LongSound(kHour);
    const auto peaks = sonvira::PeakSummary::Build(sonvira::SamplesOf(*doc));
    const int32_t zoom = doc->SampleCount() / 1000 + 1;  // the whole file in 1000 columns
    Paint(state, *doc, zoom, &peaks);
}
BENCHMARK(BM_DrawHourWholeFile)->Unit(benchmark::kMillisecond)->Iterations(50);

// A minute's whole-file view from its peak summary, without markers and with 1000 of them,
// one per column, each with its number (the markers' share: target ≤ 0.5 ms).
void BM_DrawMinuteWithMarkers(benchmark::State& state) {
    const auto doc = LongSound(60);
    const auto peaks = sonvira::PeakSummary::Build(sonvira::SamplesOf(*doc));
    const int32_t zoom = doc->SampleCount() / 1000 + 1;
    sonvira::MarkerList markers;
    for (int32_t i = 0; i < state.range(0); ++i) markers.Add(i * (zoom / 2));
    QImage bitmap(1000, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        sonvira::DrawWaveform(bitmap, *doc, {0, zoom}, 500, &peaks);
        sonvira::DrawMarkers(bitmap, markers, 2, {0, zoom});
        benchmark::DoNotOptimize(bitmap.bits());
    }
}
BENCHMARK(BM_DrawMinuteWithMarkers)->ArgName("markers")->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BuildPeaksHour(benchmark::State& state) {
    const auto doc = LongSound(kHour);
    for (auto _ : state) {
        auto peaks = sonvira::PeakSummary::Build(sonvira::SamplesOf(*doc));
        benchmark::DoNotOptimize(&peaks);
    }
    state.counters["x_real_time"] = benchmark::Counter(kHour * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildPeaksHour)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
