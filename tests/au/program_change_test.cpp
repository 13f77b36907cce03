// MIDI program and bank changes through the wrapper: a program change picks a sound of the current preset
// folder at its place in the slice (heard, and read back from the parameter store and the saved state), a
// bank select picks the folder, and with a switch off, or a number beyond the folders or sounds, nothing
// changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "engine/sounds/uSoundBank.h"
#include "engine/uPlugin.h"
#include "host/AUPLUGIN.h"
#include "platform/uPrefs.h"
#include "signal_analysis.h"
#include "sounds/sound_fixture.h"
#include "temp_prefs.h"

namespace {

namespace sa = signal_analysis;

// Only this variable's address is used, as a non-null instance handle for the unit; nothing in
// these tests reads or writes the int itself.
int gHandle;
const AudioComponentInstance kHandle = reinterpret_cast<AudioComponentInstance>(&gHandle);

constexpr UInt32 SLICE = 1024;
// The three numbers fit together: the change at 600 comes 40 samples before the late note at 640,
// which leaves that note 384 samples of the 1024 to be measured in. Moving one means checking the
// windows in the test body too.
constexpr UInt32 CHANGE_AT = 600; // the program change's sample in the slice
constexpr UInt32 LATE_NOTE_AT = 640;

// The offset comes first here but last in MIDIEvent(), so play() reorders the fields.
struct Midi {
    UInt32 offset;
    UInt32 status, data1, data2;
};

struct NoiseInput {
    // Holds exactly one slice, and pull() hands out this memory without checking the frame count,
    // so no render may ask for more than SLICE frames. Both channels share it, and each pull
    // starts again at the first sample.
    std::vector<float> samples = sa::whiteNoise(int(SLICE), 0.3);
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                         UInt32 frames, AudioBufferList* io) {
        auto* self = static_cast<NoiseInput*>(refCon);
        io->mNumberBuffers = 2;
        for (UInt32 c = 0; c < 2; ++c)
            io->mBuffers[c] = {1, frames * UInt32(sizeof(float)), self->samples.data()};
        return noErr;
    }
};

// A bank of two folders: "Alpha" (an open sound, a muted one, a damaged file) and "Beta" (a muted one).
// Alpha is the current folder.
class ProgramChange : public ::testing::Test {
  protected:
    void SetUp() override {
        saveStringToPrefs("BankFolderDir", bank.path);
        alpha = bank.folder("Alpha");
        beta = bank.folder("Beta");
        // This engine serves only to supply the default values, which named() copies, so it has to
        // come before the first writeSound().
        std::unique_ptr<APlugin> engine(static_cast<APlugin*>(createEffectInstance(nullptr)));
        std::memcpy(defaults, engine->defaultValues, sizeof defaults);
        writeSound(alpha + "1.mvp", named("Open", {}));
        writeSound(alpha + "2.mvp", named("Muted", {{TAG_MUTE_DRY, 1.0f}, {TAG_MUTE_WET, 1.0f}}));
        TSound damaged = named("Damaged", {});
        std::string text = formatSound(damaged);
        // Replaces the first value that stands alone on a line as 0.5. If the formatted defaults
        // held no such line, find() would return npos and replace() would throw, so the setup
        // cannot quietly write an undamaged file.
        text.replace(text.find("\n0.5\n"), 5, "\n2.5\n"); // a value beyond 1, seen only by a full read
        writeText(alpha + "3.mvp", text);
        writeSound(beta + "1.mvp", named("Beta Muted", {{TAG_MUTE_DRY, 1.0f}, {TAG_MUTE_WET, 1.0f}}));
        saveStringToPrefs(PRESET_FOLDER_PREF, alpha);
        // The listing takes in the factory bank folder as well as the scratch one, so Beta's bank
        // number is looked up, not assumed to be 1.
        const std::vector<TSoundFolder> folders = listSoundFolders(factoryBankFolder(), bank.path);
        for (size_t f = 0; f < folders.size(); ++f)
            if (folders[f].path == beta) betaIndex = int(f);
        ASSERT_GE(betaIndex, 0);
    }

