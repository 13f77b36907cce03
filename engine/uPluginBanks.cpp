// MIDI input: the event queue timed within the block, controller bindings and learning, ".ecs" files.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/uPlugin.h"
#include "platform/uDialogs.h"
#include "platform/uFileSelect.h"
#include "platform/uPrefs.h"

namespace {

constexpr float CONTROLLER_SCALE = 0.0078125f; // value / 128
constexpr float CAPTURE_WINDOW = 0.01f;
constexpr int CC_MOD_WHEEL = 1;
constexpr int CC_HOLD_PEDAL = 64;

// Controllers that feed a modulation source directly: controllers first..last drive sources
// source, source + 1, ...
struct ControllerSource {
    int first, last, source;
};
constexpr ControllerSource CONTROLLER_SOURCES[] = {
    {2, 2, SOURCE_BREATH},       {4, 4, SOURCE_FOOT},   {11, 11, SOURCE_EXPRESSION}, {16, 21, SOURCE_CC16},
    {74, 74, SOURCE_BRIGHTNESS}, {84, 90, SOURCE_CC84}, {113, 114, SOURCE_CC113},
};

// Controllers that stop every voice; they are never learned and never drive a bound parameter.
constexpr int ALL_VOICES_OFF_CONTROLLERS[] = {120, 121, 123};

constexpr char ECS_PROBLEM[] = "Problem with ECS File";
constexpr char ECS_LOAD_TITLE[] = "ECS Load";
constexpr char ECS_SAVE_TITLE[] = "ECS Save";
constexpr char ECS_FILTER[] = "*.ecs";
constexpr char ECS_DEFAULT_NAME[] = "Merivox.ecs";
constexpr char MIDI_CC_PROMPT[] = "MIDI CC : ";
constexpr char MIDI_CC_TITLE[] = "MIDI CC (0 - 127)";

// Built once, so that the render thread's poll does not construct them.
const std::string DIAL_ANIMATION_KEY = "DialAnimation";
const std::string CAPTURE_KEY = "Capture";

bool isAllVoicesOffController(int controller) {
    for (int c : ALL_VOICES_OFF_CONTROLLERS)
        if (c == controller) return true;
    return false;
}

int controllerSource(int controller) {
    for (const ControllerSource& c : CONTROLLER_SOURCES)
        if (controller >= c.first && controller <= c.last) return c.source + controller - c.first;
    return -1;
}

// Reads one "%d\n" entry of a controller-assignment file: white space, a decimal integer with an
// optional sign, then any white space. False when no integer starts here. A long number stops
// growing once it is out of range, so it can never wrap into range.
bool readEcsValue(FILE* file, long& value, bool& atEnd) {
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(file);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::fgetc(file);
    }
    if (c == EOF || !std::isdigit(c)) return false;
    long v = 0;
    while (c != EOF && std::isdigit(c)) {
        if (v < 100000) v = v * 10 + (c - '0');
        c = std::fgetc(file);
    }
    value = negative ? -v : v;
    while (c != EOF && std::isspace(c))
        c = std::fgetc(file);
    if (c == EOF)
        atEnd = true;
    else
        std::ungetc(c, file);
    return true;
}

// The 128 bindings of a controller-assignment file, or false when the file is not exactly that.
bool readEcsFile(FILE* file, int (&values)[APlugin::MIDI_CONTROLLERS]) {
    bool atEnd = false;
    for (int& entry : values) {
        long v = 0;
        if (atEnd || !readEcsValue(file, v, atEnd)) return false;
        if (v < 0 || v >= NUM_PARAMETERS) return false;
        entry = int(v);
    }
    return atEnd;
}

} // namespace

// --- Queue ---------------------------------------------------------------------------------------------

// Queues the host's MIDI events for this buffer.
VstInt32 APlugin::processEvents(VstEvents* events) {
    if (!events || events->numEvents <= 0) return 1;
    VstEvent* const* list = events->events;
    for (VstInt32 k = 0; k < events->numEvents; ++k)
        if (list[k] && list[k]->type == kVstMidiType) queueMidiEvent(*list[k]);
    return 1;
}

// Copies one event into the lowest free slot; dropped when the queue is full.
void APlugin::queueMidiEvent(const VstEvent& event) {
    if (queuedMidiCount >= MIDI_QUEUE_CAPACITY) return;
    for (int s = 1; s < MIDI_QUEUE_SLOTS; ++s) {
        VstMidiEvent& slot = *pendingMidiEvents[s];
        if (slot.deltaFrames != MIDI_FREE_SLOT) continue;
        std::memcpy(&slot, &event, sizeof(VstMidiEvent));
        slot.reserved1 = 99;
        // A negative offset would never count down; the buffer start is the earliest it can play.
        if (slot.deltaFrames < 0) slot.deltaFrames = 0;
        midiSlotFresh[s] = true;
        midiQueuedSinceBuffer = true;
        queuedMidiCount = queuedMidiCount + 1;
        return;
    }
}

