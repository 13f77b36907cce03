// Programs: setting one, the compare commands, and the chunk's round trip, host routing and damage.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "editor/uEditor.h"
#include "midi_fixture.h"

namespace {

// Puts values straight into the program record, applies them with setProgram and checks that the
// copies taken from it agree: the live parameters, the original and edited sets, the capture
// values and the undo sets. The compare tests then edit a loaded program and move between those
// sets. The chunk tests pass the record to and from a simulated host, whose product and vendor
// names decide which record, if any, takes part; the names are set before the engine is built.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

class Program : public MidiEngineTest {
  protected:
    ProgramRecord& record() { return fx->getProgramRecord(); }
    uEditor* editor() { return fx->getPluginEditor(); }
};

TEST_F(Program, SetProgramAppliesTheRecordAndTakesEveryCopy) {
    record().values[1] = 0.3f;
    record().values[3] = 0.3f; // switches snap
    record().values[4] = 0.7f;
    record().values[2] = NaN; // not finite: the tag's default
    record().values[6] = INF;
    record().values[TAG_KEYBOARD_PITCH_BEND] = 0.9f;
    // The flags are put in the opposite state of what the call should leave, so that the checks
    // after it see a real change.
    fx->midiCaptureFlags[1] = 1;
    fx->editChanged = 1;
    fx->fxResetPending = 0;
    fx->editorRefreshPending = 0;
    fx->tuningFileLoaded = 1;
    editor()->programChanged = 0;

    fx->setProgram(0);

    const std::pair<int, float> expected[] = {{1, 0.3f},
                                              {3, 0.0f},
                                              {4, 1.0f},
                                              {2, fx->defaultValues[2]},
                                              {6, fx->defaultValues[6]},
                                              {TAG_KEYBOARD_PITCH_BEND, 0.9f}};
    for (const auto& [tag, v] : expected) {
        EXPECT_EQ(value(tag), v) << tag;
        // The record is corrected too: NaN, infinity and half-set switches do not stay in it.
        EXPECT_EQ(record().values[tag], v) << tag;
        EXPECT_EQ(float(fx->originalValues[tag]), v) << tag;
        EXPECT_EQ(float(fx->editedValues[tag]), v) << tag;
        EXPECT_EQ(float(fx->midiCaptureValues[tag]), v) << tag;
    }
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        ASSERT_TRUE(std::isfinite(value(tag))) << tag;
        ASSERT_EQ(fx->midiCaptureFlags[tag], 0) << tag;
        ASSERT_EQ(fx->groupUndo[tag], value(tag)) << tag;
        ASSERT_EQ(fx->modUndo[tag], value(tag)) << tag;
        ASSERT_EQ(fx->bandUndo[tag], value(tag)) << tag;
        ASSERT_EQ(fx->oscUndo[tag], value(tag)) << tag;
    }
    EXPECT_EQ(value(107), 0.5f);
    EXPECT_EQ(value(108), 0.5f);
    EXPECT_FALSE(fx->getEditChanged());
    EXPECT_EQ(fx->fxResetPending, 1);
    EXPECT_EQ(fx->editorRefreshPending, 1);
    EXPECT_EQ(fx->tuningFileLoaded, 0);
    EXPECT_EQ(editor()->programChanged, 1);
    EXPECT_EQ(host.count(audioMasterAutomate), 0u) << "the host is not told";
}

TEST_F(Program, SetProgramIsIgnoredWhileTheEditorIsBeingBuilt) {
    record().values[1] = 0.9f;
    fx->editChanged = 1;
    // While this flag is set the call leaves the parameters and the edit flag untouched. The
    // record keeps 0.9, so a later call applies it.
    fx->editorOpening = 1;
    fx->setProgram(0);
    EXPECT_EQ(value(1), 0.0f);
    EXPECT_TRUE(fx->getEditChanged());
    EXPECT_EQ(record().values[1], 0.9f) << "kept for the next program change";

    fx->editorOpening = 0;
    fx->setProgram(0);
    EXPECT_EQ(value(1), 0.9f);
}

TEST_F(Program, OnlyProgramZeroExists) {
    for (int index : {1, -1, 7}) {
        record().values[1] = 0.9f;
        fx->editChanged = 1;
        fx->fxResetPending = 0;
        fx->setProgram(index);
        // Another index leaves the parameters and the effects alone but still clears the edit
        // flag.
        EXPECT_FALSE(fx->getEditChanged()) << index;
        EXPECT_EQ(value(1), 0.0f) << index;
        EXPECT_EQ(fx->fxResetPending, 0) << index;
    }
}

