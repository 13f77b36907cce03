// Bitmaps: PNG files by resource id from the resource folder, drawn plain or alpha-blended, read by pixel.
#include "gui/cbitmap.h"

#include <cairo.h>

#include <mutex>

#include "gui/cdrawcontext.h"

#ifndef VSTGUI_RESOURCE_FOLDER
// Used when the build defines no folder; being relative, it is looked up from the process's
// working directory.
#define VSTGUI_RESOURCE_FOLDER "resources"
#endif

namespace VSTGUI {

namespace {
// Guards the folder string, which any thread creating a bitmap by id reads.
std::mutex folderMutex;
// A static inside the function is built on first use, so bitmaps created during static
// initialisation find it ready.
std::string& resourceFolder() {
    static std::string folder = VSTGUI_RESOURCE_FOLDER;
    return folder;
}

cairo_surface_t* loadPNG(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through an error surface, not a null pointer; that surface is
    // released here and null stands for failure from here on.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}
} // namespace

void CBitmap::setResourceFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    resourceFolder() = folder;
}

std::string CBitmap::getResourceFolder() {
    std::lock_guard<std::mutex> lock(folderMutex);
    // Returns a copy made under the lock, so a later setResourceFolder cannot change it in the
    // caller's hands.
    return resourceFolder();
}

std::string CBitmap::resourcePath(int32_t id) {
    return getResourceFolder() + "/" + std::to_string(id) + ".png";
}

CBitmap::CBitmap(int32_t id) : resourceId(id) {
    // The id is kept even when the load fails; isLoaded tells the two cases apart.
    adopt(loadPNG(resourcePath(id)));
}

CBitmap::CBitmap(CCoord w, CCoord h) {
    // Fractions are cut off, so 10.9 gives 10 pixels; a size below 1 leaves the bitmap without a
    // surface.
    int iw = static_cast<int>(w), ih = static_cast<int>(h);
    if (iw > 0 && ih > 0) adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih));
}

CBitmap::CBitmap(cairo_surface_t* loaded) {
    adopt(loaded);
}

CBitmap* CBitmap::loadFile(const std::string& path) {
    // The caller owns the one reference of the new object and gets an object even for a failed
    // load.
    return new CBitmap(loadPNG(path));
}

// Takes over the caller's reference to the surface, which the destructor releases. It does not
// release an earlier surface, so it is for constructors only.
void CBitmap::adopt(cairo_surface_t* loaded) {
    // An image cairo could not make (too large) is none: the bitmap stays 0 x 0 and draws nothing.
    if (loaded && cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        loaded = nullptr;
    }
    surface = loaded;
    if (surface) {
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
    }
}

CBitmap::~CBitmap() {
    if (surface) cairo_surface_destroy(surface);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha) {
    if (context) context->drawBitmap(this, rect, offset, alpha);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, uint8_t alpha) {
    draw(context, rect, offset, alpha / 255.f);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    draw(context, rect, offset, 1.f);
}

bool CBitmap::getPixel(int32_t x, int32_t y, CColor& color) const {
    if (!surface || x < 0 || y < 0 || x >= width || y >= height) return false;
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    cairo_format_t format = cairo_image_surface_get_format(surface);
    uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    // The top byte of an RGB24 pixel is undefined, so such pixels count as opaque.
    uint8_t a = format == CAIRO_FORMAT_RGB24 ? 255 : static_cast<uint8_t>(p >> 24);
    // Must come before the division by a below.
    if (a == 0) {
        color = CColor(0, 0, 0, 0);
        return true;
    }
    // Cairo stores colours multiplied by alpha; this divides it out again, rounded. A stored 64 at
    // alpha 128 gives (64 * 255 + 64) / 128 = 128.
    auto un = [a](uint32_t c) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    color = CColor(un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a);
    return true;
}

} // namespace VSTGUI
