#include "PermanentListeningFilter.h"
#include "ToneLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sonvira {
namespace {

using test::Db;
using test::StereoTones;
using test::ToneAmplitude;

// A document holding `frames` of the sum of sines (amplitudes on the 16-bit scale), in the
// given format; 8-bit samples around 128.
void LoadTones(AudioDocument& doc, const std::vector<test::Tone>& tones, int32_t frames, int32_t rate, bool stereo,
               bool is16Bit) {
    const auto both = StereoTones(tones, frames, rate);
    const int channels = stereo ? 2 : 1, width = is16Bit ? 2 : 1;
    const int32_t size = frames * channels * width;
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    for (int32_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const int16_t v = both[2 * static_cast<size_t>(f) + static_cast<size_t>(c)];
            uint8_t* at = block + (f * channels + c) * width;
            if (is16Bit)
                std::memcpy(at, &v, 2);
            else
                *at = static_cast<uint8_t>(128 + v / 256);
        }
    doc.InstallBlock(block, size, rate, stereo, is16Bit);
}

// The document's samples as interleaved stereo on the 16-bit scale (mono in both channels).
std::vector<int16_t> AsStereo(const AudioDocument& doc) {
    std::vector<int16_t> out;
    const int32_t frames = doc.FrameCount();
    for (int32_t f = 0; f < frames; ++f)
        for (int c = 0; c < 2; ++c) {
            const int32_t index = f * doc.Channels() + (doc.IsStereo ? c : 0);
            int16_t v;
            if (doc.Is16Bit)
                std::memcpy(&v, doc.SampleData + 2 * index, 2);
            else
                v = static_cast<int16_t>((doc.SampleData[index] - 128) * 256);
            out.push_back(v);
        }
    return out;
}

std::vector<uint8_t> Bytes(const AudioDocument& doc) {
    return {doc.SampleData, doc.SampleData + doc.DataSize};
}

// The bands act at the sound's own rate, whatever its format: a tone in the pass band
// keeps its designed level, one an octave and more into the stop band is gone, and at
// rates too low for a corner nothing folds back.
struct BandCase {
    const char* what;
    ListeningFilter choice;
    int32_t rate;
    bool stereo, is16Bit;
    double pass, passDb;  // a tone and the level it keeps
    double stop;          // a tone that drops by 24 dB or more (0: none)
};

TEST(PermanentListeningFilter, BandsActAtTheSoundsOwnRate) {
    const BandCase cases[] = {
        // 150 Hz is a fifth below the corner at 11025 Hz, but 2.4 times it were the filter
        // designed for the output's 44.1 kHz.
        {"bass, stereo 16-bit", ListeningFilter::BassOnly, 11025, true, true, 150, 6.0, 1000},
        {"no bass, mono 8-bit", ListeningFilter::NoBass, 8000, false, false, 1000, 0.0, 60},
        {"voice, 16-bit", ListeningFilter::VoiceBand, 22050, true, true, 1000, 0.0, 6000},
        // At 4 kHz the 3 kHz corner is beyond what the sound can hold: only the 300 Hz one acts.
        {"voice at 4 kHz", ListeningFilter::VoiceBand, 4000, false, true, 1500, 0.0, 100},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioDocument doc;
        const int32_t frames = c.rate;  // one second
        LoadTones(doc, {{c.pass, 8000, 8000}, {c.stop, 8000, 8000}}, frames, c.rate, c.stereo, c.is16Bit);
        ApplyListeningFilter(doc, c.choice, {});
        const auto out = AsStereo(doc);
        const auto level = [&](int channel, double f) {
            return Db(ToneAmplitude(out, channel, f, frames / 2, frames, c.rate) / 8000);
        };
        for (int channel : {0, 1}) {
            EXPECT_NEAR(level(channel, c.pass), c.passDb, c.is16Bit ? 0.3 : 1.0);
            EXPECT_LT(level(channel, c.stop), c.passDb - 24.0);
        }
        EXPECT_EQ(doc.SampleRate.load(), c.rate);
    }
}

// A high-pass whose corner lies above anything a sound of that rate can hold leaves
// silence, on the zero line of its format.
TEST(PermanentListeningFilter, AHighPassAboveTheSoundsBandLeavesSilence) {
    for (const bool is16Bit : {true, false}) {
        AudioDocument doc;
        LoadTones(doc, {{50, 8000, 8000}}, 2000, 400, true, is16Bit);
        ApplyListeningFilter(doc, ListeningFilter::NoBass, {});
        for (int32_t i = 0; i < doc.DataSize; ++i)
            ASSERT_EQ(doc.SampleData[i], is16Bit ? 0 : 128) << "byte " << i << (is16Bit ? " 16-bit" : " 8-bit");
    }
}

// The channel choices on a stereo sound, up to full scale: a removed centre of opposite
// full-scale channels saturates instead of wrapping round.
TEST(PermanentListeningFilter, ChannelChoicesSaturateAtFullScale) {
    const struct {
        ListeningFilter choice;
        int16_t left, right, wantLeft, wantRight;
    } cases[] = {
        {ListeningFilter::CentreRemoved, 30000, -30000, 32767, 32767},
        {ListeningFilter::CentreRemoved, -30000, 30000, -32768, -32768},
        {ListeningFilter::CentreOnly, 1001, 2000, 1500, 1500},  // 1500.5 rounds to even
        {ListeningFilter::LeftOnly, 1234, -5, 1234, 1234},
        {ListeningFilter::RightOnly, 1234, -5, -5, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        auto* block = static_cast<int16_t*>(std::malloc(4 * 3));
        for (int f = 0; f < 3; ++f) block[2 * f] = c.left, block[2 * f + 1] = c.right;
        AudioDocument doc;
        doc.InstallBlock(reinterpret_cast<uint8_t*>(block), 12, 44100, true, true);
        ApplyListeningFilter(doc, c.choice, {});
        const auto out = AsStereo(doc);
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(out[2 * f], c.wantLeft);
            EXPECT_EQ(out[2 * f + 1], c.wantRight);
        }
    }
}

// What leaves the sound as it is touches no byte and reports no progress: no filter at all,
// and the channel choices on a mono sound.
TEST(PermanentListeningFilter, ChoicesThatChangeNothingLeaveEveryByte) {
    for (const ListeningFilter choice : {ListeningFilter::None, ListeningFilter::CentreRemoved, ListeningFilter::CentreOnly,
                                         ListeningFilter::LeftOnly, ListeningFilter::RightOnly}) {
        AudioDocument doc;
        LoadTones(doc, {{440, 20000, 20000}}, 4410, 44100, false, true);
        const auto before = Bytes(doc);
        int reports = 0;
        ApplyListeningFilter(doc, choice, [&](int) { ++reports; });
        EXPECT_EQ(Bytes(doc), before) << static_cast<int>(choice);
        EXPECT_EQ(reports, 0);
    }
}

// Progress climbs from 0 while the chunks are worked through and ends on 0, as the
// permanent change's own does.
TEST(PermanentListeningFilter, ReportsProgressAndEndsOnZero) {
    AudioDocument doc;
    LoadTones(doc, {{440, 8000, 8000}}, 100000, 44100, true, true);
    std::vector<int> reports;
    ApplyListeningFilter(doc, ListeningFilter::BassOnly, [&](int percent) { reports.push_back(percent); });
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), 0);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end() - 1));
    EXPECT_GT(reports[reports.size() - 2], 50);
    EXPECT_EQ(reports.back(), 0);
}

}  // namespace
}  // namespace sonvira
