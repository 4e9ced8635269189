// The note display's worker against documents made of generated tones. Threaded: run
// under ThreadSanitizer too (with a stream thread rendering from the same document).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "FillBuffer.h"
#include "NoteAnalysisRunner.h"
#include "ToneFixtures.h"
#include "Volume.h"

namespace sonvira::notes {
namespace {

using namespace std::chrono_literals;
using test::Sine;
using test::Sound;

// A document holding `sound` as 16-bit samples, or as 8-bit ones (the top byte + 128).
void Install(AudioDocument& doc, const Sound& sound, bool eightBit = false) {
    const size_t values = sound.samples.size();
    const size_t bytes = eightBit ? values : 2 * values;
    auto* block = static_cast<uint8_t*>(std::malloc(bytes));
    for (size_t i = 0; i < values; ++i) {
        const auto v = static_cast<uint16_t>(sound.samples[i]);
        if (eightBit) {
            block[i] = static_cast<uint8_t>((sound.samples[i] >> 8) + 128);
        } else {
            block[2 * i] = static_cast<uint8_t>(v & 0xFF);
            block[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    doc.InstallBlock(block, static_cast<int32_t>(bytes), test::kRate, sound.channels == 2, !eightBit);
}

// Takes results until one for `request` arrives (earlier ones are skipped), within a limit
// generous enough for ThreadSanitizer.
bool WaitForResult(NoteAnalysisRunner& runner, uint64_t request, NoteResult& out,
                   std::chrono::milliseconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (runner.TakeResult(out) && out.request == request) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

struct SineCase {
    const char* name;
    double frequency;
    int32_t channels;
    bool eightBit;
    double heardFactor;
    int32_t key;  // expected strongest note
};

class RunnerNamesTheSine : public ::testing::TestWithParam<SineCase> {};

TEST_P(RunnerNamesTheSine, AtAPosition) {
    const SineCase& c = GetParam();
    AudioDocument doc;
    Install(doc, Sine(c.frequency, 0.5, 2.0, c.channels), c.eightBit);
    NoteAnalysisRunner runner(nullptr);
    const uint64_t request = runner.RequestAt(doc, 44100.0, {c.heardFactor, 440.0});
    NoteResult result;
    ASSERT_TRUE(WaitForResult(runner, request, result));
    EXPECT_FALSE(result.range);
    ASSERT_GE(result.analysis.peakCount, 1);
    EXPECT_EQ(result.analysis.peaks[0].key, c.key) << KeyName(result.analysis.peaks[0].key);
    EXPECT_NEAR(result.analysis.peaks[0].cents, 0.0, 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RunnerNamesTheSine,
    ::testing::Values(SineCase{"mono16_a4", 440.0, 1, false, 1.0, kKeyA4},
                      SineCase{"stereo16_a4", 440.0, 2, false, 1.0, kKeyA4},
                      SineCase{"stereo8_e5", 659.255, 2, true, 1.0, kKeyA4 + 7},
                      SineCase{"pitch2_a3", 440.0, 2, false, 0.5, kKeyA4 - 12}),
    [](const ::testing::TestParamInfo<SineCase>& c) { return std::string(c.param.name); });

// A selection of the A4 stretch of a sound that is silent elsewhere; positions near the
// sound's edges read only what lies inside it.
TEST(NoteAnalysisRunner, RangeAndEdges) {
    Sound sound = test::Silence(3.0, 2);
    test::AddTone(sound, 440.0, 0.5, 1, 44100, 44100);
    AudioDocument doc;
    Install(doc, sound);
    NoteAnalysisRunner runner(nullptr);
    NoteResult result;
    uint64_t request = runner.RequestRange(doc, 44100, 88200, {});
    ASSERT_TRUE(WaitForResult(runner, request, result));
    EXPECT_TRUE(result.range);
    ASSERT_GE(result.analysis.peakCount, 1);
    EXPECT_EQ(result.analysis.peaks[0].key, kKeyA4);
    for (double frame : {0.0, 3.0 * 44100 - 1, -5000.0, 1e9}) {
        request = runner.RequestAt(doc, frame, {});
        ASSERT_TRUE(WaitForResult(runner, request, result)) << frame;
        EXPECT_TRUE(result.analysis.silent) << frame;
    }
}

// The worker is held inside its notification while requests pile up: only the last of
// them is analysed, and notifications do not pile up either.
TEST(NoteAnalysisRunner, LatestRequestWins) {
    AudioDocument doc;
    Sound sound = test::Silence(4.0, 1);
    test::AddTone(sound, 440.0, 0.5, 1, 0, 2 * 44100);
    test::AddTone(sound, 659.255, 0.5, 1, 2 * 44100, 2 * 44100);
    Install(doc, sound);
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> notifications{0};
    NoteAnalysisRunner runner([&] {
        ++notifications;
        std::unique_lock hold(gate);
        opened.wait_for(hold, 20s, [&] { return open; });
    });
    runner.RequestAt(doc, 44100, {});
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (notifications == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(notifications, 1);
    NoteResult result;
    ASSERT_TRUE(runner.TakeResult(result));  // the first, stored before its notification
    EXPECT_EQ(result.request, 1u);
    uint64_t last = 0;
    for (int i = 0; i < 10; ++i) last = runner.RequestAt(doc, i == 9 ? 3 * 44100 : 44100, {});
    {
        const std::lock_guard hold(gate);
        open = true;
    }
    opened.notify_all();
    ASSERT_TRUE(WaitForResult(runner, last, result));
    EXPECT_EQ(result.analysis.peaks[0].key, kKeyA4 + 7);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(runner.TakeResult(result)) << "request " << result.request << " was analysed too";
    EXPECT_EQ(notifications, 2);
}

// Forget, then the block goes (as before a new sound is installed): nothing reads the old
// block afterwards (AddressSanitizer) and no result of the old requests arrives.
TEST(NoteAnalysisRunner, ForgetBeforeTheBlockGoes) {
    AudioDocument doc;
    Install(doc, Sine(440.0, 0.5, 30.0, 2));
    NoteAnalysisRunner runner(nullptr);
    for (int round = 0; round < 5; ++round) {
        runner.RequestRange(doc, 0, doc.FrameCount(), {});
        std::this_thread::sleep_for(std::chrono::milliseconds(round));
        runner.Forget();
        NoteResult result;
        EXPECT_FALSE(runner.TakeResult(result));
        Install(doc, Sine(440.0, 0.5, 30.0, 2));  // frees the old block
    }
    const uint64_t request = runner.RequestAt(doc, 1000, {});
    NoteResult result;
    ASSERT_TRUE(WaitForResult(runner, request, result));
    EXPECT_EQ(result.analysis.peaks[0].key, kKeyA4);
}

// Stopping with a long selection under way and a request waiting ends at once.
TEST(NoteAnalysisRunner, StopJoinsWithWorkUnderWay) {
    AudioDocument doc;
    Install(doc, Sine(440.0, 0.5, 60.0, 2));
    const auto start = std::chrono::steady_clock::now();
    {
        NoteAnalysisRunner runner(nullptr);
        runner.RequestRange(doc, 0, doc.FrameCount(), {});
        runner.RequestAt(doc, 5000, {});
        runner.Stop();
        EXPECT_EQ(runner.RequestAt(doc, 5000, {}), 0u);  // refused once stopped
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// The worker reads while the stream thread renders the same block and an effect rewrites it
// in place, chunk by chunk under the sample lock, as while a sound plays.
TEST(NoteAnalysisRunner, ReadsWhileAStreamRendersAndAnEffectWrites) {
    AudioDocument doc;
    Install(doc, Sine(440.0, 0.5, 4.0, 2));
    PlaybackState state;
    state.RangeEnd = doc.FrameCount();
    state.Loop = true;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread stream([&] {
        std::vector<int16_t> out(kOutputBlockBytes / 2);
        while (!stop) {
            {
                const std::lock_guard samples(doc.SampleLock);
                FillBuffer(state, doc, out.data(), kOutputBlockBytes);
                ++blocks;
            }
            // The real stream sleeps between refills; without the pause the lock is hardly
            // ever free, and the worker starves under ThreadSanitizer.
            std::this_thread::sleep_for(1ms);
        }
    });
    NoteAnalysisRunner runner(nullptr);
    int named = 0;
    for (int i = 0; i < 6; ++i) {
        const uint64_t request = i % 2 ? runner.RequestRange(doc, 0, doc.FrameCount(), {})
                                       : runner.RequestAt(doc, state.PlayPosition.load(), {});
        if (i == 2) Quieter(doc);
        NoteResult result;
        if (!WaitForResult(runner, request, result)) {
            ADD_FAILURE() << "no result for request " << i;
            break;  // the stream thread is joined below
        }
        if (result.analysis.peakCount > 0 && result.analysis.peaks[0].key == kKeyA4) ++named;
    }
    stop = true;
    stream.join();
    EXPECT_EQ(named, 6);
    EXPECT_GT(blocks, 0);
}

}  // namespace
}  // namespace sonvira::notes
