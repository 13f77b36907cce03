// The parameters at the host's command line: every tag listed with the name the editor shows, and
// --set by a value as the parameter shows it reaching what the editor's "Set to Value" gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sounds/uSoundFile.h"
#include "engine/uPlugin.h"
#include "host_run.h"
#include "recording_host.h"
#include "scripted_dialogs.h"
#include "temp_folder.h"

namespace {

std::vector<std::string> split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, by))
        parts.push_back(part);
    if (!line.empty() && line.back() == by) parts.emplace_back();
    return parts;
}

struct TEngine {
    RecordingHost host;
    std::unique_ptr<APlugin> fx{static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback))};

    // The name the editor shows for a tag, as a host is given it: none for the unnamed ("~~~").
    std::string name(int tag) {
        char text[256] = {};
        fx->getParameterName(tag, text);
        return text[0] == '~' || text[0] == '-' ? "" : text;
    }
    std::string shown(int tag, float value) {
        char text[256] = {};
        fx->getParameterDisplayForValue(tag, value, text);
        return text;
    }
    // The value "Set to Value" gives a tag when the user types `typed` into its input box.
    float typed(int tag, const std::string& text) {
        ScriptedDialogs dialogs;
        dialogs.ok(text);
        fx->setNumValue(tag);
        EXPECT_EQ(dialogs.shown.size(), 1u) << tag << " has a typed entry";
        return fx->getParameter(tag);
    }
};

} // namespace

// All 2048 tags in order with the editor's names, their values and defaults as the editor shows
// them, and the options of a parameter of named options.
TEST(HostParameters, EveryTagIsListedWithTheEditorsName) {
    const THostRun run = runHostArgs({"--list-parameters"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "tag\tname\tvalue\tdefault\toptions");
    TEngine engine;
    std::map<int, std::vector<std::string>> rows;
    int next = 0;
    while (std::getline(lines, line)) {
        const std::vector<std::string> row = split(line, '\t');
        ASSERT_EQ(row.size(), 5u) << line;
        ASSERT_EQ(std::stoi(row[0]), next) << line;
        EXPECT_EQ(row[1], engine.name(next)) << line;
        EXPECT_EQ(row[2], engine.shown(next, engine.fx->getParameter(next))) << line;
        EXPECT_EQ(row[3], engine.shown(next, engine.fx->defaultValues[next])) << line;
        rows[next++] = row;
    }
    EXPECT_EQ(next, NUM_PARAMETERS);
    EXPECT_EQ(NUM_PARAMETERS, 2048);
    EXPECT_EQ(rows[0][1], "") << "reachable by tag only";
    EXPECT_EQ(rows[123][1], "") << "reachable by tag only";
    EXPECT_EQ(rows[2][1], "Wet Volume");
    EXPECT_EQ(rows[259][4], "Vocoder | Additive | Vocoder+Additive | Noise | Tuned Noise | Tuned Comb | "
                            "Vocoder Input Carrier");
    EXPECT_EQ(rows[260][4],
              "4 Bands | 8 Bands | 12 Bands | 16 Bands | 20 Bands | 24 Bands | 28 Bands | 32 Bands");
    EXPECT_EQ(rows[59][4], "Off | On");
    EXPECT_EQ(rows[1][4], "") << "a scale of decibels is no list of options";

    // After a sound and a setting, the values are theirs; nothing is rendered or written.
    const std::string out = testFolder("parameters") + "/never.wav";
    std::filesystem::remove(out);
    const THostRun sound =
        runHostArgs({"--preset", "Robot Voice", "--set", "Wet Volume=-3 dB", "--list-parameters", "-o", out});
    ASSERT_EQ(sound.status, 0) << sound.output;
    EXPECT_NE(sound.output.find("\n2\tWet Volume\t-3dB\t0dB\t\n"), std::string::npos)
        << sound.output.substr(0, 300);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A value as the parameter shows it goes through the engine's typed entry: the value it reaches is
// the one the editor's "Set to Value" gives for the same text; an option by its name; a number from
// 0 to 1 as itself. Names are matched without regard to case and blanks around them.
TEST(HostParameters, SetByShownValueReachesTheTypedEntrysValue) {
    const std::string dir = freshFolder(testFolder("parameters-set"));
    TEngine engine;
    const struct {
        std::string setting;
        int tag;
        std::string typed; // what a user types into "Set to Value"; empty for an option or a raw value
        std::string shows;
        float raw;
    } cases[] = {
        {"Dry Volume=-6 dB", 1, "-6", "-6dB", 0},
        {"  dry volume = -6  ", 1, "-6", "-6dB", 0},
        {"Wet Volume=3", 2, "3", "3dB", 0},
        {"30=-12 dB", 30, "-12", "-12dB", 0},
        {"LP Filter Frequency=5K", 28, "5K", "", 0},
        {"LP FILTER FREQUENCY=440 Hz", 28, "440", "", 0},
        {"Chorus Off/On=Off", 59, "", "Off", 0},
        {"chorus off/on=on", 59, "", "On", 0},
        {"Vocoder Bands=16 Bands", 260, "", "16 Bands", 0},
        {"vocoder mode= tuned comb", 259, "", "Tuned Comb", 0},
        {"Chord Mode=+7", 272, "", "+7", 0},
        {"Wet Volume=0.25", 2, "", "", 0.25f},
        {"0=1", 0, "", "", 1.0f},
    };
    for (const auto& c : cases) {
        const std::string saved = dir + "/" + std::to_string(c.tag) + ".mvp";
        std::filesystem::remove(saved);
        const THostRun run =
            runHostArgs({"-q", "--set", c.setting, "--save-preset", saved, "--length", "0.01"});
        ASSERT_EQ(run.status, 0) << c.setting << run.output;
        TSound sound;
        std::string error;
        ASSERT_TRUE(readSoundFile(saved, sound, error)) << error;
        const float value = sound.values[c.tag];
        if (!c.typed.empty()) {
            engine.fx->setParameter(c.tag, 0.5f);
            EXPECT_EQ(value, engine.typed(c.tag, c.typed)) << c.setting;
        } else if (c.shows.empty()) {
            EXPECT_EQ(value, c.raw) << c.setting;
        }
        if (!c.shows.empty()) {
            EXPECT_EQ(engine.shown(c.tag, value), c.shows) << c.setting;
        }
    }
}
