// The plug-in through its dispatcher: capabilities, names, pins, host recognition, automation, editor.
#include <cmath>
#include <cstring>
#include <string>

#include "editor/uEditor.h"
#include "engine_fixture.h"

namespace {

// Talks to the engine as a host does, through the dispatcher or the virtual methods behind it, and
// reads what the recording host was told in return. The fixture empties the call list after
// construction, so a test counts only the calls it causes. Host recognition happens during
// construction, and that test therefore builds an engine for each case. The editor takes part as
// well: edit gestures reach it and the host by the same calls.
class PluginInterface : public EngineTest {};

TEST_F(PluginInterface, CanDoAnswersOnlyItsCapabilities) {
    const struct {
        const char* text;
        VstInt32 answer;
    } cases[] = {{"plugAsChannelInsert", 1},
                 {"1in1out", 1},
                 {"1in2out", 1},
                 {"2in2out", 1},
                 {"receiveVstTimeInfo", 1},
                 {"receiveVstEvents", 1},
                 {"receiveVstMidiEvent", 1},
                 {"sendVstEvents", 0},
                 {"receivevstevents", 0},
                 {"2in2out ", 0},
                 {"", 0}};
    // The text is copied because the call takes a writable pointer. The match covers the whole
    // string and its case: one trailing space or a lower-case spelling gives 0, which in VST means
    // "don't know", where -1 would be a firm no.
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(fx->canDo(text.data()), c.answer) << c.text;
        EXPECT_EQ(fx->dispatcher(effCanDo, 0, 0, text.data(), 0), c.answer) << "dispatcher, " << c.text;
    }
}

TEST_F(PluginInterface, NamesVersionAndRecord) {
    char text[256];
    EXPECT_TRUE(fx->getEffectName(text));
    EXPECT_STREQ(text, "Merivox");
    EXPECT_TRUE(fx->getProductString(text));
    EXPECT_STREQ(text, "Merivox");
    EXPECT_TRUE(fx->getVendorString(text));
    EXPECT_STREQ(text, "Veltrum");
    EXPECT_EQ(fx->getVendorVersion(), 65536);
    EXPECT_EQ(fx->getVu(), 0.0f);

    AEffect* e = fx->getAeffect();
    EXPECT_EQ(e->numInputs, 4);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numParams, 2048);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->uniqueID, fourCharCode("Mrvx"));
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_FALSE(e->flags & effFlagsIsSynth);
    EXPECT_FALSE(e->flags & effFlagsProgramChunks) << "an unknown host gets no chunks";
    EXPECT_EQ(AudioEffect::fromAeffect(e), fx.get());
}

TEST_F(PluginInterface, PinProperties) {
    VstPinProperties p{};
    // Input 1 is the second channel of its pair and leaves the label alone, so the caller's text
    // must survive. Only inputs 0 and 2 write one, and it names the whole pair.
    std::strcpy(p.label, "caller's");
    EXPECT_TRUE(fx->getInputProperties(1, &p));
    EXPECT_STREQ(p.label, "caller's");
    EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_TRUE(fx->getInputProperties(0, &p));
    EXPECT_STREQ(p.label, "In 1 + 2");
    EXPECT_TRUE(fx->getInputProperties(2, &p));
    EXPECT_STREQ(p.label, "In 3 + 4");
    EXPECT_TRUE(fx->getInputProperties(3, &p));
    EXPECT_FALSE(fx->getInputProperties(4, &p));
    EXPECT_TRUE(fx->getOutputProperties(1, &p));
    EXPECT_STREQ(p.label, "Merivox 2");
    EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_FALSE(fx->getOutputProperties(2, &p));
}

