// The editor's own widgets on the kit's controls: filmstrip knob with modulation ring, option menu,
// slider, switches, radio and text buttons, menu hot spot, readouts and level meter.
//
// Button-state bits as the widgets test them: 0x02 left, 0x08 right, 0x10 Shift, 0x20 Command,
// 0x40 Alt, 0x80 Control, 0x400 double click. A widget reaches the editor through the kit
// (getEditor) and the engine through the editor; without them every handler returns quietly.
#pragma once

#include <atomic>
#include <string>

#include "gui/canimknob.h"
#include "gui/cbuttons.h"
#include "gui/coptionmenu.h"
#include "gui/cparamdisplay.h"

class TWidgetHost;
class APlugin;

// The editor of the frame a view is shown in, when it is ours; the engine through it.
TWidgetHost* getWidgetHost(const VSTGUI::CView* view);
APlugin* getUPlugin(const VSTGUI::CView* view);

// Exactly left + Command, or any state with the double-click bit.
bool isDefaultGesture(const VSTGUI::CButtonState& buttons);

// Filmstrip knob (frames stacked vertically) with a modulation ring drawn over it.
class TKnob : public VSTGUI::CAnimKnob {
  public:
    TKnob(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
          VSTGUI::CBitmap* knobBitmap, VSTGUI::CBitmap* ringBitmap, const VSTGUI::CPoint& offset,
          int32_t frames, bool ringShown);
    TKnob(const TKnob& other);
    ~TKnob() override;

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance,
                 const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CView* newCopy() const override { return new TKnob(*this); }
    void setBackground(VSTGUI::CBitmap* bitmap) override;

    // Shows the modulated value v on the ring; dirty only when the ring frame changes.
    void setOuterValue(float v);
    void setBypassed(bool state);
    bool isBypassed() const { return bypassed; }
    int32_t getRingFrame() const { return ringFrame; }

  protected:
    // Value change per pixel of the current drag.
    static float dragStep(float range, const VSTGUI::CButtonState& buttons);

    bool bypassed = false;
    bool ringShown;
    int32_t ringFrame = 0;
    float startValue = 0.f;
    // Value change per pixel of the current drag (the kit's own zoom factor is not used).
    float zoomFactor = 0.f;
    VSTGUI::CPoint firstPoint{-1, -1};
    VSTGUI::CPoint lastPoint{-1, -1};
    // The ring filmstrip, held for the knob's life.
    VSTGUI::CBitmap* ringBitmap;
    // The knob filmstrip: the view's background, which holds it.
    VSTGUI::CBitmap* knobBitmap;
    bool dragging = false;
};

// An option menu that draws only its current text, with step zones, short names and a bypassed look.
class TOptionMenu : public VSTGUI::COptionMenu {
  public:
    TOptionMenu(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
                VSTGUI::CBitmap* background, VSTGUI::CBitmap* backgroundWhenClicked, int32_t style,
                int32_t scaleIndex, bool centred, bool stepZones);
    ~TOptionMenu() override;

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance,
                 const VSTGUI::CButtonState& buttons) override;

    // Null shows one blank; an empty text shows the current entry again. Main thread only.
    void setString(const char* text);
    const std::string& getString() const { return displayText; }
    void setPresetMenu(int32_t scaleIndex);
    void setFolderMenu(int32_t scaleIndex);
    void setBackMenu(int32_t scaleIndex);
    void setBypassed(bool state);
    bool isBypassed() const { return bypassed; }
    bool isPresetMenu() const { return presetMenu; }
    bool isFolderMenu() const { return folderMenu; }
    VSTGUI::CFontRef getMenuFont() const { return font; }

  protected:
    bool isScaled;
    bool stepZones;
    bool presetMenu = false;
    bool folderMenu = false;
    bool bypassed = false;
    int32_t stepZoneWidth;
    std::string displayText;
    VSTGUI::CFontRef font;
    int32_t textAlign;
    int32_t scaleIndex;
};

