// Data displays that read and edit the band table and the modulation state: band bars, band
// frequency ranges, follower envelope, modulation matrix and band groups.
//
// All run on the main thread. They reach the engine through the frame's editor and do nothing
// without it; they write with setParameterAutomated (the table's destination choice and amount drag
// with setParameter, which the host does not hear) after taking their section's undo snapshot.
#pragma once

#include <string>

#include "gui/ccontrol.h"
#include "gui/cfont.h"

class APlugin;

// Bars of the band table (volume, pan or a shift per band) with live levels over them.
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

    // Bands shown, 4..32 (other counts are ignored); no redraw of its own.
    void setBands(int32_t count);
    int32_t getBands() const { return bandCount; }
    // Marks the view dirty when the counter moved, so the live levels follow.
    void update(int32_t counter);
    // Variable shown, 0 volume, 1 pan, 2 modulator shift, 3 carrier shift (others are ignored).
    void setBandVarMode(int32_t variable);
    int32_t getBandVarMode() const { return bandVariable; }
    // The band under the last mouse position seen.
    int32_t getBand() const;
    // The band under an x coordinate (parent's coordinates) for a band count.
    int32_t bandUnder(double x, int32_t count) const;
    // Slot left edge of band i of n, in the parent's coordinates.
    int32_t slotLeft(int32_t i, int32_t n) const;
    // Centre frequency of band i of n in Hz, as the bars and labels use it.
    static int32_t bandFrequency(APlugin* plugin, int32_t variable, int32_t i, int32_t n);
    bool isShowingValue() const { return editingValue; }

  protected:
    // Tag of the shown variable for a band.
    int32_t bandTag(int32_t band) const;
    // The value a press or drag at a height (the display's own coordinates) sets: 1 at the top, 0
    // at the bottom, and no further beyond them.
    float valueAt(double y) const;
    void drawLevelBlocks(VSTGUI::CDrawContext* context, const float* levels, int32_t n);

    bool editingValue = false; // a press or wheel step is being shown: the value readout is on
    int32_t bandVariable;
    int32_t bandCount = 32;
    int32_t barGap;
    int32_t bandLabelHeight;
    int32_t freqLabelHeight;
    int32_t readoutWidth;
    int32_t readoutHeight;
    int32_t updateCounter = 0;
    int32_t sideScaleWidth;
    int32_t labelMargin; // the frequency labels keep this clear of the right edge
    int32_t barAreaLeft;
    float viewWidth;
    float viewHeight;
    float barAreaWidth;
    VSTGUI::CPoint lastDragPoint; // x in the parent's coordinates, y from the view top
    VSTGUI::CPoint mousePoint;    // the same form: the last press or move seen
    VSTGUI::CFontRef font;
    int32_t scaleIndex;
    bool dragging = false; // a left press of this display is held: moves paint the bands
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

    int32_t getTargetTag() const { return targetTag; }
    // Frequency at an x coordinate (parent's coordinates), 20 Hz at the left edge.
    double frequencyAt(double x) const;
    // x of a frequency relative to the view's left edge.
    double positionOf(double f) const;
    // The centre parameter value for a centre frequency, limited to 0..1.
    static float valueForFrequency(APlugin* plugin, double f);
    // A range end as written: whole hertz, or above 1 kHz one decimal of whole hundreds.
    static std::string frequencyText(double f);

  protected:
    // Low, centre and high of the modulator's bank (carrier false) or the carrier's.
    static void bankRange(APlugin* plugin, bool carrier, double& low, double& centre, double& high);
    void drawRangeTexts(VSTGUI::CDrawContext* context, double low, double high, double top);

    int32_t targetTag = 6;
    int32_t viewHeight;
    int32_t centreY;
    int32_t textWidth;
    float viewWidth;
    VSTGUI::CPoint lastPoint;
    VSTGUI::CFontRef font;
    int32_t scaleIndex;
    bool dragging = false; // a press of this display is held: moves move the centre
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
    float viewWidth;
    float viewHeight;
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
    // An amount drag whose table leaves the frame ends its gesture here.
    bool removed(VSTGUI::CViewContainer* parent) override;

    // Slot under a y and column under an x (parent's coordinates).
    int32_t slotUnder(double y) const;
    int32_t columnUnder(double x) const;
    // The cell of a slot and column, in the parent's coordinates.
    VSTGUI::CRect cellRect(int32_t slot, int32_t column) const;
    // The amount text of a slot as the table shows it.
    static std::string amountText(APlugin* plugin, int32_t slot);
    int32_t getSelectedTag() const { return selectedTag; }

  protected:
    // The source (column 1) or destination (column 2) pop-up for the selected slot.
    void choosePopup(int32_t column);
    void endAmountDrag();

    int32_t selectedTag = -1; // the amount tag being dragged, -1 when none
    int32_t selectedSlot = 0;
    int32_t selectedColumn = 0;
    int32_t columnLeft[4];
    int32_t columnRight[4];
    int32_t columnWidth[4];
    float rowHeight;
    float dragValue = 0.f; // the amount at a drag offset of zero pixels
    float dragStep = 0.f;  // value change per pixel
    VSTGUI::CPoint lastPoint;
    VSTGUI::CPoint pressPoint;
    VSTGUI::CFontRef font;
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
    // The band (0..31) of the cell under a point (parent's coordinates).
    int32_t bandUnder(const VSTGUI::CPoint& where) const;
    // The cell of a row and column, in the parent's coordinates.
    VSTGUI::CRect cellRect(int32_t row, int32_t column) const;

  protected:
    int32_t group;
    float cellWidth;
    float cellHeight;
    VSTGUI::CFontRef font;
    int32_t scaleIndex;
};
