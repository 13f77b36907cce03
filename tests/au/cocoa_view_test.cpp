// The Cocoa view end to end: a host finds the factory by name, takes a view of the unit, the view's
// timer ticks the editor on the run loop, and releasing views closes the editor they opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "appkit/classes.h"
#include "appkit/runloop.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "engine/sounds/uSoundFile.h"
#include "engine/uPlugin.h"
#include "gui/cbaseobject.h"
#include "gui/cclock.h"
#include "gui/cframeplatformview.h"
#include "gui/coptionmenu.h"
#include "host/AUPLUGIN.h"
#include "host/AUPLUGINCocoaView.h"
#include "platform/uPrefs.h"
#include "temp_prefs.h"
#include "test_clock.h"

namespace {

// Only the addresses serve, as handles. Units are made on handle 0; handle 5 has no unit behind it
// and is used to ask for a view of nothing.
int gHandles[8];
AudioComponentInstance handle(int i) {
    return reinterpret_cast<AudioComponentInstance>(&gHandles[i]);
}

class CocoaView : public ::testing::Test {
  protected:
    void SetUp() override {
        previousClock = appkit::setClock(&clock);
        // One test clock drives both the run loop, in seconds, and the editor's ticks, in
        // milliseconds: 0.5 s on the one is 500 on the other. The lambda keeps the fixture's
        // address, so TearDown has to take it back before the fixture goes.
        VSTGUI::setTickClock([this] { return static_cast<uint32_t>(clock.time * 1000); });
        registerCocoaViewClasses();
        // These counts are taken before the test makes its unit and views. expectNothingLeft
        // compares against them, so objects that were already alive do not matter.
        kitObjects = VSTGUI::CBaseObject::getLiveObjectCount();
        views = appkit::View::liveViewCount();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave its unit behind, and it is deleted here.
        // A test that deletes the unit itself must therefore set the pointer to null, or it would
        // be deleted twice.
        delete unit;
        unit = nullptr;
        VSTGUI::setTickClock({});
        appkit::setClock(previousClock);
    }

    AUPLUGIN* makeUnit(int scaleIndex = 0) {
        // The scale is saved before the unit is built, so that its editor opens at that size:
        // index 0 gives 1132 by 723 and index 3 twice that. The caller has to store the result in
        // the unit member for TearDown to find it.
        saveScreenSizeToPrefs(scaleIndex);
        return new AUPLUGIN(handle(0));
    }
    // What a host does: the factory by the name the unit gives, then a view of the unit.
    appkit::View* viewOf(AudioComponentInstance au) {
        const appkit::Class* c = appkit::classNamed(kCocoaViewFactoryClassName);
        // ASSERT_NE works only in functions that return void, so this is an EXPECT followed by an
        // early return.
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        EXPECT_TRUE(c->conformsTo(kAUCocoaUIBaseProtocol));
        auto* factory = static_cast<AUCocoaUIBase*>(c->create());
        // The 400 by 300 is a wish that the view does not follow: it takes the editor's size, or
        // zero for a handle without a unit. The view also has to outlive the factory, which is
        // released right after.
        appkit::View* view = factory->uiViewForAudioUnit(au, appkit::Size{400, 300});
        factory->release();
        return view;
    }
    // The editor the view shows, found through the frame in it.
    static uEditor* editorIn(const appkit::View* view) {
        // The answer is null unless the view holds exactly one subview with a frame and an editor,
        // so a non-null answer also shows that the editor is open in this view.
        if (!view || view->subviews().size() != 1) return nullptr;
        auto* platform = dynamic_cast<VSTGUI::CFramePlatformView*>(view->subviews()[0]);
        if (!platform || !platform->getFrame()) return nullptr;
        return dynamic_cast<uEditor*>(platform->getFrame()->getEditor());
    }
    int run(double seconds) { return appkit::RunLoop::current().runFor(seconds); }
    // This holds once the test has released its views. The unit may still exist, as several tests
    // call it before TearDown deletes theirs.
    void expectNothingLeft() {
        EXPECT_EQ(VSTGUI::CBaseObject::getLiveObjectCount(), kitObjects);
        EXPECT_EQ(appkit::View::liveViewCount(), views);
        EXPECT_EQ(appkit::RunLoop::current().timerCount(), 0u);
    }

