// The tape-loop delay: its rings, lengths, feedback and settings.
#include "engine/dsp/uDelay.h"

#include <cmath>
#include <limits>

#include "engine/dsp/uDspMath.h"

namespace {

// Effective length in samples within 1..MAX_LENGTH (NaN gives 1).
float limitLength(float x) {
    // The lower bound of 1 keeps the speed 100 / length finite, at most 100 units per sample.
    return TDelay::clamp(x, 1.0f, TDelay::MAX_LENGTH);
}

} // namespace

TDelay::TDelay(float longest) {
    reserve(longest);
}

// A NaN or a length below 1 fails the first test and counts as 1, so it asks for 10 entries;
// 1000.5 asks for 1001 + 9 = 1010.
void TDelay::Queue::reserve(float longest) {
    const float reach = longest >= 1.0f ? (longest < MAX_LENGTH ? longest : MAX_LENGTH) : 1.0f;
    const int32_t needed = int32_t(std::ceil(reach)) + QUEUE_MARGIN;
    if (needed <= capacity) return;
    auto grown = std::make_unique<Entry[]>(size_t(needed));
    // Unrolls the ring so the oldest entry lands at 0. index() needs the old head and capacity, so
    // those change only afterwards.
    for (int32_t k = 0; k < count; ++k)
        grown[size_t(k)] = entries[index(k)];
    // This frees the old array. A live Run would still hold its address and write it back at
    // flush, so none may exist here.
    storage = std::move(grown);
    entries = storage.get();
    capacity = needed;
    head = 0;
}

void TDelay::reserve(float longest) {
    for (Queue& q : queue)
        q.reserve(longest);
}

// Leaves speed and speedLength alone: init zeroes them itself, while after clear the tape keeps
// moving at its last speed.
void TDelay::resetSettings() {
    for (int c = 0; c < 2; ++c) {
        nominalLength[c] = 100.0f;
        length[c] = 0.0f;
        feedback[c] = 0.0f;
        crossFeedback[c] = 0.0f;
        lowpassState[c] = 0.0f;
        highpassState[c] = 0.0f;
    }
    lowpassCoef = 0.0f;
    highpassCoef = 0.0f;
    samplesPerBar = sampleRate * 240.0f / 120.0f;
}

void TDelay::init(float rate) {
    busy = true;
    equalMode = false;
    feedFilterOn = false;
    sampleRate = rate >= 1000.0f ? rate : 1000.0f;
    invSampleRate = 1.0f / sampleRate;
    for (int c = 0; c < 2; ++c) {
        Queue& q = queue[c];
        if (q.count == 0) {
            q.frontTime = 0.0;
            q.pushBack(0.0f, 0.0f, false);
        } else {
            // Keeps head and frontTime, so the oldest entry survives with its old stamp.
            q.count = 1;
        }
        // The cached second position belonged to an entry just dropped.
        q.secondKnown = false;
        writePos[c] = 0.0;
        speed[c] = 0.0;
        speedLength[c] = 0.0f;
        // Makes the next recorded entry count its position from 0 instead of from the kept entry's
        // stamp.
        restarted[c] = true;
    }
    resetSettings();
    busy = false;
}

void TDelay::clear() {
    resetSettings();
}

void TDelay::silence() {
    for (int c = 0; c < 2; ++c) {
        Queue& q = queue[c];
        // Only the values are cleared: each stepLength is still needed to derive the positions of
        // later entries.
        for (int32_t k = 0; k < q.count; ++k)
            q.entries[q.index(k)].value = 0.0f;
        lowpassState[c] = 0.0f;
        highpassState[c] = 0.0f;
    }
}

bool TDelay::setEqual(float switchValue) {
    bool changed = false;
    equalMode = getStateAndChanged(switchValue, equalMode, changed);
    return changed;
}

void TDelay::setTempo(float bpm) {
    // The negated test also catches NaN.
    if (!(bpm >= 0.0001f)) bpm = 120.0f;
    samplesPerBar = sampleRate * 240.0f / bpm;
}

void TDelay::setDelayLen(float lenL, float lenR, float fineL, float fineR, float mult, float sync) {
    const float len[2] = {clamp01(lenL), clamp01(lenR)};
    const float fine[2] = {fineL, fineR};
    for (int c = 0; c < 2; ++c) {
        float n;
        // The scale stays below 15 so that knob 1 gives index 14, the last. Knob 0.7 gives index
        // 10, a quarter bar: 22051 samples at 88200 per bar.
        if (sync > 0.5f)
            n = TAPE_DELAY_LEN_ARRAY[int(len[c] * TAPE_DELAY_LEN_SCALE)] * samplesPerBar + 1.0f;
        else
            n = std::exp2(12.0f * len[c]) * sampleRate / 1000.0f + 1.0f;
        nominalLength[c] = n;
        length[c] = limitLength(mult * (fine[c] + n));
        speed[c] = 100.0 / double(length[c]);
        // Must match the length behind speed, since the queue recomputes each step from it.
        speedLength[c] = length[c];
    }
}

void TDelay::setDelayLenDirect(float len) {
    Run run(*this);
    run.setDelayLenDirect(len);
}

void TDelay::setDelayLenDirect(float lenL, float lenR) {
    Run run(*this);
    run.setDelayLenDirect(lenL, lenR);
}

void TDelay::setFeed(float fb, float cross) {
    fb = clampBipolar(fb);
    cross = finiteOrZero(cross);
    feedback[0] = feedback[1] = fb;
    crossFeedback[0] = crossFeedback[1] = cross;
    if (equalMode) {
        crossFeedback[0] = crossFeedback[1] = 0.0f;
        // The shorter line feeds back less per pass so both lose the same level per unit of time.
        const int shorter = nominalLength[1] < nominalLength[0] ? 1 : 0;
        // Lengths 1000 and 500 give about 0.5, turning feedback 0.5 into about 0.71: two short
        // passes lose what one long pass does. The added 1 keeps the divisor above zero.
        const float ratio = nominalLength[shorter] / (nominalLength[1 - shorter] + 1.0f);
        feedback[shorter] = sign(fb) * std::exp(std::log(std::fabs(fb) + 0.0001f) * ratio);
    } else {
        // Feedback 0.8 with cross 0.6 is divided by 1.4001, giving about 0.571 and 0.429; sums
        // under 1 pass unscaled.
        const float d = std::fmax(1.0f, std::fabs(cross) + std::fabs(fb) + 0.0001f);
        feedback[0] = feedback[1] = fb / d + DENORMAL_OFFSET;
        crossFeedback[0] = crossFeedback[1] = cross / d + DENORMAL_OFFSET;
    }
}

void TDelay::setFeed(float fb) {
    feedback[0] = feedback[1] = finiteOrZero(fb);
    crossFeedback[0] = crossFeedback[1] = 0.0f;
}

float TDelay::getFeedFilterFreq(float v) const {
    return clamp(20.0f * std::exp2(10.0f * v) / sampleRate, 20.0f / sampleRate, 0.2f);
}

void TDelay::setFeedFilter(float lp, float hp) {
    // Switching off keeps the coefficients and filter states, so the filter later resumes from
    // them.
    if (lp > 0.999f && hp < 0.0001f) {
        feedFilterOn = false;
        return;
    }
    feedFilterOn = true;
    // The 0.2 limit caps the coefficient at 0.4, leaving the old state a weight of at least 0.6.
    lowpassCoef = 2.0f * getFeedFilterFreq(lp);
    highpassCoef = 2.0f * getFeedFilterFreq(hp);
}
