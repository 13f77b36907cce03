// The band display over the real engine: bars, labels, side scale and live levels as drawn, and the
// mouse and wheel as the engine and the host see them.
#include <cstdlib>
#include <optional>

#include "display_fixture.h"
#include "gui/cfont.h"
#include "signal_analysis.h"

using namespace VSTGUI;

namespace {

// At 100 %: the display spans x 21..1110 and y 190..335; the bars start at 65 over 1045 pixels.
constexpr double LEFT = 21, TOP = 190, HEIGHT = 145, BAR_LEFT = 65, BAR_WIDTH = 1045;

struct Label {
    std::string text;
    CColor color;
    CRect box;
    CHoriTxtAlign align;
};

std::vector<Label> frequencyLabels(const Calls& c) {
    std::vector<Label> out;
    for (const CRecordedCall& call : c)
        if (call.op == "drawString" && call.text.size() > 2 &&
            call.text.compare(call.text.size() - 2, 2, "Hz") == 0)
            out.push_back({call.text, call.color,
                           CRect(call.values[0], call.values[1], call.values[2], call.values[3]),
                           call.align});
    return out;
}

std::vector<std::string> texts(const std::vector<Label>& labels) {
    std::vector<std::string> out;
    for (const Label& l : labels)
        out.push_back(l.text);
    return out;
}

// The filled rectangles of one colour.
std::vector<CRect> filled(const Calls& c, const CColor& color) {
    std::vector<CRect> out;
    for (const CRecordedCall& call : c)
        if (call.op == "drawRect" && call.style == kDrawFilled && call.color == color)
            out.push_back(CRect(call.values[0], call.values[1], call.values[2], call.values[3]));
    return out;
}

double slotCentre(int band, int n) {
    return BAR_LEFT + (band + 0.5) * BAR_WIDTH / n;
}

} // namespace

class BandDisplayTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        setMode(0);
        fx->setParameter(6, 0.5f);
        fx->setParameter(7, 0.0f);
    }
    float value(int tag) { return fx->getParameter(tag); }
};

