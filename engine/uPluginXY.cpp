// The XY pad: position, recording, undo and the replay of its 128-point path.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"

namespace {

constexpr float LOOP_ON_VALUE = 0.55f; // option 1 "On" of the loop tag
constexpr float INV_SQRT2 = 0.70710678f;

using namespace modes;

bool isVoice(int voice) {
    return voice >= 0 && voice < APlugin::NUM_VOICES;
}

bool isPathPoint(int i) {
    return i >= 0 && i < APlugin::XY_PATH_POINTS;
}

} // namespace

// --- Option getters ------------------------------------------------------------------------------------

// Record mode: 0 "Off", 1 "Record", 2 "Replay".
int APlugin::getXYRecordMode() {
    return getOption<TAG_XY_RECORD_MODE>();
}

// Loop mode; in play mode "Free" the option "Off" turns itself into "On".
int APlugin::getXYLoopMode() {
    const int l = getOption<TAG_XY_LOOP>();
    if (l == LOOP_OFF && xyPlayMode == PLAY_FREE) {
        setParameterAutomated(TAG_XY_LOOP, LOOP_ON_VALUE);
        editorResume();
        return LOOP_ON;
    }
    return l;
}

// Play mode: 0 "Free", 1 "MIDI Mono", 2 "MIDI Poly", 3 "Follower".
int APlugin::getXYPlayMode() {
    return getOption<TAG_XY_PLAY_MODE>();
}

// Sync period option; 0 replays at the recorded length.
int APlugin::getXYSyncedToPeriod() {
    return getOption<TAG_XY_SYNC>();
}

// Point quantisation option (index of XY_QUANTIZATION).
int APlugin::getXYPointQuantization() {
    return getOption<TAG_XY_POINT_QUANTIZATION>();
}

// Time quantisation option; 0 is off.
int APlugin::getXYTimeQuantization() {
    return getOption<TAG_XY_TIME_QUANTIZATION>();
}

// Space quantisation option (index of XY_SNAP_AMOUNT).
int APlugin::getXYSpaceQuantization() {
    return getOption<TAG_XY_SPACE_QUANTIZATION>();
}

// The destination chosen by an XY destination tag.
int APlugin::getXYToFreeDestination(int tag) {
    return getSteppedValue(tag, MOD_DESTINATION_SCALE, NUM_MOD_DESTINATIONS);
}

// A path exists when the replay is synced or the recorded length is not zero.
bool APlugin::getHasXYPath() {
    return getXYSyncedToPeriod() != 0 ||
           1000.0f * getParameter(TAG_XY_LEN_SEC) + getParameter(TAG_XY_LEN_MS) >= 0.0001f;
}

// --- Position ------------------------------------------------------------------------------------------

// Space quantisation of a 0..1 value, limited to 0..1.
float APlugin::snapXYValue(float u) {
    const int q = getXYSpaceQuantization();
    if (q != 0) {
        const float d = float(XY_SNAP_AMOUNT[q]);
        u = std::floor(u * d) / d;
    }
    return clamp01(u);
}

// Snapped sources of one axis from a bipolar value, in the global set and every voice.
void APlugin::setSnapedXYModSource(int axis, float p) {
    if (axis < 0 || axis > 1) return;
    const float u = snapXYValue((p + 1.0f) * 0.5f);
    setModSource(MOD_SOURCE_UNIPOLAR_XY[axis], u);
    setModSource(MOD_SOURCE_XY[axis], 2.0f * u - 1.0f);
}

// Snapped sources of one axis from a bipolar value, in the global set and one voice's set.
void APlugin::setSnapedXYModSource(int voice, int axis, float p) {
    if (axis < 0 || axis > 1 || !isVoice(voice)) return;
    const float u = snapXYValue((p + 1.0f) * 0.5f);
    setModSourceVoice(voice, MOD_SOURCE_UNIPOLAR_XY[axis], u);
    setModSourceVoice(voice, MOD_SOURCE_XY[axis], 2.0f * u - 1.0f);
}

