#pragma once

// The pre-delay, attack, decay, sustain and release envelope (`TEnvelope`) and its tempo-synced lengths.

#include <cstdint>

// Tempo-synced stage lengths: a full-range stage at entry P lasts P / 4 bars.
// Each group of three is triplet, straight, dotted, from "1/32T" to "16/1*".
inline constexpr int SYNCED_ENV_COUNT = 30;
// A tempo-synced length knob's value times this scale is its length's index.
inline constexpr float SYNCED_ENV_SCALE = 29.99f;
inline constexpr float SYNCED_ENV_ARRAY[SYNCED_ENV_COUNT] = {
    1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, // 1/32T 1/32 1/32*
    1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, // 1/16T 1/16 1/16*
    1.0f / 12.0f, 1.0f / 8.0f,  3.0f / 16.0f, // 1/8T  1/8  1/8*
    1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  // 1/4T  1/4  1/4*
    1.0f / 3.0f,  1.0f / 2.0f,  3.0f / 4.0f,  // 1/2T  1/2  1/2*
    2.0f / 3.0f,  1.0f,         1.5f,         // 1/1T  1/1  1/1*
    4.0f / 3.0f,  2.0f,         3.0f,         // 2/1T  2/1  2/1*
    8.0f / 3.0f,  4.0f,         6.0f,         // 4/1T  4/1  4/1*
    16.0f / 3.0f, 8.0f,         12.0f,        // 8/1T  8/1  8/1*
    32.0f / 3.0f, 16.0f,        24.0f,        // 16/1T 16/1 16/1*
};

// The same lengths for the pre-delay, whose first entry means no pre-delay.
inline constexpr float PRE_DELAY_ENV_ARRAY[SYNCED_ENV_COUNT] = {
    0.0f,         1.0f / 32.0f, 3.0f / 64.0f, //
    1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, //
    1.0f / 12.0f, 1.0f / 8.0f,  3.0f / 16.0f, //
    1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  //
    1.0f / 3.0f,  1.0f / 2.0f,  3.0f / 4.0f,  //
    2.0f / 3.0f,  1.0f,         1.5f,         //
    4.0f / 3.0f,  2.0f,         3.0f,         //
    8.0f / 3.0f,  4.0f,         6.0f,         //
    16.0f / 3.0f, 8.0f,         12.0f,        //
    32.0f / 3.0f, 16.0f,        24.0f,        //
};

// Pre-delay / attack / decay / sustain / release envelope: a stage machine stepped every
// 4 samples by process() and a linear per-sample ramp between its targets by update().
class TEnvelope {
  public:
    enum Stage : int32_t { PreDelay = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

    bool active;
    bool quickRelease;
    bool releasePending;
    bool noRelease;
    bool latched;
    bool latchSwitch;
    bool hasAttack;
    bool attackAlwaysOn;
    bool hasPreDelay;
    bool synced;
    int32_t stage;
    float sampleRate;
    float tempo;
    float rateScale;
    float attackRate;
    float decayRate;
    float sustainLevel;
    float fadeRate;
    float releaseRate;
    float maxRate;
    float attackRange;
    float decayRange;
    float fadeRange;
    float releaseRange;
    float attackCurve;
    float decayCurve;
    float tracking;
    float preDelayRate;
    float preDelayPos;
    float speed;
    float speedMod; // the modulation speed was last computed from
    float outputTarget;
    float levelTarget;
    float levelSlope;
    float output;
    float outputSlope;
    float level;
    float releaseLevel;
    float releaseOutput;
    float lastPreDelayKnob;
    float lastAttackKnob;
    float lastDecayKnob;
    float lastFadeKnob;
    float lastReleaseKnob;

    // Silences the envelope and sets every rate, range and flag for the given sample rate.
    void init(float sampleRate);
    // Stops the envelope at level 0 in the pre-delay stage and forgets the last knob values.
    void reset();
    // Chooses tempo-synced stage times at the given tempo; rates follow at the next knob change.
    void setSync(bool synced, float tempo);
    // Scales every stage rate by 2^(4 x modulation).
    void setSpeed(float mod);
    // Sets the pre-delay time.
    void setPreDelay(float knob, float mod);
    // Sets the attack time.
    void setAttack(float knob, float mod);
    // Sets the decay time.
    void setDecay(float knob, float mod);
    // Sets the sustain level.
    void setSustain(float knob, float mod);
    // Sets the rise (above centre) or fall (below centre) rate of the sustain level.
    void setFade(float knob, float mod);
    // Sets the release time; with endless the top of the range holds the level.
    void setRelease(float knob, float mod, bool endless);
    // Sets the exponent of the attack curve.
    void setAttackShape(float knob, float mod);
    // Sets the exponent of the decay and release curves.
    void setDecayShape(float knob, float mod);
    // Scales every rate by the note's distance from note 57.
    void setTracking(float amount, float mod, int note);
    // Keeps the attack stage even with the attack knob at 0.
    void setAttackAlwaysOn(bool alwaysOn) { attackAlwaysOn = alwaysOn; }
    // Lets a free release knob above 0.99 hold the level.
    void setNoRelease() { noRelease = true; }
    // Holds back the release while the switch is on; releasing the switch takes a pending release.
    void setLatch(float switchValue);
    // Starts a note from the pre-delay.
    void trigger();
    // Starts a note of the global envelope from the attack.
    void triggerMono();
    // Returns to the attack stage from the current level.
    void retrigger();
    // Ends the note: enters the release, or marks it pending while latched.
    void release();
    // Fades out quickly from the current output.
    void quickAmpEnvRelease();
    // One control step (4 samples): advances the stage machine and sets new ramp targets.
    void process();
    // One sample of the ramp towards the targets.
    void update() {
        output += outputSlope;
        level += levelSlope;
    }
    // Four samples of the ramp at once.
    void update4() {
        output += 4.0f * outputSlope;
        level += 4.0f * levelSlope;
    }
    // Sixteen samples of the ramp at once.
    void update16() {
        output += 16.0f * outputSlope;
        level += 16.0f * levelSlope;
    }
    // The envelope's current output.
    float getValue() const { return output; }
    // True in the release stage.
    bool getIsRelease() const { return stage == Release; }
    // Index into the synced tables for a knob value 0..1.
    int getSynced(float value) const;

  private:
    float timedRate(float x, float range, const float* table) const;
    void startAtFullLevel();
    void clearLevels();
    void attackStep();
    void decayStep();
    void setSlopes();
};
