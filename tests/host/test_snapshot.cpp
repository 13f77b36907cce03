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
#include "temp_folder.h"

using VSTGUI::CBitmap;
using VSTGUI::CColor;

namespace {

// The host's messages are discarded, so these tests judge it by exit code and files alone. Paths
// inside args must already be quoted, because the command goes through a shell.
int runHost(const std::string& args) {
    const std::string command = std::string("'") + MERIVOX_HOST_PATH + "' -q " + args + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id in the name keeps test processes running side by side out of each other's files,
// while repeated calls in one process name the same folder.
std::string folder() {
    return testFolder("snapshot-" + std::to_string(getpid()));
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns one reference to the bitmap and gives it back with forget at the end of the scope. Loading
// can fail without an exception, so callers ask isLoaded before they trust the pixels.
struct Loaded {
    CBitmap* b;
    explicit Loaded(const std::string& path) : b(CBitmap::loadFile(path)) {}
    ~Loaded() { b->forget(); }
};

// One note of 0.1 s in a render cut to 0.2 s keeps the runs short, since a snapshot is taken along
// with a render.
constexpr char kShortRender[] = "-n C4:100:0:0.1 --length 0.2";

} // namespace

TEST(HostSnapshot, TheEditorIsWrittenAtItsSizeOverItsBackground) {
    // Rows hold percent, width and height. Sizes are those at 100 % scaled and rounded down: 723 *
    // 1.25 = 903.75 gives 903. The row's index also picks the background resource, 10000 + 1000 *
    // s, so 200 % uses 13000 and the rows must stay in this order.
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
        // The compared strip grows with the editor: at 125 % it ends before x = 75 and y = 25.
        const int w = static_cast<int>(60 * scale[s]), h = static_cast<int>(20 * scale[s]);
        int differing = 0;
        for (int y = 2; y < h; ++y)
            for (int x = 4; x < w; ++x) {
                CColor p, q;
                shot.b->getPixel(x, y, p);
                background.b->getPixel(x, y, q);
                // Adds one for a pixel that differs, so a failure reports how many differ in one
                // message instead of one message per pixel.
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
    // Read after the inner scope has closed the writing stream, so this is the complete file to
    // compare with. The host, as a child process, inherits the folder set through the environment
    // below.
    const std::string stored = readAll(file);
    ::setenv("MERIVOX_PREFS_DIR", prefs.c_str(), 1);
    const std::string png = folder() + "/sized.png";
    EXPECT_EQ(runHost("--snapshot '" + png + "' --scale 200 " + std::string(kShortRender)), 0);
    Loaded shot(png);
    EXPECT_EQ(shot.b->getWidth(), 2264) << "the snapshot's size, not the stored one";
    EXPECT_EQ(readAll(file), stored);
    // Overwrites the 200 % picture. A run that wrote nothing would leave a width of 2264, and one
    // that followed the stored 150 % would give 1698, so 1132 rules out both.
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
        // Clears what an earlier case may have left, so a file found after the run must come from
        // this one.
        std::filesystem::remove(png);
        EXPECT_NE(runHost(args), 0) << args;
        EXPECT_FALSE(std::filesystem::exists(png)) << args;
    }
    // The last case writes to a path other than png, so the check inside the loop does not cover
    // it.
    EXPECT_FALSE(std::filesystem::exists(folder() + "/no/such/folder/x.png"));
}