    TempPrefs prefs;
    TestClock clock;
    appkit::Clock* previousClock = nullptr;
    AUPLUGIN* unit = nullptr;
    int64_t kitObjects = 0, views = 0;
};

} // namespace

TEST_F(CocoaView, TheFactoryGivesAViewOfTheEditorsSizeWithTheEditorOpenInIt) {
    for (const auto& [scaleIndex, width, height] : {std::tuple{0, 1132, 723}, {3, 2264, 1446}}) {
        unit = makeUnit(scaleIndex);
        auto* factory = static_cast<AUCocoaUIBase*>(appkit::classNamed(kCocoaViewFactoryClassName)->create());
        EXPECT_EQ(factory->interfaceVersion(), 0u);
        EXPECT_EQ(factory->description(), " AU_Cocoa_UI");
        factory->release();

        appkit::View* view = viewOf(handle(0));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->frame().size.width, width);
        EXPECT_EQ(view->frame().size.height, height);
        EXPECT_EQ(view->window(), nullptr) << "the unseen panel is gone";
        // If the timer added a reference to its target, the host's release would not be the last
        // one, and both the view and its timer would live on.
        EXPECT_EQ(view->retainCount(), 1) << "the host's reference only: the timer does not hold the view";
        ASSERT_EQ(view->subviews().size(), 1u);
        EXPECT_EQ(view->subviews()[0]->frame().size.width, width);
        uEditor* editor = editorIn(view);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->getPlugin()->isEditorOpen());

        auto* cocoa = static_cast<Merivox_KVLD_CocoaView*>(view);
        ASSERT_NE(cocoa->getTimer(), nullptr);
        // Widening 0.02f to double does not give exactly 0.02, so the expected value has to pass
        // through float for the comparison to match.
        EXPECT_EQ(cocoa->getTimer()->timeInterval(), static_cast<double>(0.02f));
        EXPECT_TRUE(cocoa->getTimer()->repeats());
        EXPECT_EQ(cocoa->getTimer()->target(), view);
        EXPECT_EQ(cocoa->getTimer()->userInfo(), view);
        view->release();
        delete unit;
        unit = nullptr;
    }
    expectNothingLeft();
}

TEST_F(CocoaView, ThePanelIsAnUnseenTitledUtilityWindow) {
    Merivox_KVLD_WindowController* controller = Merivox_KVLD_WindowController::initWithSize(1132, 723);
    ASSERT_NE(controller, nullptr);
    appkit::WindowPanel* panel = controller->window();
    EXPECT_EQ(panel->title(), "Merivox");
    EXPECT_EQ(panel->styleMask(), 19u);
    EXPECT_EQ(panel->backingType(), appkit::BackingStore::buffered);
    EXPECT_FALSE(panel->isDeferred());
    EXPECT_TRUE(panel->isReleasedWhenClosed());
    EXPECT_TRUE(panel->hidesOnDeactivateState());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->contentRect().size.width, 1132);
    EXPECT_EQ(panel->contentRect().origin.x, (appkit::WindowPanel::mainScreenSize().width - 1132) / 2);
    controller->release();
}

TEST_F(CocoaView, TheTimerTicksTheEditorUntilTheViewIsReleased) {
    unit = makeUnit();
    appkit::View* view = viewOf(handle(0));
    uEditor* editor = editorIn(view);
    ASSERT_NE(editor, nullptr);
    APlugin* engine = editor->getPlugin();
    const uint32_t start = editor->lastIdleTicks;
    EXPECT_EQ(run(0.5), 25) << "one tick every 0.02 s";
    // 25 ticks 20 ms apart cover 500 ms. The limit of 400 leaves room for the last working tick to
    // come a little before the end.
    EXPECT_GE(editor->lastIdleTicks - start, 400u) << "working ticks through the half second";
    view->release();
    EXPECT_FALSE(engine->isEditorOpen());
    EXPECT_EQ(run(0.5), 0);
    expectNothingLeft();
}

