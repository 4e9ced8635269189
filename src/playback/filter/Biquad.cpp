/*
 * Computes low- and high-pass section coefficients from a corner frequency, Q and sample rate, and
 * evaluates a section's response. At supplies the shared cos w0 and alpha = sin w0 / 2Q, and
 * Normalised divides every term by a0.
 */
#include "Biquad.h"

#include <cmath>
#include <numbers>

namespace sonvira {
namespace {

struct Angle {
    double cosine, alpha;
};

Angle At(double corner, double q, double rate) {
    const double w0 = 2.0 * std::numbers::pi * corner / rate;
    return {std::cos(w0), std::sin(w0) / (2.0 * q)};
}

BiquadCoefficients Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace

BiquadCoefficients BiquadCoefficients::LowPass(double corner, double q, double rate) {
    const Angle a = At(corner, q, rate);
    const double side = (1.0 - a.cosine) / 2.0;
    return Normalised(side, 1.0 - a.cosine, side, 1.0 + a.alpha, -2.0 * a.cosine, 1.0 - a.alpha);
}

BiquadCoefficients BiquadCoefficients::HighPass(double corner, double q, double rate) {
    const Angle a = At(corner, q, rate);
    const double side = (1.0 + a.cosine) / 2.0;
    return Normalised(side, -(1.0 + a.cosine), side, 1.0 + a.alpha, -2.0 * a.cosine, 1.0 - a.alpha);
}

std::complex<double> BiquadCoefficients::Response(double frequency, double rate) const {
    // z1 is e^(-jw) at the requested frequency, so the ratio of the two polynomials gives gain and
    // phase. At 0 Hz z1 is 1, and the low-pass gives 2(1-cos)/(2-2cos) = 1.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

}  // namespace sonvira
