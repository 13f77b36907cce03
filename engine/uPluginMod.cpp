#include <algorithm>
#include <array>
#include <cmath>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "platform/uPrefs.h"

namespace {

constexpr float SOURCE_SCALE = MOD_SOURCE_SCALE;
constexpr float DESTINATION_SCALE = MOD_DESTINATION_SCALE;

// Sources of the XY slots: X for slots 10..13, Y for slots 14..17.
constexpr int XY_X_SOURCE = 32, XY_Y_SOURCE = 34;

// Destinations that exist per voice; a knob ring shows the current voice's value for them.
constexpr std::array<bool, NUM_MOD_DESTINATIONS> PER_VOICE_RING = [] {
    std::array<bool, NUM_MOD_DESTINATIONS> t{};
    constexpr int ranges[][2] = {{20, 26}, {34, 35}, {37, 37}, {40, 41}, {47, 50},
                                 {52, 55}, {57, 58}, {61, 63}, {66, 66}, {115, 116}};
    for (const auto& r : ranges)
        for (int d = r[0]; d <= r[1]; ++d)
            t[size_t(d)] = true;
    return t;
}();

// Ring position of a linear gain on a log scale: (log10 g + offset) / span; 0 for a silent gain.
float gainRing(float g, float offset, float span) {
    if (!(std::fabs(g) >= 1e-6f)) return 0.0f;
    return clamp01((std::log10(g) + offset) / span);
}

float dryWetRing(float g) {
    return gainRing(g, 2.0f, 3.0f);
}
float oscillatorRing(float g) {
    return gainRing(g, 2.0f, 2.5f);
}
float followerRing(float g) {
    return gainRing(g, 1.0f, 2.0f);
}

} // namespace

// --- Sources and slot accessors ----------------------------------------------------------------------------

// Sets a source in the global set and in every voice's set. A source that no voice holds apart is kept
// once, in the global set, and every voice reads it there.
void APlugin::setVoicesModSource(int source, float value) {
    for (auto& voice : voiceModSourceValues)
        voice[source] = value;
    voiceSourceApart[source] = 0;
}

// Sets a source in the global set and in one voice's set.
void APlugin::setModSourceVoice(int voice, int source, float value) {
    if (unsigned(voice) >= unsigned(NUM_VOICES) || unsigned(source) >= unsigned(NUM_MOD_SOURCES)) return;
    if (!MOD_SOURCE_PER_VOICE[size_t(source)] && !voiceSourceApart[source]) {
        // The other voices keep the value they shared until now.
        for (auto& v : voiceModSourceValues)
            v[source] = float(modSourceValues[source]);
        voiceSourceApart[source] = 1;
    }
    modSourceValues[source] = value;
    voiceModSourceValues[voice][source] = value;
    if (voiceStageSample >= 0) {
        // The voice stage runs voice by voice; the global value is the last one in sample order.
        const int key = voiceStageSample * NUM_VOICES + voice;
        const uint64_t bit = uint64_t(1) << source;
        if (!(voiceSourcesWritten & bit) || key >= voiceSourceWriteKey[source]) {
            voiceSourceWriteKey[source] = key;
            voiceSourceWriteValue[source] = value;
        }
        voiceSourcesWritten |= bit;
    }
}

void APlugin::finishVoiceSourceWrites() {
    for (int source = 0; voiceSourcesWritten != 0; ++source) {
        const uint64_t bit = uint64_t(1) << source;
        if (!(voiceSourcesWritten & bit)) continue;
        modSourceValues[source] = voiceSourceWriteValue[source];
        voiceSourcesWritten &= ~bit;
    }
}

float APlugin::getVoiceSource(int voice, int source) const {
    if (unsigned(source) >= unsigned(NUM_MOD_SOURCES)) return 0.0f;
    if (unsigned(voice) >= unsigned(NUM_VOICES)) return modSourceValues[source];
    return voiceSource(voice, source);
}

int APlugin::getModSourceFromTag(int tag) {
    return isValidTag(tag) ? getSteppedValue(tag, SOURCE_SCALE, NUM_MOD_SOURCES) : 0;
}

