// Reference counting of views, bitmaps and menus: who holds what, and that a torn-down tree leaves
// nothing alive.
#include <gtest/gtest.h>

#include "test_views.h"

using namespace VSTGUI;

TEST(KitRefCount, NewObjectStartsAtOneAndLastForgetDestroys) {
    // The live count covers the whole process, so tests compare with a value taken at their start
    // and not with zero.
    int64_t before = CBaseObject::getLiveObjectCount();
    auto* view = new CView(CRect(0, 0, 10, 10));
    EXPECT_EQ(view->getNbReference(), 1);
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before + 1);
    view->remember();
    EXPECT_EQ(view->getNbReference(), 2);
    view->forget();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before + 1);
    view->forget();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}

TEST(KitRefCount, AddViewTakesOverTheReference) {
    int64_t before = CBaseObject::getLiveObjectCount();
    auto* container = new CViewContainer(CRect(0, 0, 100, 100));
    auto* child = new CView(CRect(0, 0, 10, 10));
    // The count stays at 1 because the container takes the creator's reference and adds none of
    // its own. After this the test must not forget the child.
    EXPECT_TRUE(container->addView(child));
    EXPECT_EQ(child->getNbReference(), 1);
    EXPECT_EQ(child->getParentView(), container);
    // Destroying the container releases its children.
    container->forget();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}

TEST(KitRefCount, RemoveAllWithoutForgetReleasesNone) {
    auto* container = new CViewContainer(CRect(0, 0, 100, 100));
    auto* a = new CView(CRect(0, 0, 10, 10));
    auto* b = new CView(CRect(10, 0, 20, 10));
    container->addView(a);
    container->addView(b);
    // Passing false returns the references to the caller: the views are detached but alive, and
    // each needs its own forget later.
    container->removeAll(false);
    EXPECT_EQ(container->getNbViews(), 0);
    EXPECT_EQ(a->getNbReference(), 1);
    EXPECT_EQ(b->getNbReference(), 1);
    EXPECT_FALSE(a->isAttached());
    // The same views can be shown again.
    EXPECT_TRUE(container->addView(a));
    // Adding a again gave its reference back to the container. It has to be taken out without
    // release once more, or the forget below would be one too many.
    container->removeView(a, false);
    a->forget();
    b->forget();
    container->forget();
}

TEST(KitRefCount, RemoveViewReleasesByDefault) {
    int64_t before = CBaseObject::getLiveObjectCount();
    auto* container = new CViewContainer(CRect(0, 0, 100, 100));
    auto* a = new CView(CRect(0, 0, 10, 10));
    container->addView(a);
    EXPECT_TRUE(container->removeView(a));
    // The one object left is the container, so the child was destroyed by the default removal.
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before + 1);
    EXPECT_FALSE(container->removeView(a, false)) << "not a child any more";
    container->forget();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}

TEST(KitRefCount, ViewsKeepTheirOwnBitmapReferences) {
    int64_t before = CBaseObject::getLiveObjectCount();
    auto* bitmap = new CBitmap(16.0, 32.0);
    auto* button = new COnOffButton(CRect(0, 0, 16, 16), nullptr, 1, bitmap);
    auto* knob = new CAnimKnob(CRect(0, 0, 16, 16), nullptr, 2, bitmap);
    // One reference belongs to the creator and one to each of the two views. Unlike addView,
    // handing a bitmap to a view does not take over the creator's reference.
    EXPECT_EQ(bitmap->getNbReference(), 3);
    button->forget();
    knob->forget();
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->forget();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}

TEST(KitRefCount, MissingBitmapIsEmptyAndCountsLikeAnyOther) {
    int64_t before = CBaseObject::getLiveObjectCount();
    // A bitmap that cannot be found still gives a real object with size 0 by 0, so callers can
    // draw it without a check but still have to release it.
    auto* missing = new CBitmap(99999999);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(missing->getHeight(), 0);
    COffscreenContext context(8, 8);
    missing->draw(&context, CRect(0, 0, 8, 8)); // draws nothing, no crash
    // Alpha 0 means the fresh context is still fully transparent, so the draw call left no mark.
    EXPECT_EQ(context.getPixel(1, 1).alpha, 0);
    missing->forget();
    // A failed load also returns an object and not null, so isLoaded is the way to tell, and the
    // forget is still due.
    auto* damaged = CBitmap::loadFile("/nonexistent/file.png");
    EXPECT_FALSE(damaged->isLoaded());
    damaged->forget();
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}

TEST(KitRefCount, WholeEditorLikeTreeLeavesNoSurvivors) {
    int64_t before = CBaseObject::getLiveObjectCount();
    {
        // The inner block ends the editor's life before the final count is taken.
        guitest::RecordingEditor editor;
        auto* frame = new CFrame(CRect(0, 0, 300, 200), &editor);
        frame->open(nullptr);
        auto* background = new CBitmap(300.0, 200.0);
        frame->setBackground(background);
        auto* knobStrip = new CBitmap(20.0, 20.0 * 10);
        auto* area = new CViewContainer(CRect(50, 50, 250, 150));
        area->useOffscreen(false);
        frame->addView(area);
        auto* knob = new CAnimKnob(CRect(10, 10, 30, 30), nullptr, 5, 10, 20, knobStrip);
        area->addView(knob);
        auto* menu = new COptionMenu(CRect(0, 0, 80, 13), nullptr, 7);
        auto* sub = new COptionMenu(CRect(0, 0, 80, 13), nullptr, 7);
        sub->addEntry("Inner");
        menu->addEntry("Outer");
        menu->addEntry(sub, "Sub");
        frame->addView(menu);
        frame->idle();

        // Tear-down the way an editor does it: detach without releasing, so that the editor's
        // pointers hold the last references, then release those and close the frame.
        EXPECT_EQ(knob->getNbReference(), 1);
        // area is emptied before it is detached itself. Had it kept the knob, releasing area would
        // release the knob as well, and the separate forget below would be one too many.
        area->removeAll(false);
        frame->removeAll(false);
        knob->forget();
        // The sub-menu is not released by name, because its entry in menu owns it and takes it
        // along.
        menu->forget();
        area->forget();
        frame->close();
        // The frame and the knob held references of their own to these bitmaps, so the creator's
        // two are still open after both are gone.
        background->forget();
        knobStrip->forget();
    }
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}
