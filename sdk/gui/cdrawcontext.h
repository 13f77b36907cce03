#pragma once
// Drawing. CDrawContext holds the drawing state and declares the operations; COffscreenContext draws
// them with cairo into an image that can be written as PNG; CRecordingContext (crecordingcontext.h)
// logs them.
//
// Coordinates are pixels; setOffset moves the origin (containers draw their children through it).
// A 1-pixel line from (x1, y) to (x2, y) covers exactly the pixels of row y from x1 to x2; a framed
// rectangle outlines the pixels just inside it; a filled rectangle covers left..right-1, top..bottom-1.
#include <string>
#include <vector>

#include "gui/ccolor.h"
#include "gui/cfont.h"
#include "gui/cgeometry.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace VSTGUI {

class CBitmap;

enum CDrawStyle : int32_t { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };
enum CHoriTxtAlign : int32_t { kLeftText = 0, kCenterText, kRightText };
enum CDrawMode : int32_t { kAliasing = 0, kAntiAliasing = 1 };

class CDrawContext {
  public:
    explicit CDrawContext(const CRect& surfaceRect);
    virtual ~CDrawContext() = default;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    const CRect& getSurfaceRect() const { return surfaceRect; }

    // State.
    virtual void setLineWidth(CCoord width);
    CCoord getLineWidth() const { return state.lineWidth; }
    virtual void setFrameColor(const CColor& color);
    const CColor& getFrameColor() const { return state.frameColor; }
    virtual void setFillColor(const CColor& color);
    const CColor& getFillColor() const { return state.fillColor; }
    virtual void setFontColor(const CColor& color);
    const CColor& getFontColor() const { return state.fontColor; }
    // A size of 0 keeps the font's size, a style of -1 its style.
    virtual void setFont(CFontRef font, const CCoord& size = 0, const int32_t& style = -1);
    CFontRef getFont() const { return state.font; }
    CCoord getFontSize() const { return state.fontSize; }
    int32_t getFontStyle() const { return state.fontStyle; }
    virtual void setDrawMode(CDrawMode mode);
    CDrawMode getDrawMode() const { return state.drawMode; }
    // Multiplies the opacity of everything drawn afterwards (0..1).
    virtual void setGlobalAlpha(float alpha);
    float getGlobalAlpha() const { return state.globalAlpha; }
    // The clip rectangle, in the current coordinates (offset applied); it replaces the previous one.
    virtual void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    virtual void resetClipRect();
    // Moves the origin: a later point p is drawn at p + offset.
    virtual void setOffset(const CPoint& offset);
    const CPoint& getOffset() const { return state.offset; }
    virtual void saveGlobalState();
    virtual void restoreGlobalState();

    // Lines: moveTo sets the pen, lineTo draws from the pen and moves it.
    virtual void moveTo(const CPoint& point);
    virtual void lineTo(const CPoint& point) = 0;
    CPoint getPenPosition() const { return pen; }
    virtual void drawLine(const CPoint& start, const CPoint& end) = 0;
    virtual void drawPolygon(const std::vector<CPoint>& points, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawPoint(const CPoint& point, const CColor& color) = 0;

    // Text in the font colour, aligned in rect and centred vertically.
    virtual void drawString(const char* text, const CRect& rect, CHoriTxtAlign align = kCenterText,
                            bool antialias = true) = 0;
    // Text with its baseline starting at point.
    virtual void drawString(const char* text, const CPoint& point, bool antialias = true) = 0;
    // Width of a text in the current font.
    virtual CCoord getStringWidth(const char* text);

    // The part of the bitmap starting at offset, drawn into rect without scaling.
    virtual void drawBitmap(CBitmap* bitmap, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                            float alpha = 1.f) = 0;

  protected:
    struct State {
        CColor frameColor = kBlackCColor;
        CColor fillColor = kWhiteCColor;
        CColor fontColor = kWhiteCColor;
        CCoord lineWidth = 1;
        CFontRef font = nullptr;
        CCoord fontSize = 12;
        int32_t fontStyle = 0;
        CDrawMode drawMode = kAntiAliasing;
        float globalAlpha = 1.f;
        CRect clip; // in surface coordinates
        CPoint offset;
    };
    State state;
    std::vector<State> stack;
    CPoint pen;
    CRect surfaceRect;
};

// Draws into an ARGB image with cairo.
class COffscreenContext : public CDrawContext {
  public:
    // A transparent image of width x height pixels.
    COffscreenContext(int32_t width, int32_t height);
    ~COffscreenContext() override;

    int32_t getWidth() const;
    int32_t getHeight() const;
    // Fills the whole image with one colour, ignoring clip and offset.
    void clear(const CColor& color = kTransparentCColor);
    // The colour of one pixel, not premultiplied (transparent black outside the image).
    CColor getPixel(int32_t x, int32_t y);
    bool writePNG(const std::string& path);
    // Completes any pending line and gives the cairo image.
    cairo_surface_t* getSurface();

    void setLineWidth(CCoord width) override;
    void setFrameColor(const CColor& color) override;
    void setDrawMode(CDrawMode mode) override;
    void setGlobalAlpha(float alpha) override;
    void setClipRect(const CRect& clip) override;
    void resetClipRect() override;
    void setOffset(const CPoint& offset) override;
    void restoreGlobalState() override;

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
    void flushPath();
    void begin(bool antialiasShapes = true);
    void end();
    void strokeSetup();
    void setSource(const CColor& color);

    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<CPoint> path; // pending polyline in surface coordinates
};

} // namespace VSTGUI
