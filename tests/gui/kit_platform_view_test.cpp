// A frame opened in a live platform view shows itself there and takes that view's events.
#include <gtest/gtest.h>

#include "appkit/view.h"
#include "gui/cframeplatformview.h"
#include "test_views.h"

using namespace VSTGUI;
using guitest::EventLog;
using guitest::ProbeView;

namespace {

// Host view and frame are held side by side, and a test may end either one early. It must then set
// the pointer to null, because TearDown closes or releases whatever is still set.
struct FrameInView : ::testing::Test {
    appkit::View* host = new appkit::View(appkit::makeRect(0, 0, 200, 100));
    CFrame* frame = new CFrame(CRect(0, 0, 120, 80), nullptr);
    EventLog log;
    ProbeView* probe = new ProbeView(CRect(10, 20, 30, 40), "p", &log);

    void SetUp() override {
        probe->fill = CColor(0, 128, 255);
        frame->addView(probe);
    }
    void TearDown() override {
        if (frame) frame->close();
        if (host) host->release();
    }
    // Wheel distance, key and click count are filled in for every event type, so one helper serves
    // them all. The point is in the host's coordinates, which match the frame's because the frame
    // sits at the host's origin.
    bool send(appkit::EventType type, double x, double y, uint32_t modifiers = 0,
              appkit::MouseButton button = appkit::MouseButton::left, int clicks = 1) {
        appkit::Event e;
        e.type = type;
        e.location = appkit::Point{x, y};
        e.modifierFlags = modifiers;
        e.button = button;
        e.clickCount = clicks;
        e.deltaY = 1;
        e.key = appkit::Key::leftArrow;
        return host->sendEvent(e);
    }
};

} // namespace

TEST_F(FrameInView, AnyOtherParentOpensWithoutAChildView) {
    // The address of a plain int stands for a parent that is no live view. Opening must recognise
    // that and add no child view.
    int parent = 0;
    frame->open(&parent);
    EXPECT_EQ(frame->getPlatformView(), nullptr);
    EXPECT_TRUE(host->subviews().empty());
}

TEST_F(FrameInView, TheChildViewDrawsTheFrameAndCloseTakesItOut) {
    frame->open(host);
    ASSERT_EQ(host->subviews().size(), 1u);
    const appkit::View* child = host->subviews()[0];
    EXPECT_EQ(child, frame->getPlatformView());
    EXPECT_EQ(child->frame().size.width, 120);
    EXPECT_EQ(child->frame().size.height, 80);

    const appkit::Image image = host->snapshot();
    // The pixel is alpha, red, green, blue from the top byte down: FF, 00, 80 for 128 and FF for
    // 255, which is the probe's fill.
    EXPECT_EQ(image.pixel(15, 25), 0xFF0080FFu) << "the probe, drawn by the frame";
    EXPECT_EQ(image.pixel(5, 5), 0u) << "the frame's empty part is transparent";
    EXPECT_EQ(image.pixel(150, 50), 0u) << "outside the frame";

    frame->close();
    // Cleared so that TearDown does not close the frame a second time.
    frame = nullptr;
    EXPECT_TRUE(host->subviews().empty());
}

TEST_F(FrameInView, EventsReachTheFrameInItsCoordinatesWithTheKitsButtons) {
    frame->open(host);
    EXPECT_TRUE(send(appkit::EventType::mouseDown, 15, 25, appkit::shiftKeyMask));
    send(appkit::EventType::mouseDragged, 16, 26, appkit::shiftKeyMask);
    send(appkit::EventType::mouseUp, 16, 26);
    send(appkit::EventType::mouseDown, 12, 22, appkit::commandKeyMask, appkit::MouseButton::left, 2);
    send(appkit::EventType::mouseUp, 12, 22);
    send(appkit::EventType::mouseDown, 12, 22, appkit::controlKeyMask, appkit::MouseButton::right);
    send(appkit::EventType::mouseUp, 12, 22);
    send(appkit::EventType::scrollWheel, 20, 30);
    // The keyDown event carries a point over the probe, but keys follow the focus, so it has to be
    // set first.
    frame->setFocusView(probe);
    send(appkit::EventType::keyDown, 20, 30);
    // The button numbers are sums: 18 is left 2 plus shift 16, 1058 is left 2 plus command 32 plus
    // double click 1024, and 136 is right 8 plus control 128.
    EXPECT_EQ(log.joined(), "p.down(15,25,18) p.moved(16,26,L) p.up(16,26) p.down(12,22,1058) p.up(12,22) "
                            "p.down(12,22,136) p.up(12,22) p.wheel(20,30,1) p.key(11)");
    EXPECT_FALSE(send(appkit::EventType::mouseDown, 150, 50)) << "beside the frame nothing takes it";
}

TEST_F(FrameInView, AHostViewReleasedFirstLeavesTheFrameSafe) {
    frame->open(host);
    // This drops the last reference to the host while the frame is still open. The frame must
    // forget its platform view at that moment, so that the later close does not touch a view that
    // is gone.
    host->release();
    host = nullptr;
    EXPECT_EQ(frame->getPlatformView(), nullptr);
    frame->close();
    frame = nullptr;
}
