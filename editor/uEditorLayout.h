// Where the editor places its controls: positions in 100 % pixels, relative to the frame, the
// vocoder-screen area or the middle-page area, with the corrections of the larger sizes.
//
// The control factories and the background drawing in resources/ read the same tables, so the
// boxes drawn under the controls agree with the controls at every size.
#pragma once

#include <array>
#include <cstdint>

namespace layout {

// Placement corrections: x and y at 125 %, 150 % and 200 %.
struct TCorrections {
    // The six values are read in pairs, x then y, for 125, 150 and 200 %, so the order in a brace
    // list matters. They are pixels of the target size, not 100 % pixels: {1, 0, 2, 0, 0, 0} moves
    // a control right by 1 pixel at 125 % and by 2 at 150 %, and leaves it alone at 200 %. There
    // is no pair for 100 %, where the base position stands as it is.
    int32_t x125 = 0, y125 = 0, x150 = 0, y150 = 0, x200 = 0, y200 = 0;
};
// A knob: tag, position, ring filmstrip id (which also picks the knob filmstrip), corrections.
struct TKnobPlace {
    // Tables fill this by position, so a new field placed before c would shift the meaning of the
    // existing rows.
    int32_t tag, x, y, ring;
    // Rows that give only the four leading values get zero corrections from this initialiser.
    TCorrections c{};
};
// A control with a tag at a position.
struct TTagPlace {
    int32_t tag, x, y;
};
// A position.
struct TPlace {
    int32_t x, y;
};
// A box: position and size.
struct TBox {
    int32_t x, y, w, h;
};
// An option menu: tag, position and width (its height is 13).
struct TMenuPlace {
    int32_t tag, x, y, w;
};

// --- Placement -----------------------------------------------------------------------------------
// The screen sizes 100, 125, 150 and 200 %, by scale index.
constexpr float SCALES[4] = {1.0f, 1.25f, 1.5f, 2.0f};

// int(v × scale) with the product as a 32-bit float, truncated toward zero.
constexpr int32_t scaled(int32_t v, int32_t scaleIndex) {
    // The mask keeps the lookup inside the four-entry table by wrapping the index: 4 reads as 0
    // and -1 as 3. Truncation drops the fraction, so 433 at 125 % is 541.25 and gives 541, and 9
    // at 150 % is 13.5 and gives 13. A negative value moves toward zero: -3 at 150 % gives -4.
    return static_cast<int32_t>(static_cast<float>(v) * SCALES[scaleIndex & 3]);
}
// The correction of a size for x or y.
constexpr int32_t correctionX(const TCorrections& c, int32_t scaleIndex) {
    // Entry 0 stands in for the size that TCorrections does not store, which lets the scale index
    // be used directly as the subscript.
    const int32_t x[4] = {0, c.x125, c.x150, c.x200};
    return x[scaleIndex & 3];
}
// Built like correctionX but from the y members; both must keep the order of SCALES, or a control
// would get the correction of another size.
constexpr int32_t correctionY(const TCorrections& c, int32_t scaleIndex) {
    const int32_t y[4] = {0, c.y125, c.y150, c.y200};
    return y[scaleIndex & 3];
}
// A position at a screen size: v itself at 100 %, otherwise int(v × scale) plus the correction.
constexpr int32_t place(int32_t v, int32_t scaleIndex, int32_t correction = 0) {
    // The correction is added after scaling and truncation, so it is not itself scaled. Knob 60 at
    // x = 9 with corrections 1, 2 and 0 lands at 11 + 1 = 12 for 125 %, 13 + 2 = 15 for 150 % and
    // 18 for 200 %. At index 0 a correction that is passed in is ignored. That test looks at the
    // unmasked index, so callers should pass 0 to 3 and not rely on the wrapping in scaled().
    return scaleIndex == 0 ? v : scaled(v, scaleIndex) + correction;
}
// Pixels the factories add to a top edge beyond the placement rule, by scale index.
constexpr std::array<int32_t, 4> KNOB_TOP_EXTRA = {0, 1, 0, 0};
// Unlike SCALES in scaled(), these arrays have no mask of their own, so the index must already be
// 0 to 3. A menu at y = 104 is placed at 130 for 125 % and then moves down to 132.
constexpr std::array<int32_t, 4> MENU_TOP_EXTRA = {0, 2, 1, 0};
// Differs from MENU_TOP_EXTRA only at 125 %, where it adds 1 pixel instead of 2.
constexpr std::array<int32_t, 4> SOURCE_MENU_TOP_EXTRA = {0, 1, 1, 0};

// Given in 100 % pixels like the widths in TMenuPlace; scaled() turns it into 16 at 125 %, 19 at
// 150 % and 26 at 200 %.
constexpr int32_t MENU_HEIGHT = 13;
constexpr int32_t KNOB_FRAMES = 149;
constexpr int32_t SLIDER_FRAMES = 55;
// The ids are not contiguous, 10023 being left out, so one cannot be reached by counting up from
// another.
constexpr int32_t RING_10021 = 10021, RING_10022 = 10022, RING_10024 = 10024, RING_10025 = 10025;

// --- Areas ---------------------------------------------------------------------------------------
constexpr TBox VOC_SCREEN_AREA = {285, 90, 838, 87};
// Must stay equal to the x and y of MID_PAGE_LAYOUT_SIZE. Positions on the middle pages are
// relative to this point, so at 100 % a control at (12, 57) on a page appears at (110, 435) in the
// frame.
constexpr TPlace MID_PAGE_AREA = {98, 378}; // its size is that of the middle-page background
constexpr TBox MID_PAGE_LAYOUT_SIZE = {98, 378, 784, 264};
// The right and bottom limits for frame positions at 100 %. The keyboard display, for example,
// ends at 282 + 840 = 1122 and 648 + 61 = 709.
constexpr TBox EDITOR_SIZE = {0, 0, 1132, 723};

// --- Frame: the strip along the top --------------------------------------------------------------
constexpr TBox PRESET_MENU = {76, 27, 143, 15};
// TBox has no room for corrections, so the vertical ones are kept here by scale index. Passed to
// place() with y = 27 they give 33 + 1 = 34, 40 + 2 = 42 and 54 + 2 = 56.
constexpr std::array<int32_t, 4> PRESET_MENU_Y_CORRECTION = {0, 1, 2, 2};
constexpr TPlace PREV_PRESET_BUTTON = {217, 28};
constexpr TPlace NEXT_PRESET_BUTTON = {227, 28};
// One set serves both arrows, since they share a y. For y = 28 the tops become 35 + 1 = 36, 42 + 1
// = 43 and 56 + 2 = 58, which keeps them 1 or 2 pixels below the top of the preset menu.
constexpr TCorrections PRESET_ARROW_CORRECTIONS = {0, 1, 0, 1, 0, 2};
constexpr TBox FOLDER_MENU = {94, 48, 127, 15};
// With y = 48 the tops become 61, 74 and 98 at the three larger sizes.
constexpr std::array<int32_t, 4> FOLDER_MENU_Y_CORRECTION = {0, 1, 2, 2};
constexpr TPlace PREV_FOLDER_BUTTON = {76, 49};
constexpr TPlace NEXT_FOLDER_BUTTON = {86, 49};
// The 125 % value is 2 here and 1 for the preset arrows, because y = 49 scales to 61.25 and loses
// its fraction: 61 + 2 = 63, two pixels below the folder menu's 61.
constexpr TCorrections FOLDER_ARROW_CORRECTIONS = {0, 2, 0, 2, 0, 2};
constexpr TPlace GO_TO_EDITED_BUTTON = {271, 27};
constexpr TPlace GO_TO_ORIGINAL_BUTTON = {271, 48};
constexpr TPlace HELP_BUTTON = {321, 27};
constexpr TPlace ECS_MENU = {321, 48}; // sized as one state of the two-state button
constexpr TPlace SHOW_MANAGER_BUTTON = {389, 48};
constexpr TPlace SHOW_BACK_BUTTON = {909, 26};
constexpr TBox NAME_READOUT = {656, 27, 184, 15};
// Shares its x, width and height with NAME_READOUT; changing one without the other breaks the
// column.
constexpr TBox VALUE_READOUT = {656, 48, 184, 15};
// The y values 1, 2, 2 equal those of the preset and folder menus. As the readouts also share the
// menus' y of 27 and 48, the two rows stay level across the frame at the four sizes; change these
// sets together.
constexpr TCorrections READOUT_CORRECTIONS = {0, 1, 0, 2, 0, 2};
// The six meters, 7 × 54: input L/R and output L/R in the frame, follower L/R in the middle page.
constexpr TPlace VU_METER_SIZE = {7, 54};
// Entries 0 to 3 are frame positions, while 4 and 5 are relative to the middle page, so one loop
// over the array must switch its origin after the fourth. Meters of a pair touch, being 7 pixels
// wide and 7 apart. The last pair lists the larger x first, so a meter's side cannot be told from
// its index.
constexpr std::array<TPlace, 6> VU_METERS = {
    {{586, 10}, {593, 10}, {611, 10}, {618, 10}, {640, 131}, {633, 131}}};
constexpr TBox CONTROL_MENU_BUTTON = {1096, 6, 40, 40};

// Tags 65, 72, 79, 87 and 94 appear again in FX_KNOBS with another position and ring. A tag
// therefore does not identify a single control, and a value change must reach both knobs.
constexpr std::array<TKnobPlace, 12> FRONT_KNOBS = {{{1, 433, 25, RING_10021},
                                                     {2, 499, 25, RING_10021},
                                                     {25, 917, 428, RING_10021},
                                                     {26, 962, 404, RING_10024},
                                                     {28, 1029, 428, RING_10021},
                                                     {29, 1074, 404, RING_10024},
                                                     {65, 1055, 492, RING_10025},
                                                     {72, 1055, 522, RING_10025},
                                                     {79, 1055, 552, RING_10025},
                                                     {87, 1055, 582, RING_10025},
                                                     {94, 1055, 612, RING_10025},
                                                     {127, 66, 668, RING_10024}}};
// Tags 59, 66, 73, 80 and 88 are also in FX_SWITCHES. Here each sits 10 pixels below the top of
// the knob in its row, for example 502 against 492, so move the rows of both tables together. The
// rows are not sorted by tag, which rules out a binary search.
constexpr std::array<TTagPlace, 13> FRONT_SWITCHES = {{{4, 495, 8},
                                                       {5, 561, 8},
                                                       {3, 389, 27},
                                                       {262, 40, 134},
                                                       {24, 898, 444},
                                                       {27, 1010, 444},
                                                       {59, 977, 502},
                                                       {66, 977, 532},
                                                       {73, 977, 562},
                                                       {80, 977, 592},
                                                       {88, 977, 622},
                                                       {342, 146, 653},
                                                       {124, 146, 672}}};

// --- Vocoder-screen area -------------------------------------------------------------------------
constexpr std::array<TKnobPlace, 9> VOC_NOT_LOCKED_KNOBS = {{{9, 13, 31, RING_10021},
                                                             {10, 82, 31, RING_10021},
                                                             {11, 151, 31, RING_10021},
                                                             {6, 314, 31, RING_10021},
                                                             {8, 383, 31, RING_10021},
                                                             {7, 452, 31, RING_10021},
                                                             {12, 630, 31, RING_10021},
                                                             {14, 699, 31, RING_10021},
                                                             {13, 768, 31, RING_10021}}};
// Locked to the modulator bands, the carrier's centre and spread knobs edit the modulator's.
constexpr std::array<TKnobPlace, 9> VOC_LOCKED_KNOBS = {{{9, 13, 31, RING_10021},
                                                         {10, 82, 31, RING_10021},
                                                         {11, 151, 31, RING_10021},
                                                         {6, 314, 31, RING_10021},
                                                         {8, 383, 31, RING_10021},
                                                         {7, 452, 31, RING_10021},
                                                         {6, 630, 31, RING_10021},
                                                         {14, 699, 31, RING_10021},
                                                         {7, 768, 31, RING_10021}}};

// Builds the ten-knob layouts from one set of positions. The first six rows are fixed, and so is
// tag 14 in row 7, counting from 0; the parameters are named after the rows they fill. The four
// right-hand knobs use a lower y and another ring than in the nine-knob tables, with steps of 51
// or 52 pixels to fit the extra one in. The last ring is a parameter because it changes with the
// last tag.
constexpr std::array<TKnobPlace, 10> vocAddTable(int32_t row6, int32_t row8, int32_t row9, int32_t ring9) {
    return {{{9, 13, 31, RING_10021},
             {10, 82, 31, RING_10021},
             {11, 151, 31, RING_10021},
             {6, 314, 31, RING_10021},
             {8, 383, 31, RING_10021},
             {7, 452, 31, RING_10021},
             {row6, 627, 38, RING_10024},
             {14, 678, 38, RING_10024},
             {row8, 730, 38, RING_10024},
             {row9, 781, 38, ring9}}};
}
// Tags 12 and 13 fill the places that the locked variant gives to 6 and 7.
constexpr std::array<TKnobPlace, 10> VOC_ADD_NOT_LOCKED_KNOBS = vocAddTable(12, 13, 21, RING_10025);
// Tags 6 and 7 now occur twice, in rows 3 and 6 and in rows 5 and 8, so a search that stops at the
// first match updates only one of the two knobs.
constexpr std::array<TKnobPlace, 10> VOC_ADD_LOCKED_KNOBS = vocAddTable(6, 7, 21, RING_10025);
// The last knob gets tag 19 in place of 21, and its ring changes with it.
constexpr std::array<TKnobPlace, 10> NOISE_NOT_LOCKED_KNOBS = vocAddTable(12, 13, 19, RING_10024);
// Combines both substitutions: the repeated tags 6 and 7 and the last knob with tag 19.
constexpr std::array<TKnobPlace, 10> NOISE_LOCKED_KNOBS = vocAddTable(6, 7, 19, RING_10024);

// These six rows match the first six of the vocoder tables, so those knobs keep their places when
// the screen switches between them. The right part of the area has no knobs here.
constexpr std::array<TKnobPlace, 6> ADDITIVE_KNOBS = {{{9, 13, 31, RING_10021},
                                                       {10, 82, 31, RING_10021},
                                                       {11, 151, 31, RING_10021},
                                                       {6, 314, 31, RING_10021},
                                                       {8, 383, 31, RING_10021},
                                                       {7, 452, 31, RING_10021}}};
// Tags 9, 10 and 11 stay where the vocoder tables have them, while the places at 314 and 383 go to
// tags 15 and 16.
constexpr std::array<TKnobPlace, 8> TUNED_NOISE_KNOBS = {{{9, 13, 31, RING_10021},
                                                          {10, 82, 31, RING_10021},
                                                          {11, 151, 31, RING_10021},
                                                          {15, 314, 31, RING_10022},
                                                          {16, 383, 31, RING_10021},
                                                          {17, 630, 31, RING_10022},
                                                          {18, 699, 31, RING_10021},
                                                          {19, 769, 31, RING_10021}}};
// Tags 15 and 16 sit at the left here but at 314 and 383 in TUNED_NOISE_KNOBS, so a position has
// to be looked up in the table for the current screen and not by tag alone.
constexpr std::array<TKnobPlace, 4> TUNED_COMB_KNOBS = {{{15, 13, 31, RING_10022},
                                                         {16, 82, 31, RING_10021},
                                                         {22, 630, 31, RING_10022},
                                                         {23, 699, 31, RING_10021}}};

// Relative to VOC_SCREEN_AREA: at 100 % the switch is at (285 + 538, 90 + 47) = (823, 137) in the
// frame.
constexpr TTagPlace LOCK_SWITCH = {263, 538, 47};             // bitmap 10016
constexpr TTagPlace ADDITIVE_KEYBOARD_SWITCH = {20, 764, 50}; // bitmap 10012
constexpr TTagPlace COMB_TYPE_SWITCH = {264, 782, 31};        // bitmap 10015

// Octave button pairs (down, up): pair 0 on the oscillator page, pairs 1..4 in the vocoder screen.
constexpr TPlace OCTAVE_BUTTON_SIZE = {16, 11};
constexpr TPlace OSC_OCTAVE_BUTTON_SIZE = {12, 11};
// Pair 0 lies under knob 36 of OSC_KNOBS. Pairs 1 and 2 lie under knobs 15 and 17 of
// TUNED_NOISE_KNOBS, and pairs 3 and 4 under knobs 15 and 22 of TUNED_COMB_KNOBS. Pairs 2 and 4
// share the same position, so they would cover each other if both were shown.
constexpr std::array<TPlace, 5> OCTAVE_DOWN_BUTTONS = {
    {{85, 189}, {313, 70}, {629, 70}, {15, 70}, {629, 70}}};
// Must stay index for index with OCTAVE_DOWN_BUTTONS. The distance to the partner is 32, 36, 36,
// 34 and 36 pixels, so it cannot be computed from one constant.
constexpr std::array<TPlace, 5> OCTAVE_UP_BUTTONS = {{{117, 189}, {349, 70}, {665, 70}, {49, 70}, {665, 70}}};

// Has the same tag as OSC_CHORD_MENU, so both menus stand for one value and have to show the same
// choice.
constexpr TMenuPlace TUNED_CHORD_MENU = {272, 463, 49, 123};
constexpr TBox ENV_DISPLAY = {214, 35, 76, 34};

// --- Frame: band section -------------------------------------------------------------------------
constexpr TMenuPlace VOCODER_MODE_MENU = {259, 143, 104, 110};
constexpr TMenuPlace BAND_COUNT_MENU = {260, 143, 127, 110};
constexpr TMenuPlace BAND_VAR_MENU = {261, 143, 150, 110};
constexpr TBox BAND_DISPLAY = {21, 190, 1089, 145};
// Starts 1 pixel below the band display, which ends at 190 + 145 = 335, and shares its right edge:
// 66 + 1044 = 21 + 1089 = 1110.
constexpr TBox BAND_FREQ_DISPLAY = {66, 336, 1044, 32};
constexpr std::array<TPlace, 6> PAGE_BUTTONS = {
    {{16, 395}, {16, 435}, {16, 475}, {16, 515}, {16, 555}, {16, 595}}};

// --- Middle pages --------------------------------------------------------------------------------
// Switches of the middle pages carry the correction (1, 0 | 0, 0 | 0, 0).
constexpr TCorrections PAGE_SWITCH_CORRECTIONS = {1, 0, 0, 0, 0, 0};
// Menus of the middle pages with the correction (0, -1 | 0, 0 | 0, 0).
constexpr TCorrections PAGE_MENU_CORRECTIONS = {0, -1, 0, 0, 0, 0};

// Only the x corrections are used; the y ones are zero in all thirty rows. Knob 71 at x = 238 goes
// to 297 - 1 = 296 at 125 %, 357 - 1 = 356 at 150 % and 476 at 200 %. The rows run effect by
// effect, six at a time, starting with the knob whose tag is repeated in FRONT_KNOBS.
constexpr std::array<TKnobPlace, 30> FX_KNOBS = {{
    {65, 57, 54, RING_10022, {0, 0, 1, 0, 1, 0}},   {60, 9, 125, RING_10021, {1, 0, 2, 0, 0, 0}},
    {61, 57, 125, RING_10021, {0, 0, 1, 0, 1, 0}},  {62, 104, 125, RING_10021, {-1, 0, 1, 0, 2, 0}},
    {63, 33, 198, RING_10021, {1, 0, 2, 0, 0, 0}},  {64, 80, 198, RING_10021, {-1, 0, 1, 0, 2, 0}},
    {72, 214, 54, RING_10022, {0, 0, 1, 0, 1, 0}},  {67, 166, 125, RING_10021, {1, 0, 1, 0, 0, 0}},
    {68, 214, 125, RING_10021, {0, 0, 1, 0, 1, 0}}, {69, 261, 125, RING_10021, {0, 0, 1, 0, 2, 0}},
    {70, 190, 198, RING_10021, {1, 0, 1, 0, 0, 0}}, {71, 238, 198, RING_10021, {-1, 0, -1, 0, 0, 0}},
    {79, 372, 54, RING_10022, {0, 0, 2, 0, 1, 0}},  {74, 324, 125, RING_10021, {1, 0, 2, 0, 1, 0}},
    {76, 372, 125, RING_10021, {0, 0, 2, 0, 1, 0}}, {77, 419, 125, RING_10021, {1, 0, 2, 0, 3, 0}},
    {75, 348, 198, RING_10021, {0, 0, 2, 0, 1, 0}}, {78, 396, 198, RING_10021, {0, 0, 0, 0, 1, 0}},
    {87, 527, 54, RING_10022, {2, 0, 3, 0, 1, 0}},  {81, 480, 125, RING_10021, {1, 0, 2, 0, 1, 0}},
    {82, 527, 125, RING_10021, {2, 0, 3, 0, 1, 0}}, {84, 575, 125, RING_10022, {1, 0, 2, 0, 3, 0}},
    {85, 504, 198, RING_10021, {1, 0, 2, 0, 1, 0}}, {86, 551, 198, RING_10021, {1, 0, 2, 0, 3, 0}},
    {94, 686, 54, RING_10022, {1, 0, 1, 0, 1, 0}},  {89, 638, 125, RING_10021, {2, 0, 2, 0, 1, 0}},
    {90, 686, 125, RING_10021, {1, 0, 1, 0, 1, 0}}, {91, 733, 125, RING_10021, {0, 0, 2, 0, 3, 0}},
    {92, 662, 198, RING_10021, {1, 0, 2, 0, 1, 0}}, {93, 709, 198, RING_10021, {1, 0, 2, 0, 3, 0}},
}};
constexpr std::array<TTagPlace, 7> FX_SWITCHES = {
    {{58, 23, 68}, {59, 131, 8}, {66, 288, 8}, {73, 447, 8}, {80, 602, 8}, {83, 592, 68}, {88, 761, 8}}};

// Tags 97 to 104 form two columns of four, 249 pixels apart with rows 36 apart.
constexpr std::array<TKnobPlace, 10> XY_KNOBS = {{{95, 91, 224, RING_10025},
                                                  {96, 319, 212, RING_10025},
                                                  {97, 319, 34, RING_10025},
                                                  {98, 319, 70, RING_10025},
                                                  {99, 319, 106, RING_10025},
                                                  {100, 319, 142, RING_10025},
                                                  {101, 568, 34, RING_10025},
                                                  {102, 568, 70, RING_10025},
                                                  {103, 568, 106, RING_10025},
                                                  {104, 568, 142, RING_10025}}};
// After the first entry, tag 298 + n belongs beside knob 97 + n, 177 pixels to the right and 10
// down: knob 97 at (319, 34) gives switch 298 at (496, 44). Keep both tables in this order.
constexpr std::array<TTagPlace, 9> XY_SWITCHES = {{{287, 242, 131},
                                                   {298, 496, 44},
                                                   {299, 496, 80},
                                                   {300, 496, 116},
                                                   {301, 496, 152},
                                                   {302, 745, 44},
                                                   {303, 745, 80},
                                                   {304, 745, 116},
                                                   {305, 745, 152}}};
// Spaced 32 pixels apart; switch 287 at y = 131 continues the same column.
constexpr std::array<TPlace, 3> XY_RECORD_BUTTONS = {{{242, 35}, {242, 67}, {242, 99}}};
// Play mode, sync, space quantisation, loop, point quantisation, time quantisation (creation order).
constexpr std::array<TMenuPlace, 6> XY_MENUS = {{{282, 487, 205, 79},
                                                 {283, 584, 205, 79},
                                                 {286, 682, 205, 79},
                                                 {281, 487, 238, 79},
                                                 {284, 584, 238, 79},
                                                 {285, 682, 238, 79}}};
constexpr TMenuPlace XY_SPEED_SOURCE_MENU = {288, 357, 222, 109};
// Follows the column order of knobs 97 to 104. The last step down is 35 pixels and the others are
// 36, so the rows cannot be computed from the index.
constexpr std::array<TPlace, 8> XY_DESTINATION_MENUS = {
    {{372, 45}, {372, 81}, {372, 117}, {372, 152}, {622, 45}, {622, 81}, {622, 117}, {622, 152}}};
constexpr int32_t XY_DESTINATION_MENU_WIDTH = 110;
constexpr TBox XY_DISPLAY = {12, 11, 200, 200};
constexpr TPlace XY_MENU_BUTTON = {244, 164};
// Covers the area of the XY knobs from x = 319 on, so it cannot be visible together with them. It
// ends at 775 and 259, inside the 784 × 264 page.
constexpr TBox SPEC_DISPLAY = {298, 11, 477, 248};

// The rows follow neither tag order nor a regular grid; for instance 53 comes before 52 and 56
// before 55. Match entries by tag, not by index.
constexpr std::array<TKnobPlace, 25> OSC_KNOBS = {
    {{30, 158, 41, RING_10021},  {31, 214, 41, RING_10021},  {32, 272, 41, RING_10021},
     {44, 354, 41, RING_10021},  {45, 406, 41, RING_10021},  {46, 458, 41, RING_10021},
     {47, 510, 41, RING_10021},  {48, 574, 41, RING_10022},  {49, 626, 41, RING_10021},
     {50, 678, 41, RING_10021},  {51, 730, 41, RING_10021},  {35, 18, 149, RING_10021},
     {36, 86, 149, RING_10022},  {37, 18, 207, RING_10021},  {34, 84, 207, RING_10021},
     {40, 167, 149, RING_10021}, {41, 235, 149, RING_10021}, {39, 202, 207, RING_10021},
     {43, 323, 149, RING_10021}, {53, 506, 138, RING_10021}, {52, 563, 138, RING_10021},
     {54, 620, 138, RING_10022}, {56, 506, 209, RING_10021}, {55, 563, 209, RING_10021},
     {57, 620, 209, RING_10022}}};
constexpr std::array<TTagPlace, 8> OSC_SWITCHES = {{{33, 50, 119},
                                                    {38, 207, 119},
                                                    {42, 369, 119},
                                                    {273, 718, 8},
                                                    {274, 444, 147},
                                                    {275, 444, 166},
                                                    {277, 444, 221},
                                                    {278, 444, 240}}};
constexpr TMenuPlace PLAY_MODE_MENU = {270, 56, 42, 74};
constexpr TMenuPlace OSC_CHORD_MENU = {272, 56, 74, 74};
// At 125 % its top goes through place() as 15 - 1 = 14, before any extra menu pixels.
constexpr TMenuPlace PORTAMENTO_MENU = {271, 257, 12, 74}; // corrections (0, -1 | 0, 0 | 0, 0)
constexpr TMenuPlace AMP_LFO_SOURCE_MENU = {276, 678, 154, 92};
constexpr TMenuPlace PITCH_LFO_SOURCE_MENU = {279, 678, 224, 92};
constexpr TPlace OSC_MENU_BUTTON = {340, 229};
// Knobs of the oscillator page drawn bypassed when the carrier has no oscillator noise or mix.
constexpr std::array<int32_t, 7> OSC_STATE2_BYPASSED_TAGS = {35, 37, 34, 40, 41, 39, 43};

constexpr TBox MOD_DISPLAY = {12, 57, 474, 202};
constexpr std::array<TKnobPlace, 4> FOLLOWER_KNOBS = {{{109, 552, 89, RING_10022},
                                                       {110, 689, 89, RING_10021},
                                                       {111, 552, 177, RING_10021},
                                                       {112, 689, 177, RING_10021}}};
// At 125 % y = 42 scales to 52.5, is cut to 52 and corrected to 51.
constexpr TMenuPlace FOLLOWER_SOURCE_MENU = {309, 587, 42, 112}; // corrections (0, -1 | 0, 0 | 0, 0)

constexpr TPlace GROUP_DISPLAY_SIZE = {343, 104};
// Left column first, then right, each from top to bottom. With a size of 343 × 104 the columns
// leave 40 pixels between them (385 to 425) and the rows 23 (124 to 147); the last box ends at
// (768, 251), still inside the page.
constexpr std::array<TPlace, 4> GROUP_DISPLAYS = {{{42, 20}, {42, 147}, {425, 20}, {425, 147}}};

// --- Frame: keyboard section ---------------------------------------------------------------------
constexpr TMenuPlace PITCH_BEND_UP_MENU = {340, 239, 654, 36};
constexpr TMenuPlace PITCH_BEND_DOWN_MENU = {341, 239, 673, 36};
constexpr TMenuPlace KEYBOARD_OCTAVE_MENU = {343, 239, 692, 36};
constexpr TTagPlace PITCH_BEND_SLIDER = {125, 14, 648};
constexpr TTagPlace MOD_WHEEL_SLIDER = {126, 38, 648};
// Its top at 648 matches that of the two sliders to its left.
constexpr TBox KEYBOARD_DISPLAY = {282, 648, 840, 61};

// --- Back side -----------------------------------------------------------------------------------
constexpr TMenuPlace MIDI_CHANNEL_MENU = {9999, 754, 256, 190};
// The index selects the switch, so the order is part of the contract; the rows are 40 pixels
// apart.
constexpr std::array<TPlace, 4> BACK_SWITCHES = {
    {{620, 295}, {620, 335}, {620, 375}, {620, 415}}}; // Key, MidiPreset, MidiBank, Capture
// Tag 9999 is shared by three menus on the back side, so a handler cannot tell from the tag which
// one changed.
constexpr TMenuPlace BAR_RESPOND_MENU = {9999, 754, 456, 190};
constexpr TMenuPlace SCREEN_SIZE_MENU = {9999, 754, 496, 190};
constexpr TBox A4_BUTTON = {754, 532, 190, 21};
constexpr TBox TUNING_BUTTON = {754, 572, 190, 21};
constexpr TPlace RESET_TUNING_BUTTON = {1008, 574};
constexpr TBox VERSION_READOUT = {129, 133, 250, 25};

} // namespace layout
