// One of each widget drawn from the generated images at every screen size (written as PNG for a look),
// and building and releasing a set of widgets leaves no kit object alive.
#include <string>

#include "widget_fixture.h"

using namespace VSTGUI;

// Builds a full set of widgets on one frame and uses it to check drawing, PNG output and object
// lifetime. buildAll() places everything for one scale index, so makeFrame() must run first with
// the same index. The drawing test repeats this for every scale and then records each view's own
// calls. The lifetime test also copies the views, draws them all and compares the live object
// count with the one taken before the build.
class WidgetRender : public WidgetTest {
  protected:
    // One of each widget, laid out in 100 % pixels and scaled like the editor's factories.
    void buildAll(int s) {
        // Position and size are truncated separately, so a widget's width does not depend on where
        // it stands. With k = 1.5, x = 5 and w = 7 the right edge is 7 + 10 = 17, while scaling
        // the edge itself would give int(12 × 1.5) = 18.
        auto at = [s](double x, double y, double w, double h) {
            const float k = SCALE_BIG[s];
            return CRect(int(x * k), int(y * k), int(x * k) + int(w * k), int(y * k) + int(h * k));
        };
        // The frames are stacked vertically, so one frame is the strip's height divided by the
        // frame count. A missing bitmap gives 0, and the widget then gets an empty rectangle
        // instead of a null access.
        auto frameHeight = [](CBitmap* b, int frames) { return b ? int(b->getHeight()) / frames : 0; };
        CBitmap* knobStrip = bitmap(10020);
        const int knobSize = frameHeight(knobStrip, 149);
        // The zero size only fixes the scaled corner. The real size comes from the bitmap, which
        // already belongs to this scale and must not be scaled again.
        CRect knobRect = at(10, 10, 0, 0);
        knobRect.setWidth(knobSize).setHeight(knobSize);
        auto* k = add(new TKnob(knobRect, rec.get(), 25, knobStrip, bitmap(10021), CPoint(0, 0), 149, true));
        k->setValue(0.7f);
        k->setOuterValue(0.85f);
        CRect smallRect = at(60, 14, 0, 0);
        const int smallSize = frameHeight(bitmap(10023), 149);
        smallRect.setWidth(smallSize).setHeight(smallSize);
        auto* small =
            add(new TKnob(smallRect, rec.get(), 26, bitmap(10023), bitmap(10025), CPoint(0, 0), 149, true));
        small->setValue(0.3f);
        small->setOuterValue(0.5f);
        small->setBypassed(true);

        auto* mode = add(new TOptionMenu(at(100, 12, 110, 13), rec.get(), TAG_VOCODER_MODE, nullptr, nullptr,
                                         kPopupAtTopStyle, s, true, true));
        for (const char* e : VOCODER_MODE_STRING)
            mode->addEntry(e);
        mode->setValue(6);
        const char* bands[] = {"4", "8", "12", "16"};
        auto* count = add(new TOptionMenu(at(100, 30, 110, 13), rec.get(), TAG_VOCODER_BANDS, nullptr,
                                          nullptr, kPopupAtTopStyle, s, true, true));
        for (const char* e : bands)
            count->addEntry(e);
        count->setBypassed(true);
        // This menu gets no entries, so the text it shows comes from setString() alone.
        auto* preset = add(new TOptionMenu(at(100, 48, 110, 16), rec.get(), EDITOR_ONLY_TAG, nullptr, nullptr,
                                           kPopupAtTopStyle, s, false, false));
        preset->setPresetMenu(s);
        preset->setString("Init Sound");

        CBitmap* wheelStrip = bitmap(10113);
        CRect wheelRect = at(230, 10, 0, 0);
        // The wheel's 55 frames lie side by side, so here the width is divided and the full height
        // is kept, unlike the knob strips.
        if (wheelStrip)
            wheelRect.setWidth(int(wheelStrip->getWidth()) / 55).setHeight(int(wheelStrip->getHeight()));
        auto* w = add(new TVerticalSlider(wheelRect, rec.get(), 126, wheelStrip, CPoint(0, 0), 55));
        w->setValue(0.75f);

        CBitmap* two = bitmap(10012);
        // The bitmap holds two states one above the other, hence half its height. The two switches
        // use tags 62 and 63 and values 0 and 1, so both states appear in the picture.
        for (int i = 0; i < 2; ++i) {
            CRect r = at(260 + 22 * i, 10, 0, 0);
            if (two) r.setWidth(two->getWidth()).setHeight(two->getHeight() / 2);
            add(new TOnOff(r, rec.get(), 62 + i, two, true, 0))->setValue(float(i));
        }
        CBitmap* page = bitmap(10030);
        CRect pageRect = at(260, 40, 0, 0);
        if (page) pageRect.setWidth(page->getWidth()).setHeight(page->getHeight() / 2);
        add(new TRadioButton(pageRect, rec.get(), page))->setValue(1);
        add(new TMenuButton(at(340, 10, 16, 16), rec.get(), TMenuButton::kXYMenu));

        add(new TReadout(at(10, 130, 120, 14), rec.get(), EDITOR_ONLY_TAG, "Carrier Centre Freq", s, false));
        add(new TReadout(at(10, 146, 120, 14), rec.get(), EDITOR_ONLY_TAG, "1234.5 Hz", s, true));
        add(new TTextButton(at(140, 130, 60, 14), rec.get(), EDITOR_ONLY_TAG, "440hz", s, true));
        add(new TReadoutString(at(140, 150, 200, 30), "Merivox"));

        // Levels rise from 1/6 to 1, so the picture shows a staircase of meters. Each is 7 wide at
        // a step of 9, which leaves a gap of about 2 unscaled pixels.
        for (int i = 0; i < 6; ++i) {
            auto* meter = add(new TVu(at(350 + 9 * i, 60, 7, 54), rec.get()));
            meter->setVuValue(float(i + 1) / 6.f);
        }
    }
};

