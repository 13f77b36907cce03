// The on-screen keyboard in a frame whose editor is the real engine's editor: presses by latch state,
// velocity from the click or the velocity knob, octave labels, held keys lit from the pressed image,
// and keys beyond note 127 kept away from the engine.
#include <cstdio>
#include <string>
#include <vector>

#include "controls/uEditorKeyboard.h"
#include "editor_fixture.h"
#include "gui/cbitmap.h"
#include "gui/crecordingcontext.h"

using namespace VSTGUI;

namespace {

constexpr int HELD = 900;
constexpr int VELOCITY = 1028;
constexpr int LATCH = 124;
constexpr int MOUSE_VELOCITY = 342;
constexpr int VELOCITY_KNOB = 127;
constexpr int OCTAVE = 343;
const float SCALES[4] = {1.0f, 1.25f, 1.5f, 2.0f};

int edge(int v, int si) {
    return static_cast<int>(static_cast<float>(v) * SCALES[si]);
}

} // namespace

class KeyboardTest : public EditorTest {
  protected:
    void TearDown() override {
        if (keyFrame) keyFrame->close();
        keyFrame = nullptr;
        releaseBitmaps();
        EditorTest::TearDown();
    }

    // The keyboard at its front-side place in a frame of the editor's size, at a screen size.
    void place(int si) {
        if (keyFrame) keyFrame->close();
        releaseBitmaps();
        buildAtScale(si);
        scaleIndex = si;
        ASSERT_EQ(editor()->scaleIndex, si);
        editor()->createBitmaps();
        keyFrame = new CFrame(CRect(0, 0, edge(1132, si), edge(723, si)), editor());
        keyFrame->open(nullptr);
        left = edge(282, si);
        top = edge(648, si);
        keyboard = new TKeyboardDisplay(CRect(left, top, left + edge(840, si), top + edge(61, si)), si);
        keyFrame->addView(keyboard);
    }
    void releaseBitmaps() {
        if (!fx || !editor()) return;
        for (CBitmap*& b : editor()->bitmaps)
            if (b) {
                b->forget();
                b = nullptr;
            }
    }

    // A point relative to the keyboard's top-left corner.
    CMouseEventResult pressAt(double x, double y, int32_t buttons = kLButton) {
        CPoint p(left + x, top + y);
        return keyFrame->onMouseDown(p, CButtonState(buttons));
    }
    void releaseAt(double x, double y, int32_t buttons = kLButton) {
        CPoint p(left + x, top + y);
        keyFrame->onMouseUp(p, CButtonState(buttons));
    }
    // The centre of a key row at the current size (relative to the keyboard).
    CPoint rowCentre(int row) const {
        const TKeyRegion& r = KEY_REGION[row];
        return CPoint((edge(r.x, scaleIndex) + edge(r.x + r.width, scaleIndex)) / 2.0,
                      (edge(r.y, scaleIndex) + edge(r.y + r.height, scaleIndex)) / 2.0);
    }
    void clickRow(int row) {
        const CPoint p = rowCentre(row);
        pressAt(p.x, p.y);
        releaseAt(p.x, p.y);
    }

    void setOctave(int octave) { fx->setParameter(OCTAVE, (octave + 0.1f) / 8.99f); }
    void setLatch(bool on) {
        fx->setOnOff(LATCH, on);
        keyboard->setLatched(on);
    }
    bool held(int note) { return fx->getOnOff(HELD + note); }
    int storedVelocity(int note) { return static_cast<int>(fx->getParameter(VELOCITY + note) * 127.99f); }
    // A voice plays the note and has not been released.
    bool sounding(int note) {
        for (int v = 0; v < APlugin::NUM_VOICES; ++v)
            if (fx->voiceOn[v] && fx->voiceNote[v] == note &&
                fx->voiceAmpEnvelope[v].stage != TEnvelope::Release &&
                !fx->voiceAmpEnvelope[v].releasePending)
                return true;
        return false;
    }
    int voiceVelocity(int note) {
        for (int v = 0; v < APlugin::NUM_VOICES; ++v)
            if (fx->voiceOn[v] && fx->voiceNote[v] == note)
                return static_cast<int>(fx->voiceVelocity[v] * 127.99f);
        return -1;
    }
    void render(int frames) {
        std::vector<float> z(size_t(frames), 0.0f), l(z), r(z);
        float* in[4] = {z.data(), z.data(), z.data(), z.data()};
        float* out[2] = {l.data(), r.data()};
        fx->processReplacing(in, out, frames);
    }
    std::vector<CRecordedCall> drawCalls() {
        CRecordingContext context;
        keyboard->draw(&context);
        return context.getCalls();
    }

