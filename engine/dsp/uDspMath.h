#pragma once

// Small scalar helpers of the audio path and its controls: the 0..1 and -1..1 limits, the finite guard,
// the decibel law of the level knobs, the one-pole step and the denormal offset. A NaN becomes 0 in each
// limit and law.

#include <cmath>

// Added to filter states and sums so that decaying signals stay out of the denormal range.
inline constexpr float DENORMAL_OFFSET = 1e-15f;

// x limited to 0..1. NaN gives 0; -0 gives -0, as std::clamp would.
constexpr float clamp01(float x) {
    return x > 1.0f ? 1.0f : (x >= 0.0f ? x : 0.0f);
}
constexpr double clamp01(double x) {
    return x > 1.0 ? 1.0 : (x >= 0.0 ? x : 0.0);
}

// x limited to -1..1. NaN gives 0; -0 gives -0.
constexpr float clampBipolar(float x) {
    if (x > 1.0f) return 1.0f;
    if (x < -1.0f) return -1.0f;
    return x == x ? x : 0.0f; // false only for NaN
}

// x, or 0 for an infinity or NaN.
inline float finiteOrZero(float x) {
    return std::isfinite(x) ? x : 0.0f;
}

// Gain of a level knob v: 10^((scale v - offset) / 20), exactly 0 below 0.0001 and for NaN.
inline float decibelLaw(float v, float scale, float offset) {
    return v >= 0.0001f ? std::pow(10.0f, (scale * v - offset) / 20.0f) : 0.0f;
}

// One step of a one-pole smoother: the state y moved towards x, keep y + take x.
constexpr float onePole(float y, float x, float keep, float take) {
    return keep * y + take * x;
}
