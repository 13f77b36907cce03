#pragma once
// Images: loaded by integer resource id from the resource folder (<folder>/<id>.png), or blank.
// A file that cannot be loaded gives a 0 x 0 bitmap that draws nothing.
#include <string>

#include "gui/cbaseobject.h"
#include "gui/ccolor.h"
#include "gui/cgeometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CDrawContext;

class CBitmap : public CBaseObject {
  public:
    explicit CBitmap(int32_t resourceId);
    // A transparent image of the given size (0 x 0 when cairo cannot make one that large).
    CBitmap(CCoord width, CCoord height);
    ~CBitmap() override;

    // Loads any PNG file; a missing or damaged file gives a 0 x 0 bitmap.
    static CBitmap* loadFile(const std::string& path);

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return surface != nullptr; }
    int32_t getResourceId() const { return resourceId; }

    // Draws the part of the image that starts at offset into rect (no scaling), with an opacity.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
              float alpha = 1.f);
    // The same with the opacity as a byte (64 draws at a quarter).
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, uint8_t alpha);
    // The image's own transparency is always honoured; this is draw at full opacity.
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));

    // The colour of one pixel (false outside the image).
    bool getPixel(int32_t x, int32_t y, CColor& color) const;
    cairo_surface_t* getSurface() const { return surface; }

    // The folder that resource ids are looked up in.
    static void setResourceFolder(const std::string& folder);
    static std::string getResourceFolder();
    static std::string resourcePath(int32_t resourceId);

  private:
    explicit CBitmap(cairo_surface_t* loaded);
    void adopt(cairo_surface_t* loaded);

    cairo_surface_t* surface = nullptr;
    CCoord width = 0;
    CCoord height = 0;
    int32_t resourceId = -1;
};

} // namespace VSTGUI
