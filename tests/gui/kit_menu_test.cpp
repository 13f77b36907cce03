// Option menus: entry conventions, sub-menus, styles, the pop-up through a scripted chooser and
// what it reports.
#include <gtest/gtest.h>

#include "test_views.h"

using namespace VSTGUI;
using guitest::RecordingEditor;
using guitest::RecordingListener;

// Only a text that is exactly "-" makes a separator, and only a leading "-G" disables an entry and
// is cut off. A dash followed by anything else stays part of the title.
TEST(KitMenu, SeparatorsAndDisabledEntriesFollowTheTextConvention) {
    auto* menu = new COptionMenu(CRect(0, 0, 100, 13), nullptr, 9999, nullptr, nullptr, 0x110);
    menu->addEntry("-GXY Menu");
    menu->addEntry("-");
    menu->addEntry("Copy");
    menu->addEntry("-Gate"); // "-G" prefix: disabled, shown as "ate"
    menu->addEntry("- not a separator");
    ASSERT_EQ(menu->getNbEntries(), 5);
    EXPECT_EQ(menu->getEntry(0)->getTitle(), "XY Menu");
    EXPECT_FALSE(menu->getEntry(0)->isEnabled());
    EXPECT_TRUE(menu->getEntry(1)->isSeparator());
    EXPECT_TRUE(menu->getEntry(2)->isEnabled());
    EXPECT_EQ(menu->getEntry(3)->getTitle(), "ate");
    EXPECT_FALSE(menu->getEntry(3)->isEnabled());
    EXPECT_EQ(menu->getEntry(4)->getTitle(), "- not a separator");
    EXPECT_FALSE(menu->getEntry(4)->isSeparator());
    // An index past either end gives null, so callers have to check before they use the entry.
    EXPECT_EQ(menu->getEntry(5), nullptr);
    EXPECT_EQ(menu->getEntry(-1), nullptr);
    EXPECT_EQ(menu->getStyle(), 0x110);
    // The menu was never added to a container, so the creator's reference is still the test's to
    // release.
    menu->forget();
}

TEST(KitMenu, StylesAreStored) {
    for (int32_t style : {0x100, 0x110, 0x118}) {
        auto* menu = new COptionMenu(CRect(0, 0, 10, 10), nullptr, 1, nullptr, nullptr, style);
        EXPECT_EQ(menu->getStyle(), style);
        menu->forget();
    }
}

TEST(KitMenu, CurrentEntryAndIndexWithAndWithoutSeparators) {
    auto* menu = new COptionMenu(CRect(0, 0, 100, 13), nullptr, 259);
    for (const char* t : {"Vocoder", "-", "Additive", "Noise"})
        menu->addEntry(t);
    // The separator counts as an entry here: four entries give the values 0 to 3.
    EXPECT_EQ(menu->getMax(), 3.f);
    menu->setValue(3);
    EXPECT_EQ(menu->getCurrent()->getTitle(), "Noise");
    // Without an argument the index leaves separators out. Noise is entry 3 with one separator
    // before it, so it becomes 2, while passing true gives the raw position 3.
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_EQ(menu->getCurrentIndex(true), 3);
    char text[256];
    EXPECT_TRUE(menu->getCurrent(text));
    EXPECT_STREQ(text, "Noise");
    menu->setValue(99);
    EXPECT_EQ(menu->getCurrentTitle(), "Noise") << "the value is limited to the entries";
    // With false the 1 is counted without separators: Vocoder is 0 and Additive is 1, although
    // Additive is raw entry 2.
    EXPECT_TRUE(menu->setCurrent(1, false));
    EXPECT_EQ(menu->getCurrentTitle(), "Additive");
    menu->removeAllEntry();
    EXPECT_EQ(menu->getNbEntries(), 0);
    EXPECT_EQ(menu->getCurrent(), nullptr);
    // With no entries the call fails but still writes an empty string, so the earlier "Noise" does
    // not stay in the buffer.
    EXPECT_FALSE(menu->getCurrent(text));
    EXPECT_STREQ(text, "");
    menu->forget();
}

