// Resources shared by the widgets, the data displays and the editor: scale factors, fonts by scale,
// colours, short display names and per-scale sizes. Filled at load, read-only afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "engine/uPluginParameterTable.h"
#include "engine/uPluginStrings.h"
#include "gui/ccolor.h"
#include "gui/cfont.h"

// First destination of each of the nine destination groups, then the end.
constexpr std::array<int32_t, 10> MOD_DESTINATION_SUBMENU_START = {
    D_GLOBAL_VOLUME,        D_MODULATOR_CENTER,    D_TUNED_NOISE_SHIFT,
    D_TUNED_BANDPASS_SHIFT, D_HP_FILTER_FREQUENCY, D_OSC_MAIN_VOLUME,
    D_GROUP_VOLUME,         D_CHORUS_LENGTH,       D_XY_SPEED,
    NUM_MOD_DESTINATIONS};

// Screen sizes 100, 125, 150 and 200 %, by scale index.
constexpr int NUM_SCALES = 4;
// The four factors are exact in binary floating point, so scaling a whole number of ordinary size
// adds no rounding error until the result is truncated. The displays mask their scale index with 3
// before reading a table like this one, which works only while there are exactly four entries. A
// fifth scale would need a new mask as well as a new entry in each per-scale table.
constexpr std::array<float, NUM_SCALES> SCALE_BIG = {1.0f, 1.25f, 1.5f, 2.0f};

// int(v × SCALE_BIG[s]) with the product as a 32-bit float, truncated toward zero.
constexpr int scaleInt(float v, int scaleIndex) {
    // Truncation happens once per call, so scaling a sum is not the same as adding scaled parts:
    // at index 1, 15 gives 18.75 and so 18, twice that is 36, but 30 gives 37.5 and so 37. Edges
    // that must meet should be computed from the same total. Negative values move toward zero, -15
    // giving -18. The index has to be in 0..3, since the array access does not check it at run
    // time.
    return static_cast<int>(v * SCALE_BIG[scaleIndex]);
}

// Named font descriptors, one definition for the whole program; no drawing uses them.
inline VSTGUI::CFontDesc gVerdanaSmall("Verdana", 11);
// These objects are not const, and inline makes every including file share the same one, so a
// change made to a descriptor through one file shows in the others. Their sizes are fixed and do
// not follow the scale index.
inline VSTGUI::CFontDesc gVerdanaLarge("Verdana", 15);
inline VSTGUI::CFontDesc gNormalFontVerySmaller("Verdana", 10);
inline VSTGUI::CFontDesc gNormalFontVerySmallerBig("Verdanaial", 13);
inline VSTGUI::CFontDesc gNormalFontManagerSmall("Verdana", 11);
inline VSTGUI::CFontDesc gNormalFontManagerBig("Verdanaial", 14);
inline VSTGUI::CFontDesc gNormalFontVeryBiggger("Verdanaial", 16);
inline VSTGUI::CFontDesc gNormalFontVeryBiggger22("Verdanaial", 23);
inline VSTGUI::CFontDesc gNormalFontVeryBiggest("Verdanaial", 23);

// Fonts by scale: references to the kit's standard fonts (the tables own nothing).
inline const std::array<VSTGUI::CFontRef, NUM_SCALES> SMALL_MERIVOX_FONT_SIZE = {
    VSTGUI::kNormalFontVerySmall, VSTGUI::kNormalFontSmall, VSTGUI::kNormalFont, VSTGUI::kNormalFontBig};
// The same ladder of fonts as the small table, moved up one step: each of the first three entries
// equals the next entry there. At index 1 this yields kNormalFont where the small table yields
// kNormalFontSmall. Keep the two in step when changing one, or the difference between small and
// regular text will vary with the scale.
inline const std::array<VSTGUI::CFontRef, NUM_SCALES> MERIVOX_FONT_SIZE = {
    VSTGUI::kNormalFontSmall, VSTGUI::kNormalFont, VSTGUI::kNormalFontBig, VSTGUI::kNormalFontVeryBig};
