#pragma once

#include <cstdint>
#include <memory>

// Tempo-synced delay lengths in bars.
inline constexpr int TAPE_DELAY_LEN_COUNT = 15;
inline constexpr float TAPE_DELAY_LEN_ARRAY[TAPE_DELAY_LEN_COUNT] = {
    1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f,
    3.0f / 32.0f, 1.0f / 12.0f, 1.0f / 8.0f,  3.0f / 16.0f, 1.0f / 6.0f,
    1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,  1.0f / 2.0f,  3.0f / 4.0f};

// Stereo tape-loop delay. Each channel records time-stamped samples while its write position advances by
// 100 / length per sample and reads what was recorded 100 position units earlier, so a length change
// bends the pitch of the recorded signal instead of jumping. The sample queues are fixed rings allocated
// by the constructor; nothing allocates afterwards.
class TDelay {
  public:
    static constexpr float MAX_LENGTH = 262143.0f;
    // Entries a queue can need: at the longest length the read point trails the write point by
    // MAX_LENGTH samples, plus the entry at or before the read point and the one being appended.
    static constexpr int32_t QUEUE_CAPACITY = 262143 + 9;

    // Fixed-capacity queue of (write position, sample) pairs; full means the oldest is overwritten.
    struct Queue {
        std::unique_ptr<double[]> time;
        std::unique_ptr<float[]> value;
        int32_t head = 0;  // oldest entry
        int32_t count = 0;

        int32_t index(int32_t k) const {
            const int32_t i = head + k;
            return i >= QUEUE_CAPACITY ? i - QUEUE_CAPACITY : i;
        }
        void popFront() {
            head = index(1);
            --count;
        }
        void pushBack(double t, float v) {
            if (count == QUEUE_CAPACITY) popFront();
            const int32_t i = index(count);
            time[i] = t;
            value[i] = v;
            ++count;
        }
    };

    bool equalMode = false;     // equal-decay feedback
    bool feedFilterOn = false;  // band filter in the feedback path
    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    float nominalLength[2] = {100.0f, 100.0f};  // before fine offset and multiplier
    float length[2] = {0.0f, 0.0f};             // effective length in samples
    float samplesPerBar = 88200.0f;
    float feedback[2] = {0.0f, 0.0f};       // own-channel feedback
    float crossFeedback[2] = {0.0f, 0.0f};  // gain from the other channel's output
    double speed[2] = {0.0, 0.0};           // write-position advance per sample
    Queue queue[2];
    double writePos[2] = {0.0, 0.0};
    float lowpassCoef = 0.0f;
    float highpassCoef = 0.0f;
    float lowpassState[2] = {0.0f, 0.0f};
    float highpassState[2] = {0.0f, 0.0f};
    bool busy = false;  // process is silent while set

    // Allocates the queues; they stay empty (and the delay silent) until init.
    TDelay();

    // Resets lengths, feedback, filter and positions for a sample rate (at least 1000 Hz); each queue keeps
    // its oldest entry, an empty one gets a single zero entry.
    void init(float sampleRate);
    // Switches equal-decay feedback on above 0.5; returns whether it changed.
    bool setEqual(float switchValue);
    // Sets the tempo used by synced lengths (below 0.0001 bpm counts as 120).
    void setTempo(float bpm);
    // Sets both lengths from knob values 0..1: free 1 ms..4.096 s, or a synced bar fraction when
    // sync > 0.5; fine offsets in samples and a common multiplier follow.
    void setDelayLen(float lenL, float lenR, float fineL, float fineR, float mult, float sync);
    // Sets both lengths to len samples, limited to 1..262143.
    void setDelayLenDirect(float len);
    // Sets the two lengths in samples (kept within 1..262143).
    void setDelayLenDirect(float lenL, float lenR);
    // Sets own and cross feedback: equal-decay per unit of time in equal mode, else normalised below 1.
    void setFeed(float fb, float cross);
    // Sets both own-channel feedbacks unlimited, no cross feedback.
    void setFeed(float fb);
    // Sets the feedback band filter from knob values 0..1 (20 Hz..20.48 kHz); lp 1 and hp 0 switch it off.
    void setFeedFilter(float lp, float hp);
    // Delays one stereo sample.
    void process(float inL, float inR, float& outL, float& outR);
    // Resets lengths, feedback and filter; the recorded queues and write positions stay.
    void clear();
    // Zeroes the recorded samples and the feedback filter; lengths, settings and positions stay.
    void silence();

    // Limits to -100..100.
    static float HiLimiter(float x) { return x > 100.0f ? 100.0f : (x < -100.0f ? -100.0f : x); }
    // Limits to 0..1 (NaN gives 0).
    static float limit01(float x) { return x > 1.0f ? 1.0f : (x >= 0.0f ? x : 0.0f); }
    // Limits to lo..hi (NaN gives lo).
    static float clamp(float x, float lo, float hi) { return x > hi ? hi : (x >= lo ? x : lo); }
    // -1 below 0, +1 above 1e-15, else 0.
    static float sign(float x) { return x < 0.0f ? -1.0f : (x > 1e-15f ? 1.0f : 0.0f); }
    // Feedback filter coefficient for a knob value: 20 * 2^(10v) / rate within 20 / rate..0.2.
    float getFeedFilterFreq(float v) const;
    // Switch state of a value.
    static bool getState(float v) { return v >= 0.5f; }
    // Switch state above 0.5; sets changed when it differs from old.
    static bool getStateAndChanged(float v, bool old, bool& changed) {
        const bool s = v > 0.5f;
        if (s != old) changed = true;
        return s;
    }

  private:
    void resetSettings();
    double read(int side);
};