TEST(KitMenu, SubMenuEntriesOwnTheirSubMenus) {
    int64_t before = CBaseObject::getLiveObjectCount();
    auto* menu = new COptionMenu(CRect(0, 0, 100, 13), nullptr, 276);
    auto* midi = new COptionMenu(CRect(0, 0, 100, 13), nullptr, 276);
    midi->addEntry("Mod Wheel");
    menu->addEntry("None");
    CMenuItem* item = menu->addEntry(midi, "MIDI Source");
    EXPECT_EQ(item->getSubmenu(), midi);
    EXPECT_EQ(menu->getSubMenu(1), midi);
    EXPECT_EQ(midi->getNbReference(), 1) << "the entry took over the creator's reference";
    // Only the outer menu is released. Its entry drops the sub-menu, which in turn drops its own
    // entry, and the live count returns to its start.
    menu->forget();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}

namespace {
// A menu with one sub-menu, opened through a chooser that takes its picks from a queue. Both menus
// carry tag 288, so separate listeners are what shows which of them reported a choice.
struct MenuFixture : ::testing::Test {
    RecordingEditor editor;
    RecordingListener listener;
    RecordingListener subListener;
    CScriptedPopupChooser chooser;
    // The scope is declared after the chooser it installs and is therefore destroyed first, so the
    // installed pointer never outlives the chooser.
    CPopupChooserScope scope{&chooser};
    CFrame* frame = nullptr;
    COptionMenu* menu = nullptr;
    COptionMenu* sub = nullptr;

    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 400, 300), &editor);
        frame->open(nullptr);
        menu = new COptionMenu(CRect(143, 104, 253, 117), &listener, 288, nullptr, nullptr, 0x100);
        sub = new COptionMenu(CRect(143, 104, 253, 117), &subListener, 288, nullptr, nullptr, 0x100);
        // The entry positions matter to the tests: 0 is None, 1 the separator, 2 the disabled
        // Locked and 3 the sub-menu.
        menu->addEntry("None");
        menu->addEntry("-");
        menu->addEntry("-GLocked");
        sub->addEntry("XY X");
        sub->addEntry("XY Y");
        menu->addEntry(sub, "Modulation Source");
        frame->addView(menu);
    }
    void TearDown() override { frame->close(); }
};
} // namespace

TEST_F(MenuFixture, ChoosingInTheMainMenuSetsItsValueAndTellsItsListener) {
    chooser.pick("None");
    EXPECT_TRUE(menu->doPopup());
    EXPECT_EQ(menu->getValue(), 0.f);
    ASSERT_EQ(listener.controls.size(), 1u);
    EXPECT_EQ(listener.controls[0], menu);
    int32_t index = -1;
    EXPECT_EQ(menu->getLastItemMenu(index), menu);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(chooser.shown().size(), 1u);
    EXPECT_EQ(chooser.shown()[0].where, CPoint(143, 104)) << "style 0x100 opens at the top edge";
    // The chooser records the disabled entry and the separator too, as well as the contents of the
    // sub-menu.
    EXPECT_EQ(chooser.shown()[0].entries.size(), 4u);
    EXPECT_TRUE(chooser.shown()[0].entries[3].isSubmenu);
    EXPECT_EQ(chooser.shown()[0].entries[3].submenu[1].title, "XY Y");
}

TEST_F(MenuFixture, ChoosingInASubMenuReportsThroughTheSubMenu) {
    // A known starting value shows that a choice in the sub-menu leaves the main menu's own value
    // alone.
    menu->setValue(0);
    chooser.pickPath({"Modulation Source", "XY Y"});
    EXPECT_TRUE(menu->popup());
    EXPECT_EQ(sub->getValue(), 1.f);
    EXPECT_EQ(menu->getValue(), 0.f);
    EXPECT_TRUE(listener.controls.empty());
    ASSERT_EQ(subListener.controls.size(), 1u);
    EXPECT_EQ(subListener.controls[0], sub);
    int32_t index = -1;
    COptionMenu* holder = menu->getLastItemMenu(index);
    // The index only has meaning within the returned menu, so the holder is checked before it is
    // used to look up the title.
    ASSERT_EQ(holder, sub);
    EXPECT_EQ(holder->getEntry(index)->getTitle(), "XY Y");
    // A pick by title alone searches the sub-menus too.
    chooser.pick("XY X");
    EXPECT_TRUE(menu->popup());
    EXPECT_EQ(sub->getValue(), 0.f);
}