    // The engine's defaults with a few values changed.
    TSound named(const std::string& name, std::vector<std::pair<int, float>> changes) {
        TSound s;
        s.name = name;
        // The byte count comes from the sound's array, so defaults must be at least as long.
        std::memcpy(s.values, defaults, sizeof s.values);
        for (auto [tag, v] : changes)
            s.values[tag] = v;
        return s;
    }

    // One slice after a warm-up: a note from its start, the messages, a second note after the change.
    std::vector<float> play(AUPLUGIN& unit, const std::vector<Midi>& messages) {
        const AURenderCallbackStruct input{&NoiseInput::pull, &noise};
        EXPECT_EQ(unit.SetProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &input,
                                   sizeof input),
                  noErr);
        EXPECT_EQ(unit.DoInitialize(), noErr);
        std::vector<float> l(SLICE), r(SLICE);
        // This warm-up's output is overwritten by the second render. The MIDI events are sent
        // after it, so their offsets count from the start of the second slice, the one returned.
        render(unit, l, r, 0);
        unit.MIDIEvent(0x90, 45, 100, 0);
        for (const Midi& m : messages)
            unit.MIDIEvent(m.status, m.data1, m.data2, m.offset);
        unit.MIDIEvent(0x90, 57, 100, LATE_NOTE_AT);
        render(unit, l, r, SLICE);
        return l;
    }
    // ASSERT_EQ needs a void function and on failure leaves only this one; play() would carry on
    // and return what the buffers hold.
    void render(AUPLUGIN& unit, std::vector<float>& l, std::vector<float>& r, Float64 time) {
        AudioBufferListN<2> list;
        list.mBuffers[0] = {1, SLICE * UInt32(sizeof(float)), l.data()};
        list.mBuffers[1] = {1, SLICE * UInt32(sizeof(float)), r.data()};
        AudioTimeStamp ts{};
        ts.mSampleTime = time;
        ts.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        ASSERT_EQ(unit.DoRender(flags, ts, 0, SLICE, *list.list()), noErr);
    }
    static float stored(AUPLUGIN& unit, AudioUnitParameterID id) {
        // Starts at -1 so that a call that writes nothing cannot pass for a mute value of 0 or 1.
        AudioUnitParameterValue v = -1;
        EXPECT_EQ(unit.GetParameter(id, kAudioUnitScope_Global, 0, v), noErr);
        return v;
    }
    // The program name a host finds in the saved state.
    static std::string savedName(AUPLUGIN& unit) {
        CFPropertyListRef plist = nullptr;
        EXPECT_EQ(unit.SaveState(&plist), noErr);
        CFStringRef key = CFStringCreateWithCString(nullptr, "mCompleteData", kCFStringEncodingUTF8);
        const cf::Data* data = cf::as<cf::Data>(
            static_cast<CFTypeRef>(CFDictionaryGetValue(cf::as<cf::Dictionary>(plist), key)));
        std::string name = data ? reinterpret_cast<const char*>(CFDataGetBytePtr(data)) : "<none>";
        CFRelease(key);
        CFRelease(plist);
        return name;
    }

    TempPrefs prefs;
    TScratchFolder bank;
    NoiseInput noise;
    float defaults[NUM_PARAMETERS] = {};
    std::string alpha, beta;
    int betaIndex = -1;
};

struct Case {
    const char* what;
    bool midiPreset, midiBank;
    // A function, because the table is built before SetUp() has found Beta's index; the test
    // passes it in when the case runs.
    std::vector<Midi> (*messages)(int betaIndex);
    const char* name; // the program's name afterwards
    bool muted;       // the chosen sound mutes the output
};