TEST_F(CocoaView, ANewViewReplacesTheEditorAndAStaleCloseLeavesItOpen) {
    unit = makeUnit();
    appkit::View* first = viewOf(handle(0));
    ASSERT_NE(editorIn(first), nullptr);
    APlugin* engine = editorIn(first)->getPlugin();
    run(0.1);
    // The view that takes over the editor in the first round is the one replaced in the second, so
    // a replacement has to be replaceable too.
    for (int reopen = 0; reopen < 2; ++reopen) {
        appkit::View* next = viewOf(handle(0));
        EXPECT_TRUE(first->subviews().empty()) << "the editor closed in the old view before opening anew";
        uEditor* editor = editorIn(next);
        ASSERT_NE(editor, nullptr);
        first->release(); // its close request names a view that no longer has the editor
        EXPECT_TRUE(engine->isEditorOpen());
        ASSERT_EQ(next->subviews().size(), 1u);
        const uint32_t before = editor->lastIdleTicks;
        // 0.2 s at 0.02 s a tick makes 10; a timer left behind by the released view would make it
        // 20.
        EXPECT_EQ(run(0.2), 10) << "only the live view's timer is left";
        EXPECT_GT(editor->lastIdleTicks, before);
        first = next;
    }
    // This view does have the editor, so the same release that left the editor open for the older
    // views closes it here.
    first->release();
    EXPECT_FALSE(engine->isEditorOpen());
    expectNothingLeft();
}

TEST_F(CocoaView, ACloseRequestWithoutAViewCloses) {
    unit = makeUnit();
    appkit::View* view = viewOf(handle(0));
    APlugin* engine = editorIn(view)->getPlugin();
    // A null pointer of size 0 names no view, so the editor closes whichever view it is in. The
    // view itself stays, empty, until the host releases it.
    EXPECT_EQ(unit->SetProperty(kAUPLUGINProperty_OpenEditor, kAudioUnitScope_Global, 0, nullptr, 0), noErr);
    EXPECT_FALSE(engine->isEditorOpen());
    EXPECT_TRUE(view->subviews().empty());
    run(0.1); // idle requests on a closed editor do nothing
    view->release();
    expectNothingLeft();
}

TEST_F(CocoaView, AViewWhoseUnitIsGoneMakesNoCallOnIt) {
    unit = makeUnit();
    appkit::View* view = viewOf(handle(0));
    delete unit; // the host disposes the unit first; its editor closes with the engine
    unit = nullptr;
    // The host's reference keeps the view alive after its unit. The view has lost its subview, and
    // its timer goes on firing, so a tick must not reach the deleted unit.
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(run(0.1), 5) << "the timer still ticks, harmlessly";
    view->release();
    expectNothingLeft();

    // A view of no unit at all is empty and of size zero.
    appkit::View* empty = viewOf(handle(5));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->frame().size.width, 0);
    EXPECT_TRUE(empty->subviews().empty());
    empty->release();
    expectNothingLeft();
}

namespace {

// Gesture begins and ends per parameter, as a host that records automation hears them.
struct Gestures {
    // Indexing a map inserts a zero for a missing key. A test can thus read ended[tag] before any
    // end was heard, but it has to check the size of begun before indexing that map.
    std::map<UInt32, int> begun, ended;
    static void proc(void* self, void*, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue) {
        auto* g = static_cast<Gestures*>(self);
        const UInt32 id = e->mArgument.mParameter.mParameterID;
        if (e->mEventType == kAudioUnitEvent_BeginParameterChangeGesture) ++g->begun[id];
        if (e->mEventType == kAudioUnitEvent_EndParameterChangeGesture) ++g->ended[id];
    }
    // The registration holds this object's address, so the object has to outlive the unit, which
    // still sends an event while it is being deleted.
    void listenTo(AUPLUGIN* unit) {
        const AUEventListenerRegistration r{&Gestures::proc, this};
        ASSERT_EQ(unit->SetProperty(kAUEventListenerProperty_Add, kAudioUnitScope_Global, 0, &r, sizeof r),
                  noErr);
    }
};

appkit::Event mouse(appkit::EventType type, double x, double y) {
    appkit::Event e;
    e.type = type;
    e.location = {x, y};
    return e;
}

} // namespace

