// The message and text-input windows: prompt, title and text shown, answers, 255-byte cuts, default user.
#include "scripted_dialogs.h"

#include "platform/uDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// Taking the array by reference lets the compiler reject a buffer of any other size. strcpy does
// no check of its own, so the text may have at most 255 bytes before its terminator.
void fill(char (&buffer)[256], const char* text) {
    std::strcpy(buffer, text);
}

TEST(InputBox, ShowsPromptTitleAndInitialText) {
    ScriptedDialogs dialogs;
    dialogs.ok();
    char buffer[256];
    fill(buffer, "64");
    inputBox("MIDI CC (0 - 127)", "Controller", buffer);
    // ASSERT ends the test on a wrong count, so shown[0] below is not read from an empty list.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].label, "MIDI CC (0 - 127)");
    EXPECT_EQ(dialogs.shown[0].title, "Controller");
    EXPECT_EQ(dialogs.shown[0].initialText, "64");
    EXPECT_TRUE(dialogs.shown[0].hasEntry);
    EXPECT_TRUE(dialogs.shown[0].hasCancelButton);
    EXPECT_STREQ(buffer, "64"); // OK on an untouched field returns the initial text
}

struct AnswerCase {
    const char* name;
    appkit::DialogAnswer answer;
    const char* typed; // null: field untouched
    const char* expected;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class InputAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(InputAnswers, FillTheBuffer) {
    const AnswerCase& c = GetParam();
    ScriptedDialogs dialogs;
    std::optional<std::string> typed;
    // The optional keeps two cases apart that a plain string would merge: an untouched field
    // passes no text, while "" means the user emptied it, and OK then returns "" rather than the
    // initial text.
    if (c.typed != nullptr) typed = c.typed;
    if (c.answer == appkit::DialogAnswer::ok)
        dialogs.ok(typed);
    else if (c.answer == appkit::DialogAnswer::cancel)
        dialogs.cancel(typed);
    else
        dialogs.close();
    char buffer[256];
    // Starting from "440" makes the outcomes distinguishable: OK brings the typed "432", cancel
    // empties the buffer, and a close leaves "440".
    fill(buffer, "440");
    inputBox("A4 Tuning", "Merivox", buffer);
    EXPECT_STREQ(buffer, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputAnswers,
                         ::testing::Values(AnswerCase{"OkTyped", appkit::DialogAnswer::ok, "432", "432"},
                                           AnswerCase{"OkEmptied", appkit::DialogAnswer::ok, "", ""},
                                           AnswerCase{"CancelUntouched", appkit::DialogAnswer::cancel,
                                                      nullptr, ""},
                                           AnswerCase{"CancelTyped", appkit::DialogAnswer::cancel, "432", ""},
                                           // a session ended without a button counts as OK
                                           AnswerCase{"Closed", appkit::DialogAnswer::close, nullptr, "440"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputBox, LongEntriesAreCutTo255BytesOfWholeCharacters) {
    ScriptedDialogs dialogs;
    // Eight guard bytes follow the 256 that inputBox may use. They are filled with 'x', so a write
    // past the limit would show up at index 256.
    char buffer[256 + 8];
    std::memset(buffer, 'x', sizeof buffer);
    // Just the first byte is cleared: the initial text is empty while the guard bytes keep their
    // 'x'.
    buffer[0] = 0;
    dialogs.ok(std::string(300, 'a'));
    inputBox("Value", "Merivox", buffer);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(buffer[256], 'x');

    // 254 ASCII bytes then a two-byte letter: the letter does not fit and is left out whole.
    dialogs.ok(std::string(254, 'b') + "\xC3\xA9");
    // The first call left 255 letters here, so the buffer is emptied to give the second window an
    // empty initial text.
    buffer[0] = 0;
    inputBox("Value", "Merivox", buffer);
    // A plain cut at byte 255 would leave a lone 0xC3 at the end, which is not valid UTF-8. That
    // is why 254 bytes are expected although 255 would fit.
    EXPECT_EQ(std::string(buffer), std::string(254, 'b'));
}

TEST(MessageBox, IsAlwaysTitledMerivox) {
    ScriptedDialogs dialogs;
    // For types 0 to 3 the index in the shown list equals the type, and index 4 holds -1. The test
    // i == 1 below relies on this order.
    for (const int type : {0, 1, 2, 3, -1})
        messageBox("Problem with ECS File", type);
    ASSERT_EQ(dialogs.shown.size(), 5u);
    for (std::size_t i = 0; i < dialogs.shown.size(); ++i) {
        EXPECT_EQ(dialogs.shown[i].title, "Merivox");
        EXPECT_EQ(dialogs.shown[i].label, "Problem with ECS File");
        EXPECT_FALSE(dialogs.shown[i].hasEntry);
        EXPECT_EQ(dialogs.shown[i].hasCancelButton, i == 1) << "only type 1 has Cancel";
    }
}

TEST(MessageBoxCancel, ReportsTheButton) {
    ScriptedDialogs dialogs;
    // Queued answers are used up in order, one per window, so the three calls below get OK, cancel
    // and close.
    dialogs.ok().cancel().close();
    EXPECT_EQ(messageBoxCancel("Sure?"), 1);
    EXPECT_EQ(messageBoxCancel("Sure?"), 2);
    EXPECT_EQ(messageBoxCancel("Sure?"), 0); // ended without a button
    EXPECT_EQ(dialogs.shown[0].title, "Merivox");
}

TEST(OutValues, ShowDecimalText) {
    ScriptedDialogs dialogs;
    outInt(-12);
    // The window shows the value times 10000 as a whole number: 0.12345 gives 1234.5 and reads
    // "1234".
    outFloat(0.12345f);
    // Converting NaN to an integer is undefined in C++, so it needs a result of its own, "0". The
    // 1e30 below is likewise held at the largest 32-bit integer.
    outFloat(std::nanf(""));
    outFloat(1e30f);
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[0].label, "-12");
    EXPECT_EQ(dialogs.shown[1].label, "1234");
    EXPECT_EQ(dialogs.shown[2].label, "0");
    EXPECT_EQ(dialogs.shown[3].label, "2147483647");
}

TEST(DefaultResponder, CancelsAndWritesTheMessageToStandardError) {
    char buffer[256];
    // No ScriptedDialogs exists in this test, so the default responder answers. The text is there
    // to prove that its cancel empties the buffer.
    fill(buffer, "kept?");
    ::testing::internal::CaptureStderr();
    inputBox("MIDI CC (0 - 127)", "Merivox", buffer);
    messageBox("Problem with XY Preset File", 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_STREQ(buffer, "");
    EXPECT_NE(err.find("MIDI CC (0 - 127)"), std::string::npos);
    EXPECT_NE(err.find("Problem with XY Preset File"), std::string::npos);
}

} // namespace