    CFrame* keyFrame = nullptr;
    TKeyboardDisplay* keyboard = nullptr;
    int scaleIndex = 0;
    double left = 0, top = 0;
};

TEST_F(KeyboardTest, PressesPlayAtTheVelocityOfTheClickOrTheKnob) {
    struct Case {
        int scale;
        double x, y; // relative to the keyboard, in pixels of that size
        bool mouseVelocity;
        float knob;
        int32_t buttons;
        int note; // above the keyboard's lowest C at octave index 4 (note 48)
        int velocity;
    };
    const Case cases[] = {
        {0, 8, 59.75, true, 0, kLButton, 0, 127},         // the bottom pixel row of a white key
        {0, 8, 30, true, 0, kLButton, 0, 63},             // halfway down: int(0.5 × 127.99)
        {0, 8, 30, false, 0.5f, kLButton, 0, 63},         // the velocity knob instead of the click
        {0, 8, 2, false, 1.0f, kRButton, 0, 127},         // the right button plays like the left
        {0, 20, 10, true, 0, kLButton, 1, 31},            // C sharp: 10 of 40
        {3, 2 * 45, 2 * 39.9, true, 0, kLButton, 3, 127}, // D sharp at 200 %: 41 rows high, 40 deep
        {3, 2 * 45, 2 * 40.9, true, 0, kLButton, 3, 127}, // its lowest row lies below the key's depth
        {1, 430, 20, true, 0, kLButton, 24, 34},          // C of the third octave at 125 %: 20 of int(75)
    };
    for (const Case& c : cases) {
        place(c.scale);
        setOctave(4);
        fx->setOnOff(MOUSE_VELOCITY, c.mouseVelocity);
        fx->setParameter(VELOCITY_KNOB, c.knob);
        const int note = 48 + c.note;
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        EXPECT_EQ(pressAt(c.x, c.y, c.buttons), kMouseEventHandled);
        EXPECT_EQ(keyboard->getPressedNote(), note);
        EXPECT_TRUE(held(note));
        EXPECT_EQ(voiceVelocity(note), c.velocity);
        EXPECT_EQ(storedVelocity(note), c.velocity);
        EXPECT_EQ(fx->getParameter(VELOCITY + note), static_cast<float>(c.velocity) / 127.99f);
        releaseAt(c.x, c.y, c.buttons);
        EXPECT_FALSE(held(note));
        EXPECT_FALSE(sounding(note));
    }
}