// The ladder ends at kNormalFontVeryBig, so text from this table grows from index 0 to 1 and then
// keeps its size at 150 and 200 %. Layout code cannot assume that this text fills the same share
// of its box at each scale. The entries are pointers, and the same font object appears in several
// tables, so altering the font behind one entry alters the others that point to it.
inline const std::array<VSTGUI::CFontRef, NUM_SCALES> BIG_MERIVOX_FONT_SIZE = {
    VSTGUI::kNormalFontBig, VSTGUI::kNormalFontVeryBig, VSTGUI::kNormalFontVeryBig,
    VSTGUI::kNormalFontVeryBig};

// Colours (red, green, blue, alpha).
constexpr VSTGUI::CColor BAR_COLOR(54, 77, 147, 255);
// Same red, green and blue as BAR_COLOR with alpha 127, about half: over black, the blue of 147
// comes out near 73. The variants are written out separately, so a new hue has to be entered in
// all three lines.
constexpr VSTGUI::CColor BAR_COLOR_TRANS(54, 77, 147, 127);
// Alpha 63 is about a quarter, which leaves the background dominant: over black, the blue of 147
// comes out near 36.
constexpr VSTGUI::CColor BAR_COLOR_BYPASS(54, 77, 147, 63);
constexpr VSTGUI::CColor BAR_TEXT_COLOR(144, 172, 255, 255);
// The text variants use the same alpha steps as the bar variants, 255, 127 and 63, so text and bar
// fade by the same proportion when the matching variants are used together.
constexpr VSTGUI::CColor BAR_TEXT_COLOR_TRANS(144, 172, 255, 127);
constexpr VSTGUI::CColor BAR_TEXT_COLOR_BYPASS(144, 172, 255, 63);
// A dark, opaque colour, the opposite of the light BAR_TEXT_COLOR: it is legible on a bright fill
// but nearly vanishes on the dark group colours below.
constexpr VSTGUI::CColor INV_BAR_TEXT_COLOR(22, 29, 55, 255);
constexpr VSTGUI::CColor BAR_LINE_COLOR(81, 101, 181, 255);
// Alpha is 63 here, not the 127 of BAR_COLOR_TRANS and BAR_TEXT_COLOR_TRANS, so the suffix does
// not stand for one fixed opacity. Check the number before swapping one of these constants for
// another.
constexpr VSTGUI::CColor BAR_LINE_COLOR_TRANS(81, 101, 181, 63);
// Equal to BAR_COLOR in all four channels but a constant of its own, so recolouring the bars
// leaves this one as it was.
constexpr VSTGUI::CColor ENV_LINE_COLOR(54, 77, 147, 255);
// The same red, green and blue appear in the 3-D history colours below and in the XY pad's path
// colour. Each place has its own literal, so changing the shared hue means editing all of them.
constexpr VSTGUI::CColor READOUT_TEXT_COLOR(98, 143, 240, 255);
// The readout colour at about a quarter of its opacity; only the alpha differs from the line
// above.
constexpr VSTGUI::CColor READOUT_TEXT_TRANS_COLOR(98, 143, 240, 63);
constexpr VSTGUI::CColor GROUP_1_COLOR(31, 42, 76, 255);
// Both group colours are opaque, and this one has roughly two thirds to three quarters of the
// other's brightness in each channel. They can therefore be told apart by lightness without
// depending on what lies beneath.
constexpr VSTGUI::CColor GROUP_2_COLOR(21, 28, 55, 255);
// One per row of the 3-D history, row 0 (the newest) opaque.
constexpr std::array<VSTGUI::CColor, 10> SPEC_3D_COLOR = [] {
    // Opacity drops by 25 per row, from 255 to 255 - 9 × 25 = 30, so the oldest row is faint but
    // not invisible. A longer history would need a smaller step, as one more row at this step
    // would leave an alpha of only 5.
    constexpr uint8_t alpha[10] = {255, 230, 205, 180, 155, 130, 105, 80, 55, 30};
    std::array<VSTGUI::CColor, 10> c{};
    // The index is the row number that TSpecDisplay::draw uses to pick its frame colour. The count
    // of 10 has to match TSpecDisplay::ROWS; with fewer colours the draw loop would read past the
    // end of the array.
    for (int i = 0; i < 10; ++i)
        c[i] = VSTGUI::CColor(98, 143, 240, alpha[i]);
    // The parentheses after the closing brace call the lambda at once, so the constant holds the
    // finished array and not a function. Being constexpr, it is computed at compile time and needs
    // no start-up order.
    return c;
}();