// A wheel drawn from a filmstrip with its frames side by side.
class TVerticalSlider : public VSTGUI::CAnimKnob {
  public:
    TVerticalSlider(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
                    VSTGUI::CBitmap* filmstrip, const VSTGUI::CPoint& offset, int32_t frames);

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance,
                 const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CView* newCopy() const override { return new TVerticalSlider(*this); }

  protected:
    // Moves the position by the mouse's distance from the last point; reports a changed value.
    void dragTo(const VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons);

    int32_t lastY = 0;
    int32_t frames;
    float height;
    float position = 0.f;
    bool dragging = false;
};

// A two-state switch: its background bitmap holds off in the upper half, on in the lower half.
class TOnOff : public VSTGUI::COnOffButton {
  public:
    TOnOff(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
           VSTGUI::CBitmap* bitmap, bool learnAllowed, int32_t style);

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CView* newCopy() const override { return new TOnOff(*this); }
    void setBackground(VSTGUI::CBitmap* image) override;

    void setBypassed(bool state);
    bool isBypassed() const { return bypassed; }

  protected:
    bool learnAllowed;
    bool bypassed = false;
    // The two-state image: the view's background, which holds it.
    VSTGUI::CBitmap* bitmap;
};

// A radio button of a group the editor keeps: a press turns it on, never off.
class TRadioButton : public VSTGUI::CControl {
  public:
    TRadioButton(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, VSTGUI::CBitmap* bitmap);
    TRadioButton(const TRadioButton& other);
    ~TRadioButton() override;

    VSTGUI::CView* newCopy() const override { return new TRadioButton(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

  protected:
    // Held for the button's life.
    VSTGUI::CBitmap* bitmap;
};

// An invisible hot spot that opens one of the editor's command menus.
class TMenuButton : public VSTGUI::CControl {
  public:
    enum Kind : int32_t { kOscillatorMenu = 0, kXYMenu = 1, kControlMenu = 2 };
    TMenuButton(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t kind);

    VSTGUI::CView* newCopy() const override { return new TMenuButton(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;

    void setBypassed(bool state);
    bool isBypassed() const { return bypassed; }
    int32_t getKind() const { return kind; }

  protected:
    bool bypassed = false;
    int32_t kind;
};

// A line of text (names and values of the touched control).
class TReadout : public VSTGUI::CControl {
  public:
    TReadout(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag, const char* text,
             int32_t scaleIndex, bool centred);

    VSTGUI::CView* newCopy() const override { return new TReadout(*this); }
    void draw(VSTGUI::CDrawContext* context) override;

    // Dirty only when the text differs from the one shown. Main thread only.
    void setString(const char* text);
    const std::string& getString() const { return text; }

  protected:
    std::string text;
    VSTGUI::CFontRef font;
    int32_t textAlign;
};

// A large white text.
class TReadoutString : public VSTGUI::CParamDisplay {
  public:
    TReadoutString(const VSTGUI::CRect& size, const char* text);

    void draw(VSTGUI::CDrawContext* context) override;
    // An empty text is stored as one blank; always dirty. Main thread only.
    void setString(const char* text);
    const std::string& getString() const { return text; }

  protected:
    std::string text;
};

// A push button showing a text: reports 1 on press and 0 on release.
class TTextButton : public VSTGUI::CControl {
  public:
    TTextButton(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag, const char* text,
                int32_t scaleIndex, bool centred);

    VSTGUI::CView* newCopy() const override { return new TTextButton(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

    // Stores the text without a redraw of its own. Main thread only.
    void setString(const char* text);
    const std::string& getString() const { return text; }

  protected:
    std::string text;
    int32_t textAlign;
    VSTGUI::CFontRef font;
};

// A level meter: the editor's lit-meter image, shown from the bottom up to the level; dark (all of
// it covered) until its first level.
class TVu : public VSTGUI::CControl {
  public:
    TVu(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener);
    TVu(const TVu& other);

    VSTGUI::CView* newCopy() const override { return new TVu(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    virtual void mouse() {}

    // Any thread: stores the hidden height and marks dirty only when it changes.
    void setVuValue(float v);
    int32_t getCovered() const { return covered.load(std::memory_order_relaxed); }

  protected:
    std::atomic<int32_t> covered{0};
};