TEST_F(Program, AProgramInXYRecordModeComesBackInOff) {
    struct Case {
        float stored;
        float applied;
    };
    // A value in the Record range becomes 0, while 0.05 stays 0.05 and is not snapped to 0, so
    // only that one mode is rewritten.
    const Case cases[] = {{0.05f, 0.05f}, {0.55f, 0.0f}, {0.7f, 0.0f}, {1.0f, 1.0f}}; // Off, Record, Replay
    for (const Case& c : cases) {
        record().values[TAG_XY_RECORD_MODE] = c.stored;
        fx->setProgram(0);
        EXPECT_EQ(value(TAG_XY_RECORD_MODE), c.applied) << c.stored;
        EXPECT_EQ(record().values[TAG_XY_RECORD_MODE], c.applied) << c.stored;
        EXPECT_EQ(float(fx->editedValues[TAG_XY_RECORD_MODE]), c.applied) << c.stored;
        EXPECT_EQ(float(fx->originalValues[TAG_XY_RECORD_MODE]), c.applied) << c.stored;
    }
}

// A program with tag 1 = 0.3, tag 200 = 0.4 (one of 128..258) and tag 400 = 0.6, then edited.
class CompareCommands : public Program {
  protected:
    void SetUp() override {
        // The base builds the engine, so it goes first. setProgram then fixes 0.3, 0.4 and 0.6 as
        // the originals, and the edits to 0.8, 0.9 and 0.1 after it leave those originals alone.
        Program::SetUp();
        record().values[1] = 0.3f;
        record().values[200] = 0.4f;
        record().values[400] = 0.6f;
        fx->setProgram(0);
        fx->setParameter(1, 0.8f);
        fx->setParameter(200, 0.9f);
        fx->setParameter(400, 0.1f);
        // Calls made during the setup must not count in expect, which allows no automation.
        host.calls.clear();
    }
    void expect(float t1, float t200, float t400, bool edited) {
        EXPECT_EQ(value(1), t1);
        EXPECT_EQ(value(200), t200);
        EXPECT_EQ(value(400), t400);
        EXPECT_EQ(fx->getEditChanged(), edited);
        // The record has to follow the live values after each command, since its values are what
        // getChunk copies out.
        for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
            ASSERT_EQ(record().values[tag], value(tag)) << tag;
        EXPECT_EQ(host.count(audioMasterAutomate), 0u);
    }
};

TEST_F(CompareCommands, DefaultPresetKeepsTags128To258) {
    fx->defaultProgram();
    // Tag 200 keeps its edited 0.9 while tags 1 and 400 fall back to their defaults, and the
    // result counts as an edit.
    expect(fx->defaultValues[1], 0.9f, fx->defaultValues[400], true);
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        if (tag < 128 || tag > 258) {
            ASSERT_EQ(value(tag), fx->defaultValues[tag]) << tag;
        }
}

TEST_F(CompareCommands, RevertToOriginalThenToEdited) {
    fx->origProgram();
    expect(0.3f, 0.4f, 0.6f, false);
    // Works only if the revert leaves the edited set untouched; the values come back from there.
    fx->editProgram();
    expect(0.8f, 0.9f, 0.1f, true);
}

TEST_F(CompareCommands, RevertToOriginalRightAfterAProgramChangeChangesNothing) {
    // Makes the applied values the new originals, so the revert has nothing to move and the
    // program counts as unedited.
    fx->setProgram(0);
    std::vector<float> before(NUM_PARAMETERS);
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        before[size_t(tag)] = value(tag);
    fx->origProgram();
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        ASSERT_EQ(value(tag), before[size_t(tag)]) << tag;
    EXPECT_FALSE(fx->getEditChanged());
}

// --- State chunk ---------------------------------------------------------------------------------------

class Chunk : public Program {
  protected:
    void buildFor(const char* product, const char* vendor) {
        host.product = product;
        host.vendor = vendor;
        build();
    }
    // A chunk with tag 1 = 0.25 and the given name.
    static ProgramRecord chunkWith(const char* name) {
        ProgramRecord r{};
        for (float& v : r.values)
            v = 0.0f;
        r.values[1] = 0.25f;
        std::strncpy(r.name, name, sizeof(r.name));
        return r;
    }
    std::string programName() {
        char name[64] = {};
        fx->getProgramName(name);
        return name;
    }
};

