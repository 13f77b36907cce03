// A seeded random user on the open editor: mouse presses with any buttons and modifiers, drags
// (also past the edges of what was pressed), hovering, wheel steps, keys, pop-up choices, panel
// answers and file choices, the same through the host's window while it draws and tooltips show,
// and the editor closed by the host in the middle of any of them. The
// unit is driven as a host drives it: through its view factory, its run loop and its listeners.
// At the end every gesture the host heard has its end, every value is finite and within 0..1 in
// the engine and the unit's store, and nothing of the kit or the views outlives the editor (the
// sanitizer build also checks that no memory was lost).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "appkit/classes.h"
#include "appkit/modal.h"
#include "appkit/opener.h"
#include "appkit/runloop.h"
#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "cf/cfstring.h"
#include "controls/vantorControls.h"
#include "editor/uEditor.h"
#include "engine/uPlugin.h"
#include "gui/cbaseobject.h"
#include "gui/cbuttons.h"
#include "gui/cclock.h"
#include "gui/cfileselector.h"
#include "gui/cframeplatformview.h"
#include "gui/coptionmenu.h"
#include "gui/cpopupchooser.h"
#include "gui/cviewcontainer.h"
#include "host/AUPLUGIN.h"
#include "host/AUPLUGINCocoaView.h"
#include "platform/uPrefs.h"
#include "temp_prefs.h"
#include "test_clock.h"

using namespace VSTGUI;

namespace {

int gHandle;
AudioComponentInstance handle() {
    return reinterpret_cast<AudioComponentInstance>(&gHandle);
}

struct Rng {
    explicit Rng(uint32_t seed) : g(seed) {}
    int below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(g); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; }
    double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); }
    template <class T> const T& of(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }
    std::mt19937 g;
};

// What the host hears from the unit's listeners.
struct HostEar {
    std::map<UInt32, int> begun, ended;
    std::vector<std::string> faults;
    static void proc(void* self, void*, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue v) {
        auto* ear = static_cast<HostEar*>(self);
        const UInt32 id = e->mArgument.mParameter.mParameterID;
        switch (e->mEventType) {
        case kAudioUnitEvent_BeginParameterChangeGesture:
            ++ear->begun[id];
            break;
        case kAudioUnitEvent_EndParameterChangeGesture:
            if (++ear->ended[id] > ear->begun[id])
                ear->faults.push_back("end without a begin for " + std::to_string(id));
            break;
        case kAudioUnitEvent_ParameterValueChange:
            if (!(v >= 0.0f && v <= 1.0f))
                ear->faults.push_back("value " + std::to_string(v) + " heard for " + std::to_string(id));
            break;
        default:
            break;
        }
    }
};

struct NoLauncher final : appkit::DocumentLauncher {
    bool launch(const std::vector<std::string>&) override { return true; }
};

} // namespace

class RandomEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        previousClock = appkit::setClock(&clock);
        VSTGUI::setTickClock([this] { return static_cast<uint32_t>(clock.time * 1000); });
        registerCocoaViewClasses();
        previousLauncher = appkit::setDocumentLauncher(&launcher);
        kitObjects = CBaseObject::getLiveObjectCount();
        views = appkit::View::liveViewCount();
        // Every folder the editor may read or write lies in the test's own preference folder.
        files = std::filesystem::path(std::getenv(kCFPreferencesFolderVariable)) / "files";
        std::filesystem::create_directories(files);
        for (const PathPrefKey& k : PATH_PREF_KEYS)
            saveStringToPrefs(k.key, (files / "").string());
    }
    void TearDown() override {
        appkit::setDocumentLauncher(previousLauncher);
        VSTGUI::setTickClock({});
        appkit::setClock(previousClock);
    }

    // --- The host's side ---------------------------------------------------------------------
    void openView() {
        auto* factory = static_cast<AUCocoaUIBase*>(appkit::classNamed(kCocoaViewFactoryClassName)->create());
        view = factory->uiViewForAudioUnit(handle(), appkit::Size{400, 300});
        factory->release();
    }
    void closeView() {
        if (view) view->release();
        view = nullptr;
    }
    // The host closes the editor (as when its window goes), leaving its view for later.
    void hostCloses() {
        unit->SetProperty(kAUPLUGINProperty_OpenEditor, kAudioUnitScope_Global, 0, nullptr, 0);
    }
    uEditor* editor() const {
        if (!view || view->subviews().size() != 1) return nullptr;
        auto* platform = dynamic_cast<CFramePlatformView*>(view->subviews()[0]);
        if (!platform || !platform->getFrame()) return nullptr;
        return dynamic_cast<uEditor*>(platform->getFrame()->getEditor());
    }
    CFrame* frame() const { return editor() ? editor()->getFrame() : nullptr; }

    // --- The user's side ---------------------------------------------------------------------
    struct Chooser final : IPopupChooser {
        RandomEvents* t = nullptr;
        CPopupResult choose(COptionMenu* menu, const CPoint&) override {
            ++t->menusShown;
            if (t->rng.chance(0.01)) t->hostCloses();
            if (!menu || t->rng.chance(0.15)) return {};
            // Down through sub-menus to an entry, as a user points.
            for (int depth = 0; depth < 4; ++depth) {
                const int n = menu->getNbEntries();
                if (n == 0) return {};
                const int i = t->rng.below(n);
                CMenuItem* item = menu->getEntry(i);
                if (!item || item->isSeparator() || !item->isEnabled()) return {};
                if (COptionMenu* sub = item->getSubmenu()) {
                    menu = sub;
                    continue;
                }
                return {menu, i};
            }
            return {};
        }
    };
    struct Dialogs final : appkit::DialogResponder {
        RandomEvents* t = nullptr;
        appkit::DialogAnswer answer(appkit::Panel& panel) override {
            ++t->panelsShown;
            if (t->rng.chance(0.02)) t->hostCloses();
            static const std::vector<std::string> typed = {"",
                                                           "0",
                                                           "1",
                                                           "0.5",
                                                           "64",
                                                           "127",
                                                           "128",
                                                           "-3",
                                                           "1e9",
                                                           "nan",
                                                           "inf",
                                                           "abc",
                                                           " 12 ",
                                                           "3,5",
                                                           "Sound " + std::string(40, 'x'),
                                                           std::string(300, '9')};
            if (panel.hasEntry && t->rng.chance(0.7)) panel.entry.stringValue = t->rng.of(typed);
            const int a = t->rng.below(3);
            return a == 0   ? appkit::DialogAnswer::ok
                   : a == 1 ? appkit::DialogAnswer::cancel
                            : appkit::DialogAnswer::close;
        }
    };
    struct Files final : IFileChooser {
        RandomEvents* t = nullptr;
        std::vector<std::string> chooseFiles(const CNewFileSelector& selector) override {
            ++t->filesShown;
            if (t->rng.chance(0.02)) t->hostCloses();
            if (t->rng.chance(0.5)) return {};
            const std::string ext = selector.getExtensions().empty()
                                        ? std::string("txt")
                                        : selector.getExtensions()[0].getExtension();
            static const std::vector<std::string> names = {"a", "sound", "My Sound", "x y;z", "long"};
            return {(t->files / (t->rng.of(names) + "." + ext)).string()};
        }
    };

    // A point in or near a view that takes the mouse, or anywhere in (or just outside) the frame.
    CPoint target() {
        CFrame* f = frame();
        std::vector<CView*> shown;
        std::function<void(CViewContainer*)> collect = [&](CViewContainer* c) {
            for (int i = 0; i < c->getNbViews(); ++i) {
                CView* v = c->getView(i);
                if (!v->isVisible()) continue;
                shown.push_back(v);
                if (auto* cc = dynamic_cast<CViewContainer*>(v)) collect(cc);
            }
        };
        collect(f);
        if (!shown.empty() && rng.chance(0.75)) {
            CView* v = shown[size_t(rng.below(int(shown.size())))];
            CRect r = v->getViewSize();
            CPoint origin(0, 0);
            if (v->getParentView()) v->getParentView()->localToFrame(origin);
            r.offset(origin.x, origin.y);
            const double m = rng.chance(0.2) ? 8 : 0;
            return CPoint(std::floor(rng.real(r.left - m, r.right + m)),
                          std::floor(rng.real(r.top - m, r.bottom + m)));
        }
        const CRect& fr = f->getViewSize();
        return CPoint(std::floor(rng.real(-10, fr.getWidth() + 10)),
                      std::floor(rng.real(-10, fr.getHeight() + 10)));
    }
    int32_t modifiers() {
        int32_t m = 0;
        for (int32_t bit : {kShift, kApple, kAlt, kControl})
            if (rng.chance(0.2)) m |= bit;
        return m;
    }
    int32_t buttons() {
        static const std::vector<int32_t> choices = {kLButton, kLButton, kLButton,
                                                     kRButton, kMButton, kLButton | kRButton};
        int32_t b = rng.of(choices) | modifiers();
        if (rng.chance(0.05)) b |= kDoubleClick;
        return b;
    }
    // Time passes: the engine renders a slice of a voice-like input (meters and displays move)
    // and the view's timer ticks the editor.
    void tick(double seconds) {
        if (uEditor* e = editor()) {
            const int frames = 512;
            std::vector<float> in(frames), left(frames), right(frames);
            for (int i = 0; i < frames; ++i, ++renderPosition)
                in[size_t(i)] =
                    float(0.3 * std::sin(renderPosition * 0.031) * std::sin(renderPosition * 0.0007));
            float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
            float* outputs[2] = {left.data(), right.data()};
            e->getPlugin()->processReplacing(inputs, outputs, frames);
        }
        appkit::RunLoop::current().runFor(seconds);
    }

    // The host saves the unit's state and restores it, or restores a state from elsewhere whose
    // program name is in another encoding than UTF-8 or cut inside a character.
    void restoreState() {
        CFPropertyListRef saved = nullptr;
        ASSERT_EQ(unit->SaveState(&saved), noErr);
        CFMutableDictionaryRef state =
            CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(saved));
        CFRelease(saved);
        CFStringRef key = CFStringCreateWithCString(nullptr, "mCompleteData", kCFStringEncodingUTF8);
        if (auto* data = cf::as<cf::Data>(static_cast<CFTypeRef>(CFDictionaryGetValue(state, key)));
            data && rng.chance(0.5)) {
            std::vector<UInt8> bytes(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
            static const std::vector<std::string> names = {"Ch\xf6re",
                                                           "Stra\xdf"
                                                           "e",
                                                           "Caf\xc3",
                                                           "\xe2\x82",
                                                           "\xff\xfe",
                                                           "Kl\xc3\xa4nge"};
            const std::string& name = rng.of(names);
            std::fill(bytes.begin(), bytes.begin() + 27, UInt8(0)); // the name's bytes before its zero
            std::copy(name.begin(), name.end(), bytes.begin());
            CFDataRef edited = CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()));
            CFDictionarySetValue(state, key, edited);
            CFRelease(edited);
        }
        CFRelease(key);
        EXPECT_EQ(unit->RestoreState(state), noErr);
        CFRelease(state);
    }

    // The same user through the host's window: events in the host view's coordinates (one button
    // each, modifiers as flags, double clicks as a click count) routed by the host's view, the
    // host drawing all or part of its window, the mouse resting until a tooltip shows, and the host
    // restoring a state.
    void hostStep() {
        auto* platform = dynamic_cast<CFramePlatformView*>(view->subviews()[0]);
        const CPoint q = target();
        appkit::Event e;
        e.location = platform->convertToAncestor(appkit::Point{q.x, q.y}, view);
        for (uint32_t flag :
             {appkit::shiftKeyMask, appkit::controlKeyMask, appkit::alternateKeyMask, appkit::commandKeyMask})
            if (rng.chance(0.25)) e.modifierFlags |= flag;
        const int kind = rng.below(100);
        if (kind < 45) {
            if (hostHeld && rng.chance(0.8)) {
                e.type = rng.chance(0.8) ? appkit::EventType::mouseDragged : appkit::EventType::mouseUp;
                e.button = hostButton;
                hostHeld = e.type == appkit::EventType::mouseDragged;
            } else {
                static const std::vector<appkit::MouseButton> pressed = {
                    appkit::MouseButton::left, appkit::MouseButton::left, appkit::MouseButton::right,
                    appkit::MouseButton::other};
                e.type = appkit::EventType::mouseDown;
                e.button = hostButton = rng.of(pressed);
                e.clickCount = rng.chance(0.1) ? 2 : 1;
                hostHeld = true;
            }
        } else if (kind < 55) {
            e.type = appkit::EventType::mouseMoved;
        } else if (kind < 65) {
            e.type = appkit::EventType::scrollWheel;
            e.deltaY = rng.real(-3, 3);
        } else if (kind < 75) {
            static const std::vector<appkit::Key> keys = {
                appkit::Key::leftArrow, appkit::Key::rightArrow,    appkit::Key::upArrow,
                appkit::Key::downArrow, appkit::Key::pageUp,        appkit::Key::pageDown,
                appkit::Key::home,      appkit::Key::end,           appkit::Key::returnKey,
                appkit::Key::enter,     appkit::Key::escape,        appkit::Key::tab,
                appkit::Key::backspace, appkit::Key::forwardDelete, appkit::Key::space,
                appkit::Key::help};
            if (rng.chance(0.5))
                e.character = uint32_t("azsxdcfvgbhnjmk,l.q2w3er5t6y7ui9o0p1-="[rng.below(38)]);
            else
                e.key = rng.of(keys);
            e.type = rng.chance(0.6) ? appkit::EventType::keyDown : appkit::EventType::keyUp;
        } else if (kind < 90) {
            if (rng.chance(0.5)) {
                view->snapshot();
            } else {
                const appkit::Rect bounds = view->bounds();
                appkit::Image image(int32_t(bounds.size.width), int32_t(bounds.size.height));
                const double x = rng.real(-20, bounds.size.width), y = rng.real(-20, bounds.size.height);
                view->displayInto(image, appkit::Point{0, 0},
                                  appkit::makeRect(x, y, rng.real(0, 200), rng.real(0, 200)));
            }
            return;
        } else if (kind < 96) {
            // The pointer rests past the tooltip delay, the view's timer ticking meanwhile.
            for (int i = 0; i < 8; ++i)
                tick(0.05);
            if (view) view->snapshot();
            return;
        } else {
            restoreState();
            return;
        }
        if (view->sendEvent(e)) ++hostEventsTaken;
    }

    // One event on the open editor. Each goes to the frame the editor has at that moment, as a
    // platform sends it (the host may have closed the editor meanwhile). Presses are mostly
    // followed by drags and a release, but any order comes: a press without its release, a
    // release or a drag without a press, keys and the wheel in the middle of a drag.
    void step() {
        CFrame* f = frame();
        if (!f) return;
        if (rng.chance(0.15)) {
            hostStep();
            if (!editor()) {
                held = hostHeld = false;
                closeView();
                openView();
            }
            return;
        }
        const int kind = rng.below(100);
        if (held && kind < 45) {
            CPoint q =
                rng.chance(0.3) ? target() : CPoint(last.x + rng.real(-40, 40), last.y + rng.real(-300, 300));
            last = q;
            if (kind < 36) {
                f->onMouseMoved(q, CButtonState(heldButtons));
            } else {
                f->onMouseUp(q, CButtonState(heldButtons));
                held = false;
            }
        } else if (kind < 30) {
            last = target();
            heldButtons = buttons();
            held = true;
            f->onMouseDown(last, CButtonState(heldButtons));
        } else if (kind < 34) {
            CPoint p = target();
            if (rng.chance(0.5))
                f->onMouseUp(p, CButtonState(buttons()));
            else
                f->onMouseMoved(p, CButtonState(buttons()));
        } else if (kind < 46) {
            CPoint p = target();
            f->onMouseMoved(p, CButtonState(modifiers()));
        } else if (kind < 58) {
            CPoint p = target();
            f->setCurrentMouseLocation(p);
            static const std::vector<float> distances = {-3.f, -1.f, -0.5f, 0.5f, 1.f, 3.f};
            f->onWheel(p, rng.of(distances), CButtonState(modifiers() | (held ? heldButtons : 0)));
        } else if (kind < 68) {
            CKeyCode code;
            static const std::vector<uint8_t> keys = {kVKeyLeft,   kVKeyRight,    kVKeyUp,     kVKeyDown,
                                                      kVKeyPageUp, kVKeyPageDown, kVKeyReturn, kVKeyEscape,
                                                      kVKeySpace,  kVKeyBack,     kVKeyTab};
            if (rng.chance(0.6))
                code.character = "azsxdcfvgbhnjmk,l.q2w3er5t6y7ui9o0p1-="[rng.below(38)];
            else
                code.virt = rng.of(keys);
            if (rng.chance(0.2)) code.modifier = uint8_t(1 << rng.below(4));
            if (rng.chance(0.8)) f->onKeyDown(code);
            if (CFrame* g = frame(); g && rng.chance(0.8)) g->onKeyUp(code);
        } else if (kind < 86) {
            tick(rng.real(0.02, 0.1));
        } else if (kind < 94) {
            // The page and side buttons, which a user presses far more often than a random point.
            std::vector<CControl*> turns;
            uEditor* e = editor();
            for (CControl* c : e->pageButtons)
                if (c && c->getFrame()) turns.push_back(c);
            for (CControl* c :
                 {static_cast<CControl*>(e->showBackButton), static_cast<CControl*>(e->backLogoButton)})
                if (c && c->getFrame()) turns.push_back(c);
            if (!turns.empty()) {
                CControl* c = rng.of(turns);
                CPoint p = c->getViewSize().getCenter();
                c->getParentView()->localToFrame(p);
                f->onMouseDown(p, CButtonState(kLButton));
                if (CFrame* g = frame()) g->onMouseUp(p, CButtonState(kLButton));
            }
        } else if (kind < 96) {
            // The host sets a parameter, also to values outside 0..1.
            const UInt32 id = UInt32(rng.below(NUM_PARAMETERS));
            static const std::vector<float> values = {0.f, 0.25f, 0.5f, 0.5425f, 1.f, 1.1f, -0.05f, 7.f};
            unit->SetParameter(id, kAudioUnitScope_Global, 0, rng.of(values), 0);
        } else if (kind < 98) {
            if (rng.chance(0.3)) hostCloses(); // as its window goes, in a drag or not
        } else if (rng.chance(0.3)) {
            // The host takes a new view of the unit (the old one closes its editor first).
            closeView();
            openView();
        }
        if (!editor()) {
            held = hostHeld = false;
            closeView();
            openView();
        }
    }

    void expectSound(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(ear.faults.empty()) << (ear.faults.empty() ? "" : ear.faults.front());
        APlugin* engine = editor() ? editor()->getPlugin() : nullptr;
        for (UInt32 id = 0; id < UInt32(NUM_PARAMETERS); ++id) {
            float stored = -1;
            ASSERT_EQ(unit->GetParameter(id, kAudioUnitScope_Global, 0, stored), noErr);
            EXPECT_TRUE(stored >= 0.0f && stored <= 1.0f) << id << " stored " << stored;
            if (engine) {
                const float v = engine->getParameter(VstInt32(id));
                EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << id << " engine " << v;
            }
        }
    }

    void run(uint32_t seed, int events, int scaleIndex) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", scale " << scaleIndex);
        rng = Rng(seed);
        saveScreenSizeToPrefs(scaleIndex);
        unit = new AUPLUGIN(handle());
        ASSERT_EQ(unit->Initialize(), noErr);
        const AUEventListenerRegistration r{&HostEar::proc, &ear};
        ASSERT_EQ(unit->SetProperty(kAUEventListenerProperty_Add, kAudioUnitScope_Global, 0, &r, sizeof r),
                  noErr);
        Chooser chooser;
        chooser.t = this;
        CPopupChooserScope chooserScope(&chooser);
        Dialogs dialogs;
        dialogs.t = this;
        appkit::DialogResponder* previousDialogs = appkit::setDialogResponder(&dialogs);
        Files fileChooser;
        fileChooser.t = this;
        IFileChooser* previousFiles = CNewFileSelector::setChooser(&fileChooser);

        openView();
        ASSERT_NE(editor(), nullptr);
        for (int i = 0; i < events; ++i) {
            step();
            if (i % 500 == 499) expectSound("during the run");
            if (HasFatalFailure() || !ear.faults.empty()) break;
        }
        expectSound("before closing");
        closeView();
        EXPECT_EQ(CBaseObject::getLiveObjectCount(), kitObjects) << "kit objects outlived the editor";
        EXPECT_EQ(ear.begun, ear.ended) << "every gesture the host heard begin has ended";
        EXPECT_TRUE(ear.faults.empty()) << (ear.faults.empty() ? "" : ear.faults.front());

        CNewFileSelector::setChooser(previousFiles);
        appkit::setDialogResponder(previousDialogs);
        unit->SetProperty(kAUEventListenerProperty_Remove, kAudioUnitScope_Global, 0, &r, sizeof r);
        delete unit;
        unit = nullptr;
        EXPECT_EQ(CBaseObject::getLiveObjectCount(), kitObjects);
        EXPECT_EQ(appkit::View::liveViewCount(), views);
        EXPECT_GT(menusShown, 0) << "the run reached the pop-ups";
        EXPECT_GT(hostEventsTaken, 0) << "the run reached the editor through the host's window";
    }

    TempPrefs prefs;
    TestClock clock;
    appkit::Clock* previousClock = nullptr;
    NoLauncher launcher;
    appkit::DocumentLauncher* previousLauncher = nullptr;
    std::filesystem::path files;
    AUPLUGIN* unit = nullptr;
    appkit::View* view = nullptr;
    Rng rng{0};
    HostEar ear;
    int64_t kitObjects = 0, views = 0;
    int menusShown = 0, panelsShown = 0, filesShown = 0, hostEventsTaken = 0;
    int64_t renderPosition = 0;
    bool held = false, hostHeld = false;
    int32_t heldButtons = 0;
    appkit::MouseButton hostButton = appkit::MouseButton::left;
    CPoint last;
};

// One seeded run at each screen size; MERIVOX_RANDOM_SEED and MERIVOX_RANDOM_EVENTS choose others.
class RandomEventsAtScale : public RandomEvents, public ::testing::WithParamInterface<int> {};

TEST_P(RandomEventsAtScale, LeaveBalancedGesturesValuesInRangeAndNothingBehind) {
    const char* seedText = std::getenv("MERIVOX_RANDOM_SEED");
    const char* eventsText = std::getenv("MERIVOX_RANDOM_EVENTS");
    const uint32_t seed =
        (seedText ? uint32_t(std::strtoul(seedText, nullptr, 10)) : 20240531u) + uint32_t(GetParam());
    const int events = eventsText ? std::atoi(eventsText) : 1200;
    run(seed, events, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scales, RandomEventsAtScale, ::testing::Values(0, 1, 2, 3));