TEST_F(WidgetRender, EveryWidgetDrawsAtEveryScale) {
    for (int s = 0; s < NUM_SCALES; ++s) {
        makeFrame(s);
        buildAll(s);
        const std::string path = std::string(EDITOR_TEST_OUTPUT) + "/widgets_" + std::to_string(s) + ".png";
        ASSERT_TRUE(view->writePNG(path));
        CBitmap* written = CBitmap::loadFile(path);
        // Reading the file back proves that it was written at the scaled frame width. The loaded
        // bitmap is held by this test and released right after.
        EXPECT_EQ(written->getWidth(), scaleInt(kFrameWidth, s));
        written->forget();

        // Every widget with something to show drew it.
        for (int32_t i = 0; i < view->getNbViews(); ++i) {
            CView* v = view->getView(i);
            // The menu button is exempt because it may draw nothing.
            if (dynamic_cast<TMenuButton*>(v)) continue;
            // Each view gets a fresh context, so the calls of one widget cannot hide that another
            // drew nothing.
            CRecordingContext calls;
            v->draw(&calls);
            EXPECT_FALSE(calls.drawingLines().empty()) << "view " << i << " at scale " << s;
        }
    }
}

TEST_F(WidgetRender, OptionMenuTextsFitTheirBoxesAtEveryScale) {
    // The longest mode text as each scale shows it, in the menu's 110-pixel box.
    for (int s = 0; s < 4; ++s) {
        const char* text = s == 0 ? "VocoderInputCarrier" : "Vocoder Input Carrier";
        const double width = measureStringWidth(text, SMALL_MERIVOX_FONT_SIZE[s]->getSize(), kBoldFace);
        // The limit is truncated like the width in buildAll(), so the text is measured against the
        // box as it is really laid out.
        EXPECT_LE(width, int(110 * SCALE_BIG[s])) << "scale " << s;
    }
}

TEST_F(WidgetRender, BuildingAndReleasingWidgetsLeavesNoKitObjectAlive) {
    // The fixture's own frame goes first. Otherwise the count would include objects that the next
    // frame replaces, and the two counts could not be compared.
    releaseFrame();
    const int64_t before = CBaseObject::getLiveObjectCount();
    makeFrame(1);
    buildAll(1);
    // Copies hold what they draw as the originals do.
    const int32_t n = view->getNbViews();
    // The count is taken before the loop because add() appends each copy to the same view. Asking
    // for the number of views on every pass would copy the copies without end.
    for (int32_t i = 0; i < n; ++i)
        if (CView* copy = view->getView(i)->newCopy()) add(copy);
    EXPECT_GT(view->getNbViews(), n);
    // Drawing while originals and copies coexist makes both use their bitmaps before anything is
    // released.
    view->drawAll(view->getBackBuffer());
    releaseFrame();
    // Equality catches both directions: a higher count means a leaked object, a lower one an
    // object released that was alive before the build.
    EXPECT_EQ(CBaseObject::getLiveObjectCount(), before);
}
