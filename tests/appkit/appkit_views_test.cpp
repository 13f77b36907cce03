// Counted objects, the view tree with its drawing and events, panels, timers on a run loop under a
// test clock, and the class table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/classes.h"
#include "appkit/runloop.h"
#include "appkit/view.h"
#include "test_clock.h"

using namespace appkit;

namespace {

// Exercises the appkit library through its own calls: reference counts, the view tree, drawing,
// event routing, panels, timers and the class table. Probe views log the events they receive or
// fill themselves with a colour, so tests compare whole logs or single pixels. A new object starts
// with one reference that belongs to the test, which must release it even after a superview,
// controller or run loop has taken the object on. Timer tests swap in a clock that starts at 1000
// and restore the previous one on leaving.
struct ClockScope {
    // Declared before previous, so the clock is already built when setClock takes its address.
    TestClock clock{1000};
    Clock* previous;
    ClockScope() : previous(setClock(&clock)) {}
    // Runs before the clock member is destroyed, so the library is not left with a pointer to a
    // dead clock.
    ~ClockScope() { setClock(previous); }
};

// A view that fills itself with a colour and logs the events it takes.
struct Probe : View {
    Probe(const Rect& r, std::string name, std::vector<std::string>* log, uint32_t colour = 0)
        : View(r), name(std::move(name)), log(log), colour(colour) {}
    std::string name;
    std::vector<std::string>* log;
    uint32_t colour;
    // Returned by note: false declines the event, which then goes on to the superview.
    bool takes = true;

    void drawRect(Image& image, const Rect& where, const Rect& clip) override {
        // Colour 0 draws nothing, which suits probes that serve only as event receivers or timer
        // targets.
        if (colour) image.fill(where, colour, clip);
    }
    bool note(const char* what, const Event& e) {
        log->push_back(name + "." + what + "(" + std::to_string(int(e.location.x)) + "," +
                       std::to_string(int(e.location.y)) + ")");
        return takes;
    }
    bool mouseDown(const Event& e) override { return note("down", e); }
    bool mouseUp(const Event& e) override { return note("up", e); }
    bool mouseDragged(const Event& e) override { return note("drag", e); }
    bool scrollWheel(const Event& e) override { return note("wheel", e); }
    bool keyDown(const Event& e) override { return note("key", e); }
};

Event at(EventType type, double x, double y) {
    Event e;
    e.type = type;
    e.location = Point{x, y};
    return e;
}

} // namespace

TEST(AppKitObjects, WeakReferencesOutliveTheirObjectAndReadNull) {
    // Taken before anything is created, so objects still alive from elsewhere do not upset the
    // comparison at the end.
    const int64_t before = Object::liveCount();
    auto* view = new View(makeRect(0, 0, 10, 10));
    WeakRef<View> weak(view);
    view->retain();
    EXPECT_EQ(view->retainCount(), 2);
    view->release();
    EXPECT_EQ(weak.get(), view);
    view->release();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(Object::liveCount(), before);
}

TEST(AppKitViews, SubviewsAreRetainedAndTheSuperviewIsWeak) {
    const int64_t views = View::liveViewCount();
    auto* root = new View(makeRect(0, 0, 100, 100));
    auto* child = new View(makeRect(10, 10, 20, 20));
    root->addSubview(child);
    child->release(); // the root's reference is the last one
    EXPECT_EQ(child->superview(), root);
    EXPECT_EQ(View::fromHandle(child), child);
    // The address of a local counter: the lookup has to turn it down, not treat it as a view.
    EXPECT_EQ(View::fromHandle(&views), nullptr) << "a pointer that is no view";

    // Moving a view takes it out of its old superview; a view never goes inside itself.
    auto* other = new View(makeRect(0, 0, 50, 50));
    other->addSubview(child);
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_EQ(child->superview(), other);
    // Since other already holds child, this would close a cycle. The call changes nothing, and
    // releasing other below still frees child.
    child->addSubview(other);
    EXPECT_TRUE(child->subviews().empty());

    WeakRef<View> weakChild(child);
    other->release(); // releases the child with it
    EXPECT_EQ(weakChild.get(), nullptr);
    auto* survivor = new View(makeRect(0, 0, 5, 5));
    root->addSubview(survivor); // our creation reference stays ours
    root->release();            // a subview kept elsewhere outlives its superview, which it no longer names
    EXPECT_EQ(survivor->superview(), nullptr);
    survivor->release();
    EXPECT_EQ(View::liveViewCount(), views);
}

