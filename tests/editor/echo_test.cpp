// The engine's echo of a stored value: which controls take it, which screens it marks, and the
// keyboard-redraw request it answers; from the main thread and from another one.
#include <atomic>
#include <thread>

#include "routing_fixture.h"

using namespace VSTGUI;

namespace {

class EchoTest : public RoutedEditorTest {};

TEST_F(EchoTest, EachTagMarksItsScreensAndSetsOnlyTheControlsItShould) {
    struct Row {
        int tag;
        bool voc, mid, band, keyboard, set;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 1},   {6, 0, 0, 1, 0, 1},    {8, 0, 0, 0, 0, 1},   {13, 0, 0, 1, 0, 1},
        {20, 1, 1, 1, 0, 1},  {25, 0, 0, 0, 0, 1},   {259, 1, 1, 1, 0, 0}, {260, 0, 0, 1, 0, 0},
        {261, 1, 1, 1, 0, 0}, {262, 0, 0, 0, 0, 1},  {263, 1, 0, 1, 0, 1}, {270, 0, 1, 0, 0, 0},
        {271, 0, 1, 0, 0, 0}, {272, 1, 1, 0, 0, 0},  {280, 0, 1, 0, 0, 0}, {287, 0, 1, 0, 0, 0},
        {288, 0, 0, 0, 0, 1}, {290, 0, 1, 0, 0, 0},  {297, 0, 1, 0, 0, 0}, {298, 0, 0, 0, 0, 1},
        {309, 0, 1, 0, 0, 0}, {340, 0, 0, 0, 0, 0},  {341, 0, 0, 0, 0, 0}, {342, 0, 0, 0, 0, 1},
        {343, 0, 0, 0, 1, 0}, {2047, 0, 0, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        TKnob* control = place(knob(0, row.tag));
        registerControl(control);
        control->setValue(0.123f);
        control->setDirty(false);
        clearFlags();
        fx->setParameter(row.tag, 0.61f);
        EXPECT_EQ(editor()->vocScreenDirty, row.voc);
        EXPECT_EQ(editor()->midPageDirty, row.mid);
        EXPECT_EQ(editor()->bandDisplayDirty, row.band);
        EXPECT_EQ(editor()->keyboardDirty, row.keyboard);
        EXPECT_FLOAT_EQ(control->getValue(), row.set ? value(row.tag) : 0.123f);
        EXPECT_EQ(control->isDirty(), row.set);
        frame()->removeView(control, true);
        editor()->nControls = 0;
    }
}

TEST_F(EchoTest, ControlsTakeTheStoredValueNotTheOneSent) {
    TOnOff* a = place(onOff(0, 3));
    TOnOff* b = place(onOff(1, 3));
    registerControl(a);
    registerControl(b);
    fx->setParameter(3, 0.7f); // a switch: stored as 1.0
    EXPECT_FLOAT_EQ(a->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(b->getValue(), 1.0f);
}

TEST_F(EchoTest, TagsOutsideTheParametersAndAClosedEditorChangeNothing) {
    TKnob* k = place(knob(0, EDITOR_ONLY_TAG));
    registerControl(k);
    k->setValue(0.5f);
    clearFlags();
    for (int tag : {-1, 2048, ECS_MENU_TAG, EDITOR_ONLY_TAG, 1 << 30})
        editor()->setParameter(tag, 1.0f);
    EXPECT_FLOAT_EQ(k->getValue(), 0.5f);
    EXPECT_EQ(editor()->vocScreenDirty | editor()->midPageDirty | editor()->bandDisplayDirty |
                  editor()->keyboardDirty,
              0);

    TKnob* gain = place(knob(1, 25));
    registerControl(gain);
    gain->setValue(0.5f);
    gain->remember();
    hostClosesEditor();
    editor()->setParameter(25, 0.9f);
    fx->setParameter(25, 0.8f);
    EXPECT_FLOAT_EQ(gain->getValue(), 0.5f);
    gain->forget();
}

// The engine asks for a keyboard redraw by setting tag 344; the echo answers it once.
TEST_F(EchoTest, TheKeyboardRedrawRequestIsAnsweredOnce) {
    host.calls.clear();
    fx->setParameter(TAG_KEYBOARD_REDRAW, 1.0f);
    EXPECT_EQ(editor()->keyboardDirty, 1);
    EXPECT_FLOAT_EQ(value(TAG_KEYBOARD_REDRAW), 0.0f);
    EXPECT_EQ(automated(TAG_KEYBOARD_REDRAW), 1u);

    clearFlags();
    fx->setParameter(TAG_KEYBOARD_REDRAW, 0.5f); // not above one half
    EXPECT_EQ(editor()->keyboardDirty, 0);
    EXPECT_EQ(automated(TAG_KEYBOARD_REDRAW), 1u);

    // The engine's own request: stopping every voice clears the keyboard and asks for the redraw.
    fx->doAllVoicesOff();
    EXPECT_EQ(editor()->keyboardDirty, 1);
    EXPECT_FLOAT_EQ(value(TAG_KEYBOARD_REDRAW), 0.0f);
}

// Automation and learned controllers echo on their own thread while the user edits.
TEST_F(EchoTest, AnEchoFromAnotherThreadSetsTheControlsWhileTheUserEdits) {
    TKnob* automatedKnob = place(knob(0, 25));
    TKnob* userKnob = place(knob(1, 26));
    registerControl(automatedKnob);
    registerControl(userKnob);
    std::atomic<bool> go{false};
    std::thread automation([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i <= 2000; ++i)
            fx->setParameter(25, float(i) / 2000.0f);
    });
    go = true;
    for (int i = 0; i < 500; ++i)
        report(userKnob, float(i % 100) / 100.0f);
    automation.join();
    EXPECT_FLOAT_EQ(automatedKnob->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(value(25), 1.0f);
    EXPECT_FLOAT_EQ(userKnob->getValue(), value(26));
}

// The option menus the echo does not set by value: it re-selects their entry from the stored value.
TEST_F(EchoTest, TheEchoReselectsTheOptionMenusOfItsTags) {
    uEditor* e = editor();
    struct Row {
        TViewRef<TOptionMenu> uEditor::*member;
        int tag;
        float scale;
        int count;
    };
    const Row rows[] = {
        {&uEditor::vocoderModeMenu, 259, 9.99f, 7},     {&uEditor::bandCountMenu, 260, 9.99f, 8},
        {&uEditor::bandVarMenu, 261, 3.99f, 4},         {&uEditor::pitchBendUpMenu, 340, 15.99f, 16},
        {&uEditor::pitchBendDownMenu, 341, 15.99f, 16}, {&uEditor::keyboardOctaveMenu, 343, 8.99f, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        TOptionMenu* m = e->*row.member;
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(e->menuMax[row.tag], row.scale);
        EXPECT_EQ(e->menuCount[row.tag], row.count);
        m->setDirty(false);
        fx->setParameter(row.tag, (float(row.count - 2) + 0.1f) / row.scale);
        EXPECT_EQ(m->getCurrentIndex(), row.count - 2);
        EXPECT_TRUE(m->isDirty());
        fx->setParameter(row.tag, 1.0f); // past the last entry: the last
        EXPECT_EQ(m->getCurrentIndex(), row.count - 1);
    }
}

} // namespace
