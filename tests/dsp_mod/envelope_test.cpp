// The envelope: free and synced stage times, release from every stage, quick release, triggers, limits.
#include "engine/dsp/uEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One control step as the engine runs it: process, then four samples of ramp.
void step(TEnvelope& env) {
    // Process moves the targets by one step's worth and the updates spread that over four samples.
    // This is where the 4000 in the rates comes from: four samples times 1000 ms.
    env.process();
    for (int i = 0; i < 4; ++i)
        env.update();
}

// Steps until the envelope leaves the given stage; returns the number of control steps.
int stepsWhileIn(TEnvelope& env, int stage, int limit = 2000000) {
    // The step that leaves the stage is counted too, although it may already have done work for
    // the next one. The limit ends the loop for a stage that holds, such as the sustain.
    int steps = 0;
    while (env.stage == stage && steps < limit) {
        step(env);
        ++steps;
    }
    return steps;
}

// An amp-style envelope set up with the given knobs and triggered.
TEnvelope started(float sampleRate, float attack, float decay, float sustain, float release) {
    TEnvelope env;
    env.init(sampleRate);
    // Sync is set before the knobs, because a change of sync alone does not make a later setter
    // recompute its rate.
    env.setSync(false, 120.0f);
    env.setSpeed(0.0f);
    env.setAttack(attack, 0.0f);
    env.setDecay(decay, 0.0f);
    env.setSustain(sustain, 0.0f);
    env.setRelease(release, 0.0f, false);
    env.trigger();
    // The trigger forgets the knobs; the next set-up recomputes them, as in the engine.
    env.setAttack(attack, 0.0f);
    env.setDecay(decay, 0.0f);
    env.setSustain(sustain, 0.0f);
    env.setRelease(release, 0.0f, false);
    return env;
}

// A knob x stands for 2^(14x) ms for the full range from 0 to 1. At x = 0.5 and 48 kHz that is 128
// ms, and (128 * 48000 + 16) / 4000 = 1536.004 rounds up to 1537 steps.
double freeStageSteps(float x, float sampleRate) {
    return std::ceil((std::exp2(14.0 * x) * sampleRate + 16.0) / 4000.0);
}

} // namespace