TEST(AppKitViews, DrawingStacksSubviewsInOrderClippedToTheirSuperview) {
    std::vector<std::string> log;
    auto* root = new Probe(makeRect(0, 0, 40, 30), "root", &log, 0xFF000010);
    auto* a = new Probe(makeRect(5, 5, 20, 10), "a", &log, 0xFF00FF00);
    auto* b = new Probe(makeRect(15, 8, 30, 30), "b", &log, 0xFFFF0000); // runs off the root
    // In root coordinates this covers x 10 to 20 and y 3 to 13, but b starts at (15,8), so only
    // the part from there on shows. Pixel (12,5) lies in the cut-off part and keeps a's colour.
    auto* inner = new Probe(makeRect(-5, -5, 10, 10), "inner", &log, 0xFF0000FF);
    root->addSubview(a);
    root->addSubview(b);
    b->addSubview(inner);
    for (View* v : {static_cast<View*>(a), static_cast<View*>(b), static_cast<View*>(inner)})
        v->release();
    auto* hidden = new Probe(makeRect(0, 0, 40, 30), "hidden", &log, 0xFFFFFFFF);
    // Added last and as large as the root, it would cover every pixel checked below if it were
    // drawn.
    hidden->setHidden(true);
    root->addSubview(hidden);
    hidden->release();

    const Image image = root->snapshot();
    ASSERT_EQ(image.width(), 40);
    ASSERT_EQ(image.height(), 30);
    EXPECT_EQ(image.pixel(0, 0), 0xFF000010u);
    EXPECT_EQ(image.pixel(6, 6), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(16, 9), 0xFF0000FFu) << "inner lies over b, clipped to b";
    EXPECT_EQ(image.pixel(12, 5), 0xFF00FF00u) << "inner's part outside b is not drawn";
    EXPECT_EQ(image.pixel(24, 12), 0xFFFF0000u) << "b lies over a";
    EXPECT_EQ(image.pixel(39, 29), 0xFFFF0000u);
    root->release();
}

TEST(AppKitViews, EventsGoToTheDeepestViewAndUpItsSuperviews) {
    std::vector<std::string> log;
    auto* root = new Probe(makeRect(0, 0, 100, 100), "root", &log);
    auto* panel = new Probe(makeRect(20, 20, 60, 60), "panel", &log);
    auto* button = new Probe(makeRect(10, 10, 20, 20), "button", &log);
    root->addSubview(panel);
    panel->addSubview(button);
    panel->release();
    button->release();

    EXPECT_TRUE(root->sendEvent(at(EventType::mouseDown, 35, 36)));
    // The button's origin is (30,30) in the root, so (90,90) reaches it as (60,60) although the
    // point is outside both button and panel. The release at (95,2) becomes (65,-28) in the same
    // way.
    EXPECT_TRUE(root->sendEvent(at(EventType::mouseDragged, 90, 90))) << "the pressed view keeps the drag";
    EXPECT_TRUE(root->sendEvent(at(EventType::mouseUp, 95, 2)));
    // The release has ended the hold on the button, so this event is placed by its position again:
    // inside the panel, outside the button.
    EXPECT_TRUE(root->sendEvent(at(EventType::scrollWheel, 25, 25)));
    button->takes = false;
    EXPECT_TRUE(root->sendEvent(at(EventType::keyDown, 35, 35))) << "declined: its superview takes it";
    EXPECT_EQ(log, (std::vector<std::string>{"button.down(5,6)", "button.drag(60,60)", "button.up(65,-28)",
                                             "panel.wheel(5,5)", "button.key(5,5)", "panel.key(15,15)"}));
    EXPECT_FALSE(root->sendEvent(at(EventType::mouseDown, 150, 10))) << "outside every view";
    root->release();
}

TEST(AppKitPanels, AContentViewTakesThePanelsSizeAndOutlivesIt) {
    auto* panel = WindowPanel::create(makeRect(0, 0, 300, 200),
                                      titledWindowMask | closableWindowMask | utilityWindowMask,
                                      BackingStore::buffered, false);
    // Titled is 1, closable 2 and utility 16, which add up to 19.
    EXPECT_EQ(panel->styleMask(), 19u);
    auto* view = new View;
    panel->setContentView(view);
    EXPECT_EQ(view->window(), panel);
    EXPECT_EQ(view->frame().size.width, 300);
    EXPECT_EQ(view->frame().size.height, 200);
    panel->center();
    // On a screen 1440 wide this would be (1440 - 300) / 2 = 570.
    EXPECT_EQ(panel->contentRect().origin.x, (WindowPanel::mainScreenSize().width - 300) / 2);
    EXPECT_FALSE(panel->isVisible());

    // The controller takes its own reference, so the panel survives the test's release on the next
    // line.
    auto* controller = new WindowController(panel);
    panel->release();
    controller->release(); // the panel goes with its controller; the view is still ours
    EXPECT_EQ(view->window(), nullptr);
    EXPECT_EQ(view->frame().size.width, 300);
    view->release();
}