// Keeps the events queued for this buffer inside it, so that none waits beyond its last sample.
void APlugin::clampQueuedMidi(VstInt32 frames) {
    if (!midiQueuedSinceBuffer || frames <= 0) return;
    midiQueuedSinceBuffer = false;
    for (int s = 1; s < MIDI_QUEUE_SLOTS; ++s) {
        if (!midiSlotFresh[s]) continue;
        midiSlotFresh[s] = false;
        VstMidiEvent& slot = *pendingMidiEvents[s];
        if (slot.deltaFrames > frames - 1) slot.deltaFrames = frames - 1;
    }
}

// Dispatches the queued events due at this sample.
void APlugin::processMidi(int sample) {
    (void)sample;
    for (int s = 1; s < MIDI_QUEUE_SLOTS; ++s) {
        VstMidiEvent& slot = *pendingMidiEvents[s];
        if (slot.deltaFrames > 0) --slot.deltaFrames;
        if (slot.deltaFrames != 0) continue;
        const int32_t queued = queuedMidiCount;
        if (queued <= 0) {
            queuedMidiCount = 0;
            return;
        }
        queuedMidiCount = queued - 1;
        dispatchMidi(slot);
        slot.deltaFrames = MIDI_FREE_SLOT;
    }
}

int APlugin::samplesToNextMidi(int limit) {
    for (int s = 1; s < MIDI_QUEUE_SLOTS; ++s) {
        const VstInt32 d = pendingMidiEvents[s]->deltaFrames;
        if (d == MIDI_FREE_SLOT) continue;
        if (d <= 0) return 1;
        if (d < limit) limit = int(d);
    }
    return limit;
}

void APlugin::countDownMidi(int samples) {
    if (samples <= 0) return;
    for (int s = 1; s < MIDI_QUEUE_SLOTS; ++s) {
        VstMidiEvent& slot = *pendingMidiEvents[s];
        if (slot.deltaFrames > 0) slot.deltaFrames -= samples;
    }
}

// One MIDI message: notes, pressure, controllers, program changes and pitch bend.
void APlugin::dispatchMidi(const VstMidiEvent& event) {
    const int statusByte = static_cast<unsigned char>(event.midiData[0]);
    // A channel outside 0..15 matches no message, so it is read as all channels.
    const int channel = midiChannel;
    if (channel >= 0 && channel <= 15 && (statusByte & 0x0F) != channel) return;

    const int status = statusByte & 0xF0;
    const int key = static_cast<unsigned char>(event.midiData[1]) & 127;
    const int value = static_cast<unsigned char>(event.midiData[2]) & 127;
    switch (status) {
    case 0x90:
        if (value > 0) {
            followModeChangeBeforeNote();
            playNoteDown(key, value);
            break;
        }
        [[fallthrough]];
    case 0x80:
        playNoteReleased(key);
        break;
    case 0xA0:
        for (int v = 0; v < getVoiceLayout().usable; ++v) {
            if (!getIsVoicePlaying(v) || voiceNote[v] != key) continue;
            setModSourceVoice(v, SOURCE_POLY_AFTERTOUCH, float(value) / 127.0f);
            setModSourceVoice(v, SOURCE_MOD_WHEEL_AFTERTOUCH, float(value) / 127.0f);
        }
        break;
    case 0xB0:
        midiController(key, value);
        break;
    case 0xC0:
        midiProgramChange(key);
        break;
    case 0xD0:
        setModSource(SOURCE_CHANNEL_AFTERTOUCH, float(key) / 127.99f);
        setModSource(SOURCE_MOD_WHEEL_AFTERTOUCH, float(key) / 127.99f);
        break;
    case 0xE0:
        setParameter(TAG_KEYBOARD_PITCH_BEND, (float(key) / 127.99f + float(value)) / 127.99f);
        break;
    default:
        break;
    }
}

// A controller: its fixed meaning, then learning, then the parameter bound to it.
void APlugin::midiController(int controller, int value) {
    const float v = float(value) * CONTROLLER_SCALE;
    const bool allVoicesOff = isAllVoicesOffController(controller);

    midiBankSelect(controller, value);
    if (controller == CC_MOD_WHEEL) {
        setParameter(TAG_KEYBOARD_MOD_WHEEL, v);
    } else if (controller == CC_HOLD_PEDAL) {
        const unsigned char latched = v >= 0.5f ? 1 : 0;
        if (latched != keyboardLatched) {
            keyboardLatched = latched;
            if (latched) {
                setOn(TAG_KEYBOARD_LATCH);
            } else {
                doAllVoicesOff();
                setOff(TAG_KEYBOARD_LATCH);
            }
            editorRefreshPending = 1;
        }
    } else if (allVoicesOff) {
        doAllVoicesOff();
    } else if (const int source = controllerSource(controller); source >= 0) {
        setModSource(source, v);
    }
    if (allVoicesOff) return;

    if (midiLearnArmed) {
        const int tag = midiLearnTag;
        if (isValidTag(tag)) {
            midiControllerMap[controller] = tag;
            midiCaptureValues[tag] = getParameter(tag);
            midiCaptureFlags[tag] = 0;
            setMidiCC(controller, tag);
        }
        midiLearnArmed = 0;
    }

    const int tag = midiControllerMap[controller];
    if (!isValidTag(tag)) return;
    if (captureOn && !midiCaptureFlags[tag]) {
        if (std::fabs(v - midiCaptureValues[tag]) >= CAPTURE_WINDOW) return;
        midiCaptureFlags[tag] = 1;
    }
    setParameter(tag, v);
}

