// The drawn backgrounds against the real editor's views: a box under every option menu and readout
// the front side, each vocoder screen and each middle page show, unlit slots under the meters, at
// every size; and a snapshot of each screen and page for the eye.
#include <string>

#include "front_fixture.h"

using namespace VSTGUI;

namespace {

// The flat colour of the boxes the backgrounds draw under menus and readouts.
const CColor BOX(11, 12, 15, 255);

// Pixels of a bitmap inside a rectangle (in the bitmap's coordinates) that are not the box colour.
int offBox(const CBitmap* image, const CRect& r) {
    int off = 0;
    for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
        for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x) {
            CColor p;
            if (!image->getPixel(x, y, p) || p != BOX) ++off;
        }
    return off;
}

bool wantsBox(const CView* v) {
    const auto* menu = dynamic_cast<const TOptionMenu*>(v);
    if (menu) return menu->getTag() != 9998; // the controller menu sits on a button plate
    return dynamic_cast<const TReadout*>(v) != nullptr;
}

} // namespace

class BackgroundsTest : public FrontTest {
  protected:
    // Every menu and readout shown in a container lies on a box of its background.
    void expectBoxes(const CViewContainer* container, const std::string& where) {
        const CBitmap* image = container->getBackground();
        ASSERT_NE(image, nullptr) << where;
        int boxes = 0;
        for (CView* v : childrenOf(container)) {
            if (!wantsBox(v)) continue;
            ++boxes;
            EXPECT_EQ(offBox(image, v->getViewSize()), 0)
                << where << ": the box under the control of tag " << dynamic_cast<CControl*>(v)->getTag();
        }
        EXPECT_GT(boxes, 0) << where;
    }
    void snapshot(const std::string& name) {
        ASSERT_TRUE(frame()->writePNG(std::string(EDITOR_TEST_OUTPUT) + "/" + name + ".png"));
    }
};

TEST_F(BackgroundsTest, EveryMenuAndReadoutSitsOnABoxAtEverySize) {
    for (int s = 0; s < 4; ++s) {
        openFront(s);
        uEditor* e = editor();
        const std::string size = std::to_string(int(SCALE_BIG[s] * 100));
        expectBoxes(frame(), "front " + size);
        for (int mode = 0; mode < 7; ++mode) {
            setMode(mode);
            e->showVocScreen();
            if (mode == 4 || mode == 5) expectBoxes(e->vocScreenContainer, "mode " + std::to_string(mode));
        }
        for (int page = 0; page < 6; ++page) {
            e->midPage = page;
            e->showMidScreen();
            if (page == 1 || page == 2 || page == 3)
                expectBoxes(e->midPageContainer, "page " + std::to_string(page));
        }
        // The meters' unlit slots: dark where the lit image is not drawn.
        for (TVu* meter : std::initializer_list<TVu*>{e->vuMeters[0], e->vuMeters[3]}) {
            const CRect r = meter->getViewSize();
            CColor p;
            frame()->getBackground()->getPixel(int(r.left), int(r.top), p);
            EXPECT_LT(p.red + p.green + p.blue, 3 * 40) << size;
        }
        closeEditor();
    }
}

TEST_F(BackgroundsTest, SnapshotsOfEveryScreenAndPage) {
    for (int s : {0, 3}) {
        openFront(s);
        uEditor* e = editor();
        const std::string size = std::to_string(int(SCALE_BIG[s] * 100));
        for (int mode = 0; mode < 7; ++mode) {
            setMode(mode);
            setSwitch(20, mode == 1);
            applyMode();
            e->midPage = mode % 6;
            e->showVocScreen();
            e->showMidScreen();
            e->vuMeters[2]->setVuValue(0.6f);
            e->vuMeters[3]->setVuValue(0.3f);
            tick();
            snapshot("front_" + size + "_mode" + std::to_string(mode) + "_page" + std::to_string(mode % 6));
        }
        closeEditor();
    }
    for (int s : {1, 2}) {
        openFront(s);
        tick();
        snapshot("front_" + std::to_string(int(SCALE_BIG[s] * 100)));
        closeEditor();
    }
}
