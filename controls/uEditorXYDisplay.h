// The XY pad: the pad position, the recorded path and its editing.
//
// The mouse moves the pad (record mode "Off"), records a path ("Record") or, in "Replay" with
// editing on, drags the nearest path point and its neighbours. The drawing pass also starts and
// feeds a recording when the pad is moved by MIDI. Main thread only; the engine's XY state is read
// without locks.
#pragma once

#include "gui/ccontrol.h"

class APlugin;

class TXYDisplay : public VSTGUI::CControl {
  public:
    TXYDisplay(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t scaleIndex);

    VSTGUI::CView* newCopy() const override { return new TXYDisplay(*this); }
    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    bool removed(VSTGUI::CViewContainer* parent) override;

    // Edit grouping 0 single, 1 narrow, 2 wide (kept in 0..2); moves GROUP_NO[grouping] neighbours.
    void setGrouping(int32_t grouping);
    int32_t getGrouping() const { return grouping; }
    int32_t getSelectedPoint() const { return selectedPoint; }
    float getCurrentX() const { return currentX; }
    float getCurrentY() const { return currentY; }
    // The pad area inside the margins, in the parent's coordinates.
    VSTGUI::CRect getInnerArea() const;

    static constexpr int32_t PATH_POINTS = 128;

  protected:
    // Space quantisation of a drawn position (plain value when off).
    float snap(APlugin* plugin, float v) const;
    // Screen position of path point i.
    VSTGUI::CPoint pathPoint(APlugin* plugin, int32_t i) const;
    // A mouse point as pad coordinates, each limited to 0..1.
    void toPad(const VSTGUI::CPoint& where, float& x, float& y) const;
    bool pathExists(APlugin* plugin) const;
    void drawPointImage(VSTGUI::CDrawContext* context, int32_t x, int32_t y);
    // Ends what the open press began (by the record mode read at the press), once.
    void finishGesture();

    bool movedByMidi = false;
    bool armed = false;
    bool recording = false;
    int32_t recordMode = 0;
    // The record mode read at the press, which its moves and release follow; -1 while no gesture
    // is open. The drawing pass may re-read recordMode meanwhile.
    int32_t pressRecordMode = -1;
    int32_t playMode = 0;
    int32_t selectedPoint = -1;
    int32_t neighbours = 0;
    int32_t grouping = 0;
    int32_t pointSize;
    int32_t halfPointSize;
    int32_t innerLeft, innerRight, innerTop, innerBottom;
    int32_t innerWidthPixels, innerHeightPixels;
    float innerWidth, innerHeight;
    float currentX = 0.5f;
    float currentY = 0.5f;
    float snapshotX[PATH_POINTS] = {};
    float snapshotY[PATH_POINTS] = {};
    int32_t scaleIndex;
};