// The XY sources from a bipolar position by the global destinations (voice -1) or a voice's.
void APlugin::setXYSources(float x, float y, int voice) {
    const TRelaxed<float>* d = voice < 0 ? modDestinationValues : voiceModDestinationValues[voice];
    // The global writers run on either thread; a voice's only on the render thread, which keeps its 2^x.
    const float m = voice < 0 ? std::exp2(4.0f * d[D_XY_MULTI]) : xyMultiExp[voice](4.0f * d[D_XY_MULTI]);
    const float distance = m * std::sqrt(x * x + y * y) * INV_SQRT2;
    if (voice < 0) {
        setSnapedXYModSource(0, x * m + d[D_XY_X_AMOUNT]);
        setSnapedXYModSource(1, y * m + d[D_XY_Y_AMOUNT]);
        setModSource(SOURCE_XY_DISTANCE, distance);
    } else {
        setSnapedXYModSource(voice, 0, x * m + d[D_XY_X_AMOUNT]);
        setSnapedXYModSource(voice, 1, y * m + d[D_XY_Y_AMOUNT]);
        setModSourceVoice(voice, SOURCE_XY_DISTANCE, distance);
    }
}

// Moves the pad to x, y (0..1): position, the automated position tags and the sources.
void APlugin::setXY(float x, float y) {
    xyGlobal.smoothedX = clampBipolar(2.0f * x - 1.0f);
    xyGlobal.smoothedY = clampBipolar(2.0f * y - 1.0f);
    setParameterAutomated(TAG_XY_LAST_X, x);
    setParameterAutomated(TAG_XY_LAST_Y, y);
    xyChanged = 1;
    setXYSources(xyGlobal.smoothedX, xyGlobal.smoothedY, -1);
}

// Path point i from a bipolar position, automated.
void APlugin::setXY(int i, float x, float y) {
    if (!isPathPoint(i)) return;
    setParameterAutomated(TAG_XY_PATH_X + i, (clampBipolar(x) + 1.0f) * 0.5f);
    setParameterAutomated(TAG_XY_PATH_Y + i, (clampBipolar(y) + 1.0f) * 0.5f);
}

// Path point i from a bipolar position, not automated.
void APlugin::setXYPoint(int i, float x, float y) {
    if (!isPathPoint(i)) return;
    setParameter(TAG_XY_PATH_X + i, (clampBipolar(x) + 1.0f) * 0.5f);
    setParameter(TAG_XY_PATH_Y + i, (clampBipolar(y) + 1.0f) * 0.5f);
}

// A voice's sources from the position tags (record mode "Off").
void APlugin::updateXYDirect(int voice) {
    if (!isVoice(voice)) return;
    xyGlobal.smoothedX = clampBipolar(2.0f * getParameter(TAG_XY_LAST_X) - 1.0f);
    xyGlobal.smoothedY = clampBipolar(2.0f * getParameter(TAG_XY_LAST_Y) - 1.0f);
    setXYSources(xyGlobal.smoothedX, xyGlobal.smoothedY, voice);
}

// The held global position as 0..1, for the display.
void APlugin::getXYEditor(float& x, float& y) {
    x = (xyGlobal.heldX + 1.0f) * 0.5f;
    y = (xyGlobal.heldY + 1.0f) * 0.5f;
}

// A voice's held position as 0..1, for the display.
void APlugin::getXYEditor(int voice, float& x, float& y) {
    if (!isVoice(voice)) {
        getXYEditor(x, y);
        return;
    }
    x = (xyVoices[voice].heldX + 1.0f) * 0.5f;
    y = (xyVoices[voice].heldY + 1.0f) * 0.5f;
}

// Current bipolar X: the voice's in a per-voice replay, else the global pad's.
float APlugin::getXYCurrentX(int voice) {
    if (xyRecordMode == RECORD_REPLAY && xyPlayMode == PLAY_MIDI_POLY && isVoice(voice))
        return xyVoices[voice].smoothedX;
    return xyGlobal.smoothedX;
}

