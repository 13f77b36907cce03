// The recording context: every drawing call logged with its coordinates and described as one line.
#include "gui/crecordingcontext.h"

#include <cmath>
#include <sstream>

#include "gui/cbitmap.h"

namespace VSTGUI {

namespace {
std::string num(CCoord v) {
    std::ostringstream s;
    // Whole numbers are printed as integers because a stream's default six digits would turn
    // 1234567 into 1.23457e+06. The 1e15 bound keeps the cast within the range of long long.
    // Fractions do use the six digits, so 0.1234567 is written as 0.123457.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        s << static_cast<long long>(v);
    else
        s << v;
    return s.str();
}

std::string rgba(const CColor& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
           std::to_string(c.alpha);
}

const char* styleName(CDrawStyle s) {
    switch (s) {
    case kDrawFilled:
        return "filled";
    case kDrawFilledAndStroked:
        return "filled+stroked";
    default:
        return "stroked";
    }
}

const char* alignName(CHoriTxtAlign a) {
    switch (a) {
    case kLeftText:
        return "left";
    case kRightText:
        return "right";
    default:
        return "center";
    }
}

bool isStateOp(const std::string& op) {
    return op.rfind("set", 0) == 0 || op == "moveTo";
}
} // namespace

std::string CRecordedCall::describe() const {
    std::string s = op + "(";
    for (size_t i = 0; i < values.size(); ++i)
        s += (i ? "," : "") + num(values[i]);
    s += ")";
    if (op == "drawRect" || op == "drawEllipse" || op == "drawPolygon") {
        s += std::string(" ") + styleName(style);
        if (style != kDrawStroked) s += " fill=" + rgba(color);
        if (style != kDrawFilled) s += " frame=" + rgba(frameColor) + " width=" + num(lineWidth);
    } else if (op == "lineTo" || op == "drawLine") {
        if (op == "lineTo") s += " from=" + num(source.x) + "," + num(source.y);
        s += " frame=" + rgba(color) + " width=" + num(lineWidth);
    } else if (op == "drawPoint") {
        s += " color=" + rgba(color);
    } else if (op == "drawString") {
        s += " \"" + text + "\" " + alignName(align) + " font=" + num(fontSize) +
             ((fontStyle & kBoldFace) ? " bold" : "") + " color=" + rgba(color);
    } else if (op == "drawBitmap") {
        s += " bitmap=" + std::to_string(bitmapId) + " from=" + num(source.x) + "," + num(source.y) +
             " alpha=" + std::to_string(static_cast<int>(std::lround(alpha * 255)));
    } else if (op == "setFrameColor" || op == "setFillColor" || op == "setFontColor") {
        s += " " + rgba(color);
    } else if (op == "setFont") {
        s += " size=" + num(fontSize) + ((fontStyle & kBoldFace) ? " bold" : "");
    }
    if (offset.x != 0 || offset.y != 0) s += " @" + num(offset.x) + "," + num(offset.y);
    return s;
}

CRecordingContext::CRecordingContext(const CRect& surfaceRect) : CDrawContext(surfaceRect) {}

// Appends a record and returns it for the caller to complete. The reference points into the calls
// vector, so it must be used before the next add, which may move the records.
CRecordedCall& CRecordingContext::add(const char* op, std::vector<CCoord> values) {
    CRecordedCall c;
    c.op = op;
    c.values = std::move(values);
    c.lineWidth = state.lineWidth;
    c.frameColor = state.frameColor;
    c.offset = state.offset;
    c.fontSize = state.fontSize;
    c.fontStyle = state.fontStyle;
    calls.push_back(std::move(c));
    return calls.back();
}

std::vector<std::string> CRecordingContext::drawingLines() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (!isStateOp(c.op)) out.push_back(c.describe());
    return out;
}

std::vector<std::string> CRecordingContext::allLines() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        out.push_back(c.describe());
    return out;
}

size_t CRecordingContext::count(const std::string& op) const {
    size_t n = 0;
    for (const auto& c : calls)
        n += c.op == op;
    return n;
}

const CRecordedCall* CRecordingContext::find(const std::string& op) const {
    for (const auto& c : calls)
        if (c.op == op) return &c;
    return nullptr;
}