int APlugin::getModSource(int slot) {
    return isValidSlot(slot) ? getModSourceFromTag(MOD_SOURCE_TAG[slot]) : 0;
}

int APlugin::getModDestination(int slot) {
    return isValidSlot(slot) ? getModDestinationFromTag(MOD_DESTINATION_TAG[slot]) : 0;
}

int APlugin::getModDestinationFromTag(int tag) {
    return isValidTag(tag) ? getSteppedValue(tag, DESTINATION_SCALE, NUM_MOD_DESTINATIONS) : 0;
}

int APlugin::getDestinationForTag(int tag) {
    return isValidTag(tag) ? destinationForTag[tag] : 0;
}

int APlugin::getModDestinationType(int slot) {
    return isValidSlot(slot) ? destinationKind[getModDestination(slot)] : 0;
}

float APlugin::getModAmount(int slot) {
    return isValidSlot(slot) ? getParameter(MOD_AMOUNT_TAG[slot]) : 0.0f;
}

bool APlugin::getModBypass(int slot) {
    return isValidSlot(slot) && getOnOff(MOD_BYPASS_TAG[slot]);
}

float APlugin::decibelGain(float v, float scale, float offset) {
    return decibelLaw(v, scale, offset);
}

// The value a knob's modulation ring shows: the knob with its global or current-voice modulation.
float APlugin::getDialMod(int tag, bool spreadView) {
    if (!isValidTag(tag)) return 0.0f;
    const float p = getParameter(tag);
    if (!dialAnimationOn) return p;
    const int d = destinationForTag[tag];
    if (d < 0 || d >= NUM_MOD_DESTINATIONS) return p;

    // The editor's view of the voices: the copies the render side publishes.
    const bool sounding = shownNotesPlaying > 0;
    const int cv = std::clamp(int(currentVoice), 0, NUM_VOICES - 1);
    const TRelaxed<float>* voiceDest = voiceModDestinationValues[cv];

    float r;
    if (d == 2 || d == 3) {
        r = dryWetRing(decibelGain(getParameter(d - 1), 60.0f, 40.0f) * modDestinationValues[d]);
    } else if (d == 139) {
        r = followerRing(decibelGain(getParameter(109), 40.0f, 20.0f) * modDestinationValues[139]);
    } else if (!sounding) {
        r = (d == 31 || d == 33 || d == 39 || d == 43) ? p : getParamMod(tag, d);
    } else if (PER_VOICE_RING[size_t(d)]) {
        return clamp01(p + voiceDest[d]);
    } else if (d == 31 || d == 33 || d == 39 || d == 43) {
        const float level = shownOscillatorLevels[d == 31 ? 0 : d == 33 ? 1 : d == 39 ? 2 : 3];
        return oscillatorRing(level * voiceDest[d]);
    } else {
        r = getParamMod(tag, d);
    }

    if (spreadView && tag == 6)
        return clamp01(getParameter(6) + modDestinationValues[7] + modDestinationValues[14]);
    if (spreadView && tag == 7)
        return clamp01(getParameter(7) + modDestinationValues[8] + modDestinationValues[15]);
    return r;
}

// Source 45 "Modulator" (the main input, its left side with Mono) and 46 "Carrier" of the run's last
// sample.
void APlugin::setModulatorCarrierSources() {
    const int last = runLength - 1;
    const float right = monoOn ? runInput[0][last] : runInput[1][last];
    setModSource(45, (runInput[0][last] + right) * 0.5f);
    const int mode = appliedVocoderMode;
    if (mode == 4 || mode == 5)
        setModSource(46, (tunedNoise[0] + tunedNoise[1]) * 0.5f);  // the last tuned-noise pair
    else
        setModSource(46, (carrierSamples[0][0] + carrierSamples[0][1]) * 0.5f);
}

// --- Control-rate work
// ---------------------------------------------------------------------------------------

