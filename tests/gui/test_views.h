/*
 * Turns the calls that reach a view, a control listener or an editor into plain records that a
 * test can compare. Probes that share one EventLog append to it in the order the calls arrive, so
 * a joined string such as "a.up(10,20) b.up(3,4)" shows both who was called and when. A probe's
 * answers are public fields, which a test can change between events. The listener and the editor
 * recorder keep their records in their own members.
 */
#pragma once
// Small views for the kit's tests: they log what reaches them and answer as told.
#include <string>
#include <vector>

#include "gui/vstgui.h"

namespace guitest {

using namespace VSTGUI;

struct EventLog {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    std::string joined() const {
        std::string out;
        for (const auto& l : lines)
            out += (out.empty() ? "" : " ") + l;
        return out;
    }
};

// Fractions are cut towards zero, so (10.9, -0.5) is logged as "10,0".
inline std::string pt(const CPoint& p) {
    auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
    return n(p.x) + "," + n(p.y);
}

class ProbeView : public CView {
  public:
    ProbeView(const CRect& r, std::string name, EventLog* log,
              CMouseEventResult downAnswer = kMouseEventHandled)
        : CView(r), name(std::move(name)), log(log), downAnswer(downAnswer) {}

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& b) override {
        log->add(name + ".down(" + pt(where) + "," + std::to_string(int(b)) + ")");
        return downAnswer;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState&) override {
        log->add(name + ".up(" + pt(where) + ")");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& b) override {
        log->add(name + ".moved(" + pt(where) + (b.isLeftButton() ? ",L" : "") + ")");
        return moveAnswer;
    }
    bool onWheel(const CPoint& where, const float& d, const CButtonState&) override {
        log->add(name + ".wheel(" + pt(where) + "," + std::to_string(int(d)) + ")");
        return wheelTaken;
    }
    int32_t onKeyDown(CKeyCode& k) override {
        log->add(name + ".key(" + std::to_string(k.virt) + ")");
        return 1;
    }
    void draw(CDrawContext* context) override {
        // Only drawing does without a log; the input handlers use the pointer unchecked, so a
        // probe that receives input needs one.
        if (log) log->add(name + ".draw");
        context->setFillColor(fill);
        context->drawRect(size, kDrawFilled);
    }

    std::string name;
    // Not owned: the log has to outlive the probe.
    EventLog* log;
    CMouseEventResult downAnswer;
    CMouseEventResult moveAnswer = kMouseEventHandled;
    bool wheelTaken = true;
    CColor fill = kWhiteCColor;
};

class RecordingListener : public IControlListener {
  public:
    void valueChanged(CControl* c) override {
        // Both lists grow together, so changes[i] is the value that controls[i] had at the moment
        // of the call.
        changes.push_back(c->getValue());
        controls.push_back(c);
    }
    void controlBeginEdit(CControl*) override { ++begins; }
    void controlEndEdit(CControl*) override { ++ends; }
    std::vector<float> changes;
    std::vector<CControl*> controls;
    int begins = 0;
    int ends = 0;
};

class RecordingEditor : public VSTGUIEditorInterface {
  public:
    bool beginEdit(int32_t index) override {
        log.push_back("begin " + std::to_string(index));
        return true;
    }
    bool endEdit(int32_t index) override {
        log.push_back("end " + std::to_string(index));
        return true;
    }
    std::vector<std::string> log;
};

} // namespace guitest