TEST_F(KeyboardTest, APressBetweenKeysOrWithoutAButtonPlaysNothing) {
    place(0);
    setOctave(4);
    // The one-pixel gap under C sharp (rows end at 40, the C's lower part starts at 41).
    EXPECT_EQ(pressAt(20, 40.5), kMouseEventHandled);
    EXPECT_EQ(keyboard->getPressedNote(), -1);
    releaseAt(20, 40.5);
    // The middle button only.
    EXPECT_EQ(pressAt(8, 30, kMButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    for (int n = 0; n < 128; ++n)
        EXPECT_FALSE(held(n)) << n;
    for (int v = 0; v < APlugin::NUM_VOICES; ++v)
        EXPECT_FALSE(fx->voiceOn[v]) << v;
}

TEST_F(KeyboardTest, LatchedKeysStayOnAndASecondClickLetsOnlyThatNoteGo) {
    place(0);
    setOctave(4);
    setLatch(true);
    clickRow(0); // C, note 48
    clickRow(8); // F, note 53
    EXPECT_TRUE(held(48));
    EXPECT_TRUE(held(53));
    render(512);
    EXPECT_TRUE(sounding(48));
    EXPECT_TRUE(sounding(53));

    clickRow(1); // the C again, on its lower part
    EXPECT_FALSE(held(48));
    EXPECT_TRUE(fx->getOnOff(LATCH)) << "the latch stays on";
    render(4096);
    EXPECT_FALSE(sounding(48));
    EXPECT_TRUE(held(53));
    EXPECT_TRUE(sounding(53)) << "the other latched note keeps sounding";

    // A latched press on a key that is not held turns it on for good.
    clickRow(2);
    EXPECT_TRUE(held(49));
    EXPECT_TRUE(sounding(49));
}

TEST_F(KeyboardTest, WithoutTheLatchAHeldKeyIsNotPressedAgain) {
    place(0);
    setOctave(4);
    fx->noteDown(48, 100); // held by other means (MIDI)
    pressAt(8, 30);
    EXPECT_EQ(keyboard->getPressedNote(), 48);
    EXPECT_EQ(voiceVelocity(48), 100) << "no second note-on";
    releaseAt(8, 30);
    EXPECT_FALSE(held(48)) << "its release lets it go";
}

TEST_F(KeyboardTest, KeysBeyondNote127NeverReachTheEngine) {
    place(0);
    setOctave(8); // the keyboard starts at note 96; row notes above 31 would exceed 127
    std::vector<float> before(2048);
    for (int tag = 0; tag < 2048; ++tag)
        before[size_t(tag)] = fx->getParameter(tag);
    for (int row :
         {2 * KEY_OCTAVE_ROWS + 13, 4 * KEY_OCTAVE_ROWS}) { // G sharp of the third octave, the top C
        const CPoint p = rowCentre(row);
        pressAt(p.x, p.y);
        EXPECT_EQ(keyboard->getPressedNote(), -1);
        releaseAt(p.x, p.y);
    }
    for (int v = 0; v < APlugin::NUM_VOICES; ++v)
        EXPECT_FALSE(fx->voiceOn[v]) << v;
    for (int tag = 0; tag < 2048; ++tag)
        EXPECT_EQ(fx->getParameter(tag), before[size_t(tag)]) << tag;

    // The highest key in range still plays: G of the third octave, note 127.
    clickRow(2 * KEY_OCTAVE_ROWS + 11);
    EXPECT_EQ(keyboard->getPressedNote(), 127);

    // Keys out of range are shaded and never lit, whatever the tags above 1027 hold.
    fx->setParameter(VELOCITY + 0, 1.0f); // the tag "note 128" would read
    int shaded = 0, lit = 0;
    for (const CRecordedCall& call : drawCalls()) {
        shaded += call.op == "drawRect";
        lit += call.op == "drawBitmap";
    }
    int outOfRange = 0;
    for (const TKeyRegion& r : KEY_REGION)
        outOfRange += 96 + r.note > 127;
    EXPECT_EQ(shaded, outOfRange);
    EXPECT_EQ(lit, 0);
}

TEST_F(KeyboardTest, HeldNotesAreCopiedFromThePressedImageAtTheirOwnOffsets) {
    for (int si : {0, 3}) {
        place(si);
        setOctave(4);
        fx->setOnOff(HELD + 48 + 2, true); // D: rows 3 and 4
        std::vector<const CRecordedCall*> copies;
        const std::vector<CRecordedCall> calls = drawCalls();
        for (const CRecordedCall& call : calls)
            if (call.op == "drawBitmap") copies.push_back(&call);
        ASSERT_EQ(copies.size(), 2u) << si;
        for (int k = 0; k < 2; ++k) {
            const TKeyRegion& r = KEY_REGION[3 + k];
            const CRecordedCall& c = *copies[k];
            EXPECT_EQ(c.bitmapId, 10114 + 1000 * si);
            const int x = edge(r.x, si), y = edge(r.y, si);
            EXPECT_EQ(c.values, (std::vector<CCoord>{left + x, top + y, left + edge(r.x + r.width, si),
                                                     top + edge(r.y + r.height, si)}))
                << "the copy covers the pixels the row answers to";
            EXPECT_EQ(c.source, CPoint(x, y)) << "source offset equals the destination offset";
            EXPECT_EQ(c.alpha, 1.f);
        }
    }
}

TEST_F(KeyboardTest, EachOctaveIsLabelledAtItsC) {
    const struct {
        int octave;
        std::vector<std::string> labels;
    } cases[] = {{4, {"C2", "C3", "C4", "C5", "C6"}}, {0, {"C-2", "C-1", "C0", "C1", "C2"}}};
    for (int si : {0, 2})
        for (const auto& c : cases) {
            place(si);
            setOctave(c.octave);
            std::vector<std::string> texts;
            const CRecordedCall* first = nullptr;
            const std::vector<CRecordedCall> calls = drawCalls();
            for (const CRecordedCall& call : calls)
                if (call.op == "drawString") {
                    texts.push_back(call.text);
                    if (!first) first = &call;
                }
            EXPECT_EQ(texts, c.labels);
            // The first label: over the first C and its lower part, at the bottom.
            const double bottom = top + edge(61, si);
            const std::vector<CCoord> box = {left + edge(1, si), bottom - edge(13, si),
                                             left + edge(1, si) + edge(22, si),
                                             bottom - edge(13, si) + edge(14, si)};
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->values, box);
            EXPECT_EQ(first->align, kCenterText);
        }
    // Black text (the font colour set before the labels).
    place(0);
    CRecordingContext context;
    keyboard->draw(&context);
    const CRecordedCall* colour = context.find("setFontColor");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->color, kBlackCColor);
}

