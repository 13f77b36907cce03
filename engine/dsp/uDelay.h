#pragma once

// The tape-loop delay of the chorus, flanger and delay effects (`TDelay`) and its tempo-synced lengths.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/dsp/uDspMath.h"

// Tempo-synced delay lengths in bars.
inline constexpr int TAPE_DELAY_LEN_COUNT = 15;
// A tempo-synced length knob's value times this scale is its length's index.
inline constexpr float TAPE_DELAY_LEN_SCALE = 14.99f;
inline constexpr float TAPE_DELAY_LEN_ARRAY[TAPE_DELAY_LEN_COUNT] = {
    1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f,
    3.0f / 32.0f, 1.0f / 12.0f, 1.0f / 8.0f,  3.0f / 16.0f, 1.0f / 6.0f,
    1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,  1.0f / 2.0f,  3.0f / 4.0f};

// Stereo tape-loop delay. Each channel records time-stamped samples while its write position advances by
// 100 / length per sample and reads what was recorded 100 position units earlier, so a length change
// bends the pitch of the recorded signal instead of jumping. The sample queues are fixed rings sized for
// the longest length the line is to reach, allocated by the constructor or reserve; processing allocates
// nothing.
class TDelay {
  public:
    static constexpr float MAX_LENGTH = 262143.0f;
    // Entries a queue needs beyond its longest length: the entry at or before the read point, the one
    // being appended and a margin.
    static constexpr int32_t QUEUE_MARGIN = 9;

    // Fixed-capacity queue of recorded samples; full means the oldest is overwritten. An entry keeps the
    // length whose speed moved the tape to it, not its write position: the position of every entry
    // follows from the oldest one's by the same additions the writer made, so each is reproduced
    // exactly in half the memory.
    struct Entry {
        float value;
        float stepLength; // the speed's length (0: standing still); negative when the tape restarted at 0
    };
    // A queue's entries and positions, copied into locals over a run of samples (see Run).
    struct QueuePositions {
        Entry* entries = nullptr;
        int32_t capacity = 0;
        int32_t head = 0; // oldest entry
        int32_t count = 0;
        double frontTime = 0.0;  // write position of the oldest entry
        double secondTime = 0.0; // of the second oldest, while secondKnown
        bool secondKnown = false;

        int32_t index(int32_t k) const {
            const int32_t i = head + k;
            return i >= capacity ? i - capacity : i;
        }
        // Write position of entry k (at least 1) from the position of entry k - 1.
        double timeAfter(double previous, int32_t k) const {
            const float step = entries[index(k)].stepLength;
            const double from = std::signbit(step) ? 0.0 : previous;
            const float length = std::fabs(step);
            return from + (length == 0.0f ? 0.0 : 100.0 / double(length));
        }
        double second() {
            if (!secondKnown) {
                secondTime = timeAfter(frontTime, 1);
                secondKnown = true;
            }
            return secondTime;
        }
        void popFront() {
            frontTime = second();
            secondKnown = false;
            head = index(1);
            --count;
        }
        // Appends a sample written after moving the tape by the speed of stepLength (from 0 when restarted);
        // the first entry of an empty queue sits at frontTime.
        void pushBack(float v, float stepLength, bool restarted) {
            if (count == capacity) popFront();
            entries[index(count)] = {v, restarted ? -stepLength : stepLength};
            ++count;
        }
        // The recorded signal at write position writePos - 100, dropping the entries before it.
        double read(double writePos);
    };
    struct Queue : QueuePositions {
        std::unique_ptr<Entry[]> storage;
        // Room for lengths up to longest; the entries are kept.
        void reserve(float longest);
    };
    bool equalMode = false;    // equal-decay feedback
    bool feedFilterOn = false; // band filter in the feedback path
    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    float nominalLength[2] = {100.0f, 100.0f}; // before fine offset and multiplier
    float length[2] = {0.0f, 0.0f};            // effective length in samples
    float samplesPerBar = 88200.0f;
    float feedback[2] = {0.0f, 0.0f};      // own-channel feedback
    float crossFeedback[2] = {0.0f, 0.0f}; // gain from the other channel's output
    double speed[2] = {0.0, 0.0};          // write-position advance per sample
    float speedLength[2] = {0.0f, 0.0f};   // the length speed was computed from (0: no speed)
    bool restarted[2] = {false, false};    // init moved the tape back to 0 since the last sample
    Queue queue[2];
    double writePos[2] = {0.0, 0.0};
    float lowpassCoef = 0.0f;
    float highpassCoef = 0.0f;
    float lowpassState[2] = {0.0f, 0.0f};
    float highpassState[2] = {0.0f, 0.0f};
    bool busy = false; // process is silent while set

    // Allocates queues for lengths up to longest samples (at most MAX_LENGTH); they stay empty (and the delay
    // silent) until init.
    explicit TDelay(float longest = MAX_LENGTH);
    // Makes room for lengths up to longest samples, keeping what is recorded; never shrinks. Allocates, so
    // it belongs with init on the thread that sets the line up.
    void reserve(float longest);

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