// Current bipolar Y: the voice's in a per-voice replay, else the global pad's.
float APlugin::getXYCurrentY(int voice) {
    if (xyRecordMode == RECORD_REPLAY && xyPlayMode == PLAY_MIDI_POLY && isVoice(voice))
        return xyVoices[voice].smoothedY;
    return xyGlobal.smoothedY;
}

// The MIDI-driven X input.
float APlugin::getMidiX() {
    return getParameter(TAG_XY_MIDI_X);
}

// The MIDI-driven Y input.
float APlugin::getMidiY() {
    return getParameter(TAG_XY_MIDI_Y);
}

// --- Recording -----------------------------------------------------------------------------------------

// Arms a new recording: the next setXYRecord starts it.
void APlugin::startXYRecord() {
    xyRecording.store(0, std::memory_order_release);
}

// Hands the latest position (0..1) to the recording and moves the pad there.
void APlugin::setXYRecord(float x, float y) {
    if (!xyRecordX || !xyRecordY) {
        xyRecordX.reset(new (std::nothrow) TRelaxed<float>[XY_RECORD_LENGTH]());
        xyRecordY.reset(new (std::nothrow) TRelaxed<float>[XY_RECORD_LENGTH]());
    }
    if (xyRecordX && xyRecordY) { // without room the pad still moves, nothing is recorded
        if (xyRecording.load(std::memory_order_acquire) == 0) {
            xyRecordStart = int64_t(uint32_t(sampleCounter));
            xyRecordTime.store(0, std::memory_order_relaxed);
        }
        xyRecordInputX = x;
        xyRecordInputY = y;
        xyRecording.store(1, std::memory_order_release);
    }
    xyGlobal.smoothedX = clampBipolar(2.0f * x - 1.0f);
    xyGlobal.smoothedY = clampBipolar(2.0f * y - 1.0f);
    setXYSources(xyGlobal.smoothedX, xyGlobal.smoothedY, -1);
    setParameterAutomated(TAG_XY_LAST_X, snapXYValue(x));
    setParameterAutomated(TAG_XY_LAST_Y, snapXYValue(y));
}

// Samples the latest position into the millisecond entry of the current time (every 16 samples).
void APlugin::updateXYRecord() {
    if (xyRecording.load(std::memory_order_acquire) == 0) return;
    // A modular difference: a counter wrap never reaches before the start.
    const uint32_t elapsed = uint32_t(sampleCounter) - uint32_t(xyRecordStart);
    const double ms = double(elapsed) * 1000.0 / double(getSampleRate());
    const int64_t t = ms < double(XY_RECORD_LENGTH - 1) ? int64_t(ms) : int64_t(XY_RECORD_LENGTH - 1);
    xyRecordX[t] = xyRecordInputX;
    xyRecordY[t] = xyRecordInputY;
    xyRecordTime.store(t, std::memory_order_release);
}

// Ends the recording: its length to tags 307/308 and the recording resampled to the 128 path points.
void APlugin::endXYRecord() {
    const uint32_t elapsed = uint32_t(sampleCounter) - uint32_t(xyRecordStart);
    const int64_t length = int64_t(double(elapsed) * 1000.0 / double(getSampleRate()));
    setParameter(TAG_XY_LEN_SEC, float(length / 1000) / 1000.0f);
    setParameter(TAG_XY_LEN_MS, float(length % 1000) / 1000.0f);
    xyRecording.store(0, std::memory_order_release);

    int64_t last = xyRecordTime.load(std::memory_order_acquire);
    if (last < 0) last = 0;
    if (last > XY_RECORD_LENGTH - 1) last = XY_RECORD_LENGTH - 1;
    for (int i = 0; i < XY_PATH_POINTS; ++i) {
        const float p = float(int64_t(i) * last) / 127.9999f;
        const int64_t j = int64_t(p);
        int64_t k = int64_t(p + 1.0f);
        if (k > last - 1) k = last - 1;
        if (k < 0) k = 0;
        const float f = p - float(j);
        const float xj = xyRecorded(xyRecordX, j), xk = xyRecorded(xyRecordX, k);
        const float yj = xyRecorded(xyRecordY, j), yk = xyRecorded(xyRecordY, k);
        setParameter(TAG_XY_PATH_X + i, xj + (xk - xj) * f);
        setParameter(TAG_XY_PATH_Y + i, yj + (yk - yj) * f);
    }
}

