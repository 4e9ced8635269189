#include "ListeningFilterStage.h"
#include "ToneLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace sonvira {
namespace {

using test::Db;
using test::StereoTones;
using test::Tone;
using test::ToneAmplitude;

constexpr int32_t kSecond = 44100;

// Runs the stage over a whole block in parts of the stream thread's size.
std::vector<int16_t> Filtered(ListeningFilterStage& stage, ListeningFilter choice, bool stereo,
                              std::vector<int16_t> block) {
    const auto frames = static_cast<int32_t>(block.size() / 2);
    for (int32_t at = 0; at < frames; at += 2048)
        stage.Apply(choice, stereo, block.data() + 2 * at, std::min(2048, frames - at));
    return block;
}

std::vector<int16_t> Filtered(ListeningFilter choice, std::vector<int16_t> block) {
    ListeningFilterStage stage;
    return Filtered(stage, choice, true, std::move(block));
}

// What a band filter lets through of a sine, measured after it settles, against its
// design; the pass band near the nominal gain; an octave into the stop band well down.
struct BandCase {
    ListeningFilter choice;
    double nominalDb;
    std::vector<double> pass, stop;
};

TEST(ListeningFilter, BandsFollowTheirDesignPassAndStop) {
    const std::vector<BandCase> cases = {
        {ListeningFilter::BassOnly, 6.0, {40, 100, 160}, {500, 1000, 4000}},
        {ListeningFilter::NoBass, 0.0, {500, 1000, 5000, 15000}, {125, 60}},
        {ListeningFilter::VoiceBand, 0.0, {500, 1000, 2000}, {150, 6000, 12000}},
    };
    for (const BandCase& c : cases) {
        const FilterChain design(c.choice, 44100.0);
        const auto check = [&](double frequency, bool pass) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(c.choice) << " at " << frequency << " Hz");
            const auto out = Filtered(c.choice, StereoTones({{frequency, 8000, 8000}}, kSecond));
            for (int channel : {0, 1}) {
                const double gainDb = Db(ToneAmplitude(out, channel, frequency, kSecond / 2, kSecond) / 8000);
                if (pass) {
                    EXPECT_NEAR(gainDb, design.DesignGainDb(frequency), 0.2);
                    EXPECT_NEAR(gainDb, c.nominalDb, 1.0);
                } else {
                    EXPECT_LT(gainDb, c.nominalDb - 24.0);
                }
            }
        };
        for (double f : c.pass) check(f, true);
        for (double f : c.stop) check(f, false);
    }
}

// A centred tone and a tone on one side: what each channel choice leaves of them.
TEST(ListeningFilter, ChannelChoicesOnACentredAndASideTone) {
    const auto mix = StereoTones({{440, 6000, 6000}, {1000, 6000, 0}}, kSecond / 2);
    const auto level = [](const std::vector<int16_t>& out, int channel, double f) {
        return Db(ToneAmplitude(out, channel, f, 4410, kSecond / 2) / 6000);
    };
    const auto removed = Filtered(ListeningFilter::CentreRemoved, mix);
    for (int channel : {0, 1}) {
        EXPECT_LT(level(removed, channel, 440), -40.0);
        EXPECT_NEAR(level(removed, channel, 1000), 0.0, 1.0);
    }
    const auto centre = Filtered(ListeningFilter::CentreOnly, mix);
    for (int channel : {0, 1}) {
        EXPECT_NEAR(level(centre, channel, 440), 0.0, 0.1);
        EXPECT_NEAR(level(centre, channel, 1000), Db(0.5), 0.1);
    }
    const auto left = Filtered(ListeningFilter::LeftOnly, mix);
    const auto right = Filtered(ListeningFilter::RightOnly, mix);
    for (size_t i = 0; i < mix.size(); i += 2) {
        ASSERT_EQ(left[i], mix[i]);
        ASSERT_EQ(left[i + 1], mix[i]);
        ASSERT_EQ(right[i], mix[i + 1]);
        ASSERT_EQ(right[i + 1], mix[i + 1]);
    }
}

// "Ohne Filter" leaves the engine's samples exactly as they are, also once a fade back to
// it has ended; on a mono sound the channel choices do too (a mono sound plays as stereo
// frames with equal channels).
TEST(ListeningFilter, UnfilteredBlocksAreLeftBitForBit) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<int16_t> noise(2 * 4096), mono(2 * 4096);
    for (auto& s : noise) s = static_cast<int16_t>(sample(random));
    for (size_t i = 0; i < mono.size(); i += 2) mono[i] = mono[i + 1] = noise[i];

    EXPECT_EQ(Filtered(ListeningFilter::None, noise), noise);
    ListeningFilterStage stage;
    Filtered(stage, ListeningFilter::VoiceBand, true, noise);
    Filtered(stage, ListeningFilter::None, true, noise);  // the fade back
    EXPECT_EQ(Filtered(stage, ListeningFilter::None, true, noise), noise);
    for (const auto choice : {ListeningFilter::CentreRemoved, ListeningFilter::CentreOnly, ListeningFilter::LeftOnly,
                              ListeningFilter::RightOnly}) {
        ListeningFilterStage monoStage;
        EXPECT_EQ(Filtered(monoStage, choice, false, mono), mono) << static_cast<int>(choice);
    }
}

// Any switch while a centred 440 Hz sine plays: the output never steps further between two
// samples than the sine itself does, on either channel, beyond the rounding of the samples.
// A click would be a step many times the sine's; a crossfade a third as long stepped 1.6 %
// further (two filters shift the sine's phase differently, and the fade's slope adds).
TEST(ListeningFilter, SwitchingNeverStepsFurtherThanTheSine) {
    const auto sine = StereoTones({{440, 12000, 12000}}, 8192);
    int sineStep = 0;
    for (size_t i = 2; i < sine.size(); ++i) sineStep = std::max(sineStep, std::abs(sine[i] - sine[i - 2]));
    for (int32_t from = 0; from < kListeningFilterCount; ++from) {
        for (int32_t to = 0; to < kListeningFilterCount; ++to) {
            ListeningFilterStage stage;
            auto out = sine;
            stage.Apply(ListeningFilterFrom(from), true, out.data(), 4096);
            // The switch lands in the middle of a block.
            stage.Apply(ListeningFilterFrom(from), true, out.data() + 2 * 4096, 1000);
            stage.Apply(ListeningFilterFrom(to), true, out.data() + 2 * 5096, 8192 - 5096);
            int worst = 0;
            for (size_t i = 2 * 4096 + 2; i < out.size(); ++i) worst = std::max(worst, std::abs(out[i] - out[i - 2]));
            EXPECT_LE(worst, sineStep + 1) << from << " -> " << to;
        }
    }
}

// A bass the 6 dB make-up gain lifts past full scale is held at full scale, not wrapped
// round to the opposite extreme.
TEST(ListeningFilter, MakeUpGainSaturates) {
    const auto loud = StereoTones({{60, 30000, 30000}}, kSecond / 2);
    const auto out = Filtered(ListeningFilter::BassOnly, loud);
    int worst = 0;
    for (size_t i = 2; i < out.size(); ++i) worst = std::max(worst, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(worst, 1000);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
}

}  // namespace
}  // namespace sonvira