TEST_F(MenuFixture, ClosedMenuReportsNothing) {
    menu->setValue(3);
    chooser.dismiss();
    EXPECT_FALSE(menu->popup());
    EXPECT_FALSE(menu->popup()) << "nothing queued: closed as well";
    // Starting from 7 proves that the call overwrites the index with -1 when nothing was chosen.
    int32_t index = 7;
    EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(menu->getValue(), 3.f);
    EXPECT_TRUE(listener.controls.empty());
    EXPECT_TRUE(subListener.controls.empty());
}

TEST_F(MenuFixture, DisabledEntriesSeparatorsAndMissingTitlesCannotBeChosen) {
    // Each popup call uses up one queued pick, so the loop below runs these four in order. They
    // fail because the entry is disabled, is a separator, only opens a sub-menu, or does not
    // exist.
    chooser.pick("Locked");
    chooser.pickIndex(1);
    chooser.pick("Modulation Source");
    chooser.pick("No such entry");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(menu->popup());
    EXPECT_EQ(chooser.misses(), 4);
    EXPECT_TRUE(listener.controls.empty());
}

TEST_F(MenuFixture, ClickOpensThePopupAsOneEditGesture) {
    chooser.pick("None");
    CPoint p(150, 110);
    // The whole choice happens inside the press. The answer asks for no move or release, so the
    // menu does not hold the mouse after the pop-up has closed.
    EXPECT_EQ(frame->onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 288", "end 288"}));
    EXPECT_EQ(listener.controls.size(), 1u);
}

TEST(KitMenu, DefaultChooserClosesEveryMenu) {
    auto* menu = new COptionMenu(CRect(0, 0, 100, 13), nullptr, 1);
    menu->addEntry("One");
    // No scope is active here, so the default chooser runs, and it closes the menu without a
    // choice even though an enabled entry exists.
    EXPECT_FALSE(menu->popup());
    menu->forget();
}

TEST(KitMenu, PopupBelowTheMenuWithoutTheTopStyle) {
    CScriptedPopupChooser chooser;
    CPopupChooserScope scope(&chooser);
    auto* frame = new CFrame(CRect(0, 0, 400, 300), nullptr);
    auto* area = new CViewContainer(CRect(98, 378, 398, 600));
    frame->addView(area);
    auto* menu = new COptionMenu(CRect(10, 20, 60, 33), nullptr, 1);
    area->addView(menu);
    menu->popup();
    ASSERT_EQ(chooser.shown().size(), 1u);
    // The position is the menu's lower left corner in frame coordinates: 98 + 10 = 108 and 378 +
    // 33 = 411. It lies below the frame's height of 300 and is reported without being limited to
    // it.
    EXPECT_EQ(chooser.shown()[0].where, CPoint(108, 411));
    frame->close();
}

TEST(KitMenu, MenuDrawsItsCurrentTitle) {
    auto* menu = new COptionMenu(CRect(0, 0, 100, 13), nullptr, 1);
    menu->addEntry("Vocoder");
    menu->addEntry("Noise");
    menu->setValue(1);
    menu->setFontColor(CColor(98, 143, 240));
    CRecordingContext rec;
    // Drawing needs neither a frame nor a window; the recording context keeps the calls so that
    // text and colour can be checked without looking at pixels.
    menu->draw(&rec);
    const CRecordedCall* s = rec.find("drawString");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, "Noise");
    EXPECT_EQ(s->color, CColor(98, 143, 240));
    menu->forget();
}
