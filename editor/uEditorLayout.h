// Where the editor places its controls: positions in 100 % pixels, relative to the frame, the
// vocoder-screen area or the middle-page area, with the corrections of the larger sizes.
//
// The control factories and the background drawing in resources/ read the same tables, so the
// boxes drawn under the controls agree with the controls at every size, and a knob's row holds the
// caption the panel art paints beside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/uPluginParameterTable.h"

namespace layout {

// Placement corrections: x and y at 125 %, 150 % and 200 %.
struct TCorrections {
    // The six values are read in pairs, x then y, for 125, 150 and 200 %, so the order in a brace
    // list matters. They are pixels of the target size, not 100 % pixels: {1, 0, 2, 0, 0, 0} moves
    // a control right by 1 pixel at 125 % and by 2 at 150 %, and leaves it alone at 200 %. There
    // is no pair for 100 %, where the base position stands as it is.
    int32_t x125 = 0, y125 = 0, x150 = 0, y150 = 0, x200 = 0, y200 = 0;
};
// Where the panel art paints a knob's caption.
enum TCaptionSide : int32_t {
    CAPTION_BELOW,  // centred under the knob
    CAPTION_ABOVE,  // centred over the knob
    CAPTION_LEFT,   // at the knob's left
    CAPTION_NUMBER, // a row number at the knob's left, faint
};
// A knob: tag, position, ring filmstrip id (which also picks the knob filmstrip), the caption the
// panel art paints beside it (none where a heading names a column of knobs), corrections.
struct TKnobPlace {
    int32_t tag, x, y, ring;
    const char* caption = nullptr;
    TCaptionSide side = CAPTION_BELOW;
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
constexpr std::array<int32_t, 4> PRESET_MENU_Y_CORRECTION = {0, 1, 2, 2};
constexpr TPlace PREV_PRESET_BUTTON = {217, 28};
constexpr TPlace NEXT_PRESET_BUTTON = {227, 28};
constexpr TCorrections PRESET_ARROW_CORRECTIONS = {0, 1, 0, 1, 0, 2};
constexpr TBox FOLDER_MENU = {94, 48, 127, 15};
constexpr std::array<int32_t, 4> FOLDER_MENU_Y_CORRECTION = {0, 1, 2, 2};
constexpr TPlace PREV_FOLDER_BUTTON = {76, 49};
constexpr TPlace NEXT_FOLDER_BUTTON = {86, 49};
constexpr TCorrections FOLDER_ARROW_CORRECTIONS = {0, 2, 0, 2, 0, 2};
constexpr TPlace GO_TO_EDITED_BUTTON = {271, 27};
constexpr TPlace GO_TO_ORIGINAL_BUTTON = {271, 48};
constexpr TPlace HELP_BUTTON = {321, 27};
constexpr TPlace ECS_MENU = {321, 48}; // sized as one state of the two-state button
constexpr TPlace SHOW_MANAGER_BUTTON = {389, 48};
constexpr TPlace SHOW_BACK_BUTTON = {909, 26};
constexpr TBox NAME_READOUT = {656, 27, 184, 15};
constexpr TBox VALUE_READOUT = {656, 48, 184, 15};
constexpr TCorrections READOUT_CORRECTIONS = {0, 1, 0, 2, 0, 2};
// The six meters, 7 × 54: input L/R and output L/R in the frame, follower L/R in the middle page.
constexpr TPlace VU_METER_SIZE = {7, 54};
constexpr auto VU_METERS =
    std::to_array<TPlace>({{586, 10}, {593, 10}, {611, 10}, {618, 10}, {640, 131}, {633, 131}});
constexpr TBox CONTROL_MENU_BUTTON = {1096, 6, 40, 40};

constexpr auto FRONT_KNOBS =
    std::to_array<TKnobPlace>({{TAG_DRY_VOLUME, 433, 25, RING_10021, "DRY"},
                               {TAG_WET_VOLUME, 499, 25, RING_10021, "WET"},
                               {TAG_HP_FILTER_FREQUENCY, 917, 428, RING_10021, "FREQ"},
                               {TAG_HP_FILTER_Q, 962, 404, RING_10024, "Q"},
                               {TAG_LP_FILTER_FREQUENCY, 1029, 428, RING_10021, "FREQ"},
                               {TAG_LP_FILTER_Q, 1074, 404, RING_10024, "Q"},
                               {TAG_CHORUS_MIX, 1055, 492, RING_10025},
                               {TAG_FLANGER_MIX, 1055, 522, RING_10025},
                               {TAG_PHASER_MIX, 1055, 552, RING_10025},
                               {TAG_DELAY_MIX, 1055, 582, RING_10025},
                               {TAG_REVERB_MIX, 1055, 612, RING_10025},
                               {TAG_KEYBOARD_VELOCITY, 66, 668, RING_10024, "VELOCITY"}});
constexpr auto FRONT_SWITCHES = std::to_array<TTagPlace>({{TAG_MUTE_DRY, 495, 8},
                                                          {TAG_MUTE_WET, 561, 8},
                                                          {TAG_BYPASS, 389, 27},
                                                          {TAG_MONO, 40, 134},
                                                          {TAG_HP_FILTER_ON, 898, 444},
                                                          {TAG_LP_FILTER_ON, 1010, 444},
                                                          {TAG_CHORUS_ON, 977, 502},
                                                          {TAG_FLANGER_ON, 977, 532},
                                                          {TAG_PHASER_ON, 977, 562},
                                                          {TAG_DELAY_ON, 977, 592},
                                                          {TAG_REVERB_ON, 977, 622},
                                                          {TAG_MOUSE_VELOCITY, 146, 653},
                                                          {TAG_KEYBOARD_LATCH, 146, 672}});

// --- Vocoder-screen area -------------------------------------------------------------------------
// The knobs of a, then those of b.
template <std::size_t N, std::size_t M>
constexpr std::array<TKnobPlace, N + M> joined(const std::array<TKnobPlace, N>& a,
                                               const std::array<TKnobPlace, M>& b) {
    std::array<TKnobPlace, N + M> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = a[i];
    for (std::size_t i = 0; i < M; ++i)
        out[N + i] = b[i];
    return out;
}

// The band follower's and the modulator bands' knobs, the same on every screen that shows them.
constexpr auto BAND_FOLLOWER_KNOBS =
    std::to_array<TKnobPlace>({{TAG_FOLLOWER_ATTACK, 13, 31, RING_10021, "ATTACK", CAPTION_ABOVE},
                               {TAG_FOLLOWER_HOLD, 82, 31, RING_10021, "HOLD", CAPTION_ABOVE},
                               {TAG_FOLLOWER_DECAY, 151, 31, RING_10021, "DECAY", CAPTION_ABOVE}});
constexpr auto MODULATOR_BAND_KNOBS =
    std::to_array<TKnobPlace>({{TAG_MODULATOR_CENTER, 314, 31, RING_10021, "CENTRE", CAPTION_ABOVE},
                               {TAG_MODULATOR_WIDTH, 383, 31, RING_10021, "WIDTH", CAPTION_ABOVE},
                               {TAG_MODULATOR_SPREAD, 452, 31, RING_10021, "SPREAD", CAPTION_ABOVE}});
// The additive screen has just these; the vocoder screens add the carrier's knobs.
constexpr auto ADDITIVE_KNOBS = joined(BAND_FOLLOWER_KNOBS, MODULATOR_BAND_KNOBS);

// Locked to the modulator bands, the carrier's centre and spread knobs edit the modulator's.
constexpr std::array<TKnobPlace, 9> vocTable(int32_t centre, int32_t spread) {
    return joined(ADDITIVE_KNOBS,
                  std::to_array<TKnobPlace>({{centre, 630, 31, RING_10021, "CENTRE", CAPTION_ABOVE},
                                             {TAG_CARRIER_WIDTH, 699, 31, RING_10021, "WIDTH", CAPTION_ABOVE},
                                             {spread, 768, 31, RING_10021, "SPREAD", CAPTION_ABOVE}}));
}
constexpr std::array<TKnobPlace, 9> VOC_NOT_LOCKED_KNOBS = vocTable(TAG_CARRIER_CENTER, TAG_CARRIER_SPREAD);
constexpr std::array<TKnobPlace, 9> VOC_LOCKED_KNOBS = vocTable(TAG_MODULATOR_CENTER, TAG_MODULATOR_SPREAD);

// The carrier's last knob is the additive mix or the noise colour.
constexpr std::array<TKnobPlace, 10> vocAddTable(int32_t centre, int32_t spread, int32_t last, int32_t ring,
                                                 const char* caption) {
    return joined(ADDITIVE_KNOBS,
                  std::to_array<TKnobPlace>({{centre, 627, 38, RING_10024, "CENTRE", CAPTION_ABOVE},
                                             {TAG_CARRIER_WIDTH, 678, 38, RING_10024, "WIDTH", CAPTION_ABOVE},
                                             {spread, 730, 38, RING_10024, "SPREAD", CAPTION_ABOVE},
                                             {last, 781, 38, ring, caption, CAPTION_ABOVE}}));
}
constexpr std::array<TKnobPlace, 10> VOC_ADD_NOT_LOCKED_KNOBS =
    vocAddTable(TAG_CARRIER_CENTER, TAG_CARRIER_SPREAD, TAG_ADDITIVE_MIX, RING_10025, "MIX");
constexpr std::array<TKnobPlace, 10> VOC_ADD_LOCKED_KNOBS =
    vocAddTable(TAG_MODULATOR_CENTER, TAG_MODULATOR_SPREAD, TAG_ADDITIVE_MIX, RING_10025, "MIX");
constexpr std::array<TKnobPlace, 10> NOISE_NOT_LOCKED_KNOBS =
    vocAddTable(TAG_CARRIER_CENTER, TAG_CARRIER_SPREAD, TAG_NOISE_COLOR, RING_10024, "COLOUR");
constexpr std::array<TKnobPlace, 10> NOISE_LOCKED_KNOBS =
    vocAddTable(TAG_MODULATOR_CENTER, TAG_MODULATOR_SPREAD, TAG_NOISE_COLOR, RING_10024, "COLOUR");

constexpr auto TUNED_NOISE_KNOBS =
    joined(BAND_FOLLOWER_KNOBS,
           std::to_array<TKnobPlace>({{TAG_TUNED_BANDPASS_SHIFT, 314, 31, RING_10022, "SHIFT", CAPTION_ABOVE},
                                      {TAG_TUNED_BANDPASS_WIDTH, 383, 31, RING_10021, "WIDTH", CAPTION_ABOVE},
                                      {TAG_TUNED_NOISE_SHIFT, 630, 31, RING_10022, "SHIFT", CAPTION_ABOVE},
                                      {TAG_TUNED_NOISE_WIDTH, 699, 31, RING_10021, "WIDTH", CAPTION_ABOVE},
                                      {TAG_NOISE_COLOR, 769, 31, RING_10021, "COLOUR", CAPTION_ABOVE}}));
constexpr auto TUNED_COMB_KNOBS =
    std::to_array<TKnobPlace>({{TAG_TUNED_BANDPASS_SHIFT, 13, 31, RING_10022, "SHIFT", CAPTION_ABOVE},
                               {TAG_TUNED_BANDPASS_WIDTH, 82, 31, RING_10021, "WIDTH", CAPTION_ABOVE},
                               {TAG_COMB_SHIFT, 630, 31, RING_10022, "SHIFT", CAPTION_ABOVE},
                               {TAG_COMB_AMOUNT, 699, 31, RING_10021, "AMOUNT", CAPTION_ABOVE}});

constexpr TTagPlace LOCK_SWITCH = {TAG_LOCK_CARRIER, 538, 47};                   // bitmap 10016
constexpr TTagPlace ADDITIVE_KEYBOARD_SWITCH = {TAG_ADDITIVE_KEYBOARD, 764, 50}; // bitmap 10012
constexpr TTagPlace COMB_TYPE_SWITCH = {TAG_COMB_TYPE, 782, 31};                 // bitmap 10015

// Octave button pairs (down, up): pair 0 on the oscillator page, pairs 1..4 in the vocoder screen.
constexpr TPlace OCTAVE_BUTTON_SIZE = {16, 11};
constexpr TPlace OSC_OCTAVE_BUTTON_SIZE = {12, 11};
constexpr auto OCTAVE_DOWN_BUTTONS =
    std::to_array<TPlace>({{85, 189}, {313, 70}, {629, 70}, {15, 70}, {629, 70}});
constexpr auto OCTAVE_UP_BUTTONS =
    std::to_array<TPlace>({{117, 189}, {349, 70}, {665, 70}, {49, 70}, {665, 70}});

constexpr TMenuPlace TUNED_CHORD_MENU = {TAG_CHORD_MODE, 463, 49, 123};
constexpr TBox ENV_DISPLAY = {214, 35, 76, 34};

// --- Frame: band section -------------------------------------------------------------------------
constexpr TMenuPlace VOCODER_MODE_MENU = {TAG_VOCODER_MODE, 143, 104, 110};
constexpr TMenuPlace BAND_COUNT_MENU = {TAG_VOCODER_BANDS, 143, 127, 110};
constexpr TMenuPlace BAND_VAR_MENU = {TAG_BAND_VAR, 143, 150, 110};
constexpr TBox BAND_DISPLAY = {21, 190, 1089, 145};
constexpr TBox BAND_FREQ_DISPLAY = {66, 336, 1044, 32};
constexpr auto PAGE_BUTTONS =
    std::to_array<TPlace>({{16, 395}, {16, 435}, {16, 475}, {16, 515}, {16, 555}, {16, 595}});

// --- Middle pages --------------------------------------------------------------------------------
// Switches of the middle pages carry the correction (1, 0 | 0, 0 | 0, 0).
constexpr TCorrections PAGE_SWITCH_CORRECTIONS = {1, 0, 0, 0, 0, 0};
// Menus of the middle pages with the correction (0, -1 | 0, 0 | 0, 0).
constexpr TCorrections PAGE_MENU_CORRECTIONS = {0, -1, 0, 0, 0, 0};

constexpr auto FX_KNOBS = std::to_array<TKnobPlace>({
    {TAG_CHORUS_MIX, 57, 54, RING_10022, "MIX", CAPTION_BELOW, {0, 0, 1, 0, 1, 0}},
    {TAG_CHORUS_LENGTH, 9, 125, RING_10021, "LENGTH", CAPTION_BELOW, {1, 0, 2, 0, 0, 0}},
    {TAG_CHORUS_WIDTH, 57, 125, RING_10021, "WIDTH", CAPTION_BELOW, {0, 0, 1, 0, 1, 0}},
    {TAG_CHORUS_SPEED, 104, 125, RING_10021, "SPEED", CAPTION_BELOW, {-1, 0, 1, 0, 2, 0}},
    {TAG_CHORUS_LP, 33, 198, RING_10021, "LOW PASS", CAPTION_BELOW, {1, 0, 2, 0, 0, 0}},
    {TAG_CHORUS_HP, 80, 198, RING_10021, "HIGH PASS", CAPTION_BELOW, {-1, 0, 1, 0, 2, 0}},
    {TAG_FLANGER_MIX, 214, 54, RING_10022, "MIX", CAPTION_BELOW, {0, 0, 1, 0, 1, 0}},
    {TAG_FLANGER_LENGTH, 166, 125, RING_10021, "LENGTH", CAPTION_BELOW, {1, 0, 1, 0, 0, 0}},
    {TAG_FLANGER_WIDTH, 214, 125, RING_10021, "WIDTH", CAPTION_BELOW, {0, 0, 1, 0, 1, 0}},
    {TAG_FLANGER_SPEED, 261, 125, RING_10021, "SPEED", CAPTION_BELOW, {0, 0, 1, 0, 2, 0}},
    {TAG_FLANGER_FEEDBACK, 190, 198, RING_10021, "FEEDBACK", CAPTION_BELOW, {1, 0, 1, 0, 0, 0}},
    {TAG_FLANGER_PAN_MOD, 238, 198, RING_10021, "PAN MOD", CAPTION_BELOW, {-1, 0, -1, 0, 0, 0}},
    {TAG_PHASER_MIX, 372, 54, RING_10022, "MIX", CAPTION_BELOW, {0, 0, 2, 0, 1, 0}},
    {TAG_PHASER_PITCH, 324, 125, RING_10021, "PITCH", CAPTION_BELOW, {1, 0, 2, 0, 1, 0}},
    {TAG_PHASER_WIDTH, 372, 125, RING_10021, "WIDTH", CAPTION_BELOW, {0, 0, 2, 0, 1, 0}},
    {TAG_PHASER_SPEED, 419, 125, RING_10021, "SPEED", CAPTION_BELOW, {1, 0, 2, 0, 3, 0}},
    {TAG_PHASER_FEEDBACK, 348, 198, RING_10021, "FEEDBACK", CAPTION_BELOW, {0, 0, 2, 0, 1, 0}},
    {TAG_PHASER_PAN_MOD, 396, 198, RING_10021, "PAN MOD", CAPTION_BELOW, {0, 0, 0, 0, 1, 0}},
    {TAG_DELAY_MIX, 527, 54, RING_10022, "MIX", CAPTION_BELOW, {2, 0, 3, 0, 1, 0}},
    {TAG_DELAY_LEFT_LENGTH, 480, 125, RING_10021, "LEFT", CAPTION_BELOW, {1, 0, 2, 0, 1, 0}},
    {TAG_DELAY_RIGHT_LENGTH, 527, 125, RING_10021, "RIGHT", CAPTION_BELOW, {2, 0, 3, 0, 1, 0}},
    {TAG_DELAY_FEEDBACK, 575, 125, RING_10022, "FEEDBACK", CAPTION_BELOW, {1, 0, 2, 0, 3, 0}},
    {TAG_DELAY_LP, 504, 198, RING_10021, "LOW PASS", CAPTION_BELOW, {1, 0, 2, 0, 1, 0}},
    {TAG_DELAY_HP, 551, 198, RING_10021, "HIGH PASS", CAPTION_BELOW, {1, 0, 2, 0, 3, 0}},
    {TAG_REVERB_MIX, 686, 54, RING_10022, "MIX", CAPTION_BELOW, {1, 0, 1, 0, 1, 0}},
    {TAG_REVERB_PRE_DELAY, 638, 125, RING_10021, "PRE-DELAY", CAPTION_BELOW, {2, 0, 2, 0, 1, 0}},
    {TAG_REVERB_SIZE, 686, 125, RING_10021, "SIZE", CAPTION_BELOW, {1, 0, 1, 0, 1, 0}},
    {TAG_REVERB_LENGTH, 733, 125, RING_10021, "LENGTH", CAPTION_BELOW, {0, 0, 2, 0, 3, 0}},
    {TAG_REVERB_DAMP, 662, 198, RING_10021, "DAMP", CAPTION_BELOW, {1, 0, 2, 0, 1, 0}},
    {TAG_REVERB_HIGHPASS, 709, 198, RING_10021, "HIGH PASS", CAPTION_BELOW, {1, 0, 2, 0, 3, 0}},
});
constexpr auto FX_SWITCHES = std::to_array<TTagPlace>({{TAG_FX_BYPASS, 23, 68},
                                                       {TAG_CHORUS_ON, 131, 8},
                                                       {TAG_FLANGER_ON, 288, 8},
                                                       {TAG_PHASER_ON, 447, 8},
                                                       {TAG_DELAY_ON, 602, 8},
                                                       {TAG_DELAY_SYNC, 592, 68},
                                                       {TAG_REVERB_ON, 761, 8}});

constexpr auto XY_KNOBS =
    std::to_array<TKnobPlace>({{TAG_XY_SPEED, 91, 224, RING_10025, "SPEED", CAPTION_LEFT},
                               {TAG_XY_SPEED_MOD_AMOUNT, 319, 212, RING_10025, "SPEED MOD"},
                               {TAG_XY_X_MOD_AMOUNT, 319, 34, RING_10025, "1", CAPTION_NUMBER},
                               {TAG_XY_X_MOD_AMOUNT + 1, 319, 70, RING_10025, "2", CAPTION_NUMBER},
                               {TAG_XY_X_MOD_AMOUNT + 2, 319, 106, RING_10025, "3", CAPTION_NUMBER},
                               {TAG_XY_X_MOD_AMOUNT + 3, 319, 142, RING_10025, "4", CAPTION_NUMBER},
                               {TAG_XY_Y_MOD_AMOUNT, 568, 34, RING_10025, "1", CAPTION_NUMBER},
                               {TAG_XY_Y_MOD_AMOUNT + 1, 568, 70, RING_10025, "2", CAPTION_NUMBER},
                               {TAG_XY_Y_MOD_AMOUNT + 2, 568, 106, RING_10025, "3", CAPTION_NUMBER},
                               {TAG_XY_Y_MOD_AMOUNT + 3, 568, 142, RING_10025, "4", CAPTION_NUMBER}});
constexpr auto XY_SWITCHES = std::to_array<TTagPlace>({{TAG_XY_EDIT, 242, 131},
                                                       {TAG_XY_X_MOD_BYPASS, 496, 44},
                                                       {TAG_XY_X_MOD_BYPASS + 1, 496, 80},
                                                       {TAG_XY_X_MOD_BYPASS + 2, 496, 116},
                                                       {TAG_XY_X_MOD_BYPASS + 3, 496, 152},
                                                       {TAG_XY_Y_MOD_BYPASS, 745, 44},
                                                       {TAG_XY_Y_MOD_BYPASS + 1, 745, 80},
                                                       {TAG_XY_Y_MOD_BYPASS + 2, 745, 116},
                                                       {TAG_XY_Y_MOD_BYPASS + 3, 745, 152}});
constexpr auto XY_RECORD_BUTTONS = std::to_array<TPlace>({{242, 35}, {242, 67}, {242, 99}});
static_assert(XY_RECORD_BUTTONS.size() == XY_RECORD_MODE_STRING.size()); // one per record mode
// Play mode, sync, space quantisation, loop, point quantisation, time quantisation (creation order).
constexpr auto XY_MENUS = std::to_array<TMenuPlace>({{TAG_XY_PLAY_MODE, 487, 205, 79},
                                                     {TAG_XY_SYNC, 584, 205, 79},
                                                     {TAG_XY_SPACE_QUANTIZATION, 682, 205, 79},
                                                     {TAG_XY_LOOP, 487, 238, 79},
                                                     {TAG_XY_POINT_QUANTIZATION, 584, 238, 79},
                                                     {TAG_XY_TIME_QUANTIZATION, 682, 238, 79}});
constexpr TMenuPlace XY_SPEED_SOURCE_MENU = {TAG_XY_SPEED_MOD_SOURCE, 357, 222, 109};
constexpr auto XY_DESTINATION_MENUS = std::to_array<TPlace>(
    {{372, 45}, {372, 81}, {372, 117}, {372, 152}, {622, 45}, {622, 81}, {622, 117}, {622, 152}});
constexpr int32_t XY_DESTINATION_MENU_WIDTH = 110;
constexpr TBox XY_DISPLAY = {12, 11, 200, 200};
constexpr TPlace XY_MENU_BUTTON = {244, 164};
constexpr TBox SPEC_DISPLAY = {298, 11, 477, 248};

constexpr auto OSC_KNOBS =
    std::to_array<TKnobPlace>({{TAG_OSC_MAIN_VOLUME, 158, 41, RING_10021, "VOLUME"},
                               {TAG_VELOCITY_TO_OSC_VOLUME, 214, 41, RING_10021, "VELOCITY"},
                               {TAG_PORTAMENTO_AMOUNT, 272, 41, RING_10021, "GLIDE TIME"},
                               {TAG_AMP_ATTACK, 354, 41, RING_10021, "ATTACK"},
                               {TAG_AMP_DECAY, 406, 41, RING_10021, "DECAY"},
                               {TAG_AMP_SUSTAIN, 458, 41, RING_10021, "SUSTAIN"},
                               {TAG_AMP_RELEASE, 510, 41, RING_10021, "RELEASE"},
                               {TAG_PITCH_ENV_AMOUNT, 574, 41, RING_10022, "AMOUNT"},
                               {TAG_PITCH_ENV_ATTACK, 626, 41, RING_10021, "ATTACK"},
                               {TAG_PITCH_ENV_DECAY, 678, 41, RING_10021, "DECAY"},
                               {TAG_PITCH_ENV_SUSTAIN, 730, 41, RING_10021, "SUSTAIN"},
                               {TAG_OSC_SAW_SQUARE_MIX, 18, 149, RING_10021, "SAW/SQUARE"},
                               {TAG_OSC_SEMITONE, 86, 149, RING_10022, "SEMI", CAPTION_ABOVE},
                               {TAG_OSC_SPREAD, 18, 207, RING_10021, "SPREAD"},
                               {TAG_OSC_VOLUME, 84, 207, RING_10021, "VOLUME"},
                               {TAG_OSC_NOISE_MIX, 167, 149, RING_10021, "COLOUR"},
                               {TAG_OSC_NOISE_HP, 235, 149, RING_10021, "HIGH PASS"},
                               {TAG_OSC_NOISE_VOLUME, 202, 207, RING_10021, "VOLUME"},
                               {TAG_SUB_OSC_VOLUME, 323, 149, RING_10021, "VOLUME"},
                               {TAG_AMP_LFO_SPEED, 506, 138, RING_10021, "SPEED"},
                               {TAG_AMP_LFO_AMOUNT, 563, 138, RING_10021, "AMOUNT"},
                               {TAG_AMP_LFO_CONTROL_AMOUNT, 620, 138, RING_10022, "CONTROL"},
                               {TAG_PITCH_LFO_SPEED, 506, 209, RING_10021, "SPEED"},
                               {TAG_PITCH_LFO_AMOUNT, 563, 209, RING_10021, "AMOUNT"},
                               {TAG_PITCH_LFO_CONTROL_AMOUNT, 620, 209, RING_10022, "CONTROL"}});
constexpr auto OSC_SWITCHES = std::to_array<TTagPlace>({{TAG_OSC_ON, 50, 119},
                                                        {TAG_OSC_NOISE_ON, 207, 119},
                                                        {TAG_SUB_OSC_ON, 369, 119},
                                                        {TAG_PITCH_ENV_SYNC, 718, 8},
                                                        {TAG_AMP_LFO_SYNC, 444, 147},
                                                        {TAG_AMP_LFO_FREE, 444, 166},
                                                        {TAG_PITCH_LFO_SYNC, 444, 221},
                                                        {TAG_PITCH_LFO_FREE, 444, 240}});
constexpr TMenuPlace PLAY_MODE_MENU = {TAG_PLAY_MODE, 56, 42, 74};
constexpr TMenuPlace OSC_CHORD_MENU = {TAG_CHORD_MODE, 56, 74, 74};
constexpr TMenuPlace PORTAMENTO_MENU = {TAG_PORTAMENTO_MODE, 257, 12,
                                        74}; // corrections (0, -1 | 0, 0 | 0, 0)
constexpr TMenuPlace AMP_LFO_SOURCE_MENU = {TAG_AMP_LFO_CONTROL_SOURCE, 678, 154, 92};
constexpr TMenuPlace PITCH_LFO_SOURCE_MENU = {TAG_PITCH_LFO_CONTROL_SOURCE, 678, 224, 92};
constexpr TPlace OSC_MENU_BUTTON = {340, 229};
// Knobs of the oscillator page drawn bypassed when the carrier has no oscillator noise or mix.
constexpr std::array<int32_t, 7> OSC_STATE2_BYPASSED_TAGS = {
    TAG_OSC_SAW_SQUARE_MIX, TAG_OSC_SPREAD,       TAG_OSC_VOLUME,    TAG_OSC_NOISE_MIX,
    TAG_OSC_NOISE_HP,       TAG_OSC_NOISE_VOLUME, TAG_SUB_OSC_VOLUME};

constexpr TBox MOD_DISPLAY = {12, 57, 474, 202};
constexpr auto FOLLOWER_KNOBS =
    std::to_array<TKnobPlace>({{TAG_VOLUME_FOLLOWER_BOOST, 552, 89, RING_10022, "BOOST"},
                               {TAG_VOLUME_FOLLOWER_SMOOTH, 689, 89, RING_10021, "SMOOTH"},
                               {TAG_VOLUME_FOLLOWER_THRESHOLD, 552, 177, RING_10021, "THRESHOLD"},
                               {TAG_VOLUME_FOLLOWER_HOLD, 689, 177, RING_10021, "HOLD"}});
constexpr TMenuPlace FOLLOWER_SOURCE_MENU = {TAG_VOLUME_FOLLOWER_SOURCE, 587, 42,
                                             112}; // corrections (0, -1 | 0, 0 | 0, 0)

constexpr TPlace GROUP_DISPLAY_SIZE = {343, 104};
constexpr auto GROUP_DISPLAYS = std::to_array<TPlace>({{42, 20}, {42, 147}, {425, 20}, {425, 147}});

// --- Frame: keyboard section ---------------------------------------------------------------------
constexpr TMenuPlace PITCH_BEND_UP_MENU = {TAG_PITCH_BEND_UP, 239, 654, 36};
constexpr TMenuPlace PITCH_BEND_DOWN_MENU = {TAG_PITCH_BEND_DOWN, 239, 673, 36};
constexpr TMenuPlace KEYBOARD_OCTAVE_MENU = {TAG_KEYBOARD_OCTAVE, 239, 692, 36};
constexpr TTagPlace PITCH_BEND_SLIDER = {TAG_KEYBOARD_PITCH_BEND, 14, 648};
constexpr TTagPlace MOD_WHEEL_SLIDER = {TAG_KEYBOARD_MOD_WHEEL, 38, 648};
// Its top at 648 matches that of the two sliders to its left.
constexpr TBox KEYBOARD_DISPLAY = {282, 648, 840, 61};

// --- Back side -----------------------------------------------------------------------------------
constexpr TMenuPlace MIDI_CHANNEL_MENU = {EDITOR_ONLY_TAG, 754, 256, 190};
constexpr auto BACK_SWITCHES = std::to_array<TPlace>(
    {{620, 295}, {620, 335}, {620, 375}, {620, 415}}); // Key, MidiPreset, MidiBank, Capture
constexpr TMenuPlace BAR_RESPOND_MENU = {EDITOR_ONLY_TAG, 754, 456, 190};
constexpr TMenuPlace SCREEN_SIZE_MENU = {EDITOR_ONLY_TAG, 754, 496, 190};
constexpr TBox A4_BUTTON = {754, 532, 190, 21};
constexpr TBox TUNING_BUTTON = {754, 572, 190, 21};
constexpr TPlace RESET_TUNING_BUTTON = {1008, 574};
constexpr TBox VERSION_READOUT = {129, 133, 250, 25};

} // namespace layout