TEST_F(CocoaView, DisposingTheUnitDuringAKnobDragEndsTheGestureWhileTheEngineIsWhole) {
    unit = makeUnit();
    Gestures gestures;
    gestures.listenTo(unit);
    appkit::View* view = viewOf(handle(0));
    ASSERT_NE(editorIn(view), nullptr);
    // The editor opens on its back side: a click on the back turns to the front.
    view->sendEvent(mouse(appkit::EventType::mouseDown, 4, 4));
    view->sendEvent(mouse(appkit::EventType::mouseUp, 4, 4));
    ASSERT_EQ(editorIn(view)->side, 0);
    // The front knob at 441, 27: pressed and dragged, never released.
    EXPECT_TRUE(view->sendEvent(mouse(appkit::EventType::mouseDown, 441, 27)));
    view->sendEvent(mouse(appkit::EventType::mouseDragged, 441, 17));
    ASSERT_EQ(gestures.begun.size(), 1u);
    const UInt32 tag = gestures.begun.begin()->first;
    EXPECT_EQ(gestures.ended[tag], 0);
    // The end count was 0 just before, so the one counted below comes from this deletion. The unit
    // has to close the editor while it still has its listeners.
    delete unit; // the host disposes the unit with the view still up
    unit = nullptr;
    EXPECT_EQ(gestures.begun[tag], 1);
    EXPECT_EQ(gestures.ended[tag], 1) << "the drag's gesture ends as the editor closes";
    EXPECT_TRUE(view->subviews().empty());
    view->release();
    expectNothingLeft();
}

// The band display dragged past its top and bottom and both sides: the unit stores and its
// listeners hear only what the engine stored, within 0..1, reaching both ends.
TEST_F(CocoaView, ABandDisplayDragPastItsEdgesReadsBackWithinRangeThroughTheUnit) {
    unit = makeUnit();
    struct Values {
        std::vector<std::pair<UInt32, float>> heard;
        static void proc(void* self, void*, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue v) {
            if (e->mEventType == kAudioUnitEvent_ParameterValueChange)
                static_cast<Values*>(self)->heard.push_back({e->mArgument.mParameter.mParameterID, v});
        }
    } values;
    const AUEventListenerRegistration r{&Values::proc, &values};
    ASSERT_EQ(unit->SetProperty(kAUEventListenerProperty_Add, kAudioUnitScope_Global, 0, &r, sizeof r),
              noErr);
    appkit::View* view = viewOf(handle(0));
    ASSERT_NE(editorIn(view), nullptr);
    view->sendEvent(mouse(appkit::EventType::mouseDown, 4, 4));
    view->sendEvent(mouse(appkit::EventType::mouseUp, 4, 4));
    ASSERT_EQ(editorIn(view)->side, 0);
    APlugin* engine = editorIn(view)->getPlugin();

    // The display spans 21..1110 by 190..335 at 100 %.
    view->sendEvent(mouse(appkit::EventType::mouseDown, 400, 260));
    // Against the span given above, y 120 and 10 lie above the display, 400 and 700 below it, x 2
    // to its left and 1130 to its right. The button stays down throughout, so these are all one
    // drag.
    for (const auto& [x, y] : {std::pair{400.0, 120.0},
                               {405.0, 10.0},
                               {410.0, 400.0},
                               {415.0, 700.0},
                               {2.0, 100.0},
                               {1130.0, 500.0}})
        view->sendEvent(mouse(appkit::EventType::mouseDragged, x, y));
    view->sendEvent(mouse(appkit::EventType::mouseUp, 1130, 500));

    ASSERT_FALSE(values.heard.empty());
    bool top = false, bottom = false;
    for (const auto& [id, v] : values.heard) {
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << id << " heard " << v;
        // The comparison is exact: a drag past the edge has to reach the limit itself, not just
        // come near it.
        top = top || v == 1.0f;
        bottom = bottom || v == 0.0f;
    }
    EXPECT_TRUE(top && bottom);
    // These are 128 parameters, 350 to 477, including any that no event named. stored starts at
    // -1, outside the range, so a value that was not written would fail the check.
    for (UInt32 id = 350; id < 478; ++id) {
        float stored = -1;
        ASSERT_EQ(unit->GetParameter(id, kAudioUnitScope_Global, 0, stored), noErr);
        EXPECT_EQ(stored, engine->getParameter(VstInt32(id))) << id;
        EXPECT_TRUE(stored >= 0.0f && stored <= 1.0f) << id;
    }
    view->release();
    delete unit;
    unit = nullptr;
    expectNothingLeft();
}

