#pragma once
// One second-order section of a listening filter (the cookbook low- and high-pass forms),
// run in double precision: at a 250 Hz corner on 44.1 kHz the poles sit so close to the
// unit circle that single precision would add audible noise.

#include <complex>

namespace sonvira {

struct BiquadCoefficients {
    // Normalised so that a0 is 1: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    static BiquadCoefficients LowPass(double corner, double q, double rate);
    static BiquadCoefficients HighPass(double corner, double q, double rate);
    // The section's response at `frequency` (Hz), from the coefficients themselves.
    std::complex<double> Response(double frequency, double rate) const;
};

// Transposed direct form II: two state values per section and channel.
class Biquad {
public:
    double Process(const BiquadCoefficients& c, double x) {
        const double y = c.b0 * x + s1_;
        s1_ = c.b1 * x - c.a1 * y + s2_;
        s2_ = c.b2 * x - c.a2 * y;
        return y;
    }

private:
    double s1_ = 0.0, s2_ = 0.0;
};

}  // namespace sonvira