// Idle modulation state: neutral destinations, the constant source, no controller bindings captured.
void APlugin::initModulation() {
    for (int v = 0; v < NUM_VOICES; ++v) {
        for (int s = 0; s < NUM_MOD_SOURCES; ++s)
            voiceModSourceValues[v][s] = 0.0f;
        voiceModSourceValues[v][MOD_SOURCE_OFFSET] = MOD_SOURCE_OFFSET_VALUE;
        for (int d = 0; d < NUM_MOD_DESTINATIONS; ++d)
            voiceModDestinationValues[v][d] = voiceModDestinationBase[d];
    }
    for (auto& slot : modSlots)
        slot = {0, 0, 0};
    activeModSlotCount = 0;
    findAudioRateReaders();
    for (auto& apart : voiceSourceApart)
        apart = 0;
    for (int32_t& count : voiceModWritten)
        count = 0;
    for (int n = 0; n < 128; ++n)
        midiControllerMap[n] = getMidiCC(n);
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        midiCaptureFlags[tag] = 0;
        midiCaptureValues[tag] = -1.0f;
    }
    smoothedWheel = lastWheel = 0.0f;
    pitchBendOctaves = smoothedBend = 0.0f;
    bendBaseIncrement = 110.0f * inverseRate * a4Ratio;
}

// Every 128 samples: the 18 slots' source, destination and bypass.
void APlugin::routeModSlots() {
    for (int k = 0; k < NUM_MOD_SLOTS; ++k) {
        TModSlot& slot = modSlots[k];
        if (k < NUM_MATRIX_SLOTS)
            slot.source = getModSourceFromTag(MOD_SOURCE_TAG[size_t(k)]);
        else
            slot.source = k < 14 ? XY_X_SOURCE : XY_Y_SOURCE;
        slot.destination = getModDestinationFromTag(MOD_DESTINATION_TAG[size_t(k)]);
        slot.bypass = getOnOff(MOD_BYPASS_TAG[size_t(k)]) ? 1 : 0;
    }
    findActiveModSlots();
}

// The slots a matrix pass acts on, in slot order: a destination, a source and no bypass.
void APlugin::findActiveModSlots() {
    activeModSlotCount = 0;
    for (int k = 0; k < NUM_MOD_SLOTS; ++k) {
        const TModSlot& slot = modSlots[k];
        const int d = slot.destination;
        const int s = slot.source;
        if (d <= 0 || s <= 0 || slot.bypass || d >= NUM_MOD_DESTINATIONS || s >= NUM_MOD_SOURCES) continue;
        activeModSlots[activeModSlotCount++] = k;
    }
    findAudioRateReaders();
}

// Every 128 samples: oscillator, noise and sub switches; LFO free switches, control sources and sync.
void APlugin::followOscillatorAndLfoSwitches() {
    oscillatorOn = getOnOff(33);
    noiseOn = getOnOff(38);
    subOscillatorOn = getOnOff(42);
    ampLfoFree = getOnOff(275);
    pitchLfoFree = getOnOff(278);
    ampLfoControlSource = getModSourceFromTag(276);
    pitchLfoControlSource = getModSourceFromTag(279);
    findAudioRateReaders();
    globalPitchLfo.setTemoSynced(paramValue(277));
    globalAmpLfo.setTemoSynced(paramValue(274));
}

// Every 16 samples: rates and shapes of the global LFOs and stages of the global pitch envelope.
void APlugin::setGlobalModulatorsUp() {
    const TRelaxed<float>* g = modDestinationValues;
    globalAmpLfo.setSpeed(paramValue(53), tempo, g[57]);
    globalAmpLfo.setProperties(g[59], 0.5f + g[60]);
    globalPitchLfo.setSpeed(paramValue(56), tempo, g[62]);
    globalPitchLfo.setProperties(g[64], 0.5f + g[65]);

    TEnvelope& env = globalPitchEnvelope;
    env.setSync(getOnOff(273), tempo);
    env.setSpeed(g[51]);
    env.setAttack(paramValue(49), g[53]);
    env.setDecay(paramValue(50), g[54]);
    env.setSustain(paramValue(51), g[55]);
    env.setRelease(1.0f, g[56], true);
}