TEST(EnvelopeInit, DefaultsAndSampleRateFloor) {
    TEnvelope env;
    // A rate of 700 is too low to be accepted and falls back to 44100, as NaN does further down.
    env.init(700.0f);
    EXPECT_EQ(env.sampleRate, 44100.0f);
    EXPECT_FLOAT_EQ(env.maxRate, 4000.0f / (44100.0f + 16.0f));
    EXPECT_EQ(env.stage, TEnvelope::Attack);
    EXPECT_FALSE(env.active);
    EXPECT_TRUE(env.hasAttack);
    EXPECT_TRUE(env.hasPreDelay);
    EXPECT_EQ(env.tempo, 120.0f);
    EXPECT_EQ(env.attackRate, 1.0f);
    EXPECT_EQ(env.releaseRate, 1.0f);
    EXPECT_EQ(env.preDelayRate, 1.0f);
    // Knob sums are limited to 0 to 1, so -1 is at least 1 away from any of them and the first
    // setter call is sure to compute.
    EXPECT_EQ(env.lastAttackKnob, -1.0f);
    env.init(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(env.sampleRate, 44100.0f);
    env.init(48000.0f);
    EXPECT_EQ(env.sampleRate, 48000.0f);
}

TEST(EnvelopeStages, PreDelayThenFreeAttackTakesTwoToTheRangeMilliseconds) {
    const struct {
        float attack, sampleRate;
    } cases[] = {{0.5f, 48000.0f}, {0.25f, 44100.0f}, {0.75f, 96000.0f}};
    for (const auto& c : cases) {
        TEnvelope env = started(c.sampleRate, c.attack, 0.5f, 0.5f, 0.5f);
        EXPECT_TRUE(env.active);
        EXPECT_EQ(stepsWhileIn(env, TEnvelope::PreDelay), 2); // the attack begins in the second step
        // The added 1 is the attack's first step, which was taken inside the last step counted as
        // pre-delay.
        const int attackSteps = 1 + stepsWhileIn(env, TEnvelope::Attack);
        // float level sums drift by a fraction of a percent over long stages
        const double expected = freeStageSteps(c.attack, c.sampleRate);
        EXPECT_NEAR(attackSteps, expected, 1.0 + expected * 0.003) << c.attack;
        EXPECT_EQ(env.levelTarget, 1.0f);
        // Steps times four samples, turned into milliseconds and divided by the length the knob
        // stands for, must come out at 1: 128 ms for a knob of 0.5.
        EXPECT_NEAR(attackSteps * 4.0 / c.sampleRate * 1000.0 / std::exp2(14.0 * c.attack), 1.0, 0.004);
    }
}

TEST(EnvelopeStages, ZeroAttackStillTakesOneMaxRateRamp) {
    TEnvelope env = started(48000.0f, 0.0f, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(env.attackRate, env.maxRate);
    stepsWhileIn(env, TEnvelope::PreDelay);
    const int steps = 1 + stepsWhileIn(env, TEnvelope::Attack);
    // 1 / maxRate is 48016 / 4000 = 12.004, so the ramp takes 13 steps, or 52 samples.
    EXPECT_NEAR(steps, std::ceil(1.0 / env.maxRate), 1.0); // about 1 ms
}

TEST(EnvelopeStages, DecayEndsAtSustainLevelWhichHolds) {
    const float sustains[] = {0.0f, 0.3f, 0.8f};
    for (float s : sustains) {
        TEnvelope env = started(48000.0f, 0.1f, 0.4f, s, 0.5f);
        stepsWhileIn(env, TEnvelope::PreDelay);
        stepsWhileIn(env, TEnvelope::Attack);
        const int decaySteps = stepsWhileIn(env, TEnvelope::Decay);
        // The decay rate is the slope for a full fall from 1 to 0, so a higher sustain level is
        // reached sooner. A knob of 0.4 takes 583 steps for the full range and 0.7 of that, about
        // 408, down to a sustain of 0.3.
        EXPECT_NEAR(decaySteps, (1.0f - s) * freeStageSteps(0.4f, 48000.0f), 2.0) << s;
        ASSERT_EQ(env.stage, TEnvelope::Sustain);
        for (int i = 0; i < 500; ++i)
            step(env);
        EXPECT_NEAR(env.getValue(), s, 1e-6);
        EXPECT_NEAR(env.level, s, 1e-6);
        EXPECT_TRUE(env.active);
    }
}

TEST(EnvelopeStages, FullSustainMovesAtOnceFromDecayToSustain) {
    TEnvelope env = started(48000.0f, 0.1f, 0.6f, 1.0f, 0.5f);
    stepsWhileIn(env, TEnvelope::PreDelay);
    stepsWhileIn(env, TEnvelope::Attack);
    // There is no distance to fall, but the stage still needs one step to find that it has reached
    // its target.
    EXPECT_EQ(stepsWhileIn(env, TEnvelope::Decay), 1);
    EXPECT_EQ(env.stage, TEnvelope::Sustain);
    EXPECT_NEAR(env.level, 1.0f, 1e-6);
    EXPECT_NEAR(env.getValue(), 1.0f, 1e-6);
}

TEST(EnvelopeStages, FourUpdatesLandOnTheTargets) {
    TEnvelope env = started(48000.0f, 0.3f, 0.3f, 0.4f, 0.3f);
    // At these knobs the attack takes about 221 steps, so 300 steps cover the pre-delay, the
    // attack and part of the decay.
    for (int i = 0; i < 300; ++i) {
        step(env);
        // If the four small ramps fell short of the target, the error would carry over into the
        // following steps.
        EXPECT_NEAR(env.output, env.outputTarget, 1e-6);
        EXPECT_NEAR(env.level, env.levelTarget, 1e-6);
    }
}

TEST(EnvelopeStages, SyncedAttackLastsTableEntryQuarterBars) {
    // Entry 16 ("1/1") at 120 bpm and 48 kHz: 32 / (192000 + 1) per step, 24000 samples.
    TEnvelope env;
    env.init(48000.0f);
    env.setSync(true, 120.0f);
    env.trigger();
    // Aims at the middle of entry 16, so float rounding cannot tip the index to a neighbour.
    const float x = 16.5f / 29.99f;
    env.setAttack(x, 0.0f);
    EXPECT_EQ(env.getSynced(x), 16);
    EXPECT_FLOAT_EQ(env.attackRate, 32.0f / 192001.0f);
    stepsWhileIn(env, TEnvelope::PreDelay);
    const int steps = 1 + stepsWhileIn(env, TEnvelope::Attack);
    // 192001 / 32 is just over 6000 steps of four samples, which is half a second at 48 kHz, or
    // one beat at 120 bpm.
    EXPECT_NEAR(steps * 4, 24000, 8);
}

TEST(EnvelopeStages, SyncedTablesAndIndexRule) {
    EXPECT_EQ(SYNCED_ENV_ARRAY[0], 1.0f / 48.0f);
    EXPECT_EQ(SYNCED_ENV_ARRAY[16], 1.0f);
    EXPECT_EQ(SYNCED_ENV_ARRAY[29], 24.0f);
    // The pre-delay table differs from the other in its first entry alone, where 0 stands for no
    // pre-delay.
    EXPECT_EQ(PRE_DELAY_ENV_ARRAY[0], 0.0f);
    for (int k = 1; k < 30; ++k)
        EXPECT_EQ(PRE_DELAY_ENV_ARRAY[k], SYNCED_ENV_ARRAY[k]);
    TEnvelope env;
    env.init(48000.0f);
    EXPECT_EQ(env.getSynced(0.0f), 0);
    EXPECT_EQ(env.getSynced(1.0f), 29);
    // Knobs outside 0 to 1 stop at the first or last entry, so the index stays within the table.
    EXPECT_EQ(env.getSynced(2.0f), 29);
    EXPECT_EQ(env.getSynced(-1.0f), 0);
}

TEST(EnvelopeStages, SpeedModulationScalesEveryStage) {
    TEnvelope slow = started(48000.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    TEnvelope fast = started(48000.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    // No stage setter follows, so the speed has to act on rates that are already computed.
    fast.setSpeed(0.25f); // 2^(4 x 0.25) = twice as fast
    EXPECT_EQ(fast.speed, 2.0f);
    stepsWhileIn(slow, TEnvelope::PreDelay);
    EXPECT_EQ(stepsWhileIn(fast, TEnvelope::PreDelay), 1); // pre-delay passes in the first step
    const int slowAttack = stepsWhileIn(slow, TEnvelope::Attack);
    const int fastAttack = stepsWhileIn(fast, TEnvelope::Attack);
    EXPECT_NEAR(slowAttack, 2 * fastAttack, 2);
    fast.setSpeed(5.0f); // limited to +1: 16 times
    EXPECT_EQ(fast.speed, 16.0f);
}

TEST(EnvelopeRelease, FromEveryStageToSilence) {
    // Release after n control steps: in the pre-delay, the attack, the decay and the sustain.
    const int releaseAfter[] = {1, 10, 200, 2000};
    for (int n : releaseAfter) {
        TEnvelope env = started(48000.0f, 0.3f, 0.35f, 0.4f, 0.3f);
        for (int i = 0; i < n; ++i)
            step(env);
        // Read after the last full step, when the ramp has landed, so this is the level the
        // release really starts from.
        const float startLevel = env.level;
        env.release();
        EXPECT_TRUE(env.getIsRelease());
        int steps = 0;
        while (env.active && steps < 100000) {
            step(env);
            ++steps;
        }
        EXPECT_FALSE(env.active) << n;
        EXPECT_NEAR(env.getValue(), 0.0f, 1e-6);
        // The release falls at a constant slope, so its length is in proportion to the starting
        // level, plus one step that finds silence. From the sustain level of 0.4 that is 0.4 * 221
        // + 1, or about 89 steps. From the pre-delay the level is 0 and one step is enough.
        EXPECT_NEAR(steps, startLevel * freeStageSteps(0.3f, 48000.0f) + 1, 2.0) << n;
    }
}

TEST(EnvelopeRelease, ReleaseDuringPreDelayEndsAtTheNextStep) {
    TEnvelope env = started(48000.0f, 0.3f, 0.3f, 0.5f, 0.6f);
    step(env);
    ASSERT_EQ(env.stage, TEnvelope::PreDelay);
    // The level has not left 0 yet, so even a long release knob has nothing to fade.
    env.release();
    step(env);
    EXPECT_FALSE(env.active);
    EXPECT_EQ(env.getValue(), 0.0f);
}

TEST(EnvelopeRelease, ZeroKnobIsTheFastestRelease) {
    TEnvelope env = started(48000.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(env.releaseRate, env.maxRate);
    // Twenty steps are enough for the pre-delay, the 13 steps of the fastest attack and the single
    // decay step, so the release starts from full level.
    for (int i = 0; i < 20; ++i)
        step(env);
    env.release();
    int steps = 0;
    while (env.active && steps < 1000) {
        step(env);
        ++steps;
    }
    // 13 steps for the fall and one that finds silence make 14, which is the 56 samples allowed.
    EXPECT_LE(steps * 4, 48 + 8); // about a millisecond
}

TEST(EnvelopeRelease, EndlessReleaseHoldsUnlessModulatedDown) {
    TEnvelope env = started(48000.0f, 0.1f, 0.2f, 0.6f, 0.3f);
    env.setRelease(1.0f, 0.0f, true);
    // A rate of 0 is how a held release is stored: the stage goes on, but the level no longer
    // moves.
    EXPECT_EQ(env.releaseRate, 0.0f);
    for (int i = 0; i < 3000; ++i)
        step(env);
    env.release();
    for (int i = 0; i < 3000; ++i)
        step(env);
    EXPECT_TRUE(env.active);
    EXPECT_NEAR(env.getValue(), 0.6f, 1e-5);

    // The sum is now 0.5, so the full range takes 128 ms again and the rest of the note can fade,
    // in spite of the endless flag.
    env.setRelease(1.0f, -0.5f, true); // negative modulation gives a real release again
    EXPECT_GT(env.releaseRate, 0.0f);
    for (int i = 0; i < 200000 && env.active; ++i)
        step(env);
    EXPECT_FALSE(env.active);

    // The same top knob without the flag is a real release of 2^14 ms, about 16 seconds.
    TEnvelope amp = started(48000.0f, 0.1f, 0.2f, 0.6f, 1.0f); // not endless: releases
    EXPECT_GT(amp.releaseRate, 0.0f);
}

TEST(EnvelopeRelease, NoReleaseHoldsAtTheTopOfTheFreeRange) {
    TEnvelope env;
    env.init(48000.0f);
    env.setNoRelease();
    // With no-release chosen, the hold begins somewhere between 0.98 and 0.995, so a knob need not
    // sit exactly at 1.
    env.setRelease(0.995f, 0.0f, false);
    EXPECT_EQ(env.releaseRate, 0.0f);
    env.setRelease(0.98f, 0.0f, false);
    EXPECT_GT(env.releaseRate, 0.0f);
}

TEST(EnvelopeQuickRelease, FadesFullLevelInAboutThirtyFourSteps) {
    // The release knob of 0.9 would take about 6 seconds, so a fade this short shows that the
    // quick release ignores it.
    TEnvelope env = started(48000.0f, 0.0f, 0.0f, 1.0f, 0.9f);
    for (int i = 0; i < 20; ++i)
        step(env);
    ASSERT_NEAR(env.getValue(), 1.0f, 1e-6);
    env.quickAmpEnvRelease();
    int steps = 0;
    while (env.active && steps < 1000) {
        step(env);
        ++steps;
    }
    // At 0.03 per step, 1 / 0.03 = 33.3 needs 34 steps to reach zero.
    EXPECT_NEAR(steps, 35, 1); // 34 fading steps, then the one that finds silence
    EXPECT_EQ(env.getValue(), 0.0f);
    EXPECT_FALSE(env.quickRelease);
}

TEST(EnvelopeQuickRelease, SilentEnvelopeEndsAtTheNextStep) {
    TEnvelope env = started(48000.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    env.quickAmpEnvRelease();
    step(env);
    EXPECT_FALSE(env.active);
}

TEST(EnvelopeQuickRelease, ReleaseTurnsItIntoAnOrdinaryRelease) {
    TEnvelope env = started(48000.0f, 0.0f, 0.0f, 1.0f, 0.6f);
    for (int i = 0; i < 20; ++i)
        step(env);
    env.quickAmpEnvRelease();
    for (int i = 0; i < 5; ++i)
        step(env);
    const float level = env.level;
    // A normal release takes over from the level reached so far, about 0.85 after five quick
    // steps, and does not jump.
    env.release();
    EXPECT_FALSE(env.quickRelease);
    step(env);
    EXPECT_TRUE(env.active);
    EXPECT_NEAR(env.level, level - env.releaseRate, 1e-6); // the slow release, not 0.03 per step
}

TEST(EnvelopeLatch, ReleaseIsHeldUntilTheLatchOpens) {
    TEnvelope env = started(48000.0f, 0.1f, 0.1f, 0.7f, 0.2f);
    env.setLatch(1.0f);
    for (int i = 0; i < 2000; ++i)
        step(env);
    // With the latch closed, the release is only noted; the stage stays as it is and the sustain
    // level holds.
    env.release();
    EXPECT_TRUE(env.releasePending);
    EXPECT_FALSE(env.getIsRelease());
    for (int i = 0; i < 2000; ++i)
        step(env);
    EXPECT_NEAR(env.getValue(), 0.7f, 1e-5);

    // Opening the latch carries out the noted release at once, before another process call.
    env.setLatch(0.0f);
    EXPECT_TRUE(env.getIsRelease());
    EXPECT_FALSE(env.releasePending);
    for (int i = 0; i < 100000 && env.active; ++i)
        step(env);
    EXPECT_FALSE(env.active);
}

TEST(EnvelopeLatch, LatchedReleaseStageHolds) {
    TEnvelope env = started(48000.0f, 0.1f, 0.1f, 0.7f, 0.2f);
    for (int i = 0; i < 2000; ++i)
        step(env);
    env.release();
    // From 0.7 this release needs about 59 steps, so after 50 it is still under way at a level
    // near 0.1.
    for (int i = 0; i < 50; ++i)
        step(env);
    const float level = env.getValue();
    env.setLatch(1.0f);
    for (int i = 0; i < 500; ++i)
        step(env);
    // Exact equality is meant: under the latch the output must not move at all, not even by
    // rounding.
    EXPECT_EQ(env.getValue(), level);
}

TEST(EnvelopeSetters, RecomputeOnlyWhenTheKnobMovesByAThousandth) {
    struct Setter {
        const char* name;
        void (*set)(TEnvelope&, float, float);
        // A pointer to the rate field lets one loop check the five setters, which share the same
        // skip rule.
        float TEnvelope::*rate;
    };
    const Setter setters[] = {
        {"attack", [](TEnvelope& e, float k, float m) { e.setAttack(k, m); }, &TEnvelope::attackRate},
        {"decay", [](TEnvelope& e, float k, float m) { e.setDecay(k, m); }, &TEnvelope::decayRate},
        {"release", [](TEnvelope& e, float k, float m) { e.setRelease(k, m, false); },
         &TEnvelope::releaseRate},
        {"pre-delay", [](TEnvelope& e, float k, float m) { e.setPreDelay(k, m); }, &TEnvelope::preDelayRate},
        {"fade", [](TEnvelope& e, float k, float m) { e.setFade(k, m); }, &TEnvelope::fadeRate},
    };
    for (const auto& s : setters) {
        TEnvelope env;
        env.init(48000.0f);
        s.set(env, 0.7f, 0.0f);
        const float first = env.*s.rate;
        s.set(env, 0.7f, 0.0009f); // the sum moved by less than 0.001
        EXPECT_EQ(env.*s.rate, first) << s.name;
        // The setter remembers the sum of knob and modulation, not the two apart, so trading one
        // for the other changes nothing.
        s.set(env, 0.6f, 0.1f); // same sum
        EXPECT_EQ(env.*s.rate, first) << s.name;
        // A caller that changes sync in the middle of a note keeps the old rates until a knob
        // moves or a new note starts.
        env.setSync(true, 60.0f); // a sync change alone recomputes nothing
        s.set(env, 0.7f, 0.0f);
        EXPECT_EQ(env.*s.rate, first) << s.name;
        s.set(env, 0.7f, 0.0011f);
        EXPECT_NE(env.*s.rate, first) << s.name;
        // Sync goes back to its first setting, so the rate computed after the trigger must match
        // the first one exactly.
        env.setSync(false, 120.0f);
        env.trigger(); // a note start forgets the last knobs
        s.set(env, 0.7f, 0.0f);
        EXPECT_EQ(env.*s.rate, first) << s.name;
    }
}

TEST(EnvelopeSetters, KnobAndModulationAreLimitedToTheRange) {
    TEnvelope env;
    env.init(48000.0f);
    env.setSustain(0.8f, 0.5f);
    EXPECT_EQ(env.sustainLevel, 1.0f);
    env.setSustain(0.2f, -0.5f);
    EXPECT_EQ(env.sustainLevel, 0.0f);
    env.setSustain(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_EQ(env.sustainLevel, 0.0f);
    env.setAttack(0.9f, 0.5f);
    // 0.9 + 0.5 is limited to 1, which gives the longest attack, 2^14 ms.
    EXPECT_FLOAT_EQ(env.attackRate, 4000.0f / (std::exp2(14.0f) * 48000.0f + 16.0f));
    env.setAttack(0.0005f, 0.0f);
    EXPECT_FALSE(env.hasAttack);
    env.setAttackAlwaysOn(true);
    // The knob has not moved since the last call, yet the flag must follow the new option.
    env.setAttack(0.0005f, 0.0f);
    EXPECT_TRUE(env.hasAttack);
    env.setSync(true, 0.0f); // no tempo counts as 120
    EXPECT_EQ(env.tempo, 120.0f);
}

TEST(EnvelopeSetters, FadeRisesAboveCentreAndFallsBelow) {
    TEnvelope env;
    env.init(48000.0f);
    env.setFade(0.5f, 0.0f);
    EXPECT_EQ(env.fadeRate, 0.0f);
    env.setFade(0.75f, 0.0f);
    // The distance from the centre is doubled before use: (0.75 - 0.5) * 2 = 0.5, which gives 2^8
    // = 256 ms. The range is 2^16 here, against 2^14 for the other stages, and below the centre
    // only the sign changes.
    EXPECT_FLOAT_EQ(env.fadeRate, 4000.0f / (std::exp2(16.0f * 0.5f) * 48000.0f + 16.0f));
    env.setFade(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(env.fadeRate, -4000.0f / (std::exp2(16.0f * 0.5f) * 48000.0f + 16.0f));
}

TEST(EnvelopeSetters, ShapesAndTracking) {
    TEnvelope env;
    env.init(48000.0f);
    env.setAttackShape(0.5f, 0.0f);
    EXPECT_EQ(env.attackCurve, 1.0f);
    env.setAttackShape(0.2f, -0.5f);
    // 0.2 - 0.5 is limited to 0, the end where the curve is 16. The centre gives 1, and the top
    // gives 1/16, as the decay shape shows below.
    EXPECT_EQ(env.attackCurve, 16.0f);
    env.setDecayShape(1.0f, 0.0f);
    EXPECT_EQ(env.decayCurve, 1.0f / 16.0f);
    env.setTracking(1.0f, 0.0f, 69);
    EXPECT_FLOAT_EQ(env.tracking, 2.0f);
    env.setTracking(0.5f, 0.0f, 100);
    // With tracking at its centre the note has no effect, even for one as high as 100.
    EXPECT_EQ(env.tracking, 1.0f);
}

TEST(EnvelopeTrigger, MonoTriggerSkipsThePreDelay) {
    TEnvelope env;
    env.init(48000.0f);
    env.setAttack(0.3f, 0.0f);
    env.triggerMono();
    EXPECT_EQ(env.stage, TEnvelope::Attack);
    // One step is enough to raise the level; after an ordinary trigger the pre-delay would keep it
    // at 0 through the first step.
    step(env);
    EXPECT_GT(env.level, 0.0f);
}

TEST(EnvelopeTrigger, WithoutAttackOrPreDelayStartsAtFullLevel) {
    TEnvelope env;
    env.init(48000.0f);
    env.setPreDelay(0.0f, 0.0f);
    env.setAttack(0.0f, 0.0f);
    env.setSustain(0.5f, 0.0f);
    // With both stages switched off, trigger goes straight to the decay and sets the output
    // itself, before a step has run. In ZeroAttackStillTakesOneMaxRateRamp the pre-delay is still
    // on, and the attack then runs even at knob 0.
    env.trigger();
    EXPECT_EQ(env.stage, TEnvelope::Decay);
    EXPECT_EQ(env.getValue(), 1.0f);
    EXPECT_TRUE(env.active);
}

TEST(EnvelopeTrigger, RetriggerKeepsTheLevel) {
    TEnvelope env = started(48000.0f, 0.2f, 0.2f, 0.4f, 0.5f);
    for (int i = 0; i < 3000; ++i)
        step(env);
    env.release();
    for (int i = 0; i < 20; ++i)
        step(env);
    const float level = env.level;
    // The attack goes on from the level the release had reached, a little under 0.4, so the sound
    // does not drop to zero first.
    env.retrigger();
    EXPECT_EQ(env.stage, TEnvelope::Attack);
    step(env);
    EXPECT_GT(env.level, level);
}

TEST(EnvelopeStages, PreDelayLengthFreeAndSynced) {
    const struct {
        bool synced;
        float knob;
        int steps; // control steps spent in the pre-delay
    } cases[] = {
        {false, 0.00005f, 1},         // rate 100: over in the first step
        {false, 0.5f, 1537},          // 2^7 ms at 48 kHz
        {true, 0.01f, 1},             // entry 0: no pre-delay
        {true, 16.5f / 29.99f, 6001}, // entry 16 at 120 bpm: a quarter bar
    };
    for (const auto& c : cases) {
        TEnvelope env;
        env.init(48000.0f);
        env.setSync(c.synced, 120.0f);
        env.setAttack(0.2f, 0.0f);
        env.trigger();
        // Set after the trigger, which would otherwise make the envelope forget the knob.
        env.setPreDelay(c.knob, 0.0f);
        // The margin is one step plus 0.2 percent, because rounding errors in the running sum grow
        // with the length of the stage.
        EXPECT_NEAR(stepsWhileIn(env, TEnvelope::PreDelay), c.steps, 1 + c.steps * 0.002) << c.knob;
        EXPECT_EQ(env.stage, TEnvelope::Attack);
        EXPECT_GT(env.level, 0.0f); // the attack starts within the step that ends the pre-delay
    }
}

TEST(EnvelopeSetters, BadInputKeepsTheOutputFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float sampleRate, tempo, speed, knob, mod;
        bool synced;
    } cases[] = {
        {nan, 120, 0, 0.5f, 0, false},     {48000, nan, 0, 0.5f, 0, true},    {48000, -3, 0, 0.5f, 0, true},
        {48000, 120, nan, 0.5f, 0, false}, {48000, 120, inf, 0.5f, 0, false}, {48000, 120, 0, nan, 0, false},
        {48000, 120, 0, 0.5f, inf, true},  {48000, inf, 0, 0.3f, 0, true},
    };
    for (const auto& c : cases) {
        TEnvelope env;
        env.init(c.sampleRate);
        env.setSync(c.synced, c.tempo);
        env.trigger();
        env.setSpeed(c.speed);
        env.setAttack(c.knob, c.mod);
        env.setDecay(c.knob, c.mod);
        env.setSustain(c.knob, c.mod);
        env.setRelease(c.knob, c.mod, false);
        for (int i = 0; i < 20000; ++i) {
            // Releasing halfway runs both the held part and the release on the same bad input.
            if (i == 10000) env.release();
            step(env);
            ASSERT_TRUE(std::isfinite(env.getValue()));
            // The small margin allows for rounding in the four-part ramps, which may land a hair
            // beyond 0 or 1.
            ASSERT_GE(env.getValue(), -1e-6f);
            ASSERT_LE(env.getValue(), 1.0f + 1e-6f);
        }
    }
}