// Re-reads the "DialAnimation" and "Capture" preferences.
void APlugin::midiLoadBank() {
    dialAnimationOn = getRegisterIsOn(DIAL_ANIMATION_KEY, true) ? 1 : 0;
    captureOn = getRegisterIsOn(CAPTURE_KEY, true) ? 1 : 0;
}

// --- Bindings ------------------------------------------------------------------------------------------

// On: the next controller moved is bound to tag. Off: every controller bound to tag is unbound.
void APlugin::setMidiLatch(int tag, bool on) {
    midiLearnTag = tag;
    if (on) {
        midiLearnArmed = 1;
        return;
    }
    for (int n = 0; n < MIDI_CONTROLLERS; ++n) {
        if (midiControllerMap[n] != tag) continue;
        midiControllerMap[n] = 0;
        setMidiCC(n, 0);
    }
}

// Asks for a controller number and binds it to tag.
void APlugin::setMidiCCNum(int tag) {
    if (!isValidTag(tag)) return;
    char name[256] = {};
    getParameterName(tag, name);
    char entry[256] = {};
    inputBox(std::string(MIDI_CC_PROMPT) + name, MIDI_CC_TITLE, entry);
    if (entry[0] == 0) return;
    // As atoi, but a number too large for an int clamps instead of overflowing.
    long number = std::strtol(entry, nullptr, 10);
    if (number < 0) number = 0;
    if (number > MIDI_CONTROLLERS - 1) number = MIDI_CONTROLLERS - 1;
    midiControllerMap[number] = tag;
    setMidiCC(int(number), tag);
}

// Loads every binding from the preferences.
void APlugin::setAllMidiControls() {
    for (int n = 0; n < MIDI_CONTROLLERS; ++n)
        midiControllerMap[n] = getMidiCC(n);
}

// Removes every binding; no controller takes over again until the next capture.
void APlugin::clearMidi() {
    for (int n = 0; n < MIDI_CONTROLLERS; ++n) {
        midiControllerMap[n] = 0;
        setMidiCC(n, 0);
    }
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        midiCaptureFlags[tag] = 0;
        midiCaptureValues[tag] = -1.0f;
    }
}

// Captures every tag's current value; every bound controller must come close to it to take over.
void APlugin::resetMidiCapture() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        midiCaptureValues[tag] = getParameter(tag);
        midiCaptureFlags[tag] = 0;
    }
}

// --- Controller-assignment files -----------------------------------------------------------------------

// Reads a controller-assignment file; a damaged file changes nothing.
void APlugin::loadECS() {
    std::string ignored, folder;
    chosenFilePath.clear();
    fileSelectLoadDirString(ECS_LOAD_TITLE, ecsFolder, "Load", ECS_FILTER, ignored, folder, chosenFilePath);
    if (chosenFilePath.empty()) return;

    FILE* file = std::fopen(chosenFilePath.c_str(), "r");
    chosenFilePath.clear();
    if (!file) {
        messageBox(ECS_PROBLEM, 2);
        return;
    }
    int values[MIDI_CONTROLLERS] = {};
    const bool valid = readEcsFile(file, values);
    std::fclose(file);
    if (!valid) {
        messageBox(ECS_PROBLEM, 2);
        return;
    }
    for (int n = 0; n < MIDI_CONTROLLERS; ++n) {
        midiControllerMap[n] = values[n];
        setMidiCC(n, values[n]);
    }
    resetMidiCapture();
}

// Writes the 128 bindings; a failed write or close is reported.
void APlugin::saveECS() {
    std::string folder;
    chosenFilePath.clear();
    fileSelectSaveDirString(ECS_SAVE_TITLE, ecsFolder, "Save", ECS_DEFAULT_NAME, folder, chosenFilePath);
    if (chosenFilePath.empty()) return;

    FILE* file = std::fopen(chosenFilePath.c_str(), "w");
    chosenFilePath.clear();
    if (!file) {
        messageBox(ECS_PROBLEM, 2);
        return;
    }
    bool written = true;
    for (int n = 0; n < MIDI_CONTROLLERS; ++n)
        if (std::fprintf(file, "%d\n", int(midiControllerMap[n])) < 0) written = false;
    if (std::fclose(file) != 0) written = false;
    if (!written) messageBox(ECS_PROBLEM, 2);
}