void CRecordingContext::setLineWidth(CCoord width) {
    // The base call comes first here and in the other setters, because add copies its snapshot
    // from the state and should see the new value.
    CDrawContext::setLineWidth(width);
    add("setLineWidth", {width});
}
void CRecordingContext::setFrameColor(const CColor& c) {
    CDrawContext::setFrameColor(c);
    add("setFrameColor", {}).color = c;
}
void CRecordingContext::setFillColor(const CColor& c) {
    CDrawContext::setFillColor(c);
    add("setFillColor", {}).color = c;
}
void CRecordingContext::setFontColor(const CColor& c) {
    CDrawContext::setFontColor(c);
    add("setFontColor", {}).color = c;
}
void CRecordingContext::setFont(CFontRef font, const CCoord& size, const int32_t& style) {
    CDrawContext::setFont(font, size, style);
    // No size or style is passed on; the record takes both from the state as the base call left
    // it.
    add("setFont", {});
}
void CRecordingContext::setDrawMode(CDrawMode mode) {
    CDrawContext::setDrawMode(mode);
    add("setDrawMode", {static_cast<CCoord>(mode)});
}
void CRecordingContext::setGlobalAlpha(float alpha) {
    CDrawContext::setGlobalAlpha(alpha);
    add("setGlobalAlpha", {alpha});
}
void CRecordingContext::setClipRect(const CRect& clip) {
    CDrawContext::setClipRect(clip);
    add("setClipRect", {clip.left, clip.top, clip.right, clip.bottom});
}
void CRecordingContext::setOffset(const CPoint& offset) {
    CDrawContext::setOffset(offset);
    add("setOffset", {offset.x, offset.y});
}

void CRecordingContext::moveTo(const CPoint& point) {
    CDrawContext::moveTo(point);
    add("moveTo", {point.x, point.y});
}

void CRecordingContext::lineTo(const CPoint& point) {
    // The start point is saved before pen moves on, since the values hold only the end point.
    // After moveTo(0,0), lineTo(5,5) is logged with from=0,0.
    CPoint from = pen;
    add("lineTo", {point.x, point.y}).color = state.frameColor;
    calls.back().source = from;
    pen = point;
}

void CRecordingContext::drawLine(const CPoint& start, const CPoint& end) {
    add("drawLine", {start.x, start.y, end.x, end.y}).color = state.frameColor;
    // Leaves the pen at the end, so a following lineTo continues from there.
    pen = end;
}

void CRecordingContext::drawPolygon(const std::vector<CPoint>& points, CDrawStyle style) {
    std::vector<CCoord> v;
    for (const auto& p : points) {
        v.push_back(p.x);
        v.push_back(p.y);
    }
    auto& c = add("drawPolygon", std::move(v));
    c.style = style;
    // Stored for a stroked shape as well, though describe leaves the fill out in that case.
    c.color = state.fillColor;
}

void CRecordingContext::drawRect(const CRect& r, CDrawStyle style) {
    auto& c = add("drawRect", {r.left, r.top, r.right, r.bottom});
    c.style = style;
    c.color = state.fillColor;
}

void CRecordingContext::drawEllipse(const CRect& r, CDrawStyle style) {
    auto& c = add("drawEllipse", {r.left, r.top, r.right, r.bottom});
    c.style = style;
    c.color = state.fillColor;
}

void CRecordingContext::drawPoint(const CPoint& p, const CColor& color) {
    add("drawPoint", {p.x, p.y}).color = color;
}

void CRecordingContext::drawString(const char* text, const CRect& r, CHoriTxtAlign align, bool) {
    auto& c = add("drawString", {r.left, r.top, r.right, r.bottom});
    c.text = text ? text : "";
    c.align = align;
    c.color = state.fontColor;
}

// Logs two values instead of the rectangle's four, which tells the two drawString forms apart.
// There is no rectangle to align in, so the record says left.
void CRecordingContext::drawString(const char* text, const CPoint& p, bool) {
    auto& c = add("drawString", {p.x, p.y});
    c.text = text ? text : "";
    c.align = kLeftText;
    c.color = state.fontColor;
}

void CRecordingContext::drawBitmap(CBitmap* bitmap, const CRect& r, const CPoint& offset, float alpha) {
    auto& c = add("drawBitmap", {r.left, r.top, r.right, r.bottom});
    c.source = offset;
    // With alpha 0.5 and a global alpha of 0.5 this stores 0.25, which describe prints as 64, from
    // 63.75 rounded.
    c.alpha = alpha * state.globalAlpha;
    c.bitmapId = bitmap ? bitmap->getResourceId() : -1;
}

} // namespace VSTGUI
