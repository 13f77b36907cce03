#pragma once
// Font descriptions. Any family name is accepted; text is drawn with DejaVu Sans, regular or bold.
#include <string>

#include "gui/cbaseobject.h"
#include "gui/cgeometry.h"

namespace VSTGUI {

enum CTxtFace : int32_t {
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3,
    kStrikethroughFace = 1 << 4,
};

class CFontDesc : public CBaseObject {
  public:
    explicit CFontDesc(const std::string& name = "", CCoord size = 0, int32_t style = kNormalFace)
        : name(name), size(size), style(style) {}

    const std::string& getName() const { return name; }
    CCoord getSize() const { return size; }
    int32_t getStyle() const { return style; }
    void setName(const std::string& n) { name = n; }
    void setSize(CCoord s) { size = s; }
    void setStyle(int32_t s) { style = s; }

  private:
    std::string name;
    CCoord size;
    int32_t style;
};

using CFontRef = CFontDesc*;

// The standard fonts, shared and never released: very small 9, small 11, normal 12, big 14,
// very big 18 (family "Arial", normal style).
extern CFontRef const kNormalFontVerySmall;
extern CFontRef const kNormalFontSmall;
extern CFontRef const kNormalFont;
extern CFontRef const kNormalFontBig;
extern CFontRef const kNormalFontVeryBig;
extern CFontRef const kSystemFont;

// Text metrics of the face that draws a font at a size (in pixels) and style.
struct CFontMetrics {
    CCoord ascent = 0;
    CCoord descent = 0;
    CCoord height = 0;
};
CCoord measureStringWidth(const char* text, CCoord size, int32_t style);
CFontMetrics measureFont(CCoord size, int32_t style);

} // namespace VSTGUI