// The offline host's --preset: the unit loads a stored sound by its file, and the open editor shows
// its name and its folder; a state restored afterwards keeps its name and comes from no folder.
TEST_F(CocoaView, AStoredSoundGivenToTheUnitShowsItsNameAndFolderUntilAStateIsRestored) {
    const std::string bank = prefs.folder() + "/bank/", folder = bank + "Birch/";
    std::filesystem::create_directories(folder);
    TSound sound;
    sound.name = "Delta";
    for (float& v : sound.values)
        v = 0.0f;
    std::string error;
    ASSERT_TRUE(writeSoundFile(folder + "delta.mvp", sound, error)) << error;
    saveStringToPrefs("BankFolderDir", bank);
    unit = makeUnit();
    ASSERT_EQ(unit->DoInitialize(), noErr);
    appkit::View* view = viewOf(handle(0));
    uEditor* editor = editorIn(view);
    ASSERT_NE(editor, nullptr);
    run(0.1);
    EXPECT_EQ(editor->presetMenu->getString(), "Default");
    EXPECT_EQ(editor->folderMenu->getEntry(0)->getTitle(), "No Preset Folder");

    const std::string path = folder + "delta.mvp";
    // The size counts the terminating zero, hence the + 1. The same path given with path.size()
    // alone is refused further down.
    EXPECT_EQ(unit->SetProperty(kAUPLUGINProperty_LoadSound, kAudioUnitScope_Global, 0, path.c_str(),
                                UInt32(path.size() + 1)),
              noErr);
    // The 0.1 s gives the editor 5 timer ticks to take up the change before its menus are read.
    run(0.1);
    // The file is called delta.mvp and the sound in it Delta, so the capital letter shows that the
    // name comes from the sound and not from the file.
    EXPECT_EQ(editor->presetMenu->getString(), "Delta");
    EXPECT_EQ(editor->folderMenu->getEntry(0)->getTitle(), "Birch");

    // A path without its terminating zero, and a file that is no sound, are refused and change nothing.
    EXPECT_EQ(unit->SetProperty(kAUPLUGINProperty_LoadSound, kAudioUnitScope_Global, 0, path.c_str(),
                                UInt32(path.size())),
              kAudioUnitErr_InvalidPropertyValue);
    const std::string missing = folder + "missing.mvp";
    EXPECT_EQ(unit->SetProperty(kAUPLUGINProperty_LoadSound, kAudioUnitScope_Global, 0, missing.c_str(),
                                UInt32(missing.size() + 1)),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(unit->SetProperty(kAUPLUGINProperty_LoadSound, kAudioUnitScope_Global, 0, nullptr, 0),
              kAudioUnitErr_InvalidPropertyValue);
    run(0.1);
    EXPECT_EQ(editor->folderMenu->getEntry(0)->getTitle(), "Birch");

    CFPropertyListRef state = nullptr;
    // SaveState hands over a reference that the test has to release. The state is the unit's own,
    // taken while Delta was loaded, so the name survives the round trip while the folder is
    // expected to be gone.
    ASSERT_EQ(unit->SaveState(&state), noErr);
    ASSERT_EQ(unit->RestoreState(state), noErr);
    CFRelease(state);
    run(0.1);
    EXPECT_EQ(editor->presetMenu->getString(), "Delta") << "the restored program's name";
    EXPECT_EQ(editor->folderMenu->getEntry(0)->getTitle(), "No Preset Folder");
    view->release();
    delete unit;
    unit = nullptr;
    expectNothingLeft();
}
