// The edit history on ten minutes of 44100 Hz 16-bit stereo: how long undo and redo of an
// effect over the whole sound take (ms per step), what keeping the step costs the effect,
// and how much memory twenty in-place steps hold against the bytes they changed
// (counters: changed_MB, kept_MB, heap_MB and heap_over_changed, the heap growth of the
// whole history over the changed stretches).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AudioDocument.h"
#include "EditHistory.h"
#include "Echo.h"
#include "Fades.h"
#include "Reverse.h"
#include "Volume.h"

namespace {

using sonvira::AudioDocument;
using sonvira::EditHistory;
using sonvira::EditReach;

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 600;

void LoadTenMinutes(AudioDocument& doc) {
    const int32_t size = kFrames * 4;
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    uint32_t noise = 12345;
    for (int32_t k = 0; k < size; ++k) {
        noise = noise * 1664525u + 1013904223u;
        block[k] = static_cast<uint8_t>(noise >> 24);
    }
    doc.InstallBlock(block, size, kRate, true, true);
}

// Undo (argument 0) or redo (1) of an effect over the whole ten minutes; the other direction
// runs untimed between the rounds.
void BM_UndoRedoEffectTenMinutes(benchmark::State& state) {
    AudioDocument doc;
    LoadTenMinutes(doc);
    EditHistory history;
    history.StartNewSound();
    history.Do(doc, "Leiser 10%", EditReach::Selection, &sonvira::Quieter, {});
    const bool redo = state.range(0) != 0;
    for (auto _ : state) {
        if (redo) {
            state.PauseTiming();
            history.Undo(doc);
            state.ResumeTiming();
            history.Redo(doc);
        } else {
            history.Undo(doc);
            state.PauseTiming();
            history.Redo(doc);
            state.ResumeTiming();
        }
    }
    state.SetLabel(redo ? "redo" : "undo");
}
BENCHMARK(BM_UndoRedoEffectTenMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The effect alone and as a step of the history (the copy beforehand and the trim after).
void BM_EffectTenMinutes(benchmark::State& state) {
    AudioDocument doc;
    LoadTenMinutes(doc);
    EditHistory history;
    const bool kept = state.range(0) != 0;
    for (auto _ : state) {
        if (kept)
            history.Do(doc, "Rückwärts", EditReach::Selection, &sonvira::Reverse, {});
        else
            sonvira::Reverse(doc);
    }
    state.SetLabel(kept ? "kept as a step" : "alone");
}
BENCHMARK(BM_EffectTenMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Twenty steps of the in-place effects over stretches of 10 to 48 seconds spread over the sound.
void BM_TwentyStepHistoryMemory(benchmark::State& state) {
    using Effect = sonvira::EditResult (*)(AudioDocument&);
    // (Not normalise: full-scale noise gives it nothing to change, hence no step.)
    const Effect effects[] = {&sonvira::Louder, &sonvira::Quieter, &sonvira::Reverse,
                              [](AudioDocument& d) { return sonvira::Echo(d, kRate / 4); },
                              [](AudioDocument& d) { return sonvira::FadeIn(d, kRate * 3); },
                              [](AudioDocument& d) { return sonvira::FadeOut(d, kRate * 3); }};
    for (auto _ : state) {
        AudioDocument doc;
        LoadTenMinutes(doc);
        EditHistory history;
        history.StartNewSound();
        int64_t changed = 0;
        const size_t heapBefore = HeapInUse();
        for (int step = 0; step < 20; ++step) {
            const int32_t first = step * 29 * kRate;
            const int32_t frames = (10 + 2 * step) * kRate;
            doc.SelAnchor = 2 * first;
            doc.SelEnd = 2 * (first + frames);
            // The bytes this step changes, found by comparing with a copy (not counted in the heap).
            const int64_t offset = int64_t{first} * 4;
            const int64_t size = (int64_t{frames} + 1) * 4;
            std::vector<uint8_t> before(doc.SampleData + offset, doc.SampleData + offset + size);
            history.Do(doc, "step", EditReach::Selection, effects[step % 6], {});
            const uint8_t* now = doc.SampleData + offset;
            int64_t lo = 0, hi = size;
            while (lo < hi && before[size_t(lo)] == now[lo]) ++lo;
            while (hi > lo && before[size_t(hi - 1)] == now[hi - 1]) --hi;
            changed += hi - lo;
        }
        const double heap = static_cast<double>(HeapInUse() - heapBefore);
        state.counters["changed_MB"] = static_cast<double>(changed) / (1 << 20);
        state.counters["kept_MB"] = static_cast<double>(history.MemoryBytes()) / (1 << 20);
        state.counters["heap_MB"] = heap / (1 << 20);
        state.counters["heap_over_changed"] = heap / static_cast<double>(changed);
        state.counters["steps"] = static_cast<double>(history.UndoSteps());
    }
}
BENCHMARK(BM_TwentyStepHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
