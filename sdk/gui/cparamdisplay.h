#pragma once
// A control that shows its value as text: background bitmap or colour, a frame, and the text in a
// font, colour and alignment.
#include <functional>
#include <string>

#include "gui/ccolor.h"
#include "gui/ccontrol.h"
#include "gui/cdrawcontext.h"
#include "gui/cfont.h"

namespace VSTGUI {

// Display style bits.
enum CParamDisplayStyle : int32_t {
    kShadowText = 1 << 2,
    k3DIn = 1 << 3,
    k3DOut = 1 << 4,
    kNoTextStyle = 1 << 11,
    kNoDrawStyle = 1 << 12,
    kNoFrame = 1 << 14,
};

class CParamDisplay : public CControl {
  public:
    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
    CParamDisplay(const CParamDisplay& other);
    ~CParamDisplay() override;

    // The display keeps a reference to its font.
    virtual void setFont(CFontRef font);
    CFontRef getFont() const { return font; }
    virtual void setFontColor(const CColor& c);
    const CColor& getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& c);
    const CColor& getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& c);
    const CColor& getFrameColor() const { return frameColor; }
    virtual void setShadowColor(const CColor& c);
    const CColor& getShadowColor() const { return shadowColor; }
    virtual void setHoriAlign(CHoriTxtAlign a);
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    // With a transparent text background nothing is filled behind the text.
    virtual void setTextTransparency(bool state);
    bool getTextTransparency() const { return textTransparent; }
    virtual void setAntialias(bool state) { antialias = state; }
    bool getAntialias() const { return antialias; }
    virtual void setStyle(int32_t s);
    int32_t getStyle() const { return style; }
    // Space kept free at the left and right of the text.
    void setTextInset(CCoord inset) { textInset = inset; }
    CCoord getTextInset() const { return textInset; }

    // How the value becomes text (by default with two decimals).
    using ValueToString = std::function<std::string(float)>;
    void setValueToString(ValueToString f) { valueToString = std::move(f); }
    virtual std::string getDisplayText() const;

    void draw(CDrawContext* context) override;
    CView* newCopy() const override { return new CParamDisplay(*this); }

  protected:
    void drawBack(CDrawContext* context);
    void drawText(CDrawContext* context, const std::string& text);

    CFontRef font = nullptr;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kGreyCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    bool textTransparent = false;
    bool antialias = true;
    int32_t style;
    CCoord textInset = 0;
    ValueToString valueToString;
};

} // namespace VSTGUI