// Side-scale labels of the band display.
constexpr int BAR_SIDE_ENTRIES = 5;

// Short display names, index = option number.
inline constexpr auto SHORT_BAND_TEXT = option_text::numbered<32, 3>("", 1, "", 2);
// Holds pointers into SHORT_BAND_TEXT, not copies. That object has static storage, so the pointers
// stay valid for the whole run; replacing it with a local or temporary text table would leave them
// dangling.
inline constexpr std::array<const char*, 32> SHORT_BAND_STRING = option_text::pointersTo<SHORT_BAND_TEXT>();
// Looked up by option number, so position carries the meaning: 0 is "Off" and 3 is "H Rate".
// Swapping two names compiles and passes the size check below, yet labels the wrong mode.
inline constexpr std::array<const char*, 5> SHORT_PORTAMENTO_MODE_STRING = {"Off", "C Rate", "C Time",
                                                                            "H Rate", "H Time"};
// Sources are found by position, and a name's number is not its index: "CC16" to "CC21" happen to
// sit at 16 to 21, but "CC84" is at 23 and "CC113" at 30. Insert a new source at the same place as
// in MOD_SOURCE_STRING. If the declared size is raised without adding a name, the last entry
// becomes a null pointer, and the size check does not notice.
inline constexpr std::array<const char*, 52> SHORT_MOD_SOURCE_STRING = {"None",
                                                                        "Mod Wheel",
                                                                        "Mod Wheel/After",
                                                                        "Channel After",
                                                                        "Poly After",
                                                                        "Pitchbend",
                                                                        "Note",
                                                                        "Center Note",
                                                                        "Note Velocity",
                                                                        "Note Random 1",
                                                                        "Note Uni Random 1",
                                                                        "Note Random 2",
                                                                        "Note Uni Random 2",
                                                                        "Breath",
                                                                        "Foot",
                                                                        "Expression",
                                                                        "CC16",
                                                                        "CC17",
                                                                        "CC18",
                                                                        "CC19",
                                                                        "CC20",
                                                                        "CC21",
                                                                        "Brightness",
                                                                        "CC84",
                                                                        "CC85",
                                                                        "CC86",
                                                                        "CC87",
                                                                        "CC88",
                                                                        "CC89",
                                                                        "CC90",
                                                                        "CC113",
                                                                        "CC114",
                                                                        "XY X",
                                                                        "XY Uni X",
                                                                        "XY Y",
                                                                        "XY Uni Y",
                                                                        "XY Distance",
                                                                        "Pitch Envelope",
                                                                        "Amp LFO",
                                                                        "Amp Uni LFO",
                                                                        "Pitch LFO",
                                                                        "Pitch Uni LFO",
                                                                        "Volume Follower",
                                                                        "Input",
                                                                        "Side Input",
                                                                        "Modulator",
                                                                        "Carrier",
                                                                        "Vocoder",
                                                                        "Output",
                                                                        "Noise",
                                                                        "Uni Noise",
                                                                        "Offset"};