TEST_F(BandDisplayTest, FrequencyLabelsFollowTheBankAndTheBandCount) {
    struct Case {
        int bands;
        float spread;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {4, 0.0f, {"320Hz", "452Hz", "640Hz", "905Hz"}},
        {4, 0.25f, {"160Hz", "320Hz", "640Hz", "1.2KHz"}},
        // Above 20 bands every second band is labelled with the mean of its pair.
        {32,
         0.75f,
         {"43Hz", "61Hz", "87Hz", "123Hz", "175Hz", "247Hz", "350Hz", "495Hz", "700Hz", "990Hz", "1.4KHz",
          "1.9KHz", "2.8KHz", "3.9KHz", "5.6KHz", "7.9KHz"}},
        {20, 0.75f, {"40Hz",   "52Hz",   "69Hz",   "91Hz",   "121Hz",  "160Hz",  "211Hz",
                     "278Hz",  "367Hz",  "485Hz",  "640Hz",  "844Hz",  "1.1KHz", "1.4KHz",
                     "1.9KHz", "2.5KHz", "3.3KHz", "4.4KHz", "5.8KHz", "7.7KHz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bands);
        fx->setParameter(7, c.spread);
        band->setBands(c.bands);
        const auto labels = frequencyLabels(recordDraw(band));
        EXPECT_EQ(texts(labels), c.labels);
        // Each label is centred over two bar widths from its band's slot, just above the bottom edge;
        // the last one, which would run past the right edge, ends 3 pixels inside it.
        const int step = c.bands > 20 ? 2 : 1;
        const double b = int(BAR_WIDTH / c.bands) - 6;
        for (size_t k = 0; k < labels.size(); ++k) {
            const double x = BAR_LEFT + int(double(k * step) * BAR_WIDTH / c.bands);
            if (k + 1 == labels.size() && labels[k].align == kRightText)
                EXPECT_EQ(labels[k].box.right, BAR_LEFT + BAR_WIDTH - 3);
            else
                EXPECT_EQ(labels[k].box, CRect(x, TOP + HEIGHT - 14, x + 2 * b, TOP + HEIGHT - 2)) << k;
            EXPECT_EQ(labels[k].color, BAR_TEXT_COLOR);
        }
    }
}

// Every frequency label is drawn whole inside the display and clear of its neighbours, at every
// size and band count, also where the bank reaches the highest labels.
TEST_F(BandDisplayTest, EveryFrequencyLabelIsWholeInsideTheDisplayAndClearOfItsNeighbours) {
    const struct {
        float centre, spread;
    } banks[] = {{0.5f, 0.0f}, {0.5f, 0.75f}, {0.75f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int s = 0; s < 4; ++s)
        for (int bands : {4, 20, 32})
            for (const auto& bank : banks) {
                SCOPED_TRACE(std::to_string(s) + " " + std::to_string(bands) + " bands, centre " +
                             std::to_string(bank.centre) + " spread " + std::to_string(bank.spread));
                makeFrame(s);
                fx->setParameter(6, bank.centre);
                fx->setParameter(7, bank.spread);
                band->setBands(bands);
                const CRect display = band->getViewSize();
                const double barLeft = display.left + int(44 * SCALE_BIG[size_t(s)]);
                double lastRight = barLeft;
                int count = 0;
                for (const CRecordedCall& call : recordDraw(band)) {
                    if (call.op != "drawString" || call.text.size() < 3 ||
                        call.text.compare(call.text.size() - 2, 2, "Hz") != 0)
                        continue;
                    const double width = measureStringWidth(call.text.c_str(), call.fontSize, call.fontStyle);
                    const double l = call.values[0], r = call.values[2];
                    const double left = call.align == kCenterText  ? (l + r - width) / 2
                                        : call.align == kRightText ? r - width
                                                                   : l;
                    EXPECT_GE(left, lastRight + 2) << call.text << " clear of the label before it";
                    EXPECT_LE(left + width, display.right - 2) << call.text << " inside the right edge";
                    EXPECT_GE(call.values[1], display.top);
                    EXPECT_LE(call.values[3], display.bottom);
                    lastRight = left + width;
                    ++count;
                }
                EXPECT_EQ(count, bands > 20 ? bands / 2 : bands);
            }
}

TEST_F(BandDisplayTest, ThousandHertzIsTheLastLabelInHertz) {
    // Band 2 of 4 sits at the modulator's centre; sweep the centre across 1 kHz.
    band->setBands(4);
    std::vector<std::string> seen;
    for (float c = 0.6060f; c < 0.6320f; c += 0.00004f) {
        fx->setParameter(6, c);
        const std::string text = frequencyLabels(recordDraw(band))[2].text;
        if (seen.empty() || seen.back() != text) seen.push_back(text);
    }
    const auto at = std::find(seen.begin(), seen.end(), "1000Hz");
    ASSERT_NE(at, seen.end());
    ASSERT_NE(at + 1, seen.end());
    EXPECT_EQ(*(at - 1), "999Hz");
    // 1001 to 1099 Hz all read one decimal of whole hundreds.
    EXPECT_EQ(*(at + 1), "1.0KHz");
    ASSERT_NE(at + 2, seen.end());
    EXPECT_EQ(*(at + 2), "1.1KHz");
}

TEST_F(BandDisplayTest, BandsOutsideTheAudibleRangeAreDimmed) {
    band->setBands(4);
    band->setBandVarMode(2); // modulator shift: tags 414..417 move the bands
    fx->setParameter(6, 0.0f);

    // Band 0 sits at 40 Hz unshifted; sweep its shift down across 15 Hz.
    bool saw14 = false, saw15 = false;
    for (float s = 0.250f; s < 0.280f; s += 0.0001f) {
        fx->setParameter(414, s);
        const auto c = recordDraw(band);
        const Label first = frequencyLabels(c)[0];
        const bool dim = std::atoi(first.text.c_str()) < 15;
        saw14 |= first.text == "14Hz";
        saw15 |= first.text == "15Hz";
        EXPECT_EQ(first.color, dim ? BAR_TEXT_COLOR_TRANS : BAR_TEXT_COLOR) << first.text;
        const auto dimBars = filled(c, BAR_COLOR_TRANS);
        ASSERT_EQ(dimBars.size(), dim ? 1u : 0u) << first.text;
        if (dim) {
            EXPECT_EQ(dimBars[0].left, BAR_LEFT);
        }
    }
    EXPECT_TRUE(saw14 && saw15);

    // Far above 20.5 kHz: the top band of a wide, high bank.
    fx->setParameter(414, 0.5f);
    fx->setParameter(6, 1.0f);
    fx->setParameter(7, 1.0f);
    const auto c = recordDraw(band);
    const auto labels = frequencyLabels(c);
    EXPECT_EQ(labels[3].text, "28.9KHz");
    EXPECT_EQ(labels[3].color, BAR_TEXT_COLOR_TRANS);
    EXPECT_EQ(labels[2].color, BAR_TEXT_COLOR);
    ASSERT_EQ(filled(c, BAR_COLOR_TRANS).size(), 1u);
    EXPECT_EQ(filled(c, BAR_COLOR_TRANS)[0].left, BAR_LEFT + int(3 * BAR_WIDTH / 4));
}

TEST_F(BandDisplayTest, CarrierShiftBarsFollowTheCarrierBankUnlessLocked) {
    band->setBands(4);
    band->setBandVarMode(3);
    fx->setParameter(12, 1.0f); // carrier bank far up: 2560 Hz at band 0
    fx->setParameter(13, 0.0f);
    fx->setParameter(TAG_LOCK_CARRIER, 0.0f);
    EXPECT_EQ(frequencyLabels(recordDraw(band))[0].text, "2.5KHz");
    fx->setParameter(446, 0.0f); // band 0 three octaves down
    EXPECT_EQ(frequencyLabels(recordDraw(band))[0].text, "320Hz");
    fx->setParameter(TAG_LOCK_CARRIER, 1.0f); // locked: the modulator's bank, 320 Hz three octaves down
    EXPECT_EQ(frequencyLabels(recordDraw(band))[0].text, "40Hz");
}

TEST_F(BandDisplayTest, SideScaleNamesEveryVariable) {
    const std::vector<std::string> expected[4] = {
        {"30 dB", "15 dB", "0 dB", "-15 dB", "-30 dB"},
        {"100L/0R", "100L/50R", "C", "50L/100R", "0L/100R"},
        {"36 sm", "18 sm", "0 sm", "-18 sm", "-36 sm"},
        {"36 sm", "18 sm", "0 sm", "-18 sm", "-36 sm"},
    };
    for (int variable = 0; variable < 4; ++variable) {
        SCOPED_TRACE(variable);
        band->setBandVarMode(variable);
        std::vector<std::string> seen;
        int k = 0;
        for (const CRecordedCall& call : recordDraw(band)) {
            if (call.op != "drawString" || call.color != INV_BAR_TEXT_COLOR) continue;
            seen.push_back(call.text);
            const double y = TOP + int(k * (HEIGHT - 12) / 4);
            EXPECT_EQ(CRect(call.values[0], call.values[1], call.values[2], call.values[3]),
                      CRect(LEFT, y, LEFT + 44, y + 12));
            ++k;
        }
        EXPECT_EQ(seen, expected[variable]);
    }
}

TEST_F(BandDisplayTest, BarsGrowFromTheCentreLine) {
    band->setBands(4);
    for (int i = 0; i < 4; ++i)
        fx->setParameter(350 + i, 0.5f);
    fx->setParameter(350, 1.0f);
    fx->setParameter(351, 0.0f);
    fx->setParameter(352, 0.75f);
    const auto bars = filled(recordDraw(band), BAR_COLOR);
    ASSERT_EQ(bars.size(), 4u);
    const double yc = TOP + HEIGHT / 2; // 262.5
    const double b = 261 - 6;
    EXPECT_EQ(bars[0], CRect(BAR_LEFT, yc - 72, BAR_LEFT + b, yc));
    EXPECT_EQ(bars[1], CRect(BAR_LEFT + 261, yc, BAR_LEFT + 261 + b, yc + 72));
    EXPECT_EQ(bars[2], CRect(BAR_LEFT + 522, yc - 36, BAR_LEFT + 522 + b, yc));
    EXPECT_EQ(bars[3].getHeight(), 0);
    // The centre line runs from the bar area to the right edge.
    bool line = false;
    for (const CRecordedCall& call : recordDraw(band))
        line |= call.op == "drawLine" && call.frameColor == BAR_COLOR && call.values[0] == BAR_LEFT &&
                call.values[1] == yc && call.values[2] == LEFT + 1089 && call.values[3] == yc;
    EXPECT_TRUE(line);
}

TEST_F(BandDisplayTest, BandUnderTheMouseAtSlotEdges) {
    band->setBands(16);
    // Slot 5 starts at 65 + int(5 × 1045 / 16) = 391; the rule forms (x − 65) × 16 before dividing.
    const struct {
        double x;
        int band;
    } cases[] = {{391, 4}, {392, 5}, {130, 0}, {131, 1}, {21, 0}, {64, 0}, {1109, 15}};
    for (const auto& c : cases) {
        move(c.x, TOP + 50, 0);
        EXPECT_EQ(band->getBand(), c.band) << c.x;
    }
}

TEST_F(BandDisplayTest, PressAndDragWriteEveryBandPassed) {
    band->setBands(16);
    fx->setParameter(352, 0.3f);
    const double y0 = TOP + 29; // 1 − 29/145 = 0.8
    EXPECT_EQ(press(slotCentre(2, 16), y0), kMouseEventHandled);
    EXPECT_FLOAT_EQ(fx->bandUndo[352], 0.3f);
    EXPECT_FLOAT_EQ(value(352), 0.8f);
    EXPECT_EQ(editsBegun(), 1u);
    EXPECT_TRUE(band->isShowingValue());

    for (double x = slotCentre(2, 16); x <= slotCentre(6, 16); x += 10)
        move(x, TOP + 58);
    move(slotCentre(6, 16), TOP + 58); // the same point again writes nothing
    std::vector<int> tags;
    for (const auto& call : automated())
        if (tags.empty() || tags.back() != call.index) tags.push_back(call.index);
    EXPECT_EQ(tags, (std::vector<int>{352, 353, 354, 355, 356}));
    for (int tag = 353; tag <= 356; ++tag)
        EXPECT_FLOAT_EQ(value(tag), 0.6f) << tag;

    // Above the view the value stops at 1, and the host hears 1; below it, 0.
    move(slotCentre(7, 16), TOP - 20);
    EXPECT_EQ(automated().back().opt, 1.0f);
    EXPECT_FLOAT_EQ(value(357), 1.0f);
    move(slotCentre(7, 16), TOP + HEIGHT + 40);
    EXPECT_EQ(automated().back().opt, 0.0f);
    EXPECT_FLOAT_EQ(value(357), 0.0f);
    // On the centre line exactly: 0.5.
    move(slotCentre(8, 16), TOP + HEIGHT / 2);
    EXPECT_FLOAT_EQ(value(358), 0.5f);

    release(slotCentre(8, 16), TOP + 50);
    EXPECT_EQ(editsEnded(), 1u);
    EXPECT_FALSE(band->isShowingValue());
    EXPECT_EQ(recorder->begun, std::vector<int32_t>{EDITOR_ONLY_TAG});
    EXPECT_EQ(begins() + ends(), 0u) << "the host hears no gesture of the display's own tag";

    // Hovering afterwards only moves the readout point.
    const size_t writes = automated().size();
    move(slotCentre(12, 16), TOP + 10, 0);
    EXPECT_EQ(automated().size(), writes);
    EXPECT_EQ(band->getBand(), 12);
}

TEST_F(BandDisplayTest, PressesThatOnlyResetOrOpenTheMenuBeginNoGesture) {
    band->setBands(16);
    const struct {
        int32_t buttons;
        bool menu;
    } cases[] = {{kLButton | kApple, false},
                 {kLButton | kDoubleClick, false},
                 {kRButton, true},
                 {kRButton | kShift, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        clearCalls();
        recorder->menus.clear();
        fx->setParameter(354, 0.2f);
        fx->bandUndo[354] = -1.0f;
        click(slotCentre(4, 16), TOP + 20, c.buttons);
        EXPECT_EQ(editsBegun(), 0u);
        EXPECT_EQ(editsEnded(), 0u);
        EXPECT_TRUE(automated().empty());
        EXPECT_FALSE(band->isShowingValue());
        if (c.menu) {
            ASSERT_EQ(recorder->menus.size(), 1u);
            EXPECT_EQ(recorder->menus[0].kind, "band");
            EXPECT_FLOAT_EQ(value(354), 0.2f);
            EXPECT_FLOAT_EQ(fx->bandUndo[354], -1.0f);
        } else {
            EXPECT_TRUE(recorder->menus.empty());
            EXPECT_FLOAT_EQ(value(354), fx->defaultValues[354]);
            EXPECT_FLOAT_EQ(fx->bandUndo[354], 0.2f);
        }
    }
    // Command with Shift is no default gesture: a plain edit with its gesture.
    clearCalls();
    click(slotCentre(4, 16), TOP + 29, kLButton | kApple | kShift);
    EXPECT_EQ(editsBegun(), 1u);
    EXPECT_EQ(editsEnded(), 1u);
    EXPECT_FLOAT_EQ(value(354), 0.8f);
}

TEST_F(BandDisplayTest, WheelNudgesTheBandUnderIt) {
    band->setBands(8);
    band->setBandVarMode(1); // pan: tags 382..389
    fx->setParameter(385, 0.5f);
    EXPECT_TRUE(wheel(slotCentre(3, 8), TOP + 70, 2.0f));
    EXPECT_FLOAT_EQ(value(385), 0.51f);
    ASSERT_EQ(automated().size(), 1u);
    EXPECT_EQ(automated()[0].index, 385);
    EXPECT_TRUE(band->isShowingValue());
    fx->setParameter(385, 0.998f);
    wheel(slotCentre(3, 8), TOP + 70, 3.0f);
    EXPECT_FLOAT_EQ(automated().back().opt, 1.0f);
    wheel(slotCentre(3, 8), TOP + 70, -400.0f);
    EXPECT_FLOAT_EQ(automated().back().opt, 0.0f);
    // The next press or release takes the readout away.
    click(slotCentre(3, 8), TOP + 70, kRButton);
    EXPECT_FALSE(band->isShowingValue());
}

TEST_F(BandDisplayTest, TunedModesIgnoreTheMouse) {
    band->setBands(16);
    for (int mode : {4, 5}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        clearCalls();
        fx->setParameter(353, 0.3f);
        EXPECT_EQ(press(slotCentre(3, 16), TOP + 10), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        move(slotCentre(5, 16), TOP + 10);
        release(slotCentre(5, 16), TOP + 10);
        click(slotCentre(3, 16), TOP + 10, kRButton);
        EXPECT_FALSE(wheel(slotCentre(3, 16), TOP + 10, 5.0f));
        EXPECT_FLOAT_EQ(value(353), 0.3f);
        EXPECT_TRUE(automated().empty());
        EXPECT_TRUE(recorder->menus.empty());
        EXPECT_EQ(editsBegun(), 0u);
    }
}

TEST_F(BandDisplayTest, ReadoutBoxStaysInsideOnBothSides) {
    band->setBands(16);
    // The drawn text of a band's value, if any.
    auto readout = [&](int tag) -> std::optional<CRecordedCall> {
        char expected[256];
        fx->getParameterDisplay(tag, expected);
        for (const CRecordedCall& call : recordDraw(band))
            if (call.op == "drawString" && call.text == expected && call.color == BAR_TEXT_COLOR) return call;
        return std::nullopt;
    };
    auto box = [](const CRecordedCall& call) {
        return CRect(call.values[0], call.values[1], call.values[2], call.values[3]);
    };

    // Left part, near the top: a fifth of the width after the mouse or the side scale, two heights down.
    press(40, TOP + 5);
    auto left = readout(350);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->align, kLeftText);
    EXPECT_EQ(box(*left), CRect(LEFT + 44 + 16, TOP + 20, LEFT + 140, TOP + 30));
    release(40, TOP + 5);
    EXPECT_FALSE(readout(350).has_value());
    press(100, TOP + 60);
    left = readout(350);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(box(*left), CRect(LEFT + 79 + 16, TOP + 60, LEFT + 175, TOP + 70));
    release(100, TOP + 60);

    // Right edge, near the bottom: ending at the mouse, three heights above the bottom.
    press(1100, TOP + 140);
    const auto right = readout(365);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->align, kRightText);
    EXPECT_EQ(box(*right), CRect(LEFT + 999, TOP + 115, LEFT + 1079, TOP + 125));
    release(1100, TOP + 140);
}

TEST_F(BandDisplayTest, OutOfRangeSettersAndLevelsAreKeptInBounds) {
    band->setBands(12);
    band->setBandVarMode(2);
    for (int count : {0, 3, 33, -4, 1 << 30})
        band->setBands(count);
    for (int variable : {4, -1, 99})
        band->setBandVarMode(variable);
    EXPECT_EQ(band->getBands(), 12);
    EXPECT_EQ(band->getBandVarMode(), 2);

    // Levels that are not numbers, negative or above 1 draw within the view.
    const float levels[] = {NAN, -3.0f, INFINITY, 40.0f, 0.5f};
    for (int i = 0; i < 12; ++i)
        fx->bandFollowers[i] = levels[i % 5];
    const auto blocks = filled(recordDraw(band), BAR_LINE_COLOR_TRANS);
    ASSERT_EQ(blocks.size(), 12u);
    for (const CRect& r : blocks) {
        EXPECT_GE(r.top, TOP + int(0.1 * HEIGHT));
        EXPECT_LE(r.top, TOP + HEIGHT);
        EXPECT_EQ(r.bottom, TOP + HEIGHT);
    }

    // The idle counter marks the view dirty only when it moves.
    band->update(7);
    band->setDirty(false);
    band->update(7);
    EXPECT_FALSE(band->isDirty());
    band->update(8);
    EXPECT_TRUE(band->isDirty());
}

TEST_F(BandDisplayTest, LiveLevelsCoverTheBandsAbove) {
    band->setBands(8);
    fx->barDecay = 0.0f;
    for (int i = 0; i < 8; ++i)
        fx->bandFollowers[i] = i == 2 ? 0.5f : 0.0f;
    const auto c = recordDraw(band);
    const auto blocks = filled(c, BAR_LINE_COLOR_TRANS);
    ASSERT_EQ(blocks.size(), 8u);
    const double slot = BAR_WIDTH / 8;
    EXPECT_EQ(blocks[2], CRect(BAR_LEFT + int(2 * slot), TOP + int(0.55 * HEIGHT), BAR_LEFT + int(3 * slot),
                               TOP + HEIGHT));
    EXPECT_EQ(blocks[3].getHeight(), 0);
    // Drawn after the bars, with a line along the top of each block.
    const auto& calls = c;
    size_t lastBar = 0, firstBlock = calls.size();
    for (size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].op == "drawRect" && calls[k].color == BAR_COLOR) lastBar = k;
        if (calls[k].op == "drawRect" && calls[k].color == BAR_LINE_COLOR_TRANS)
            firstBlock = std::min(firstBlock, k);
    }
    EXPECT_LT(lastBar, firstBlock);
    bool topLine = false;
    for (const CRecordedCall& call : calls)
        topLine |= call.op == "drawLine" && call.frameColor == BAR_LINE_COLOR &&
                   call.values[1] == TOP + int(0.55 * HEIGHT) && call.values[0] == BAR_LEFT + int(2 * slot);
    EXPECT_TRUE(topLine);
}

TEST_F(BandDisplayTest, TunedModesShowTheHeldKeysOverAllSlots) {
    // Four bands: the band-count menu is bypassed in the tuned modes, the picture still has 32 bins.
    setBandCountIndex(0);
    band->setBands(4);
    setMode(4);
    fx->noteDown(69, 100);
    const int frames = 22050;
    std::vector<float> tone = signal_analysis::sine(frames, 880.0, 44100.0, 0.5), l(frames), r(frames);
    for (int pos = 0; pos < frames; pos += 512) {
        const int n = std::min(512, frames - pos);
        float* in[4] = {tone.data() + pos, tone.data() + pos, tone.data() + pos, tone.data() + pos};
        float* out[2] = {l.data() + pos, r.data() + pos};
        fx->processReplacing(in, out, n);
    }
    fx->barDecay = 0.0f; // the picture does not change between two queries

    const auto c = recordDraw(band);
    const auto blocks = filled(c, BAR_LINE_COLOR_TRANS);
    ASSERT_EQ(blocks.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(blocks[size_t(i)].left, BAR_LEFT + int(i * BAR_WIDTH / 32)) << i;
        EXPECT_EQ(blocks[size_t(i)].right, BAR_LEFT + int((i + 1) * BAR_WIDTH / 32)) << i;
    }
    // Each slot shows its bin; the held key lies far above the first four.
    float levels[32];
    fx->getBandVol(levels);
    int shown = 0;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(blocks[size_t(i)].top, TOP + int((1.0f - 0.9f * levels[i]) * float(HEIGHT))) << i;
        if (blocks[size_t(i)].getHeight() > 0) shown = i;
    }
    EXPECT_GE(shown, 8);
    // Levels only: no bars, labels or scale.
    EXPECT_TRUE(filled(c, BAR_COLOR).empty());
    EXPECT_TRUE(callsOf(c, "drawString").empty());
}