// A path without a length gets 4 seconds.
void APlugin::setXYZeroTime() {
    if (1000.0f * getParameter(TAG_XY_LEN_SEC) + getParameter(TAG_XY_LEN_MS) < 0.002f) {
        setParameter(TAG_XY_LEN_SEC, 0.004f);
        setParameter(TAG_XY_LEN_MS, 0.0f);
    }
}

// --- Undo ----------------------------------------------------------------------------------------------

// Takes a snapshot of the XY section: into all three levels, or pushed onto level 0.
void APlugin::setXYUndo(bool all) {
    for (int e = 0; e < XY_SECTION_SIZE; ++e) {
        const float v = getParameter(XY_COMMANDS_TAGS[size_t(e)]);
        if (all) {
            xyUndo[2][e] = v;
            xyUndo[1][e] = v;
        } else {
            xyUndo[2][e] = xyUndo[1][e];
            xyUndo[1][e] = xyUndo[0][e];
        }
        xyUndo[0][e] = v;
    }
}

// Restores level 0 and moves the older levels up; level 2 keeps its content.
void APlugin::doUndoXY() {
    for (int e = 0; e < XY_SECTION_SIZE; ++e) {
        setParameter(XY_COMMANDS_TAGS[size_t(e)], xyUndo[0][e]);
        xyUndo[0][e] = xyUndo[1][e];
        xyUndo[1][e] = xyUndo[2][e];
    }
}

// --- Replay control ------------------------------------------------------------------------------------

// Restarts replay states: of the global pad, every voice, both, or the voice given.
void APlugin::initializeXY(int mode, int voice) {
    auto reset = [](XYReplayState& s) {
        s.position = 0.0;
        s.rate = 0.0;
        s.quantCounter = 1.0;
        s.quantStep = 0.0;
    };
    if (mode == XY_RESTART_GLOBAL || mode == XY_RESTART_ALL) reset(xyGlobal);
    if (mode == XY_RESTART_VOICES || mode == XY_RESTART_ALL)
        for (XYReplayState& s : xyVoices)
            reset(s);
    if (mode == XY_RESTART_VOICE && isVoice(voice)) reset(xyVoices[voice]);
}

// Starts the replay at the first path point, or centres the pad without a path.
void APlugin::startXYReplay() {
    if (!getHasXYPath()) {
        xyGlobal.smoothedX = 0.0f;
        xyGlobal.smoothedY = 0.0f;
        return;
    }
    initializeXY(XY_RESTART_ALL, -1);
    const float x = 2.0f * getParameter(TAG_XY_PATH_X) - 1.0f;
    const float y = 2.0f * getParameter(TAG_XY_PATH_Y) - 1.0f;
    xyGlobal.rawX = xyGlobal.heldX = xyGlobal.smoothedX = x;
    xyGlobal.rawY = xyGlobal.heldY = xyGlobal.smoothedY = y;
}

// Starts a voice's replay where the global path position is.
void APlugin::startXYReplay(int voice) {
    if (!isVoice(voice)) return;
    XYReplayState& s = xyVoices[voice];
    if (!getHasXYPath()) {
        s.smoothedX = 0.0f;
        s.smoothedY = 0.0f;
        return;
    }
    initializeXY(XY_RESTART_VOICE, voice);
    s.smoothedX = s.heldX = float(xyGlobal.rawX);
    s.smoothedY = s.heldY = float(xyGlobal.rawY);
}

// Restarts the global replay and its timing; in "Replay" takes one step at once.
void APlugin::resetGlobalXY() {
    xyRecordStart = 0;
    xyRecordTime.store(0, std::memory_order_relaxed);
    initializeXY(XY_RESTART_GLOBAL, -1);
    if (xyRecordMode == RECORD_REPLAY) updateXYReplay();
}