// Every 4 samples: global LFOs and pitch envelope into their sources, then the global matrix.
void APlugin::controlBlockC() {
    globalAmpLfoValue = sineTable[globalAmpLfo.update(4.0f)];
    modSourceValues[38] = globalAmpLfoValue;
    modSourceValues[39] = 0.5f * globalAmpLfoValue + 0.5f;
    globalPitchLfoValue = sineTable[globalPitchLfo.update(4.0f)];
    modSourceValues[40] = globalPitchLfoValue;
    modSourceValues[41] = 0.5f * globalPitchLfoValue + 0.5f;

    modSourceValues[37] = globalPitchEnvelope.getValue();
    globalPitchEnvelope.process();

    // Only what the last pass wrote differs from the base; the bank looks at its destinations again only
    // when this pass or the last wrote one of them.
    const auto movesBank = [this]() {
        for (int k = 0; k < globalModWritten; ++k)
            if (bankDestination(globalModWrittenList[k])) return true;
        return false;
    };
    bool moved = movesBank();
    for (int k = 0; k < globalModWritten; ++k)
        modDestinationValues[globalModWrittenList[k]] = modDestinationBase[globalModWrittenList[k]];
    globalModWritten = runModMatrix(modDestinationValues, -1, globalModWrittenList);
    if (moved || movesBank()) bankDestinationsMoved = true;
}

// One pass of the 18 slots into a destination set, from the global sources (voice -1) or a voice's;
// amount modulation always comes from the global set. Returns how many destinations it wrote and lists
// them in written, when given.
int APlugin::runModMatrix(TRelaxed<float>* destinations, int voice, int32_t* written) {
    int count = 0;
    for (int j = 0; j < activeModSlotCount; ++j) {
        const int k = activeModSlots[j];
        const TModSlot& slot = modSlots[k];
        const int d = slot.destination;
        const int s = slot.source;
        const float a = std::clamp(2.0f * paramValue(MOD_AMOUNT_TAG[size_t(k)]) - 1.0f +
                                       modDestinationValues[MOD_DESTINATION_MOD_AMOUNT[size_t(k)]],
                                   -1.0f, 1.0f);
        const float x = voice < 0 ? float(modSourceValues[s]) : voiceSource(voice, s);
        const float v = destinations[d];
        if (destinationKind[d] == MOD_KIND_GAIN && modSourceFlags[s]) {
            if (a > 1e-6f)
                destinations[d] = v * (x * a + 1.0f - a);
            else
                destinations[d] = v * ((1.0f - std::fabs(x)) * std::fabs(a) + 1.0f - std::fabs(a));
        } else {
            destinations[d] = v + x * a;
        }
        if (written) written[count] = d;
        ++count;
    }
    return count;
}

// Every 16 voice samples: XY follow-up, envelope and LFO set-up, portamento and the phase increment.
void APlugin::doVoiceRarer(int voice) {
    if (unsigned(voice) >= unsigned(NUM_VOICES)) return;
    const TRelaxed<float>* vd = voiceModDestinationValues[voice];

    const int recordMode = xyRecordMode;  // as cached by the 16-sample XY update
    if (recordMode == modes::RECORD_REPLAY && getOption<TAG_XY_PLAY_MODE>() == modes::PLAY_MIDI_POLY)
        updateXYReplay(voice);
    else if (recordMode == modes::RECORD_OFF)
        updateXYDirect(voice);

    TEnvelope& amp = voiceAmpEnvelope[voice];
    amp.setSync(false, tempo);
    amp.setSpeed(vd[46]);
    amp.setAttack(paramValue(44), vd[47]);
    amp.setDecay(paramValue(45), vd[48]);
    amp.setSustain(paramValue(46), vd[49]);
    amp.setRelease(paramValue(47), vd[50], false);

    TEnvelope& pitch = voicePitchEnvelope[voice];
    pitch.setSync(getOnOff(273), tempo);
    pitch.setSpeed(vd[51]);
    pitch.setAttack(paramValue(49), vd[53]);
    pitch.setDecay(paramValue(50), vd[54]);
    pitch.setSustain(paramValue(51), vd[55]);
    pitch.setRelease(1.0f, vd[56], true);

    TLfo& pitchLfo = voicePitchLfo[voice];
    pitchLfo.setOn();
    pitchLfo.setTemoSynced(paramValue(277));
    pitchLfo.setSpeed(paramValue(56), tempo, vd[62]);
    pitchLfo.setProperties(vd[64], vd[65] + 0.5f);
    TLfo& ampLfo = voiceAmpLfo[voice];
    ampLfo.setOn();
    ampLfo.setTemoSynced(paramValue(274));
    ampLfo.setSpeed(paramValue(53), tempo, vd[57]);
    ampLfo.setProperties(vd[59], vd[60] + 0.5f);

    const int mode = getPortamentoMode();
    const bool gliding = mode == modes::CONSTANT_RATE || mode == modes::CONSTANT_TIME ||
                         ((mode == modes::HELD_RATE || mode == modes::HELD_TIME) && getNotesOn() >= 2);
    const float target = voicePitch[voice];
    float pos = glidePos[voice];
    if (gliding) {
        pos += glideStep[voice];
        const float dir = glideDir[voice];
        if ((dir > 0.0f && pos > target) || (dir < 0.0f && pos < target)) pos = target;
    } else {
        pos = target;
    }
    glidePos[voice] = pos;
    voiceFrequency[voice] = std::exp2(pos) * bendBaseIncrement;
}

