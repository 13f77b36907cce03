/*
 * Does the arithmetic behind layout, hit testing and redraw regions. A rectangle is stored as four
 * edges, so moving it shifts them all while resizing moves only the right and bottom ones. The
 * changing methods work in place and return the object, so calls can be chained, and a caller that
 * still needs the old value copies it first. Edges may end up crossed, and such a rectangle counts
 * as empty.
 */
#pragma once
// Points and rectangles in pixels, as doubles.
#include <algorithm>
#include <cmath>

namespace VSTGUI {

using CCoord = double;

struct CPoint {
    CCoord x = 0;
    CCoord y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(CCoord x_, CCoord y_) : x(x_), y(y_) {}

    CPoint& offset(CCoord dx, CCoord dy) {
        x += dx;
        y += dy;
        return *this;
    }
    CPoint& offset(const CPoint& p) { return offset(p.x, p.y); }
    CPoint& operator()(CCoord x_, CCoord y_) {
        x = x_;
        y = y_;
        return *this;
    }
    // Compares exactly, without tolerance, so points reached by different arithmetic may differ in
    // the last digit.
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    CPoint& operator+=(const CPoint& o) { return offset(o.x, o.y); }
    CPoint& operator-=(const CPoint& o) { return offset(-o.x, -o.y); }
};

// A rectangle from (left, top) inclusive to (right, bottom) exclusive.
struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    // Takes edges, not a size: (10, 20, 30, 50) is 20 wide and 30 high. The edges are stored as
    // given, without sorting.
    constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
    // From an origin and a size.
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y) {}

    CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }

    // Negative when the edges are crossed.
    constexpr CCoord getWidth() const { return right - left; }
    constexpr CCoord getHeight() const { return bottom - top; }
    constexpr CCoord width() const { return right - left; }
    constexpr CCoord height() const { return bottom - top; }
    CRect& setWidth(CCoord w) {
        right = left + w;
        return *this;
    }
    CRect& setHeight(CCoord h) {
        bottom = top + h;
        return *this;
    }
    CRect& setSize(const CPoint& size) { return setWidth(size.x).setHeight(size.y); }

    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr CPoint getTopRight() const { return {right, top}; }
    constexpr CPoint getBottomLeft() const { return {left, bottom}; }
    constexpr CPoint getBottomRight() const { return {right, bottom}; }
    constexpr CPoint getSize() const { return {right - left, bottom - top}; }
    // Not rounded: the centre of (10, 20, 31, 40) is (20.5, 30).
    constexpr CPoint getCenter() const { return {left + (right - left) / 2, top + (bottom - top) / 2}; }

    CRect& offset(CCoord dx, CCoord dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    CRect& offset(const CPoint& p) { return offset(p.x, p.y); }
    // Moves the rectangle so that its top-left corner is at p, keeping its size.
    CRect& moveTo(const CPoint& p) { return offset(p.x - left, p.y - top); }
    CRect& moveTo(CCoord x, CCoord y) { return moveTo(CPoint(x, y)); }
    // Moves the rectangle to the origin.
    CRect& originize() { return offset(-left, -top); }
    // Takes the amount off both sides, so inset(5, 0) leaves 50 of a width of 60. An amount above
    // half the size crosses the edges, and nothing here puts them back.
    CRect& inset(CCoord dx, CCoord dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }
    // Rounds every edge to whole pixels.
    CRect& makeIntegral() {
        // Halves round away from zero, 2.5 to 3 and -2.5 to -3. Each edge is rounded by itself, so
        // the size can change: 0.4 to 10.6 is 10.2 wide and becomes 0 to 11.
        left = std::round(left);
        top = std::round(top);
        right = std::round(right);
        bottom = std::round(bottom);
        return *this;
    }

    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool pointInside(const CPoint& p) const {
        // The right and bottom edges are outside, so a point on the border of two neighbours
        // belongs to just one of them.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool rectOverlap(const CRect& o) const {
        // Sharing an edge is no overlap: (0, 0, 10, 10) and (10, 0, 20, 10) do not meet.
        return !isEmpty() && !o.isEmpty() && o.left < right && o.right > left && o.top < bottom &&
               o.bottom > top;
    }
    // Intersection with another rectangle (an empty rectangle when they do not meet).
    CRect& bound(const CRect& o) {
        left = std::max(left, o.left);
        top = std::max(top, o.top);
        right = std::min(right, o.right);
        bottom = std::min(bottom, o.bottom);
        // Rectangles apart from each other leave crossed edges, which are closed to size 0: 0..10
        // bound to 20..30 gives left 20 and right 10, then right 20.
        if (right < left) right = left;
        if (bottom < top) bottom = top;
        return *this;
    }
    // Smallest rectangle holding both (an empty one counts as nothing).
    CRect& unite(const CRect& o) {
        // Without these two tests a default rectangle would drag the result to (0, 0), and a union
        // could not be built up from an empty start.
        if (o.isEmpty()) return *this;
        if (isEmpty()) return *this = o;
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
        return *this;
    }

    constexpr bool operator==(const CRect& o) const {
        // Two empty rectangles at different places are not equal.
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const CRect& o) const { return !(*this == o); }
};

} // namespace VSTGUI