// --- Driver --------------------------------------------------------------------------------------------

// Every 16 samples: point quantisation, display and MIDI following, play and loop modes, record mode.
void APlugin::updateXYStuff() {
    xyPointCount = XY_QUANTIZATION[getXYPointQuantization()];
    xyPointStep = XY_PATH_POINTS / xyPointCount;
    const float m = xyMultiLaw(4.0f * modDestinationValues[D_XY_MULTI], [](float x) { return std::exp2(x); });
    const float ax = modDestinationValues[D_XY_X_AMOUNT];
    const float ay = modDestinationValues[D_XY_Y_AMOUNT];

    if (isEditorOpen()) {
        pluginEditor->updateXYDisplay();

        const float vx = getParameter(TAG_XY_MIDI_X);
        const float dx = std::fabs(lastMidiX - vx);
        lastMidiX = vx;
        if (dx > 0.0001f) {
            xChanged = 1;
            xyGlobal.smoothedX = clampBipolar(2.0f * vx - 1.0f);
            xyGlobal.smoothedY = clampBipolar(2.0f * lastMidiY - 1.0f);
            setParameterAutomated(TAG_XY_LAST_X, vx);
            const float sx = xyGlobal.smoothedX, sy = xyGlobal.smoothedY;
            setSnapedXYModSource(0, sx * m + ax);
            setModSource(SOURCE_XY_DISTANCE, m * std::sqrt(sx * sx + sy * sy) * INV_SQRT2);
        }

        const float vy = getParameter(TAG_XY_MIDI_Y);
        const float dy = std::fabs(lastMidiY - vy);
        lastMidiY = vy;
        if (dy > 0.0001f) {
            yChanged = 1;
            xyGlobal.smoothedY = clampBipolar(2.0f * vy - 1.0f);
            xyGlobal.smoothedX = clampBipolar(2.0f * lastMidiX - 1.0f);
            setParameterAutomated(TAG_XY_LAST_Y, vy);
            const float sx = xyGlobal.smoothedX, sy = xyGlobal.smoothedY;
            setSnapedXYModSource(1, sy * m + ay);
            setModSource(SOURCE_XY_DISTANCE, m * std::sqrt(sx * sx + sy * sy) * INV_SQRT2);
        }
    }

    const int previousPlayMode = xyPlayMode;
    const int previousLoopMode = xyLoopMode;
    xyPlayMode = getXYPlayMode();
    const int l = getOption<TAG_XY_LOOP>();
    if (l != LOOP_OFF || xyPlayMode != PLAY_FREE) {
        xyLoopMode = l;
        if (xyLoopMode != previousLoopMode || xyPlayMode != previousPlayMode) {
            initializeXY(XY_RESTART_ALL, -1);
            xyRecordTime.store(0, std::memory_order_relaxed);
        }
    } else {
        setParameterAutomated(TAG_XY_LOOP, LOOP_ON_VALUE);
        editorResume();
        xyLoopMode = LOOP_ON;
        if (!(previousLoopMode == LOOP_ON && xyPlayMode == previousPlayMode)) {
            initializeXY(XY_RESTART_ALL, -1);
            xyRecordTime.store(0, std::memory_order_relaxed);
        }
    }

    const int r0 = xyRecordMode;
    const int r = getXYRecordMode();
    xyRecordMode = r;
    if (r != RECORD_REPLAY) {
        if (r != r0) {
            xyGlobal.smoothedX = xyGlobal.rawX = 2.0f * getParameter(TAG_XY_LAST_X) - 1.0f;
            xyGlobal.smoothedY = xyGlobal.rawY = 2.0f * getParameter(TAG_XY_LAST_Y) - 1.0f;
            setXYSources(xyGlobal.smoothedX, xyGlobal.smoothedY, -1);
            setParameter(TAG_XY_MIDI_X, 0.5f);
            setParameter(TAG_XY_MIDI_Y, 0.5f);
            lastMidiX = lastMidiY = 0.5f;
            xyDisplayUpdate = 1;
        }
        if (r == RECORD_RECORD) updateXYRecord();
        return;
    }
    if (r0 != RECORD_REPLAY) {
        setXYUndo(true);
        if (getHasXYPath()) {
            initializeXY(XY_RESTART_ALL, -1);
            const float x = 2.0f * getParameter(TAG_XY_PATH_X) - 1.0f;
            const float y = 2.0f * getParameter(TAG_XY_PATH_Y) - 1.0f;
            xyGlobal.rawX = xyGlobal.heldX = xyGlobal.smoothedX = x;
            xyGlobal.rawY = xyGlobal.heldY = xyGlobal.smoothedY = y;
        } else {
            xyGlobal.smoothedX = 0.0f;
            xyGlobal.smoothedY = 0.0f;
        }
    }
    updateXYReplay();
}