    // The moving parts of both channels (queue positions, write positions, speeds) held in locals over a
    // run of samples, so that they stay in registers: lengths and samples go through it as through the
    // line's own setDelayLenDirect and process. It writes them back to the line when it ends, and at
    // flush, before anything else reads or changes the line (reload takes them again after that).
    class Run {
      public:
        explicit Run(TDelay& line) : line(line) { reload(); }
        ~Run() { flush(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        void setDelayLenDirect(float len);
        void setDelayLenDirect(float lenL, float lenR);
        void process(float inL, float inR, float& outL, float& outR);
        void flush();
        void reload();

      private:
        // One channel's moving parts.
        struct Tape : QueuePositions {
            double writePos;
            double speed;
            float speedLength;
            bool restarted;
            void take(const TDelay& line, int c);
            void give(TDelay& line, int c) const;
            // The tape moved on by one sample, and the recorded signal 100 units behind it.
            double advance() {
                writePos += speed;
                return read(writePos);
            }
            void record(float v) {
                pushBack(v, speedLength, restarted);
                restarted = false;
            }
        };
        // The sample that goes onto a channel's tape: the input and the feedback, limited and filtered.
        float recorded(int c, float in, double own, double other);
        TDelay& line;
        Tape left, right;
    };
    // Resets lengths, feedback and filter; the recorded queues and write positions stay.
    void clear();
    // Zeroes the recorded samples and the feedback filter; lengths, settings and positions stay.
    void silence();

    // Limits to -100..100.
    static float HiLimiter(float x) { return x > 100.0f ? 100.0f : (x < -100.0f ? -100.0f : x); }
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
};

// Per sample, so kept where the effects can inline them.
__attribute__((always_inline)) inline double TDelay::QueuePositions::read(double writePos) {
    const double t = writePos - 100.0;
    if (t < 0.0 || count < 3) return 0.0;
    while (second() <= t) {
        popFront();
        if (count < 3) return 0.0;
    }
    const double t0 = frontTime;
    const double dt = second() - t0;
    const double a0 = entries[index(0)].value;
    // Equal stamps only occur around a re-init that kept an old entry; take the older sample then.
    if (dt == 0.0) return a0;
    return a0 + (t - t0) * (double(entries[index(1)].value) - a0) / dt;
}

inline void TDelay::Run::Tape::take(const TDelay& line, int c) {
    static_cast<QueuePositions&>(*this) = line.queue[c];
    writePos = line.writePos[c];
    speed = line.speed[c];
    speedLength = line.speedLength[c];
    restarted = line.restarted[c];
}

inline void TDelay::Run::Tape::give(TDelay& line, int c) const {
    static_cast<QueuePositions&>(line.queue[c]) = *this;
    line.writePos[c] = writePos;
    line.speed[c] = speed;
    line.speedLength[c] = speedLength;
    line.restarted[c] = restarted;
}

inline void TDelay::Run::reload() {
    left.take(line, 0);
    right.take(line, 1);
}

inline void TDelay::Run::flush() {
    left.give(line, 0);
    right.give(line, 1);
}

inline void TDelay::Run::setDelayLenDirect(float len) {
    // A negative or NaN nominal length would send the equal-decay law to a division by zero.
    line.nominalLength[0] = line.nominalLength[1] = clamp(len, 0.0f, std::numeric_limits<float>::max());
    const float n = clamp(len, 1.0f, MAX_LENGTH);
    line.length[0] = line.length[1] = n;
    left.speed = right.speed = 100.0 / double(n);
    left.speedLength = right.speedLength = n;
}

inline void TDelay::Run::setDelayLenDirect(float lenL, float lenR) {
    // Below one sample the line is silent anyway; zero or NaN would make the speed infinite.
    const float l = clamp(lenL, 1.0f, MAX_LENGTH), r = clamp(lenR, 1.0f, MAX_LENGTH);
    line.nominalLength[0] = line.length[0] = l;
    line.nominalLength[1] = line.length[1] = r;
    left.speed = 100.0 / double(l);
    right.speed = 100.0 / double(r);
    left.speedLength = l;
    right.speedLength = r;
}

__attribute__((always_inline)) inline float TDelay::Run::recorded(int c, float in, double own, double other) {
    float s = HiLimiter(float(in + line.feedback[c] * own + line.crossFeedback[c] * other + 1e-15));
    if (line.feedFilterOn) {
        const float lp = line.lowpassCoef, hp = line.highpassCoef;
        line.lowpassState[c] = onePole(line.lowpassState[c], s, 1.0f - lp, lp) + DENORMAL_OFFSET;
        line.highpassState[c] =
            onePole(line.highpassState[c], line.lowpassState[c], 1.0f - hp, hp) + DENORMAL_OFFSET;
        s = line.lowpassState[c] - line.highpassState[c];
    }
    return s;
}

// The channels take their steps one after the other; each touches only its own tape and filter.
__attribute__((always_inline)) inline void TDelay::Run::process(float inL, float inR, float& outL,
                                                                float& outR) {
    outL = outR = 0.0f;
    if (line.busy || left.count == 0 || right.count == 0) return;
    const double yL = left.advance();
    const double yR = right.advance();
    left.record(recorded(0, inL, yL, yR));
    right.record(recorded(1, inR, yR, yL));
    outL = float(yL);
    outR = float(yR);
}

inline void TDelay::process(float inL, float inR, float& outL, float& outR) {
    Run run(*this);
    run.process(inL, inR, outL, outR);
}
