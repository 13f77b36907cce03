#pragma once
// A drawing context that draws nothing and logs every call with its coordinates, for tests that
// check exactly what a view draws.
//
// Each call keeps the coordinates as the caller passed them and the context's offset at the time;
// describe() writes a call as one line, for example
//   drawRect(10,20,30,40) filled fill=255,0,0,255
//   drawBitmap(0,0,36,36) bitmap=10020 from=0,72 alpha=64
//   lineTo(5,5) from=0,0 frame=0,0,0,255 width=1
// with " @x,y" appended when an offset is in effect.
#include <string>
#include <vector>

#include "gui/cdrawcontext.h"

namespace VSTGUI {

struct CRecordedCall {
    std::string op;             // the operation's name, e.g. "drawRect"
    std::vector<CCoord> values; // its coordinates in the order passed (rect: l, t, r, b)
    std::string text;           // drawString's text
    CColor color;               // the colour the call fills or draws with (or the colour set)
    CColor frameColor;          // the line colour of a stroked shape
    CDrawStyle style = kDrawStroked;
    CHoriTxtAlign align = kCenterText;
    CCoord lineWidth = 1;
    CPoint offset;         // the context's offset
    CPoint source;         // drawBitmap's source offset
    float alpha = 1.f;     // drawBitmap's alpha times the global alpha
    int32_t bitmapId = -1; // drawBitmap's resource id (-1 for a bitmap without one)
    CCoord fontSize = 0;
    int32_t fontStyle = 0;

    std::string describe() const;
};

class CRecordingContext : public CDrawContext {
  public:
    explicit CRecordingContext(const CRect& surfaceRect = CRect(0, 0, 4096, 4096));

    const std::vector<CRecordedCall>& getCalls() const { return calls; }
    void clear() { calls.clear(); }
    // Only the drawing calls (not the state changes), each described as one line.
    std::vector<std::string> drawingLines() const;
    // Every call, one line each.
    std::vector<std::string> allLines() const;
    // Number of calls of an operation.
    size_t count(const std::string& op) const;
    // The first call of an operation, or null.
    const CRecordedCall* find(const std::string& op) const;

    void setLineWidth(CCoord width) override;
    void setFrameColor(const CColor& color) override;
    void setFillColor(const CColor& color) override;
    void setFontColor(const CColor& color) override;
    void setFont(CFontRef font, const CCoord& size = 0, const int32_t& style = -1) override;
    void setDrawMode(CDrawMode mode) override;
    void setGlobalAlpha(float alpha) override;
    void setClipRect(const CRect& clip) override;
    void setOffset(const CPoint& offset) override;

    void moveTo(const CPoint& point) override;
    void lineTo(const CPoint& point) override;
    void drawLine(const CPoint& start, const CPoint& end) override;
    void drawPolygon(const std::vector<CPoint>& points, CDrawStyle style = kDrawStroked) override;
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawPoint(const CPoint& point, const CColor& color) override;
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align = kCenterText,
                    bool antialias = true) override;
    void drawString(const char* text, const CPoint& point, bool antialias = true) override;
    void drawBitmap(CBitmap* bitmap, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                    float alpha = 1.f) override;

  private:
    CRecordedCall& add(const char* op, std::vector<CCoord> values);
    std::vector<CRecordedCall> calls;
};

} // namespace VSTGUI