// --- Replay --------------------------------------------------------------------------------------------

// Path index of the start (offset 0) or end (offset 1) of the quantised segment holding position i.
int APlugin::getXYQuantPos(int i, int offset, int loop) {
    const int step = xyPointStep < 1 ? 1 : (xyPointStep > XY_PATH_POINTS ? XY_PATH_POINTS : xyPointStep);
    if (i < 0) i = 0;
    int index = (i / step + offset) * step;
    if (loop == LOOP_BACK_AND_FORTH) {
        if (index < XY_PATH_POINTS) {
            if (index > XY_PATH_POINTS - step) index = XY_PATH_POINTS - step;
        } else {
            index = 2 * XY_PATH_POINTS - (index + step);
        }
    } else if (index >= XY_PATH_POINTS) {
        index -= XY_PATH_POINTS;
    }
    return index < 0 ? 0 : (index > XY_PATH_POINTS - 1 ? XY_PATH_POINTS - 1 : index);
}

// Interpolation fraction of a position within its quantised segment.
float APlugin::getXYQuantInter(float position) {
    const float st =
        float(xyPointStep < 1 ? 1 : (xyPointStep > XY_PATH_POINTS ? XY_PATH_POINTS : xyPointStep));
    return (position - std::trunc(position / st) * st) / st;
}