TEST_F(Chunk, RoutingFollowsTheRecognisedHost) {
    enum Which { none, bank, singleBank };
    struct Case {
        const char* product;
        const char* vendor;
        bool preset;
        Which record;
    };
    // A Maschine Host product uses the single bank record for banks and nothing for presets. A
    // PropHouse vendor, in either case of letters, uses the bank record for banks and the single
    // bank record for presets, and PROP alone is not that vendor. The Kore and Default rows
    // exchange nothing.
    const Case cases[] = {
        {"Maschine Host", "KVLD", false, singleBank},
        {"maschine host", "KVLD", true, none},
        {"Test Host", "PropHouse", false, bank},
        {"Test Host", "PROPHOUSE", true, singleBank},
        {"Maschine Host", "PROP", true, none},
        {"VT-Sorvina", "Veltrum", false, bank},
        {"VT-Sorvina", "Veltrum", true, none},
        {"Kore 2", "KVLD", false, none},
        {"Kore", "KVLD", true, none},
        {"Default", "KVLD", false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " / " + c.vendor + (c.preset ? " preset" : " bank"));
        buildFor(c.product, c.vendor);
        fx->setParameter(5, 1.0f);
        // Points into the current engine, so it is worked out again after every rebuild.
        ProgramRecord* expected = c.record == bank         ? &fx->bankRecord
                                  : c.record == singleBank ? &fx->singleBankRecord
                                                           : nullptr;
        void* data = nullptr;
        const VstInt32 size = fx->getChunk(&data, c.preset);
        if (!expected) {
            EXPECT_EQ(size, 0);
        } else {
            EXPECT_EQ(size, 8224);
            // The host receives a pointer to the engine's own record, not a copy, so it is good
            // only as long as the engine.
            EXPECT_EQ(data, expected);
            EXPECT_EQ(std::memcmp(expected->values, record().values, sizeof(record().values)), 0);
            EXPECT_EQ(expected->values[5], 1.0f);
        }

        ProgramRecord incoming = chunkWith("Pad");
        // Returns 1 even when no record takes part and the chunk is ignored.
        EXPECT_EQ(fx->setChunk(&incoming, sizeof(incoming), c.preset), 1);
        EXPECT_EQ(value(1), expected ? 0.25f : 0.0f);
        EXPECT_EQ(programName(), expected ? "Pad" : "");
        if (expected) {
            EXPECT_STREQ(expected->name, "Pad");
        }
    }
}

TEST_F(Chunk, RoundTripBetweenTwoEngines) {
    buildFor("Maschine Host", "KVLD");
    for (int tag = 1; tag < NUM_PARAMETERS; tag += 97)
        fx->setParameter(tag, float(tag % 10) / 10.0f);
    void* data = nullptr;
    ASSERT_EQ(fx->getChunk(&data, false), 8224);
    // A copy by value, because data points into the engine that build destroys below.
    const ProgramRecord saved = *static_cast<ProgramRecord*>(data);
    std::vector<float> values(NUM_PARAMETERS);
    // Read back instead of reusing what was set, since a switch snaps the value it is given.
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        values[size_t(tag)] = value(tag);

    build();
    ProgramRecord copy = saved;
    fx->setChunk(&copy, sizeof(copy), false);
    // A program change stops all voices, which clears the stored keyboard notes and velocities.
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        if (tag != 107 && tag != 108 && (tag < TAG_STORED_NOTE || tag >= TAG_STORED_VELOCITY + 128)) {
            ASSERT_EQ(value(tag), values[size_t(tag)]) << tag;
        }
}

TEST_F(Chunk, ShortLongAndDamagedChunks) {
    buildFor("VT-Sorvina", "Veltrum");
    ProgramRecord incoming = chunkWith("Short");
    // One byte short of the full 8224 is refused whole, yet the call returns 1; so does a null
    // pointer.
    EXPECT_EQ(fx->setChunk(&incoming, 8223, false), 1);
    EXPECT_EQ(value(1), 0.0f) << "too short: nothing changes";
    EXPECT_EQ(programName(), "");
    EXPECT_EQ(fx->setChunk(nullptr, 8224, false), 1);

    // The chunk begins with a full record; the 0xEE bytes after it must have no effect.
    std::vector<unsigned char> longer(9000, 0xEE);
    ProgramRecord damaged = chunkWith("");
    std::memset(damaged.name, 'A', sizeof(damaged.name)); // no terminating zero
    damaged.values[3] = 0.3f;
    damaged.values[4] = 0.7f;
    damaged.values[2] = NaN;
    damaged.values[9] = -INF;
    std::memcpy(longer.data(), &damaged, sizeof(damaged));
    EXPECT_EQ(fx->setChunk(longer.data(), VstInt32(longer.size()), false), 1);
    EXPECT_EQ(value(1), 0.25f);
    // The name field was filled to its end, so the name is cut at 31 characters instead of running
    // on into other bytes.
    EXPECT_EQ(programName(), std::string(31, 'A'));
    EXPECT_EQ(value(3), 0.0f);
    EXPECT_EQ(value(4), 1.0f);
    // Damage is handled tag by tag: the two values that are not finite take their defaults and the
    // rest of the chunk is still used.
    EXPECT_EQ(value(2), fx->defaultValues[2]);
    EXPECT_EQ(value(9), fx->defaultValues[9]);

    char indexed[64] = {};
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 0, indexed));
    EXPECT_EQ(std::string(indexed), std::string(31, 'A'));
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 1, indexed));
}

} // namespace