TEST_F(PluginInterface, StateAfterConstruction) {
    EXPECT_FALSE(fx->getEditChanged());
    char name[64] = "x";
    fx->getProgramName(name);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(fx->bankRecord.name, "Bank");
    EXPECT_STREQ(fx->singleBankRecord.name, "SingleBank");
    EXPECT_STREQ(fx->tempProgramRecord.name, "TempProgram");
    // With assertions inside the loop, the first wrong tag ends the test and is printed, instead
    // of up to 2048 failures.
    for (int t = 0; t < NUM_PARAMETERS; ++t) {
        ASSERT_EQ(fx->bankRecord.values[t], fx->defaultValues[t]) << t;
        ASSERT_EQ(fx->singleBankRecord.values[t], fx->defaultValues[t]) << t;
    }
    EXPECT_NE(fx->getPluginEditor(), nullptr);
    // The cast brings both pointers to the same base type before they are compared, as the address
    // of an object can differ from that of its base.
    EXPECT_EQ(static_cast<AEffEditor*>(fx->getPluginEditor()), fx->getEditor());
    // Slot 0 is left out of the check; the state tested here is promised from slot 1 on.
    for (int i = 1; i < APlugin::MIDI_QUEUE_SLOTS; ++i) {
        ASSERT_EQ(fx->pendingMidiEvents[i]->deltaFrames, -99);
        ASSERT_EQ(fx->pendingMidiEvents[i]->type, kVstMidiType);
        ASSERT_EQ(fx->pendingMidiEvents[i]->reserved1, 99);
    }
}

struct HostCase {
    std::string product, vendor;
    bool kore, maschine, sibling, prop;
};

TEST(HostRecognition, ProductAndVendorStrings) {
    // Kore is found in mixed case and with text after it, while "MASCHINE HOST 2" is not taken for
    // "Maschine Host". The two "Reasonable" rows differ only in the vendor, so the vendor decides
    // there, and "pro" is too short. The last row fills both strings with 255 characters, in the
    // product with bytes that are negative where char is signed.
    const HostCase cases[] = {
        {"Default", "KVLD", false, false, false, false},
        {"Kore", "KVLD", true, false, false, false},
        {"kORe Player", "x", true, false, false, false},
        {"Maschine Host", "KVLD", false, true, false, false},
        {"MASCHINE HOST 2", "KVLD", false, false, false, false},
        {"vt-Sorvina", "", false, false, true, false},
        {"Reasonable", "Propellerhead", false, false, false, true},
        {"Reasonable", "pro", false, false, false, false},
        {std::string(255, '\xE9'), std::string(255, 'p'), false, false, false, false},
    };
    for (const HostCase& c : cases) {
        RecordingHost host;
        // The strings have to be in place before the engine is built, since it asks for them in
        // its constructor and sets the chunk flag from the answers.
        host.product = c.product;
        host.vendor = c.vendor;
        std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback)));
        EXPECT_EQ(fx->isKoreHost(), c.kore) << c.product;
        EXPECT_EQ(fx->isMaschineHost(), c.maschine) << c.product;
        EXPECT_EQ(fx->isSiblingHost(), c.sibling) << c.product;
        EXPECT_EQ(fx->isPropVendorHost(), c.prop) << c.vendor;
        // Any one of the four recognitions is enough to turn program chunks on.
        const bool chunks = c.kore || c.maschine || c.sibling || c.prop;
        EXPECT_EQ((fx->getAeffect()->flags & effFlagsProgramChunks) != 0, chunks) << c.product;
        EXPECT_GE(host.count(audioMasterGetProductString), 1u);
        EXPECT_GE(host.count(audioMasterGetVendorString), 1u);
    }
}