// The order must follow the destination numbers. Repeated names form regular runs that help when
// checking a position: the four group pans start at 71, so "Group 3 Pan" is 73, and "Mod 1 Amount"
// is 129, so "Mod 10 Amount" is 138. The destination submenus are described by start numbers
// alone, so members of one group have to stay next to each other. A new destination in the middle
// shifts each later name by one.
inline constexpr std::array<const char*, 143> SHORT_MOD_DESTINATION_STRING = {"None",
                                                                              "Global Vol",
                                                                              "Dry Vol",
                                                                              "Wet Vol",
                                                                              "Global Pan",
                                                                              "Dry Pan",
                                                                              "Wet Pan",
                                                                              "Mod Centre Freq",
                                                                              "Mod Freq Spread",
                                                                              "Mod BW",
                                                                              "Mod Follower Speed",
                                                                              "Mod Follower Attack",
                                                                              "Mod Follower Hold",
                                                                              "Mod Follower Decay",
                                                                              "Car Centre Freq",
                                                                              "Car Freq Spread",
                                                                              "Car BW",
                                                                              "Vocoder Freq Shift",
                                                                              "Add Freq Shift",
                                                                              "Voc/Add Mix",
                                                                              "Tuned Noise Shift",
                                                                              "Tuned Noise BW",
                                                                              "Tuned Noise Color",
                                                                              "Tuned BP Shift",
                                                                              "Tuned BP BW",
                                                                              "Tuned Comb Shift",
                                                                              "Tuned Comb Amount",
                                                                              "HP Filter Freq",
                                                                              "HP Filter Q",
                                                                              "LP Filter Freq",
                                                                              "LP Filter Q",
                                                                              "Osc Main Volume",
                                                                              "Osc Port Amt",
                                                                              "Osc Volume",
                                                                              "Osc Saw/Sqr Mix",
                                                                              "Osc Semi",
                                                                              "Osc Fine",
                                                                              "Osc Spread",
                                                                              "Osc Sym",
                                                                              "Osc Noise Volume",
                                                                              "Osc Noise Mix",
                                                                              "Osc Noise HP",
                                                                              "Osc Noise HP Q",
                                                                              "Osc Sub Vol",
                                                                              "Osc Sub Tune",
                                                                              "Osc Sub Sym",
                                                                              "Amp Env Speed",
                                                                              "Amp Attack",
                                                                              "Amp Env Decay",
                                                                              "Amp Env Sustain",
                                                                              "Amp Env Release",
                                                                              "Pitch Env Speed",
                                                                              "Pitch Env Amount",
                                                                              "Pitch Env Attack",
                                                                              "Pitch Env Decay",
                                                                              "Pitch Env Sustain",
                                                                              "Pitch Env Release",
                                                                              "Amp LFO Speed",
                                                                              "Amp LFO Amount",
                                                                              "Amp LFO Phase",
                                                                              "Amp LFO Shape",
                                                                              "Amp LFO Ctrl Amt",
                                                                              "Pitch LFO Speed",
                                                                              "Pitch LFO Amount",
                                                                              "Pitch LFO Phase",
                                                                              "Pitch LFO Shape",
                                                                              "Pitch LFO Ctrl Amt",
                                                                              "Group 1 Band Vol",
                                                                              "Group 2 Band Vol",
                                                                              "Group 3 Band Vol",
                                                                              "Group 4 Band Vol",
                                                                              "Group 1 Pan",
                                                                              "Group 2 Pan",
                                                                              "Group 3 Pan",
                                                                              "Group 4 Pan",
                                                                              "Group 1 Mod Freq",
                                                                              "Group 2 Mod Freq",
                                                                              "Group 3 Mod Freq",
                                                                              "Group 4 Mod Freq",
                                                                              "Group 1 Car Freq",
                                                                              "Group 2 Car Freq",
                                                                              "Group 3 Car Freq",
                                                                              "Group 4 Car Freq",
                                                                              "Chorus Length",
                                                                              "Chorus Width",
                                                                              "Chorus Speed",
                                                                              "Chorus LP",
                                                                              "Chorus HP",
                                                                              "Chorus Mix",
                                                                              "Flanger Length",
                                                                              "Flanger Width",
                                                                              "Flanger Speed",
                                                                              "Flanger Feed",
                                                                              "Flanger Pan",
                                                                              "Flanger Mix",
                                                                              "Phaser Pitch",
                                                                              "Phaser Feed",
                                                                              "Phaser Width",
                                                                              "Phaser Speed",
                                                                              "Phaser Pan",
                                                                              "Phaser Mix",
                                                                              "Delay Left",
                                                                              "Delay Right",
                                                                              "Delay Length",
                                                                              "Delay Fine Length",
                                                                              "Delay Feed",
                                                                              "Delay LP",
                                                                              "Delay HP",
                                                                              "Delay Mix",
                                                                              "Reverb Pre-Delay",
                                                                              "Reverb Size",
                                                                              "Reverb Length",
                                                                              "Reverb Damp",
                                                                              "Reverb HP",
                                                                              "Reverb Mix",
                                                                              "XY Speed",
                                                                              "XY Speed Mod",
                                                                              "XY Smooth",
                                                                              "XY Multi",
                                                                              "XY X Amount",
                                                                              "XY Y Amount",
                                                                              "XY X Mod Amount 1",
                                                                              "XY X Mod Amount 2",
                                                                              "XY X Mod Amount 3",
                                                                              "XY X Mod Amount 4",
                                                                              "XY Y Mod Amount 1",
                                                                              "XY Y Mod Amount 2",
                                                                              "XY Y Mod Amount 3",
                                                                              "XY Y Mod Amount 4",
                                                                              "Mod 1 Amount",
                                                                              "Mod 2 Amount",
                                                                              "Mod 3 Amount",
                                                                              "Mod 4 Amount",
                                                                              "Mod 5 Amount",
                                                                              "Mod 6 Amount",
                                                                              "Mod 7 Amount",
                                                                              "Mod 8 Amount",
                                                                              "Mod 9 Amount",
                                                                              "Mod 10 Amount",
                                                                              "Follower Boost",
                                                                              "Follower Smooth",
                                                                              "Follower Threshold",
                                                                              "Follower Hold"};