const Case CASES[] = {
    {"a program change picks that sound of the current folder", true, true,
     [](int) {
         return std::vector<Midi>{{CHANGE_AT, 0xC0, 1, 0}};
     },
     "Muted", true},
    {"on any channel under omni", true, true,
     [](int) {
         // The low four bits of the status carry the channel: 0xC9 is a program change on the
         // tenth channel, where 0xC0 is on the first.
         return std::vector<Midi>{{CHANGE_AT, 0xC9, 1, 0}};
     },
     "Muted", true},
    {"the last of two in the slice holds", true, true,
     [](int) {
         // Sound 1 mutes from sample 200 and sound 0 opens the output again at 600, so the first
         // note is measured only over samples 64 to 200.
         return std::vector<Midi>{{200, 0xC0, 1, 0}, {CHANGE_AT, 0xC0, 0, 0}};
     },
     "Open", false},
    {"with MIDI Preset Change off nothing changes", false, true,
     [](int) {
         return std::vector<Midi>{{CHANGE_AT, 0xC0, 1, 0}};
     },
     "", false},
    {"a bank select picks the folder, in the order of the stream", true, true,
     [](int b) {
         // Controller 0 carries the upper seven bits of the bank number and controller 32 the
         // lower seven: index 130 would go out as 1 and 2. All three messages share one offset, so
         // only their order puts the bank before the program.
         return std::vector<Midi>{{CHANGE_AT, 0xB0, 0, UInt32(b / 128)},
                                  {CHANGE_AT, 0xB0, 32, UInt32(b % 128)},
                                  {CHANGE_AT, 0xC0, 0, 0}};
     },
     "Beta Muted", true},
    {"with MIDI Bank Change off the folder stays", true, false,
     [](int b) {
         // Program 0 is an open sound in Alpha and a muted one in Beta, so a bank select that
         // wrongly took effect would be heard.
         return std::vector<Midi>{{CHANGE_AT, 0xB0, 32, UInt32(b % 128)}, {CHANGE_AT, 0xC0, 0, 0}};
     },
     "Open", false},
    {"a program beyond the folder's sounds changes nothing", true, true,
     [](int) {
         // Alpha has three files, programs 0 to 2, so 3 is the first number past the end and 127
         // the highest MIDI can send.
         return std::vector<Midi>{{CHANGE_AT, 0xC0, 3, 0}, {CHANGE_AT, 0xC0, 127, 0}};
     },
     "", false},
    {"a sound that does not read changes nothing", true, true,
     [](int) {
         return std::vector<Midi>{{CHANGE_AT, 0xC0, 2, 0}};
     },
     "", false},
    {"a bank beyond the folders makes program changes change nothing", true, true,
     [](int) {
         // An upper part of 5 means bank 5 * 128 = 640 or higher, so the case relies on fewer
         // folders than that being listed.
         return std::vector<Midi>{{CHANGE_AT, 0xB0, 0, 5}, {CHANGE_AT, 0xC0, 0, 0}};
     },
     "", false},
};

} // namespace

TEST_F(ProgramChange, AtItsPlaceInTheSliceAsThePresetMenuWould) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        saveStringToPrefs("MidiPreset", c.midiPreset ? "Y" : "N");
        saveStringToPrefs("MidiBank", c.midiBank ? "Y" : "N");
        // Each case gets a new unit, built after its two switches are saved, so no sound or folder
        // carries over from the case before.
        AUPLUGIN unit(kHandle);
        const std::vector<Midi> messages = c.messages(betaIndex);
        const std::vector<float> heard = play(unit, messages);
        EXPECT_GT(sa::rms(heard, 64, messages.front().offset), 1e-3)
            << "the first note sounds before the change";
        if (c.muted)
            EXPECT_LT(sa::peakAbs(heard, CHANGE_AT + 256), 1e-9f) << "the later note plays the new sound";
        else
            EXPECT_GT(sa::rms(heard, LATE_NOTE_AT + 128), 1e-3) << "the later note sounds";
        // Expecting 0 for the unmuted cases relies on the engine's default for this parameter
        // being 0, since "Open" is the plain defaults.
        EXPECT_EQ(stored(unit, TAG_MUTE_WET), c.muted ? 1.0f : 0.0f) << "the store answers with the sound";
        EXPECT_EQ(savedName(unit), c.name);
    }
}
