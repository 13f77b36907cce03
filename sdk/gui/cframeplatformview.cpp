// The frame's view in a host's view: showing the frame's image and passing on the platform's events.
#include "gui/cframeplatformview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "gui/cframe.h"

namespace VSTGUI {

namespace {

// Only presses, releases and drags ask for the button bits; hovering and the wheel leave them out,
// so that they do not look like a held button. A button that is neither left nor right counts as
// the middle one. A left double click with shift gives kLButton, kDoubleClick and kShift together.
CButtonState buttonsOf(const appkit::Event& e, bool withButton) {
    int32_t state = 0;
    if (withButton) {
        state |= e.button == appkit::MouseButton::left    ? kLButton
                 : e.button == appkit::MouseButton::right ? kRButton
                                                          : kMButton;
        // A third or later click in a row carries the double-click bit as well.
        if (e.clickCount >= 2) state |= kDoubleClick;
    }
    if (e.modifierFlags & appkit::shiftKeyMask) state |= kShift;
    if (e.modifierFlags & appkit::commandKeyMask) state |= kApple;
    if (e.modifierFlags & appkit::alternateKeyMask) state |= kAlt;
    if (e.modifierFlags & appkit::controlKeyMask) state |= kControl;
    return CButtonState(state);
}

// Fills either the virtual key or the character, not both: space arrives as kVKeySpace with
// character 0, a letter as its character with virt 0. Return and enter stay apart.
CKeyCode keyOf(const appkit::Event& e) {
    using appkit::Key;
    CKeyCode code;
    switch (e.key) {
    case Key::leftArrow:
        code.virt = kVKeyLeft;
        break;
    case Key::rightArrow:
        code.virt = kVKeyRight;
        break;
    case Key::upArrow:
        code.virt = kVKeyUp;
        break;
    case Key::downArrow:
        code.virt = kVKeyDown;
        break;
    case Key::pageUp:
        code.virt = kVKeyPageUp;
        break;
    case Key::pageDown:
        code.virt = kVKeyPageDown;
        break;
    case Key::home:
        code.virt = kVKeyHome;
        break;
    case Key::end:
        code.virt = kVKeyEnd;
        break;
    case Key::returnKey:
        code.virt = kVKeyReturn;
        break;
    case Key::enter:
        code.virt = kVKeyEnter;
        break;
    case Key::escape:
        code.virt = kVKeyEscape;
        break;
    case Key::tab:
        code.virt = kVKeyTab;
        break;
    case Key::backspace:
        code.virt = kVKeyBack;
        break;
    case Key::forwardDelete:
        code.virt = kVKeyDelete;
        break;
    case Key::space:
        code.virt = kVKeySpace;
        break;
    case Key::help:
        code.virt = kVKeyHelp;
        break;
    case Key::none:
        code.character = static_cast<int32_t>(e.character);
        break;
    }
    if (e.modifierFlags & appkit::shiftKeyMask) code.modifier |= kKeyModifierShift;
    if (e.modifierFlags & appkit::alternateKeyMask) code.modifier |= kKeyModifierAlternate;
    if (e.modifierFlags & appkit::commandKeyMask) code.modifier |= kKeyModifierCommand;
    if (e.modifierFlags & appkit::controlKeyMask) code.modifier |= kKeyModifierControl;
    return code;
}

} // namespace

// The frame is not owned. The pointer turns null through detachFrame, which is why each handler
// tests it first.
CFramePlatformView::CFramePlatformView(CFrame* frame, const appkit::Rect& rect)
    : appkit::View(rect), frame(frame) {}

CFramePlatformView::~CFramePlatformView() {
    // Still set only when the view goes before the frame has let go of it; the frame then drops
    // its own pointer.
    if (frame) frame->platformViewGone(this);
}

void CFramePlatformView::drawRect(appkit::Image& image, const appkit::Rect& where, const appkit::Rect& clip) {
    if (!frame) return;
    COffscreenContext* buffer = frame->getBackBuffer();
    if (!buffer) return;
    // Brings the image up to date first, so that what is shown does not lag until the next idle().
    frame->drawDirtyViews(buffer);
    cairo_surface_t* surface = buffer->getSurface();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo returns null for a surface that is not an image or has been finished.
    if (!data) return;
    const int stride = cairo_image_surface_get_stride(surface);
    const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
    // The view's corner in the target image, rounded to whole pixels, since pixels are copied one
    // to one without scaling.
    const int ox = static_cast<int>(std::lround(where.left())),
              oy = static_cast<int>(std::lround(where.top()));
    // The copied area is where the target image, the view and the clip meet, with the clip rounded
    // outward. With ox 20, sw 400 and a clip from 100.5 to 150.2, columns 100 to 150 are written
    // from source columns 80 to 130.
    const int x0 = std::max({0, ox, static_cast<int>(std::floor(clip.left()))});
    const int y0 = std::max({0, oy, static_cast<int>(std::floor(clip.top()))});
    const int x1 = std::min({image.width(), ox + sw, static_cast<int>(std::ceil(clip.right()))});
    const int y1 = std::min({image.height(), oy + sh, static_cast<int>(std::ceil(clip.bottom()))});
    for (int y = y0; y < y1; ++y) {
        // The stride counts bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels.
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y - oy) * stride);
        // Overwrites the target pixels without blending, so whatever the host drew under the view
        // is replaced.
        std::copy(src + (x0 - ox), src + (x1 - ox), image.row(y) + x0);
    }
}

// The press counts as taken for both handled answers, whether or not the frame wants the moves
// that follow. The call may close the frame and detach this view, so no member is used after it;
// the same holds for the other handlers.
bool CFramePlatformView::mouseDown(const appkit::Event& event) {
    if (!frame) return false;
    CPoint p(event.location.x, event.location.y);
    return frame->onMouseDown(p, buttonsOf(event, true)) != kMouseEventNotHandled;
}

bool CFramePlatformView::mouseUp(const appkit::Event& event) {
    if (!frame) return false;
    CPoint p(event.location.x, event.location.y);
    return frame->onMouseUp(p, buttonsOf(event, true)) != kMouseEventNotHandled;
}

// Drags and hovering both end in the frame's onMouseMoved; only the button bits tell them apart
// there.
bool CFramePlatformView::mouseDragged(const appkit::Event& event) {
    if (!frame) return false;
    CPoint p(event.location.x, event.location.y);
    return frame->onMouseMoved(p, buttonsOf(event, true)) != kMouseEventNotHandled;
}

bool CFramePlatformView::mouseMoved(const appkit::Event& event) {
    if (!frame) return false;
    CPoint p(event.location.x, event.location.y);
    frame->onMouseMoved(p, buttonsOf(event, false));
    // Hovering is reported as taken whatever the frame answers.
    return true;
}

bool CFramePlatformView::scrollWheel(const appkit::Event& event) {
    if (!frame) return false;
    CPoint p(event.location.x, event.location.y);
    // Only the vertical distance is passed on; a sideways scroll arrives as 0.
    return frame->onWheel(p, static_cast<float>(event.deltaY), buttonsOf(event, false));
}

bool CFramePlatformView::keyDown(const appkit::Event& event) {
    if (!frame) return false;
    CKeyCode code = keyOf(event);
    // The frame answers 1 for a key that was taken; any other answer, such as -1, tells the
    // platform that it was not.
    return frame->onKeyDown(code) == 1;
}

bool CFramePlatformView::keyUp(const appkit::Event& event) {
    if (!frame) return false;
    CKeyCode code = keyOf(event);
    return frame->onKeyUp(code) == 1;
}

} // namespace VSTGUI