// These checks stop the build when a short list and its full list differ in length, which catches
// an option added to only one of them. They compare declared sizes, not texts or order, so a pair
// in different order still passes.
static_assert(SHORT_BAND_STRING.size() == BAND_STRING.size());
static_assert(SHORT_PORTAMENTO_MODE_STRING.size() == PORTAMENTO_MODE_STRING.size());
// Adding a source to the full list breaks the build here until the short list is extended, before
// a menu could index past its end.
static_assert(SHORT_MOD_SOURCE_STRING.size() == MOD_SOURCE_STRING.size());
// With 143 entries a miscount is easy. One initialiser too many is already a compile error in the
// array itself; this line covers a declared size that differs from the full list.
static_assert(SHORT_MOD_DESTINATION_STRING.size() == MOD_DESTINATION_STRING.size());

// Width of an option menu's step zones, by scale.
constexpr std::array<int32_t, NUM_SCALES> MENU_DELTA_BUTTON_WIDTH = {20, 25, 30, 40};
// Left and right x of the modulation table's four columns, four per scale.
constexpr std::array<int32_t, 16> MOD_COLOUMN_START = {0, 27, 146, 377, 0, 33, 182, 471,
                                                       0, 40, 219, 565, 0, 54, 292, 754};
// Column c at scale s is entry 4 × s + c in both tables: column 1 at index 2 is entry 9, from 40
// to 219. Each end equals the next column's start, so the columns meet without gap or overlap if
// the end is treated as exclusive. The values are the 100 % edges times the scale factor,
// truncated: 474 becomes 592 at 125 % and 711 at 150 %. When an edge moves, change it in both
// tables and at all four scales.
constexpr std::array<int32_t, 16> MOD_COLOUMN_END = {27, 146, 377, 474, 33, 182, 471, 592,
                                                     40, 219, 565, 711, 54, 292, 754, 948};
// Row height of the modulation table: not whole numbers, so rows stay in floating point until the
// final truncation.
constexpr std::array<float, NUM_SCALES> MOD_SLOT_HEIGHT = {20.2f, 25.25f, 30.3f, 40.4f};
// Diameter of the XY path dots and basis of the pad's inner margins.
constexpr std::array<int32_t, NUM_SCALES> BLOB_SIZE = {6, 8, 9, 12};
// Neighbours moved on each side of an edited XY path point, by edit grouping.
constexpr std::array<int32_t, 4> GROUP_NO = {1, 3, 8, 0};
// Divisions of the XY space (XY_SNAP_AMOUNT) and grid lines, by space quantisation (0: none), and the
// editable XY path points by point quantisation: the engine's tables.
inline constexpr const auto& XY_SNAP_STEPS = XY_SNAP_AMOUNT;
// A reference, so the engine's table and the editor cannot drift apart. TXYDisplay divides its 128
// path points by an entry to get its loop step, so entries must lie in 1..128: zero would divide
// by zero, and a larger number would give a step of 0 and a loop that does not advance. Entries
// that divide 128 evenly give exactly that many points.
inline constexpr const auto& XY_QUANT_NUM = XY_QUANTIZATION;