// Held keys light exactly their rows at every size: the copies of neighbouring keys meet without a
// gap, and nothing outside them changes.
TEST_F(KeyboardTest, HeldNotesLightExactlyTheirKeysOnTheFrontBackgroundAtEverySize) {
    for (int si = 0; si < 4; ++si) {
        SCOPED_TRACE(si);
        place(si);
        setOctave(4);
        CBitmap* background = editor()->getEditorBitmap(10000);
        CBitmap* pressed = editor()->getEditorBitmap(10114);
        ASSERT_TRUE(background && background->isLoaded() && pressed && pressed->isLoaded());
        keyFrame->setBackground(background);
        // C to F of one octave (white and black neighbours, and the E-F pair) and one key alone.
        auto isHeld = [](int note) { return (note >= 0 && note <= 5) || note == 16; };
        for (int note = 0; note < 24; ++note)
            fx->setOnOff(HELD + 48 + note, isHeld(note));
        keyboard->setDirty(true);
        ASSERT_TRUE(keyFrame->writePNG(std::string(EDITOR_TEST_OUTPUT) + "/keyboard_held_" +
                                       std::to_string(si) + ".png"));
        COffscreenContext* image = keyFrame->getBackBuffer();
        // The octave labels lie in the bottom 13 pixels (at 100 %).
        int litPixels = 0;
        for (int y = 0; y < edge(61, si) - edge(13, si); ++y)
            for (int x = 0; x < edge(840, si); ++x) {
                const int row = keyboard->rowAt(x, y);
                const bool lit = row >= 0 && isHeld(KEY_REGION[row].note);
                CColor expected;
                (lit ? pressed : background)
                    ->getPixel(lit ? x : static_cast<int>(left) + x, lit ? y : static_cast<int>(top) + y,
                               expected);
                CColor got = image->getPixel(static_cast<int>(left) + x, static_cast<int>(top) + y);
                ASSERT_EQ(got, expected) << x << "," << y;
                litPixels += lit;
            }
        EXPECT_GT(litPixels, 0);
    }
}