// Every 4 voice samples: voice LFOs and pitch envelope into the voice's sources, envelope steps, then
// the voice's matrix pass.
void APlugin::doVoiceMod(int voice) {
    if (unsigned(voice) >= unsigned(NUM_VOICES)) return;
    float ampL = sineTable[voiceAmpLfo[voice].update(4.0f)];
    if (ampLfoFree) ampL = globalAmpLfoValue;
    float pitchL = sineTable[voicePitchLfo[voice].update(4.0f)];
    if (pitchLfoFree) pitchL = globalPitchLfoValue;

    TRelaxed<float>* src = voiceModSourceValues[voice];
    src[38] = ampL;
    src[39] = 0.5f * ampL + 0.5f;
    src[40] = pitchL;
    src[41] = 0.5f * pitchL + 0.5f;
    src[37] = voicePitchEnvelope[voice].getValue();

    voiceAmpEnvelope[voice].process();
    voicePitchEnvelope[voice].process();

    // Only what the voice's last pass wrote differs from the base.
    TRelaxed<float>* dest = voiceModDestinationValues[voice];
    int32_t* written = voiceModWrittenList[voice];
    for (int k = 0; k < voiceModWritten[voice]; ++k)
        dest[written[k]] = voiceModDestinationBase[written[k]];
    voiceModWritten[voice] = runModMatrix(dest, voice, written);
}

// Every 4 samples: the on-screen wheel (smoothed, and passed on to controller 1's tag with soft
// takeover) and the pitch bend (smoothed into the base increment of all voices).
void APlugin::runKeyboardControls() {
    const float wheel = paramValue(126);
    smoothedWheel = onePole(smoothedWheel, wheel, 0.995f, 0.004999995f) + 1e-15f;
    const float w = clamp01(smoothedWheel);
    setModSource(1, w);
    setModSource(2, w);

    if (std::fabs(wheel - lastWheel) > 0.001f) {
        lastWheel = wheel;
        const int t = std::clamp(int(midiControllerMap[1]), 0, MAX_TAG);
        bool pass = true;
        if (captureOn && !midiCaptureFlags[t]) {
            if (std::fabs(wheel - midiCaptureValues[t]) < 0.01f)
                midiCaptureFlags[t] = 1;
            else
                pass = false;
        }
        if (pass) setParameter(t, wheel);
    }

    const float p = paramValue(TAG_KEYBOARD_PITCH_BEND);
    setModSource(5, std::clamp(2.0f * p - 1.0f, -1.0f, 1.0f));
    pitchBendOctaves = p > 0.5f ? getPitchBendValue(340, p) : -getPitchBendValue(341, 1.0f - p);
    smoothedBend = onePole(smoothedBend, pitchBendOctaves, 0.9f, 0.100000024f);
    bendBaseIncrement = bendExp(smoothedBend) * 110.0f * inverseRate * a4Ratio;
}