// Period, rate, speed, loop, point quantisation, path position, smoothing and time quantisation.
bool APlugin::advanceXYReplay(XYReplayState& s, int voice) {
    const bool global = voice < 0;
    const TRelaxed<float>* d = global ? modDestinationValues : voiceModDestinationValues[voice];

    // Period of one pass, in samples.
    const int k = getXYSyncedToPeriod();
    float period;
    if (k != 0) {
        period = INV_PERIOD_ARRAY[k] * samplesPerBar + 1.0f;
    } else {
        period = (1000.0f * getParameter(TAG_XY_LEN_SEC) + getParameter(TAG_XY_LEN_MS)) * getSampleRate();
        if (!(period >= 1e-6f)) return false;
    }
    s.rate = xyPathSpan * 16.0 / double(period);

    const int j = getXYTimeQuantization();
    s.quantStep = j != 0 ? 16.0 / double(INV_PERIOD_ARRAY[j] * samplesPerBar + 1.0f) : -1.0;

    // Speed: the knob and its modulation over eight octaves around 1.
    const int source = getModSourceFromTag(TAG_XY_SPEED_MOD_SOURCE);
    const float amount = 2.0f * getParameter(TAG_XY_SPEED_MOD_AMOUNT) - 1.0f + d[D_XY_SPEED_MOD_AMOUNT];
    const float f =
        std::exp2((amount * (global ? float(modSourceValues[source]) : voiceSource(voice, source)) +
                   getParameter(TAG_XY_SPEED)) *
                      8.0f -
                  4.0f);
    const float g = std::exp2(4.0f * d[D_XY_SPEED]);
    double position = s.position + s.rate * double(f) * double(g);

    // Loop; any advance wraps by a remainder, so the position stays on the path.
    const double n = xyPathSpan;
    const int step = xyPointStep;
    if (!std::isfinite(position) || position < 0.0) position = 0.0;
    if (xyLoopMode == LOOP_OFF) {
        if (position >= n - step) position = n - step;
    } else if (xyLoopMode == LOOP_ON) {
        if (position >= n) position = std::fmod(position, n);
    } else {
        if (position >= 2.0 * n) position = std::fmod(position, 2.0 * n);
    }
    if (position < 0.0) position = 0.0;
    s.position = position;

    xyPointCount = XY_QUANTIZATION[std::min(getXYPointQuantization(), int(XY_QUANTIZATION.size()) - 1)];
    xyPointStep = XY_PATH_POINTS / xyPointCount;

    const float p = float(position);
    const int i0 = getXYQuantPos(int(p), 0, xyLoopMode);
    const int i1 = getXYQuantPos(int(p), 1, xyLoopMode);
    const float frac = getXYQuantInter(p);
    const float x0 = getParameter(TAG_XY_PATH_X + i0), x1 = getParameter(TAG_XY_PATH_X + i1);
    const float y0 = getParameter(TAG_XY_PATH_Y + i0), y1 = getParameter(TAG_XY_PATH_Y + i1);
    s.rawX = 2.0f * (x0 + (x1 - x0) * frac) - 1.0f;
    s.rawY = 2.0f * (y0 + (y1 - y0) * frac) - 1.0f;

    // Smoothing by the global "XY Smooth" destination.
    const float smooth = modDestinationValues[D_XY_SMOOTH];
    const float c = smooth < 0.0f ? 1.0f : std::exp2(-10.0f * std::min(1.0f, smooth));
    s.smoothedX = clampBipolar(onePole(s.smoothedX, s.rawX, 1.0f - c, c) + DENORMAL_OFFSET);
    s.smoothedY = clampBipolar(onePole(s.smoothedY, s.rawY, 1.0f - c, c) + DENORMAL_OFFSET);

    if (!getHasXYPath()) {
        s.smoothedX = 0.0f;
        s.smoothedY = 0.0f;
        if (global) {
            s.heldX = 0.0f;
            s.heldY = 0.0f;
        }
    }

    // Time quantisation: the held position and the sources change only at its instants.
    if (s.quantStep < 0.0) {
        s.heldX = float(s.smoothedX);
        s.heldY = float(s.smoothedY);
    } else if (s.quantCounter < 1.0) {
        s.quantCounter = s.quantCounter + s.quantStep;
        return false;
    } else {
        s.heldX = float(s.smoothedX);
        s.heldY = float(s.smoothedY);
        s.quantCounter = s.quantCounter + s.quantStep - 1.0;
    }
    return true;
}

// One global replay step: restarts by play mode, the advance, then the global sources.
void APlugin::updateXYReplay() {
    if (xyPlayMode == PLAY_MIDI_MONO && getNotesPlaying() == 0) xyGlobal.position = 0.0;
    if (xyPlayMode == PLAY_FOLLOWER && !volumeFollower.gateOpen) xyGlobal.position = 0.0;
    if (!advanceXYReplay(xyGlobal, -1)) return;
    if (xyPlayMode == PLAY_FREE || xyPlayMode == PLAY_FOLLOWER ||
        (xyPlayMode == PLAY_MIDI_MONO && getNotesPlaying() != 0))
        setXYSources(xyGlobal.smoothedX, xyGlobal.smoothedY, -1);
}

// One replay step of a voice; in "MIDI Poly" it writes the voice's sources.
void APlugin::updateXYReplay(int voice) {
    if (!isVoice(voice)) return;
    XYReplayState& s = xyVoices[voice];
    if (!advanceXYReplay(s, voice)) return;
    if (xyPlayMode == PLAY_MIDI_POLY) setXYSources(s.smoothedX, s.smoothedY, voice);
}

// Puts the pad's running position at the centre.
void APlugin::centreXYPosition() {
    xyGlobal.smoothedX = 0.0f;
    xyGlobal.smoothedY = 0.0f;
}

// Clears the XY recording timing counters.
void APlugin::clearXYTiming() {
    xyRecordStart = 0;
    xyRecordTime.store(0, std::memory_order_relaxed);
}