namespace {
// The timer callback is a plain function and cannot capture a log, so a test must point this at
// its own vector before a timer fires.
std::vector<std::string>* gFired = nullptr;
void recordFire(Object* target, Timer* timer) {
    gFired->push_back(static_cast<Probe*>(target)->name + "@" + std::to_string(currentClock().now() - 1000) +
                      (timer->userInfo() == target ? "" : "!"));
}
} // namespace

TEST(AppKitTimers, DueTimersFireInOrderAndKeepTheirRhythm) {
    ClockScope clock;
    std::vector<std::string> fired, unused;
    gFired = &fired;
    auto* a = new Probe(Rect(), "a", &unused);
    auto* b = new Probe(Rect(), "b", &unused);
    Timer* fast = Timer::scheduledTimer(0.25, a, &recordFire, a, true);
    Timer* once = Timer::scheduledTimer(0.5, b, &recordFire, b, false);
    RunLoop& loop = RunLoop::current();
    EXPECT_EQ(loop.timerCount(), 2u);

    EXPECT_EQ(loop.runFor(0), 0) << "nothing is due yet";
    // Four calls for a, at 0.25, 0.5, 0.75 and 1.0, and one for b at 0.5. A timer due exactly at
    // the end of the run still fires.
    EXPECT_EQ(loop.runFor(1.0), 5);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@0.250000", "a@0.500000", "b@0.500000", "a@0.750000",
                                               "a@1.000000"}));
    EXPECT_FALSE(once->isValid());
    EXPECT_EQ(loop.timerCount(), 1u);

    // Time that passes while the loop is not running is skipped, not made up.
    fired.clear();
    // Jumps from 1.0 to 11.1 while fast is next due at 1.25. The run up to 11.3 fires once for the
    // missed dates and once at 11.25, on the old quarter-second grid, leaving 11.5 as the next
    // date. Making up the gap would take about 40 calls.
    clock.clock.time += 10.1;
    EXPECT_EQ(loop.runFor(0.2), 2);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_DOUBLE_EQ(fast->fireDate() - 1000, 11.5);

    fast->invalidate();
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(loop.runFor(1.0), 0);
    fast->release();
    once->release();
    a->release();
    b->release();
}

TEST(AppKitTimers, ATimerStopsWhenItsTargetGoes) {
    ClockScope clock;
    std::vector<std::string> fired, unused;
    gFired = &fired;
    auto* target = new Probe(Rect(), "t", &unused);
    Timer* timer = Timer::scheduledTimer(0.02, target, &recordFire, target, true);
    EXPECT_EQ(target->retainCount(), 1) << "the timer does not keep its target";
    // Due at 0.02 and 0.04, hence two calls; the third date, 0.06, falls in the second run.
    RunLoop::current().runFor(0.05);
    EXPECT_EQ(fired.size(), 2u);
    // Drops the only reference. The next run passes 0.06 and 0.08, so an unchanged count shows
    // that the timer noticed the loss.
    target->release();
    RunLoop::current().runFor(0.05);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(RunLoop::current().timerCount(), 0u);
    timer->release();
}

namespace {
// Hands its caller a new reference, which is why the test releases what create returns.
Object* makeView() {
    return new View;
}
} // namespace

TEST(AppKitClasses, ClassesAreFoundByNameUntilRemoved) {
    EXPECT_TRUE(registerClass("TestView", &makeView, {"Drawing"}));
    // This call passes an empty list, so the conformsTo("Drawing") check below also shows that the
    // first entry was not replaced.
    EXPECT_FALSE(registerClass("TestView", &makeView, {})) << "a taken name";
    EXPECT_FALSE(registerClass("", &makeView, {}));
    EXPECT_FALSE(registerClass("NoFactory", nullptr, {}));
    const Class* c = classNamed("TestView");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->conformsTo("Drawing"));
    EXPECT_FALSE(c->conformsTo("Other"));
    Object* made = c->create();
    EXPECT_NE(View::fromHandle(made), nullptr);
    made->release();
    // Frees the name, so the test can be repeated in the same process.
    unregisterClass("TestView");
    EXPECT_EQ(classNamed("TestView"), nullptr);
}
