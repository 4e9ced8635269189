// "Auswahl wie gehört speichern...": the range rendered as it plays, against generated sines
// with worked-out expectations. A tone of f Hz is heard at f × speed / pitch with either
// engine: the speed resamples (the standard engine's nearest frame, Rubber Band's time
// ratio), the pitch factor divides (bin j goes to j / pitch, or the stretcher's scale).
#include "RenderAsHeard.h"

#include "Mp3Encoder.h"
#include "TempDir.h"
#include "ToneMeasure.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

namespace sonvira {
namespace {

constexpr double kRate = 44100.0;
constexpr int64_t kBlock = 2048;  // the stream's block, the tolerance for length and start
// Bin 40 of the standard engine's 1024-point shifter; halved and doubled it stays on a bin,
// so both engines are held to the same tight bound.
constexpr double kTone = 40 * kRate / 1024;

// A 16-bit sine at half scale, `right` Hz on the right side of a stereo sound.
void LoadSines(AudioDocument& doc, int32_t frames, bool stereo, double left, double right = 0) {
    const int32_t channels = stereo ? 2 : 1;
    const auto bytes = static_cast<size_t>(frames) * static_cast<size_t>(channels) * 2;
    auto* block = static_cast<uint8_t*>(std::malloc(bytes));
    auto* s = reinterpret_cast<int16_t*>(block);
    for (int32_t f = 0; f < frames; ++f) {
        s[f * channels] = static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * left * f / kRate)));
        if (stereo) s[f * 2 + 1] = static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * right * f / kRate)));
    }
    doc.InstallBlock(block, static_cast<int32_t>(bytes), 44100, stereo, true);
}

// One channel of a rendered 16-bit sound, scaled to ±1.
std::vector<double> Channel(const AudioDocument& doc, int channel) {
    const auto* s = reinterpret_cast<const int16_t*>(doc.SampleData);
    std::vector<double> v;
    for (int32_t i = channel; i < doc.SampleCount(); i += doc.Channels()) v.push_back(s[i] / 32768.0);
    return v;
}

double Rms(const std::vector<double>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

double Cents(double measured, double expected) { return 1200 * std::log2(measured / expected); }

const char* EngineName(bool highQuality) { return highQuality ? "Rubber Band" : "standard"; }

// Length: the range at the speed, neither cut short by the engine's delay or its last
// partial block nor padded; the tone starts within the first block and lasts to the end.
TEST(RenderAsHeard, RangeLastsItsLengthOverTheSpeedWithHeadAndTailComplete) {
    AudioDocument doc;
    LoadSines(doc, 3 * 44100, true, kTone, kTone);
    const FrameRange range{30000, 30000 + 44100};
    for (const bool highQuality : {false, true}) {
        for (const double speed : {0.5, 0.75, 1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << EngineName(highQuality) << " speed " << speed);
            AudioDocument out;
            ASSERT_EQ(RenderAsHeard(doc, range, {speed, speed, highQuality}, out, {}), RenderStatus::Rendered);
            const std::vector<double> left = Channel(out, 0);
            const double expected = (range.hi - range.lo) / speed;
            EXPECT_NEAR(static_cast<double>(left.size()), expected, kBlock);
            size_t firstLoud = 0;
            while (firstLoud < left.size() && std::abs(left[firstLoud]) < 0.25) ++firstLoud;
            EXPECT_LT(firstLoud, static_cast<size_t>(kBlock));
            // A sine at half scale has an RMS of 0.35; the last 1000 frames still hold the tone
            // (the standard engine's last pitch block shares its transform with silence).
            EXPECT_GT(Rms(left, left.size() - 1000, left.size()), 0.15);
        }
    }
}

TEST(RenderAsHeard, ToneComesOutAtFrequencyTimesSpeedOverPitch) {
    const struct {
        bool highQuality;
        double speed, pitch, factor;  // expected frequency = kTone × factor
    } cases[] = {
        {false, 0.5, 0.5, 1.0},  // coupled: slower, pitch kept
        {false, 0.5, 1.0, 0.5},  // uncoupled: an octave down
        {false, 2.0, 2.0, 1.0},  {false, 1.0, 0.5, 2.0},
        {true, 0.5, 0.5, 1.0},   {true, 0.5, 1.0, 0.5}, {true, 2.0, 2.0, 1.0}, {true, 1.0, 0.5, 2.0},
    };
    AudioDocument doc;
    LoadSines(doc, 3 * 44100, false, kTone);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << EngineName(c.highQuality) << " speed " << c.speed << " pitch " << c.pitch);
        AudioDocument out;
        ASSERT_EQ(RenderAsHeard(doc, {0, 88200}, {c.speed, c.pitch, c.highQuality}, out, {}), RenderStatus::Rendered);
        const std::vector<double> left = Channel(out, 0);
        ASSERT_GT(left.size(), 8192u + 32768u);
        EXPECT_NEAR(Cents(test::Frequency(left, 8192, 8192 + 32768, kRate), kTone * c.factor), 0.0, 5.0);
    }
}

