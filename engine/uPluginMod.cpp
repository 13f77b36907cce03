// The modulation matrix: sources, slot routing, the global and per-voice passes, the knob rings, the
// global and voice envelopes and LFOs, and the on-screen wheel and pitch bend.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "platform/uPrefs.h"

namespace {

// Destinations that exist per voice; a knob ring shows the current voice's value for them.
constexpr std::array<bool, NUM_MOD_DESTINATIONS> PER_VOICE_RING = [] {
    std::array<bool, NUM_MOD_DESTINATIONS> t{};
    constexpr int ranges[][2] = {{D_TUNED_NOISE_SHIFT, D_COMB_AMOUNT},
                                 {D_OSC_SAW_SQUARE_MIX, D_OSC_SEMITONE},
                                 {D_OSC_SPREAD, D_OSC_SPREAD},
                                 {D_OSC_NOISE_MIX, D_OSC_NOISE_HP},
                                 {D_AMP_ATTACK, D_AMP_RELEASE},
                                 {D_PITCH_ENV_AMOUNT, D_PITCH_ENV_SUSTAIN},
                                 {D_AMP_LFO_SPEED, D_AMP_LFO_AMOUNT},
                                 {D_AMP_LFO_CONTROL_AMOUNT, D_PITCH_LFO_AMOUNT},
                                 {D_PITCH_LFO_CONTROL_AMOUNT, D_PITCH_LFO_CONTROL_AMOUNT},
                                 {D_XY_SPEED, D_XY_SPEED_MOD_AMOUNT}};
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
    return isValidTag(tag) ? getSteppedValue(tag, MOD_SOURCE_SCALE, NUM_MOD_SOURCES) : 0;
}

int APlugin::getModSource(int slot) {
    return isValidSlot(slot) ? getModSourceFromTag(MOD_SOURCE_TAG[slot]) : 0;
}

int APlugin::getModDestination(int slot) {
    return isValidSlot(slot) ? getModDestinationFromTag(MOD_DESTINATION_TAG[slot]) : 0;
}

int APlugin::getModDestinationFromTag(int tag) {
    return isValidTag(tag) ? getSteppedValue(tag, MOD_DESTINATION_SCALE, NUM_MOD_DESTINATIONS) : 0;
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
    const bool oscillatorLevel =
        d == D_OSC_MAIN_VOLUME || d == D_OSC_VOLUME || d == D_OSC_NOISE_VOLUME || d == D_SUB_OSC_VOLUME;
    if (d == D_DRY_VOLUME || d == D_WET_VOLUME) {
        const float gain = d == D_DRY_VOLUME ? levelGain<TAG_DRY_VOLUME>(getParameter(TAG_DRY_VOLUME))
                                             : levelGain<TAG_WET_VOLUME>(getParameter(TAG_WET_VOLUME));
        r = dryWetRing(gain * modDestinationValues[d]);
    } else if (d == D_VOLUME_FOLLOWER_BOOST) {
        r = followerRing(levelGain<TAG_VOLUME_FOLLOWER_BOOST>(getParameter(TAG_VOLUME_FOLLOWER_BOOST)) *
                         modDestinationValues[D_VOLUME_FOLLOWER_BOOST]);
    } else if (!sounding) {
        r = oscillatorLevel ? p : getParamMod(tag, d);
    } else if (PER_VOICE_RING[size_t(d)]) {
        return clamp01(p + voiceDest[d]);
    } else if (oscillatorLevel) {
        const float level = shownOscillatorLevels[d == D_OSC_MAIN_VOLUME    ? 0
                                                  : d == D_OSC_VOLUME       ? 1
                                                  : d == D_OSC_NOISE_VOLUME ? 2
                                                                            : 3];
        return oscillatorRing(level * voiceDest[d]);
    } else {
        r = getParamMod(tag, d);
    }

    if (spreadView && tag == TAG_MODULATOR_CENTER)
        return clamp01(getParameter(TAG_MODULATOR_CENTER) + modDestinationValues[D_MODULATOR_CENTER] +
                       modDestinationValues[D_CARRIER_CENTER]);
    if (spreadView && tag == TAG_MODULATOR_SPREAD)
        return clamp01(getParameter(TAG_MODULATOR_SPREAD) + modDestinationValues[D_MODULATOR_SPREAD] +
                       modDestinationValues[D_CARRIER_SPREAD]);
    return r;
}

// Sources "Modulator" (the main input, its left side with Mono) and "Carrier" of the run's last sample.
void APlugin::setModulatorCarrierSources() {
    const int last = runLength - 1;
    const float right = monoOn ? runInput[0][last] : runInput[1][last];
    setModSource(SOURCE_MODULATOR, (runInput[0][last] + right) * 0.5f);
    const int mode = appliedVocoderMode;
    if (mode == modes::TUNED_NOISE || mode == modes::TUNED_COMB)
        setModSource(SOURCE_CARRIER, (tunedNoise[0] + tunedNoise[1]) * 0.5f); // the last tuned-noise pair
    else
        setModSource(SOURCE_CARRIER, (carrierSamples[0][0] + carrierSamples[0][1]) * 0.5f);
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
            slot.source = k < NUM_MATRIX_SLOTS + NUM_XY_AXIS_SLOTS ? SOURCE_XY_X : SOURCE_XY_Y;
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
    oscillatorOn = getOnOff(TAG_OSC_ON);
    noiseOn = getOnOff(TAG_OSC_NOISE_ON);
    subOscillatorOn = getOnOff(TAG_SUB_OSC_ON);
    ampLfoFree = getOnOff(TAG_AMP_LFO_FREE);
    pitchLfoFree = getOnOff(TAG_PITCH_LFO_FREE);
    ampLfoControlSource = getModSourceFromTag(TAG_AMP_LFO_CONTROL_SOURCE);
    pitchLfoControlSource = getModSourceFromTag(TAG_PITCH_LFO_CONTROL_SOURCE);
    findAudioRateReaders();
    globalPitchLfo.setTemoSynced(paramValue(TAG_PITCH_LFO_SYNC));
    globalAmpLfo.setTemoSynced(paramValue(TAG_AMP_LFO_SYNC));
}

// Every 16 samples: rates and shapes of the global LFOs and stages of the global pitch envelope.
void APlugin::setGlobalModulatorsUp() {
    const TRelaxed<float>* g = modDestinationValues;
    globalAmpLfo.setSpeed(paramValue(TAG_AMP_LFO_SPEED), tempo, g[D_AMP_LFO_SPEED]);
    globalAmpLfo.setProperties(g[D_AMP_LFO_PHASE], 0.5f + g[D_AMP_LFO_SHAPE]);
    globalPitchLfo.setSpeed(paramValue(TAG_PITCH_LFO_SPEED), tempo, g[D_PITCH_LFO_SPEED]);
    globalPitchLfo.setProperties(g[D_PITCH_LFO_PHASE], 0.5f + g[D_PITCH_LFO_SHAPE]);

    setPitchEnvelopeUp(globalPitchEnvelope, g);
}

// The stages of a pitch envelope from its knobs and a destination set (the global one or a voice's).
void APlugin::setPitchEnvelopeUp(TEnvelope& env, const TRelaxed<float>* d) {
    env.setSync(getOnOff(TAG_PITCH_ENV_SYNC), tempo);
    env.setSpeed(d[D_PITCH_ENV_SPEED]);
    env.setAttack(paramValue(TAG_PITCH_ENV_ATTACK), d[D_PITCH_ENV_ATTACK]);
    env.setDecay(paramValue(TAG_PITCH_ENV_DECAY), d[D_PITCH_ENV_DECAY]);
    env.setSustain(paramValue(TAG_PITCH_ENV_SUSTAIN), d[D_PITCH_ENV_SUSTAIN]);
    env.setRelease(1.0f, d[D_PITCH_ENV_RELEASE], true);
}

// Every 4 samples: global LFOs and pitch envelope into their sources, then the global matrix.
void APlugin::controlBlockC() {
    globalAmpLfoValue = sineTable[globalAmpLfo.update(4.0f)];
    modSourceValues[SOURCE_AMP_LFO] = globalAmpLfoValue;
    modSourceValues[SOURCE_AMP_UNIPOLAR_LFO] = 0.5f * globalAmpLfoValue + 0.5f;
    globalPitchLfoValue = sineTable[globalPitchLfo.update(4.0f)];
    modSourceValues[SOURCE_PITCH_LFO] = globalPitchLfoValue;
    modSourceValues[SOURCE_PITCH_UNIPOLAR_LFO] = 0.5f * globalPitchLfoValue + 0.5f;

    modSourceValues[SOURCE_PITCH_ENVELOPE] = globalPitchEnvelope.getValue();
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

    const int recordMode = xyRecordMode; // as cached by the 16-sample XY update
    if (recordMode == modes::RECORD_REPLAY && getOption<TAG_XY_PLAY_MODE>() == modes::PLAY_MIDI_POLY)
        updateXYReplay(voice);
    else if (recordMode == modes::RECORD_OFF)
        updateXYDirect(voice);

    TEnvelope& amp = voiceAmpEnvelope[voice];
    amp.setSync(false, tempo);
    amp.setSpeed(vd[D_AMP_SPEED]);
    amp.setAttack(paramValue(TAG_AMP_ATTACK), vd[D_AMP_ATTACK]);
    amp.setDecay(paramValue(TAG_AMP_DECAY), vd[D_AMP_DECAY]);
    amp.setSustain(paramValue(TAG_AMP_SUSTAIN), vd[D_AMP_SUSTAIN]);
    amp.setRelease(paramValue(TAG_AMP_RELEASE), vd[D_AMP_RELEASE], false);

    setPitchEnvelopeUp(voicePitchEnvelope[voice], vd);

    TLfo& pitchLfo = voicePitchLfo[voice];
    pitchLfo.setOn();
    pitchLfo.setTemoSynced(paramValue(TAG_PITCH_LFO_SYNC));
    pitchLfo.setSpeed(paramValue(TAG_PITCH_LFO_SPEED), tempo, vd[D_PITCH_LFO_SPEED]);
    pitchLfo.setProperties(vd[D_PITCH_LFO_PHASE], vd[D_PITCH_LFO_SHAPE] + 0.5f);
    TLfo& ampLfo = voiceAmpLfo[voice];
    ampLfo.setOn();
    ampLfo.setTemoSynced(paramValue(TAG_AMP_LFO_SYNC));
    ampLfo.setSpeed(paramValue(TAG_AMP_LFO_SPEED), tempo, vd[D_AMP_LFO_SPEED]);
    ampLfo.setProperties(vd[D_AMP_LFO_PHASE], vd[D_AMP_LFO_SHAPE] + 0.5f);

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
    src[SOURCE_AMP_LFO] = ampL;
    src[SOURCE_AMP_UNIPOLAR_LFO] = 0.5f * ampL + 0.5f;
    src[SOURCE_PITCH_LFO] = pitchL;
    src[SOURCE_PITCH_UNIPOLAR_LFO] = 0.5f * pitchL + 0.5f;
    src[SOURCE_PITCH_ENVELOPE] = voicePitchEnvelope[voice].getValue();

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
    const float wheel = paramValue(TAG_KEYBOARD_MOD_WHEEL);
    smoothedWheel = onePole(smoothedWheel, wheel, 0.995f, 0.004999995f) + DENORMAL_OFFSET;
    const float w = clamp01(smoothedWheel);
    setModSource(SOURCE_MOD_WHEEL, w);
    setModSource(SOURCE_MOD_WHEEL_AFTERTOUCH, w);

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
    setModSource(SOURCE_PITCH_BEND, std::clamp(2.0f * p - 1.0f, -1.0f, 1.0f));
    pitchBendOctaves = p > 0.5f ? getPitchBendValue(TAG_PITCH_BEND_UP, p)
                                : -getPitchBendValue(TAG_PITCH_BEND_DOWN, 1.0f - p);
    smoothedBend = onePole(smoothedBend, pitchBendOctaves, 0.9f, 0.100000024f);
    bendBaseIncrement = bendExp(smoothedBend) * 110.0f * inverseRate * a4Ratio;
}
