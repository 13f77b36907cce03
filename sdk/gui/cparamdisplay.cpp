// The text display of a value: its styles, background, frame and the text it draws.
#include "gui/cparamdisplay.h"

#include <cstdio>

#include "gui/cbitmap.h"

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), style(style) {
    setFont(kNormalFont);
}

CParamDisplay::CParamDisplay(const CParamDisplay& o)
    : CControl(o), fontColor(o.fontColor), backColor(o.backColor), frameColor(o.frameColor),
      shadowColor(o.shadowColor), horiAlign(o.horiAlign), textTransparent(o.textTransparent),
      antialias(o.antialias), style(o.style), textInset(o.textInset), valueToString(o.valueToString) {
    setFont(o.font);
}

CParamDisplay::~CParamDisplay() {
    if (font) font->forget();
}

void CParamDisplay::setFont(CFontRef f) {
    if (f == font) return;
    if (f) f->remember();
    if (font) font->forget();
    font = f;
    setDirty(true);
}

void CParamDisplay::setFontColor(const CColor& c) {
    fontColor = c;
    setDirty(true);
}
void CParamDisplay::setBackColor(const CColor& c) {
    backColor = c;
    setDirty(true);
}
void CParamDisplay::setFrameColor(const CColor& c) {
    frameColor = c;
    setDirty(true);
}
void CParamDisplay::setShadowColor(const CColor& c) {
    shadowColor = c;
    setDirty(true);
}
void CParamDisplay::setHoriAlign(CHoriTxtAlign a) {
    horiAlign = a;
    setDirty(true);
}
void CParamDisplay::setTextTransparency(bool state) {
    textTransparent = state;
    setDirty(true);
}
void CParamDisplay::setStyle(int32_t s) {
    style = s;
    setDirty(true);
}

std::string CParamDisplay::getDisplayText() const {
    if (valueToString) return valueToString(getValue());
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", getValue());
    return text;
}

void CParamDisplay::drawBack(CDrawContext* context) {
    if (background) {
        background->draw(context, size);
    } else if (!textTransparent) {
        context->setFillColor(backColor);
        context->drawRect(size, kDrawFilled);
    }
    // The frame also goes over a background bitmap, while transparent text drops it along with the
    // fill.
    if (!(style & kNoFrame) && !textTransparent) {
        context->setLineWidth(1);
        context->setFrameColor(frameColor);
        context->drawRect(size, kDrawStroked);
    }
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text) {
    if ((style & kNoTextStyle) || text.empty()) return;
    CRect r = size;
    r.inset(textInset, 0);
    context->setFont(font);
    if (style & kShadowText) {
        context->setFontColor(shadowColor);
        context->drawString(text.c_str(), CRect(r).offset(1, 1), horiAlign, antialias);
    }
    context->setFontColor(fontColor);
    context->drawString(text.c_str(), r, horiAlign, antialias);
}

void CParamDisplay::draw(CDrawContext* context) {
    if (style & kNoDrawStyle) return;
    drawBack(context);
    drawText(context, getDisplayText());
}

} // namespace VSTGUI
