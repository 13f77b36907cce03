// The system launcher starts a real program with exactly its argument vector, no shell between,
// and leaves no child of the caller behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "appkit/opener.h"

namespace fs = std::filesystem;

namespace {

// Tests run against a real folder on disk, made before each test and removed with its contents
// afterwards.
class SystemLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart; tests within one process share the
        // path.
        folder = fs::temp_directory_path() / ("merivox-launch-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // The started program runs on its own: wait for what it leaves.
    static bool appears(const fs::path& p) {
        // Polls up to 1000 times, 10 ms apart, so a missing file costs about ten seconds and a
        // present one nothing.
        for (int i = 0; i < 1000 && !fs::exists(p); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(p);
    }
    fs::path folder;
};

TEST_F(SystemLauncherTest, ProgramGetsEachArgumentAsItIsAndNoShellRunsAnything) {
    // A shell would split this name at the semicolon and run the substitutions; passed as one
    // argument it is a single odd file name.
    const fs::path hostile = folder / "a b; touch pwned $(touch pwned2) `touch pwned3`";
    const fs::path current = fs::current_path();
    // The pwned names are relative, so the working directory moves to where the loop below looks.
    // It is restored before ASSERT_TRUE, which returns from the test on failure.
    fs::current_path(folder);
    const bool started = appkit::systemDocumentLauncher().launch({"touch", hostile.string()});
    fs::current_path(current);
    ASSERT_TRUE(started);
    EXPECT_TRUE(appears(hostile));
    for (const char* name : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(fs::exists(folder / name)) << name;
}

TEST_F(SystemLauncherTest, TheCallerIsLeftWithoutAChildToReap) {
    const fs::path made = folder / "made";
    ASSERT_TRUE(appkit::systemDocumentLauncher().launch({"/usr/bin/touch", made.string()}));
    EXPECT_TRUE(appears(made));
    errno = 0;
    // With WNOHANG a running child would give 0 and a finished, unreaped one its pid; -1 with
    // ECHILD means there is no child at all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(SystemLauncherTest, NothingStartsWithoutAProgram) {
    EXPECT_FALSE(appkit::systemDocumentLauncher().launch({}));
    EXPECT_FALSE(appkit::systemDocumentLauncher().launch({"merivox-no-such-program"}));
    // The explicit length 8 keeps the NUL inside the string; read as a C string the argument would
    // end after "nul".
    EXPECT_FALSE(appkit::systemDocumentLauncher().launch({"touch", std::string("nul\0byte", 8)}));
}

} // namespace
