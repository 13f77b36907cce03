// The host's editor snapshot, run as a user runs it: the PNG's size at each screen size, its
// pixels against the background the build drew, the user's stored size left alone, and refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/cbitmap.h"
#include "pixel_compare.h"
#include "temp_folder.h"

using VSTGUI::CBitmap;
using VSTGUI::CColor;

namespace {

int runHost(const std::string& args) {
    const std::string command = std::string("'") + MERIVOX_HOST_PATH + "' -q " + args + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string folder() {
    return testFolder("snapshot-" + std::to_string(getpid()));
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Loaded {
    CBitmap* b;
    explicit Loaded(const std::string& path) : b(CBitmap::loadFile(path)) {}
    ~Loaded() { b->forget(); }
};

constexpr char kShortRender[] = "-n C4:100:0:0.1 --length 0.2";

} // namespace

TEST(HostSnapshot, TheEditorIsWrittenAtItsSizeOverItsBackground) {
    const int sizes[4][3] = {{100, 1132, 723}, {125, 1415, 903}, {150, 1698, 1084}, {200, 2264, 1446}};
    for (int s = 0; s < 4; ++s) {
        const std::string png = folder() + "/front" + std::to_string(sizes[s][0]) + ".png";
        ASSERT_EQ(
            runHost("--snapshot '" + png + "' --scale " + std::to_string(sizes[s][0]) + " " + kShortRender),
            0);
        Loaded shot(png);
        ASSERT_TRUE(shot.b->isLoaded()) << png;
        EXPECT_EQ(shot.b->getWidth(), sizes[s][1]);
        EXPECT_EQ(shot.b->getHeight(), sizes[s][2]);
        // The strip above the preset menu shows nothing but the front background of that size.
        Loaded background(CBitmap::resourcePath(10000 + 1000 * s));
        ASSERT_TRUE(background.b->isLoaded());
        const float scale[4] = {1.0f, 1.25f, 1.5f, 2.0f};
        const int w = static_cast<int>(60 * scale[s]), h = static_cast<int>(20 * scale[s]);
        int differing = 0;
        for (int y = 2; y < h; ++y)
            for (int x = 4; x < w; ++x) {
                CColor p, q;
                shot.b->getPixel(x, y, p);
                background.b->getPixel(x, y, q);
                differing += p != q;
            }
        EXPECT_EQ(differing, 0) << png;
    }
    const std::string back = folder() + "/back200.png";
    ASSERT_EQ(runHost("--snapshot '" + back + "' --scale 200 --side back " + std::string(kShortRender)), 0);
    Loaded shot(back);
    EXPECT_EQ(shot.b->getWidth(), 2264);
    EXPECT_EQ(shot.b->getHeight(), 1446);
}

TEST(HostSnapshot, TheUsersStoredSizeNeverChanges) {
    const std::string prefs = folder() + "/user-prefs";
    std::filesystem::create_directories(prefs);
    const std::string file = prefs + "/com.KVLD.Merivox.prefs";
    {
        std::ofstream out(file);
        out << "# Merivox preferences: layer, kind, key, value\nuser\ts\tBig150\tY\nuser\ts\tBig200\tN\n";
    }
    const std::string stored = readAll(file);
    ::setenv("MERIVOX_PREFS_DIR", prefs.c_str(), 1);
    const std::string png = folder() + "/sized.png";
    EXPECT_EQ(runHost("--snapshot '" + png + "' --scale 200 " + std::string(kShortRender)), 0);
    Loaded shot(png);
    EXPECT_EQ(shot.b->getWidth(), 2264) << "the snapshot's size, not the stored one";
    EXPECT_EQ(readAll(file), stored);
    EXPECT_EQ(runHost("--snapshot '" + png + "' " + std::string(kShortRender)), 0);
    Loaded defaultSize(png);
    EXPECT_EQ(defaultSize.b->getWidth(), 1132) << "without --scale: 100 %";
    EXPECT_EQ(readAll(file), stored);
}

TEST(HostSnapshot, BadRequestsFailWithoutAFile) {
    const std::string png = folder() + "/refused.png";
    for (const std::string& args :
         {"--snapshot '" + png + "' --scale 110", "--snapshot '" + png + "' --scale abc",
          "--snapshot '" + png + "' --side left", std::string("--scale 200"), std::string("--side back"),
          std::string("--snapshot '") + folder() + "/no/such/folder/x.png' " + kShortRender}) {
        std::filesystem::remove(png);
        EXPECT_NE(runHost(args), 0) << args;
        EXPECT_FALSE(std::filesystem::exists(png)) << args;
    }
    EXPECT_FALSE(std::filesystem::exists(folder() + "/no/such/folder/x.png"));
}

#include "controls/uEditorKeyRegion.h"
#include "editor/uEditorLayout.h"
#include "host_run.h"

namespace {

// Lines drawn across the lower half of the 3-D history at 100 %: one for each row holding data.
int historyRows(CBitmap* shot) {
    const int left = layout::MID_PAGE_AREA.x + layout::SPEC_DISPLAY.x,
              top = layout::MID_PAGE_AREA.y + layout::SPEC_DISPLAY.y;
    int rows = 0;
    bool previous = false;
    for (int y = top + layout::SPEC_DISPLAY.h / 2; y < top + layout::SPEC_DISPLAY.h; ++y) {
        int lit = 0;
        for (int x = left + 4; x < left + layout::SPEC_DISPLAY.w - 4; ++x) {
            CColor p;
            shot->getPixel(x, y, p);
            lit += p.red + p.green + p.blue > 100;
        }
        const bool line = lit > 40;
        rows += line && !previous;
        previous = line;
    }
    return rows;
}

// A pixel of the white key C at the lowest octave + `octave` of the keyboard at 100 %, above its label.
CColor keyPixel(CBitmap* shot, int octave) {
    CColor p;
    shot->getPixel(layout::KEYBOARD_DISPLAY.x + KEY_OCTAVE_WIDTH * octave + KEY_OCTAVE_REGION[0].x + 4,
                   layout::KEYBOARD_DISPLAY.y + 30, p);
    return p;
}

} // namespace

// The editor is ticked along the render, and the snapshot shows it at the moment asked for: mid-phrase
// the 3-D history holds its rows, the key of the note played is lit (note C3 under the keyboard's
// label "C3"), and the meters show the output; in the silent tail they do not. By default the moment
// is the end of the last input or note.
TEST(HostSnapshot, TheSnapshotShowsTheMomentOfTheRender) {
    const std::string voice = writeLoudVoice(folder() + "/voice.wav");
    TAudioBuffer input;
    std::string error;
    ASSERT_TRUE(readAudioFile(voice, input, error)) << error;
    const double voiceEnd = double(input.frames()) / 44100.0;
    const std::vector<std::string> render = {"--preset", "Robot Voice", "-i", voice, "-n", "C3:100:0:4"};
    const auto shoot = [&](const std::string& name, const std::vector<std::string>& more) {
        std::vector<std::string> args = render;
        args.insert(args.end(), {"--snapshot", folder() + "/" + name});
        args.insert(args.end(), more.begin(), more.end());
        return runHostArgs(args);
    };
    const THostRun mid = shoot("mid.png", {"--snapshot-at", "3"});
    ASSERT_EQ(mid.status, 0) << mid.output;
    EXPECT_NE(mid.output.find("(1132 x 723, at 3.00 s)"), std::string::npos) << mid.output;
    const THostRun tail = shoot("tail.png", {"--snapshot-at", std::to_string(voiceEnd + 1.5)});
    ASSERT_EQ(tail.status, 0) << tail.output;
    const THostRun end = shoot("end.png", {});
    ASSERT_EQ(end.status, 0) << end.output;
    char at[32];
    std::snprintf(at, sizeof at, "at %.2f s)", voiceEnd);
    EXPECT_NE(end.output.find(at), std::string::npos) << end.output;

    Loaded m(folder() + "/mid.png"), t(folder() + "/tail.png");
    ASSERT_TRUE(m.b->isLoaded() && t.b->isLoaded());
    EXPECT_GE(historyRows(m.b), 8) << "ten rows of a quarter second each lie within three seconds";
    EXPECT_NE(keyPixel(m.b, 1), keyPixel(t.b, 1)) << "C3 is lit while it is held";
    EXPECT_EQ(keyPixel(m.b, 0), keyPixel(t.b, 0)) << "C2 is not";
    EXPECT_EQ(keyPixel(m.b, 2), keyPixel(t.b, 2)) << "C4 is not";
    const auto& out = layout::VU_METERS[2];
    EXPECT_GT(differingPixels(m.b, t.b, out.x, out.y, 2 * layout::VU_METER_SIZE.x, layout::VU_METER_SIZE.y),
              0)
        << "the output meters move with the output";
}
