// The help button hands the help document to the desktop's opener: one absolute path as one
// argument, and only for a regular file that opens for reading.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "appkit/opener.h"
#include "platform/uPrefs.h"
#include "routing_fixture.h"

using namespace VSTGUI;
namespace fs = std::filesystem;

namespace {

// The constructor installs the recorder and keeps the launcher it replaced, and the destructor
// puts that one back. As a member of the fixture it is already in place when SetUp runs and stays
// until after TearDown.
class RecordingLauncher final : public appkit::DocumentLauncher {
  public:
    RecordingLauncher() : previous(appkit::setDocumentLauncher(this)) {}
    ~RecordingLauncher() override { appkit::setDocumentLauncher(previous); }
    // Returning true tells the caller that the document was opened, so a press takes the success
    // path while no program starts.
    bool launch(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        return true;
    }
    std::vector<std::vector<std::string>> launched;

  private:
    appkit::DocumentLauncher* previous;
};

class HelpTest : public RoutedEditorTest {
  protected:
    void SetUp() override {
        RoutedEditorTest::SetUp();
        // The process id in the name keeps test programs running at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("merivox-help-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        button = editor()->helpButton;
        ASSERT_NE(button, nullptr);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing, so the base TearDown
        // still runs.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        RoutedEditorTest::TearDown();
    }
    fs::path makeFile(const std::string& name) {
        const fs::path p = folder / name;
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the button is pressed.
        std::ofstream(p) << "%PDF-1.4\n";
        return p;
    }
    // Presses and releases the help button with the help path set to path.
    void pressHelp(const std::string& path) {
        fx->helpPath = path;
        const CPoint p = centreOf(button);
        click(p.x, p.y);
    }

    fs::path folder;
    CKickButton* button = nullptr;
    RecordingLauncher opener;
};

TEST_F(HelpTest, TheDocumentGoesToTheOpenerAsOneArgumentWhateverItsName) {
    // In a shell command line these names would split at blanks, end a quote, start a second
    // command or read as options. The launcher must get exactly two items, the opener and the
    // unchanged path.
    const char* names[] = {"Merivox_Manual.pdf",    "with blanks.pdf",    "quote\"and'apostrophe.pdf",
                           "semi; touch pwned.pdf", "$(touch pwned).pdf", "`id`.pdf",
                           "line\nbreak.pdf",       "-option.pdf",        "--help"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The recorder accumulates, so it is emptied to count the launches of this press alone.
        opener.launched.clear();
        const fs::path file = makeFile(name);
        pressHelp(file.string());
        ASSERT_EQ(opener.launched.size(), 1u);
        EXPECT_EQ(opener.launched[0], (std::vector<std::string>{appkit::DOCUMENT_OPENER, file.string()}));
    }
    EXPECT_FALSE(fs::exists(folder / "pwned"));
}

TEST_F(HelpTest, ARelativePathIsMadeAbsoluteSoItCannotReadAsAnOption) {
    makeFile("-h");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    pressHelp("-h");
    // The old directory comes back before the first ASSERT, because a failing ASSERT leaves the
    // test at once and TearDown removes the folder.
    fs::current_path(before);
    ASSERT_EQ(opener.launched.size(), 1u);
    EXPECT_EQ(opener.launched[0].size(), 2u);
    EXPECT_EQ(opener.launched[0][1], (folder / "-h").string());
}

TEST_F(HelpTest, NothingOpensForAFolderAMissingFileOrAPipe) {
    fs::create_directories(folder / "Help");
    // A blocking open of a pipe for reading waits for a writer, and none exists here. The file
    // type therefore has to be checked before the open, or this test would hang.
    ASSERT_EQ(::mkfifo((folder / "pipe.pdf").c_str(), 0600), 0);
    const std::string paths[] = {(folder / "Help").string(), (folder / "missing.pdf").string(),
                                 (folder / "pipe.pdf").string(), "",
                                 "/Applications/Veltrum/Merivox/Help/none.pdf"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        pressHelp(path);
    }
    // Root can read a file whatever its permission bits say, so the locked case means something
    // only for other users.
    if (::geteuid() != 0) {
        const fs::path locked = makeFile("locked.pdf");
        fs::permissions(locked, fs::perms::none);
        pressHelp(locked.string());
    }
    EXPECT_TRUE(opener.launched.empty());
}

TEST_F(HelpTest, WithFreshPreferencesHelpOpensTheManualTheBuildMade) {
    // The engine was built over an empty preference folder: the default names the built manual.
    ASSERT_EQ(fx->helpPath, HELP_DOCUMENT_PATH);
    std::ifstream manual(HELP_DOCUMENT_PATH, std::ios::binary);
    char head[5] = {};
    manual.read(head, 5);
    ASSERT_EQ(std::string(head, 5), "%PDF-") << HELP_DOCUMENT_PATH;
    // The button is clicked directly because pressHelp would overwrite the default path under
    // test.
    const CPoint p = centreOf(button);
    click(p.x, p.y);
    ASSERT_EQ(opener.launched.size(), 1u);
    EXPECT_EQ(opener.launched[0], (std::vector<std::string>{appkit::DOCUMENT_OPENER, HELP_DOCUMENT_PATH}));
}

TEST_F(HelpTest, OnlyThePressOpensTheDocument) {
    fx->helpPath = makeFile("Merivox_Manual.pdf").string();
    report(button, 0.0f);
    EXPECT_TRUE(opener.launched.empty());
    report(button, 1.0f);
    EXPECT_EQ(opener.launched.size(), 1u);
}

} // namespace