// Mono stays mono; stereo keeps each side's own tone, and the listening filter is heard as
// while playing (both sides, a mono sound unfiltered by a channel choice).
TEST(RenderAsHeard, ChannelsAndListeningFilterAsPlayed) {
    const struct {
        bool stereo;
        ListeningFilter filter;
        double left, right;  // expected tones of the result (right: stereo only)
    } cases[] = {
        {false, ListeningFilter::None, 440, 0},
        {false, ListeningFilter::RightOnly, 440, 0},
        {true, ListeningFilter::None, 440, 660},
        {true, ListeningFilter::LeftOnly, 440, 440},
        {true, ListeningFilter::RightOnly, 660, 660},
    };
    for (const bool highQuality : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << EngineName(highQuality) << " stereo " << c.stereo << " filter "
                                            << static_cast<int>(c.filter));
            AudioDocument doc;
            LoadSines(doc, 44100, c.stereo, 440, 660);
            AudioDocument out;
            ASSERT_EQ(RenderAsHeard(doc, {0, 44100}, {1.0, 1.0, highQuality, c.filter}, out, {}),
                      RenderStatus::Rendered);
            EXPECT_EQ(out.IsStereo, c.stereo);
            EXPECT_TRUE(out.Is16Bit);
            EXPECT_EQ(out.SampleRate.load(), 44100);
            EXPECT_NEAR(test::Frequency(Channel(out, 0), 4096, 36864, kRate), c.left, 2.0);
            if (c.stereo) {
                EXPECT_NEAR(test::Frequency(Channel(out, 1), 4096, 36864, kRate), c.right, 2.0);
            }
        }
    }
}

// The whole path: the file holds the rendered sound; the source is left as it was.
TEST(ExportAsHeard, WritesTheRenderedRangeAsWav) {
    test::TempDir dir;
    AudioDocument doc;
    LoadSines(doc, 44100, true, 440, 440);
    const std::vector<uint8_t> before(doc.SampleData, doc.SampleData + doc.DataSize);
    const auto encoder = MakeLameEncoder();
    std::vector<int> seen;
    const HeardExportOutcome outcome =
        ExportAsHeard(doc, {0, 22050}, {0.5, 0.5, false}, dir.file("heard.wav"), kSaveTypeWav, {},
                      [&](int percent) { seen.push_back(percent); }, *encoder);
    ASSERT_TRUE(outcome.save.Saved());
    EXPECT_FALSE(outcome.tooLong);
    WavSound wav;
    ASSERT_TRUE(ReadWav(dir.file("heard.wav"), wav));
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_TRUE(wav.stereo && wav.is16Bit);
    EXPECT_NEAR(wav.size / 4, 44100, kBlock);
    EXPECT_EQ(std::vector<uint8_t>(doc.SampleData, doc.SampleData + doc.DataSize), before);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end() - 1));  // the encoder's final 0 aside
}

// A cancel during the render and a result too long for a sound's 32-bit size write nothing
// and leave an existing file as it was.
TEST(ExportAsHeard, CancelledOrTooLongWritesNothing) {
    test::TempDir dir;
    const std::string existing = dir.file("old.wav");
    test::WriteBytes(existing, {'o', 'l', 'd'});
    const auto encoder = MakeLameEncoder();
    for (const int fileType : {kSaveTypeWav, kSaveTypeMp3}) {
        SCOPED_TRACE(fileType);
        AudioDocument doc;
        LoadSines(doc, 10 * 44100, true, 440, 440);
        std::atomic<bool> cancel{false};
        AudioDocument out;
        EXPECT_EQ(RenderAsHeard(doc, {0, doc.FrameCount()}, {0.5, 0.5, true}, out,
                                [&](int percent) { cancel = percent >= 30; }, &cancel),
                  RenderStatus::Cancelled);
        EXPECT_EQ(out.SampleData, nullptr);
        cancel = false;
        const HeardExportOutcome cancelled =
            ExportAsHeard(doc, {0, doc.FrameCount()}, {0.5, 0.5, false}, existing, fileType, {},
                          [&](int percent) { cancel = percent >= 20; }, *encoder, &cancel);
        EXPECT_TRUE(cancelled.save.cancelled);
        EXPECT_EQ(test::ReadBytes(existing), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
    // 10 million frames at 8000 Hz played at 0.1: 551 million frames of 16-bit stereo, more
    // than 2 GiB. Refused before anything is allocated or rendered.
    AudioDocument big;
    big.InstallBlock(static_cast<uint8_t*>(std::calloc(20'000'000, 1)), 20'000'000, 8000, true, false);
    const HeardExportOutcome tooLong = ExportAsHeard(big, {0, big.FrameCount()}, {0.1, 0.1, false}, existing,
                                                     kSaveTypeWav, {}, {}, *encoder);
    EXPECT_TRUE(tooLong.tooLong);
    EXPECT_EQ(test::ReadBytes(existing), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace sonvira
