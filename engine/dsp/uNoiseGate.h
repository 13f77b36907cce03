#pragma once

// The volume follower's level smoother and gate (`TNoiseGate`).

#include <cstdint>

// Level follower of the volume follower: a one-pole smoother with an output gain, and the open/close
// state of the follower's gate.
class TNoiseGate {
  public:
    bool gateOpen = false; // gate state
    float value = 0.0f;    // smoothed level
    float smooth = 0.5f;   // one-pole coefficient 0..1
    float boost = 1.0f;    // output gain
    float sampleRate = 44100.0f;

    // Resets the level to 0, the smoothing to 0.5, the gain to 1 and closes the gate.
    void init(float sampleRate);
    // Sets the smoothing time from a knob value 0..1: 1 - 2^(-8 - 8k).
    void setSmooth(float k);
    // Sets the output gain.
    void setBoost(float b);
    // Follows one level sample, or jumps to it when direct.
    void update(float level, bool direct);
    // Returns the boosted smoothed level.
    float getValue() const { return boost * value; }
    // One sample of gate logic against the current level: counts samples below the threshold (saturating),
    // closes once the count before this sample reached holdLength, opens above it. Returns true when the
    // gate opened on this sample.
    bool updateGate(float threshold, int32_t holdLength, int32_t& holdCounter);
};
