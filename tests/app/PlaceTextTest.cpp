// The status bar's figures and the pitch heard, as a user reads them.

#include <gtest/gtest.h>

#include "PlaceText.h"

namespace sonvira {
namespace {

TEST(PlaceText, ClockTimesAndRates) {
    const struct {
        double frames;
        int32_t rate;
        const char* text;
    } times[] = {
        {0, 44100, "0:00.000"},       {44100, 44100, "0:01.000"},   {22050.4, 44100, "0:00.500"},
        {725.25 * 48000, 48000, "12:05.250"}, {3600.0 * 8000, 8000, "60:00.000"},
        {59.9996 * 1000, 1000, "1:00.000"},   // rounds up into the next minute
        {-5, 44100, "0:00.000"},      {100, 0, "0:00.000"},          // no rate: nothing to show
    };
    for (const auto& c : times) EXPECT_EQ(ClockText(c.frames, c.rate), c.text) << c.frames << " at " << c.rate;
    EXPECT_EQ(KiloHertzText(44100), "44.1");
    EXPECT_EQ(KiloHertzText(48000), "48");
    EXPECT_EQ(KiloHertzText(22050), "22.05");
    EXPECT_EQ(KiloHertzText(11025), "11.025");
}

TEST(PlaceText, PitchHeardFollowsSpeedOverPitch) {
    const struct {
        double speed, pitch;
        int32_t semitones, cents;
    } cases[] = {
        {1, 1, 0, 0},       {1, 2, -12, 0},   // the pitch field divides: 2 lowers an octave
        {0.5, 0.5, 0, 0},   // coupled: slower at the same pitch
        {2, 1, 12, 0},      {1, 0.5, 12, 0},
        {1.1, 1, 2, -35},   // 165 cents: nearest semitone 2, 35 cents below it
        {0.9, 1, -2, 18},   // −182 cents
        {10, 0.01, 120, -41}, {1, 0, 0, 0},  // the far corner: 11959 cents
    };
    for (const auto& c : cases) {
        const PitchChange change = HeardPitchChange(c.speed, c.pitch);
        EXPECT_EQ(change.semitones, c.semitones) << c.speed << " / " << c.pitch;
        EXPECT_EQ(change.cents, c.cents) << c.speed << " / " << c.pitch;
    }
    EXPECT_EQ(SignedNumber(3), "+3");
    EXPECT_EQ(SignedNumber(-12), "\u221212");
    EXPECT_EQ(SignedNumber(0), "0");
}

}  // namespace
}  // namespace sonvira
