// Data displays that read and edit the band table and the modulation state: band bars, band
// frequency ranges, follower envelope, modulation matrix and band groups.
#pragma once

#include "gui/ccontrol.h"

// Bars of the band table (volume, pan or a shift per band) with live levels behind them.
class TBandDisplay : public VSTGUI::CControl {
  public:
    TBandDisplay(const VSTGUI::CRect& size, int32_t bandVariable, int32_t scaleIndex);

    VSTGUI::CView* newCopy() const override { return new TBandDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance,
                 const VSTGUI::CButtonState& buttons) override;

    void setBands(int32_t count);
    int32_t getBands() const { return bandCount; }
    // Marks the view dirty when the counter moved, so the live levels follow.
    void update(int32_t counter);
    void setBandVarMode(int32_t variable);
    int32_t getBandVarMode() const { return bandVariable; }
    // The band under the last mouse position seen.
    int32_t getBand() const;

  protected:
    int32_t bandVariable;
    int32_t bandCount = 32;
    int32_t updateCounter = 0;
    int32_t scaleIndex;
};

// The modulator and carrier bank ranges on a logarithmic frequency axis.
class TBandFreqDisplay : public VSTGUI::CControl {
  public:
    TBandFreqDisplay(const VSTGUI::CRect& size, int32_t scaleIndex);

    VSTGUI::CView* newCopy() const override { return new TBandFreqDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance,
                 const VSTGUI::CButtonState& buttons) override;

  protected:
    int32_t scaleIndex;
};

// The band followers' attack, hold and decay as three line segments.
class TEnvDisplay : public VSTGUI::CControl {
  public:
    TEnvDisplay(const VSTGUI::CRect& size, int32_t scaleIndex);

    VSTGUI::CView* newCopy() const override { return new TEnvDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

  protected:
    int32_t scaleIndex;
};

// The ten matrix slots as a table: bypass, source, destination, amount.
class TModDisplay : public VSTGUI::CControl {
  public:
    TModDisplay(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t scaleIndex);

    VSTGUI::CView* newCopy() const override { return new TModDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance,
                 const VSTGUI::CButtonState& buttons) override;

  protected:
    int32_t scaleIndex;
};

// The 32 band-membership switches of one group as a 4 × 8 grid.
class TGroupDisplay : public VSTGUI::CControl {
  public:
    TGroupDisplay(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t scaleIndex,
                  int32_t group);

    VSTGUI::CView* newCopy() const override { return new TGroupDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    int32_t getGroup() const { return group; }

  protected:
    int32_t group;
    int32_t scaleIndex;
};