TEST_F(PluginInterface, AutomationAndGesturesReachTheHost) {
    fx->setParameterAutomated(7, 0.25f);
    auto automate = host.callsOf(audioMasterAutomate);
    ASSERT_EQ(automate.size(), 1u);
    EXPECT_EQ(automate[0].index, 7);
    EXPECT_EQ(automate[0].opt, 0.25f);
    EXPECT_EQ(fx->getParameter(7), 0.25f);

    // The host hears the value as the engine stored it: clamped, switches snapped, finite.
    const struct {
        VstInt32 tag;
        float value, heard;
    } stored[] = {{59, 0.5425f, 1.0f},
                  {312, 0.4575f, 0.0f},
                  {389, 1.10001f, 1.0f},
                  {400, -0.052f, 0.0f},
                  {7, std::nanf(""), 0.0f}};
    // The list is emptied for each case so that entry 0 belongs to it. Tag 7 still holds 0.25 from
    // above, so its last case shows that a value that is not a number stores 0 and does not keep
    // the old one.
    for (const auto& c : stored) {
        host.calls.clear();
        fx->setParameterAutomated(c.tag, c.value);
        ASSERT_EQ(host.callsOf(audioMasterAutomate).size(), 1u);
        EXPECT_EQ(host.callsOf(audioMasterAutomate)[0].opt, c.heard) << c.tag;
        EXPECT_EQ(fx->getParameter(c.tag), c.heard) << c.tag;
    }
    host.calls.clear();

    fx->beginEdit(12);
    EXPECT_EQ(fx->getPluginEditor()->getEditTag(), 12);
    fx->endEdit(12);
    EXPECT_EQ(fx->getPluginEditor()->getEditTag(), -1);
    ASSERT_EQ(host.callsOf(audioMasterBeginEdit).size(), 1u);
    EXPECT_EQ(host.callsOf(audioMasterBeginEdit)[0].index, 12);
    ASSERT_EQ(host.callsOf(audioMasterEndEdit).size(), 1u);

    // Only parameters are told to the host; the editor still follows every tag.
    const struct {
        VstInt32 tag;
        bool told;
    } tags[] = {{0, true}, {2047, true}, {2048, false}, {9999, false}, {-1, false}};
    // 2047 and 2048 are the two sides of the limit. For -1 the editor's tag looks the same as with
    // no gesture, so that case really tests only the host's side.
    for (const auto& c : tags) {
        host.calls.clear();
        fx->beginEdit(c.tag);
        EXPECT_EQ(fx->getPluginEditor()->getEditTag(), c.tag) << c.tag;
        fx->endEdit(c.tag);
        EXPECT_EQ(host.callsOf(audioMasterBeginEdit).size(), c.told ? 1u : 0u) << c.tag;
        EXPECT_EQ(host.callsOf(audioMasterEndEdit).size(), c.told ? 1u : 0u) << c.tag;
        if (c.told) {
            EXPECT_EQ(host.callsOf(audioMasterBeginEdit)[0].index, c.tag);
        }
    }
}

TEST_F(PluginInterface, VendorSpecificTakesOnlyTheWheelCode) {
    // Each call gets one of the two codes wrong and the other right, since one match alone must
    // not move anything.
    EXPECT_EQ(fx->vendorSpecific(fourCharCode("stCB"), fourCharCode("Whee"), nullptr, 1.0f), 0);
    EXPECT_EQ(fx->vendorSpecific(fourCharCode("stCA"), fourCharCode("Whe!"), nullptr, 1.0f), 0);
}

TEST_F(PluginInterface, EditorOpensThroughTheDispatcher) {
    EXPECT_FALSE(fx->isEditorOpen());
    ERect* r = nullptr;
    // The engine writes the address of its own rectangle into r, so the test reads it and does not
    // free it.
    EXPECT_EQ(fx->dispatcher(effEditGetRect, 0, 0, &r, 0), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right - r->left, 1132);
    EXPECT_EQ(r->bottom - r->top, 723);
    int parent = 0;
    fx->dispatcher(effEditOpen, 0, 0, &parent, 0);
    EXPECT_TRUE(fx->isEditorOpen());
    // Set by hand to imitate the time during which the editor is under construction; it has to
    // return to 0 before the close, or the last check would pass without the editor having closed.
    fx->editorOpening = 1;
    EXPECT_FALSE(fx->isEditorOpen()) << "not while it is being built";
    fx->editorOpening = 0;
    fx->dispatcher(effEditClose, 0, 0, nullptr, 0);
    EXPECT_FALSE(fx->isEditorOpen());
}

TEST_F(PluginInterface, WaveSpectrumSamplesTheHistory) {
    // With each sample equal to its own index, the output shows directly which positions were
    // read.
    for (int k = 0; k < 2048; ++k)
        fx->waveHistory[k] = float(k);
    float out[32];
    fx->getWaveSpectrum(out);
    EXPECT_EQ(out[0], 0.0f);
    // 2048 samples over 32 points make steps of 64, and each point reads the last sample of the
    // step before it: 63 for k = 1, 1983 for k = 31. By that rule point 0 would read index -1, so
    // it is checked apart and reads sample 0.
    for (int k = 1; k < 32; ++k)
        EXPECT_EQ(out[k], float(64 * k - 1));
}

} // namespace
