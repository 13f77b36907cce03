// Every parameter tag by name, the modulation sources and destinations, the option values the code
// tests, and one descriptor row per tag or block of tags: name, default, kind (switch; option with its
// names and scale; continuous with its display law), typed-entry group and section. The engine's name,
// default, switch, entry, step and display tables are filled from these rows
// (engine/uPluginParameterFills.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/dsp/uDelay.h"
#include "engine/dsp/uDspMath.h"
#include "engine/dsp/uEnvelope.h"
#include "engine/dsp/uLfo.h"
#include "engine/uPluginStrings.h"

// Numbers the plug-in's parameters and modulation slots and describes the parameters in one
// compile-time table of rows. A parameter is a float addressed by its tag; ROW_OF_TAG turns the
// row list inside out, so rowIndex finds the row of a tag without a search, and optionSteps and
// decibelLawOf read that row's constants. Assertions tie the enumerators to the text tables their
// names come from. The row checks throw during constant evaluation, so a row that breaks them
// stops the build. Order matters: rows are built from the option tables, ROW_OF_TAG from the rows,
// and the scales at the end from both.
constexpr int NUM_PARAMETERS = 2048;
// Inclusive bound: 2047 is still a valid index into an array of NUM_PARAMETERS entries. rowIndex
// accepts 0 up to this value, and ROW_OF_TAG refuses a row that ends above it.
constexpr int MAX_TAG = NUM_PARAMETERS - 1;
// The highest tag a control of the editor stands for: no control stands for the last tag.
constexpr int LAST_CONTROL_TAG = MAX_TAG - 1;
// Fixes the spacing of the band blocks below: volumes start at 350, pans at 350 + 32 = 382, shifts
// at 414 and 446. The tags are written as literals, so a larger count makes neighbouring blocks
// overlap until they are renumbered.
constexpr int NUM_BANDS_MAX = 32;
// Also the length of the group blocks among the destinations: 67, 71, 75 and 79 lie four apart,
// with D_CHORUS_LENGTH at 83 straight after them.
constexpr int NUM_BAND_GROUPS = 4;
// Ten slots exactly fill the space from TAG_MOD_BYPASS at 310 to TAG_MOD_SOURCE at 320 and on to
// TAG_MOD_DESTINATION at 330, so an eleventh slot needs new tag numbers.
constexpr int NUM_MATRIX_SLOTS = 10;
constexpr int NUM_XY_AXIS_SLOTS = 4; // XY routes per axis
// A power of two, which lets XY_QUANTIZATION halve it by shifting without a remainder.
constexpr int NUM_XY_PATH_POINTS = 128;
constexpr int NUM_STORED_NOTES = 128;
// Taken from the text table, so the count follows the texts; the assertion after the source
// enumerators then demands that the numbers follow too.
constexpr int NUM_MOD_SOURCES = int(MOD_SOURCE_STRING.size());
// Counts the entry for "no destination" as well, so valid destinations run from 0 to
// NUM_MOD_DESTINATIONS - 1.
constexpr int NUM_MOD_DESTINATIONS = int(MOD_DESTINATION_STRING.size());
// Tags of controls that stand for no parameter: those the editor's routing passes over, and the
// controller-assignment menu. The host never hears of them.
constexpr int32_t EDITOR_ONLY_TAG = 9999;
// Like EDITOR_ONLY_TAG it lies above MAX_TAG, so rowIndex answers -1 for it and parameterRow a
// null pointer. It must not index an array sized by NUM_PARAMETERS.
constexpr int32_t ECS_MENU_TAG = 9998;

// --- Tags ----------------------------------------------------------------------------------------
// A block's tags follow its first tag: TAG_BAND_VOLUME + b is band b's volume.
enum : int {
    // Numbering starts at 1, and no row describes tag 0. The numbers have gaps, such as 123, 128
    // to 258 and 289, so a loop over all tags has to expect rowIndex to return -1.
    TAG_DRY_VOLUME = 1,
    TAG_WET_VOLUME = 2,
    TAG_BYPASS = 3,
    TAG_MUTE_DRY = 4,
    TAG_MUTE_WET = 5,
    TAG_MODULATOR_CENTER = 6,
    TAG_MODULATOR_SPREAD = 7,
    TAG_MODULATOR_WIDTH = 8,
    TAG_FOLLOWER_ATTACK = 9, // the band followers
    TAG_FOLLOWER_HOLD = 10,
    TAG_FOLLOWER_DECAY = 11,
    TAG_CARRIER_CENTER = 12,
    TAG_CARRIER_SPREAD = 13,
    TAG_CARRIER_WIDTH = 14,
    TAG_TUNED_BANDPASS_SHIFT = 15,
    TAG_TUNED_BANDPASS_WIDTH = 16,
    TAG_TUNED_NOISE_SHIFT = 17,
    TAG_TUNED_NOISE_WIDTH = 18,
    TAG_NOISE_COLOR = 19,
    TAG_ADDITIVE_KEYBOARD = 20,
    TAG_ADDITIVE_MIX = 21,
    TAG_COMB_SHIFT = 22,
    TAG_COMB_AMOUNT = 23,
    TAG_HP_FILTER_ON = 24,
    TAG_HP_FILTER_FREQUENCY = 25,
    TAG_HP_FILTER_Q = 26,
    TAG_LP_FILTER_ON = 27,
    TAG_LP_FILTER_FREQUENCY = 28,
    TAG_LP_FILTER_Q = 29,
    TAG_OSC_MAIN_VOLUME = 30,
    TAG_VELOCITY_TO_OSC_VOLUME = 31,
    TAG_PORTAMENTO_AMOUNT = 32,
    TAG_OSC_ON = 33,
    TAG_OSC_VOLUME = 34,
    TAG_OSC_SAW_SQUARE_MIX = 35,
    TAG_OSC_SEMITONE = 36,
    TAG_OSC_SPREAD = 37,
    TAG_OSC_NOISE_ON = 38,
    TAG_OSC_NOISE_VOLUME = 39,
    TAG_OSC_NOISE_MIX = 40,
    TAG_OSC_NOISE_HP = 41,
    TAG_SUB_OSC_ON = 42,
    TAG_SUB_OSC_VOLUME = 43,
    TAG_AMP_ATTACK = 44,
    TAG_AMP_DECAY = 45,
    TAG_AMP_SUSTAIN = 46,
    TAG_AMP_RELEASE = 47,
    TAG_PITCH_ENV_AMOUNT = 48,
    TAG_PITCH_ENV_ATTACK = 49,
    TAG_PITCH_ENV_DECAY = 50,
    TAG_PITCH_ENV_SUSTAIN = 51,
    TAG_AMP_LFO_AMOUNT = 52,
    TAG_AMP_LFO_SPEED = 53,
    TAG_AMP_LFO_CONTROL_AMOUNT = 54,
    TAG_PITCH_LFO_AMOUNT = 55,
    TAG_PITCH_LFO_SPEED = 56,
    TAG_PITCH_LFO_CONTROL_AMOUNT = 57,
    TAG_FX_BYPASS = 58,
    TAG_CHORUS_ON = 59,
    TAG_CHORUS_LENGTH = 60,
    TAG_CHORUS_WIDTH = 61,
    TAG_CHORUS_SPEED = 62,
    TAG_CHORUS_LP = 63,
    TAG_CHORUS_HP = 64,
    TAG_CHORUS_MIX = 65,
    TAG_FLANGER_ON = 66,
    TAG_FLANGER_LENGTH = 67,
    TAG_FLANGER_WIDTH = 68,
    TAG_FLANGER_SPEED = 69,
    TAG_FLANGER_FEEDBACK = 70,
    TAG_FLANGER_PAN_MOD = 71,
    TAG_FLANGER_MIX = 72,
    TAG_PHASER_ON = 73,
    TAG_PHASER_PITCH = 74,
    TAG_PHASER_FEEDBACK = 75,
    TAG_PHASER_WIDTH = 76,
    TAG_PHASER_SPEED = 77,
    TAG_PHASER_PAN_MOD = 78,
    TAG_PHASER_MIX = 79,
    TAG_DELAY_ON = 80,
    TAG_DELAY_LEFT_LENGTH = 81,
    TAG_DELAY_RIGHT_LENGTH = 82,
    TAG_DELAY_SYNC = 83,
    TAG_DELAY_FEEDBACK = 84,
    TAG_DELAY_LP = 85,
    TAG_DELAY_HP = 86,
    TAG_DELAY_MIX = 87,
    TAG_REVERB_ON = 88,
    TAG_REVERB_PRE_DELAY = 89,
    TAG_REVERB_SIZE = 90,
    TAG_REVERB_LENGTH = 91,
    TAG_REVERB_DAMP = 92,
    TAG_REVERB_HIGHPASS = 93,
    TAG_REVERB_MIX = 94,
    TAG_XY_SPEED = 95,
    TAG_XY_SPEED_MOD_AMOUNT = 96,
    // Slots 0 to 3 take 97 to 100, and the Y block begins at 101 with no gap, so slot index 4 on
    // the X axis would already address the first Y amount.
    TAG_XY_X_MOD_AMOUNT = 97, // NUM_XY_AXIS_SLOTS each
    TAG_XY_Y_MOD_AMOUNT = 101,
    TAG_XY_LAST_X = 105,
    TAG_XY_LAST_Y = 106,
    TAG_XY_MIDI_X = 107,
    TAG_XY_MIDI_Y = 108,
    TAG_VOLUME_FOLLOWER_BOOST = 109,
    TAG_VOLUME_FOLLOWER_SMOOTH = 110,
    TAG_VOLUME_FOLLOWER_THRESHOLD = 111,
    TAG_VOLUME_FOLLOWER_HOLD = 112,
    // Occupies 113 to 122. Slot i uses this tag plus i together with TAG_MOD_BYPASS + i,
    // TAG_MOD_SOURCE + i and TAG_MOD_DESTINATION + i, so one index reaches all four settings of a
    // slot.
    TAG_MOD_AMOUNT = 113, // NUM_MATRIX_SLOTS
    TAG_KEYBOARD_LATCH = 124,
    TAG_KEYBOARD_PITCH_BEND = 125,
    TAG_KEYBOARD_MOD_WHEEL = 126,
    TAG_KEYBOARD_VELOCITY = 127,
    TAG_VOCODER_MODE = 259,
    TAG_VOCODER_BANDS = 260,
    TAG_BAND_VAR = 261,
    TAG_MONO = 262,
    TAG_LOCK_CARRIER = 263,
    TAG_COMB_TYPE = 264,
    TAG_PLAY_MODE = 270,
    TAG_PORTAMENTO_MODE = 271,
    TAG_CHORD_MODE = 272,
    TAG_PITCH_ENV_SYNC = 273,
    TAG_AMP_LFO_SYNC = 274,
    TAG_AMP_LFO_FREE = 275,
    TAG_AMP_LFO_CONTROL_SOURCE = 276,
    TAG_PITCH_LFO_SYNC = 277,
    TAG_PITCH_LFO_FREE = 278,
    TAG_PITCH_LFO_CONTROL_SOURCE = 279,
    TAG_XY_RECORD_MODE = 280,
    TAG_XY_LOOP = 281,
    TAG_XY_PLAY_MODE = 282,
    TAG_XY_SYNC = 283,
    TAG_XY_POINT_QUANTIZATION = 284,
    TAG_XY_TIME_QUANTIZATION = 285,
    TAG_XY_SPACE_QUANTIZATION = 286,
    TAG_XY_EDIT = 287,
    TAG_XY_SPEED_MOD_SOURCE = 288,
    TAG_XY_X_MOD_DESTINATION = 290, // NUM_XY_AXIS_SLOTS each
    TAG_XY_Y_MOD_DESTINATION = 294,
    TAG_XY_X_MOD_BYPASS = 298,
    TAG_XY_Y_MOD_BYPASS = 302,
    TAG_XY_LEN_SEC = 307,
    TAG_XY_LEN_MS = 308,
    TAG_VOLUME_FOLLOWER_SOURCE = 309,
    TAG_MOD_BYPASS = 310, // NUM_MATRIX_SLOTS each
    TAG_MOD_SOURCE = 320,
    TAG_MOD_DESTINATION = 330,
    TAG_PITCH_BEND_UP = 340,
    TAG_PITCH_BEND_DOWN = 341,
    TAG_MOUSE_VELOCITY = 342,
    TAG_KEYBOARD_OCTAVE = 343,
    TAG_KEYBOARD_REDRAW = 344,
    // Add a band index from 0 to 31, while the displayed name counts from 1: tag 352 is index 2
    // and reads "Band 3 Volume".
    TAG_BAND_VOLUME = 350, // NUM_BANDS_MAX each
    TAG_BAND_PAN = 382,
    TAG_BAND_MODULATOR_SHIFT = 414,
    TAG_BAND_CARRIER_SHIFT = 446,
    // Group g and band b, both counted from 0, meet at 500 + g × 32 + b. The switch of "Group 3 -
    // Band 5" is therefore 500 + 64 + 4 = 568, and the last switch is 627.
    TAG_GROUP_BANDS = 500, // NUM_BAND_GROUPS × NUM_BANDS_MAX membership switches
    // The X and Y coordinates of point i are 128 tags apart: point 127 has X at 767 and Y at 895.
    TAG_XY_PATH_X = 640,   // NUM_XY_PATH_POINTS each
    TAG_XY_PATH_Y = 768,
    // Notes fill 900 to 1027 and their velocities 1028 to 1155, so entry i pairs tag 900 + i with
    // tag 1028 + i.
    TAG_STORED_NOTE = 900, // NUM_STORED_NOTES each
    TAG_STORED_VELOCITY = 1028,
    TAG_TUNING_ON = 1199,
    // One tag per character, 1200 to 1239, because a parameter holds a single float and not a
    // text.
    TAG_TUNING_NAME = 1200, // TUNING_NAME_LENGTH characters
    // A length and not a tag, although it stands among the tags. Its value 40 equals
    // TAG_OSC_NOISE_MIX, which an enum permits, so never pass it where a tag is expected.
    TUNING_NAME_LENGTH = 40,
    // Equal to LAST_CONTROL_TAG, the highest number a control may stand for. Its row is unnamed.
    TAG_REPLAY_STORED_NOTES = 2046,
};

// --- Modulation sources and destinations ---------------------------------------------------------
// Source s reads MOD_SOURCE_STRING[s]; destination d reads MOD_DESTINATION_STRING[d]. A block's
// entries follow its first entry: D_GROUP_VOLUME + g is group g's band volume.
enum : int {
    // Must stay 0: the source options of the matrix slots and of both LFO controls default to 0.0,
    // which decodes to index 0.
    SOURCE_NONE = 0,
    SOURCE_MOD_WHEEL = 1,
    SOURCE_MOD_WHEEL_AFTERTOUCH = 2,
    SOURCE_CHANNEL_AFTERTOUCH = 3,
    SOURCE_POLY_AFTERTOUCH = 4,
    SOURCE_PITCH_BEND = 5,
    SOURCE_NOTE = 6,
    SOURCE_CENTER_NOTE = 7,
    SOURCE_NOTE_VELOCITY = 8,
    SOURCE_NOTE_RANDOM_1 = 9,
    SOURCE_NOTE_UNIPOLAR_RANDOM_1 = 10,
    SOURCE_NOTE_RANDOM_2 = 11,
    SOURCE_NOTE_UNIPOLAR_RANDOM_2 = 12,
    SOURCE_BREATH = 13,
    SOURCE_FOOT = 14,
    SOURCE_EXPRESSION = 15,
    // Within this block the source number equals the controller number, so CC19 is source 19.
    SOURCE_CC16 = 16, // CC16..CC21
    SOURCE_BRIGHTNESS = 22,
    // Here the controller number is the source number plus 61: CC84 is 23 and CC90 is 29, right
    // before SOURCE_CC113 at 30.
    SOURCE_CC84 = 23, // CC84..CC90
    SOURCE_CC113 = 30,
    SOURCE_CC114 = 31,
    SOURCE_XY_X = 32,
    SOURCE_XY_UNIPOLAR_X = 33,
    SOURCE_XY_Y = 34,
    SOURCE_XY_UNIPOLAR_Y = 35,
    SOURCE_XY_DISTANCE = 36,
    SOURCE_PITCH_ENVELOPE = 37,
    SOURCE_AMP_LFO = 38,
    SOURCE_AMP_UNIPOLAR_LFO = 39,
    SOURCE_PITCH_LFO = 40,
    SOURCE_PITCH_UNIPOLAR_LFO = 41,
    SOURCE_VOLUME_FOLLOWER = 42,
    SOURCE_INPUT = 43,
    SOURCE_SIDE_INPUT = 44,
    SOURCE_MODULATOR = 45,
    SOURCE_CARRIER = 46,
    SOURCE_VOCODER = 47,
    SOURCE_OUTPUT = 48,
    SOURCE_NOISE = 49,
    SOURCE_UNIPOLAR_NOISE = 50,
    SOURCE_OFFSET = 51,
};
// Fails as soon as a source text is added or removed without its enumerator. It compares the count
// only, so two texts that change places are left to the name checks further down.
static_assert(SOURCE_OFFSET + 1 == NUM_MOD_SOURCES);

enum : int {
    // Must stay 0 for the same reason as SOURCE_NONE: the destination options in the rows default
    // to 0.0, and that decodes to index 0.
    D_NONE = 0,
    D_GLOBAL_VOLUME = 1,
    D_DRY_VOLUME = 2,
    D_WET_VOLUME = 3,
    D_GLOBAL_PAN = 4,
    D_DRY_PAN = 5,
    D_WET_PAN = 6,
    D_MODULATOR_CENTER = 7,
    D_MODULATOR_SPREAD = 8,
    D_MODULATOR_WIDTH = 9,
    D_FOLLOWER_SPEED = 10, // the band followers
    D_FOLLOWER_ATTACK = 11,
    D_FOLLOWER_HOLD = 12,
    D_FOLLOWER_DECAY = 13,
    D_CARRIER_CENTER = 14,
    D_CARRIER_SPREAD = 15,
    D_CARRIER_WIDTH = 16,
    D_VOCODER_SHIFT = 17,
    D_ADDITIVE_SHIFT = 18,
    D_ADDITIVE_MIX = 19,
    D_TUNED_NOISE_SHIFT = 20,
    D_TUNED_NOISE_WIDTH = 21,
    D_NOISE_COLOR = 22,
    D_TUNED_BANDPASS_SHIFT = 23,
    D_TUNED_BANDPASS_WIDTH = 24,
    D_COMB_SHIFT = 25,
    D_COMB_AMOUNT = 26,
    D_HP_FILTER_FREQUENCY = 27,
    D_HP_FILTER_Q = 28,
    D_LP_FILTER_FREQUENCY = 29,
    D_LP_FILTER_Q = 30,
    D_OSC_MAIN_VOLUME = 31,
    D_PORTAMENTO_AMOUNT = 32,
    D_OSC_VOLUME = 33,
    D_OSC_SAW_SQUARE_MIX = 34,
    D_OSC_SEMITONE = 35,
    D_OSC_FINE = 36,
    D_OSC_SPREAD = 37,
    D_OSC_SYMMETRY = 38,
    D_OSC_NOISE_VOLUME = 39,
    D_OSC_NOISE_MIX = 40,
    D_OSC_NOISE_HP = 41,
    D_OSC_NOISE_HP_Q = 42,
    D_SUB_OSC_VOLUME = 43,
    D_SUB_OSC_TUNE = 44,
    D_SUB_OSC_SYMMETRY = 45,
    D_AMP_SPEED = 46,
    D_AMP_ATTACK = 47,
    D_AMP_DECAY = 48,
    D_AMP_SUSTAIN = 49,
    D_AMP_RELEASE = 50,
    D_PITCH_ENV_SPEED = 51,
    D_PITCH_ENV_AMOUNT = 52,
    D_PITCH_ENV_ATTACK = 53,
    D_PITCH_ENV_DECAY = 54,
    D_PITCH_ENV_SUSTAIN = 55,
    D_PITCH_ENV_RELEASE = 56,
    D_AMP_LFO_SPEED = 57,
    D_AMP_LFO_AMOUNT = 58,
    D_AMP_LFO_PHASE = 59,
    D_AMP_LFO_SHAPE = 60,
    D_AMP_LFO_CONTROL_AMOUNT = 61,
    D_PITCH_LFO_SPEED = 62,
    D_PITCH_LFO_AMOUNT = 63,
    D_PITCH_LFO_PHASE = 64,
    D_PITCH_LFO_SHAPE = 65,
    D_PITCH_LFO_CONTROL_AMOUNT = 66,
    // The four group blocks are contiguous, so group g's pan is 71 + g and its carrier shift 79 +
    // g. An index of 4 would run into the next block.
    D_GROUP_VOLUME = 67, // NUM_BAND_GROUPS each
    D_GROUP_PAN = 71,
    D_GROUP_MODULATOR_SHIFT = 75,
    D_GROUP_CARRIER_SHIFT = 79,
    D_CHORUS_LENGTH = 83,
    D_CHORUS_WIDTH = 84,
    D_CHORUS_SPEED = 85,
    D_CHORUS_LP = 86,
    D_CHORUS_HP = 87,
    D_CHORUS_MIX = 88,
    D_FLANGER_LENGTH = 89,
    D_FLANGER_WIDTH = 90,
    D_FLANGER_SPEED = 91,
    D_FLANGER_FEEDBACK = 92,
    D_FLANGER_PAN_MOD = 93,
    D_FLANGER_MIX = 94,
    D_PHASER_PITCH = 95,
    D_PHASER_FEEDBACK = 96,
    D_PHASER_WIDTH = 97,
    D_PHASER_SPEED = 98,
    D_PHASER_PAN_MOD = 99,
    D_PHASER_MIX = 100,
    D_DELAY_LEFT_LENGTH = 101,
    D_DELAY_RIGHT_LENGTH = 102,
    D_DELAY_LENGTH = 103,
    D_DELAY_FINE_LENGTH = 104,
    D_DELAY_FEEDBACK = 105,
    D_DELAY_LP = 106,
    D_DELAY_HP = 107,
    D_DELAY_MIX = 108,
    D_REVERB_PRE_DELAY = 109,
    D_REVERB_SIZE = 110,
    D_REVERB_LENGTH = 111,
    D_REVERB_DAMP = 112,
    D_REVERB_HIGHPASS = 113,
    D_REVERB_MIX = 114,
    D_XY_SPEED = 115,
    D_XY_SPEED_MOD_AMOUNT = 116,
    D_XY_SMOOTH = 117,
    D_XY_MULTI = 118,
    D_XY_X_AMOUNT = 119,
    D_XY_Y_AMOUNT = 120,
    // X slots take 121 to 124 and Y slots 125 to 128. These destinations modulate the amounts of
    // the XY routes, which are themselves parameters at TAG_XY_X_MOD_AMOUNT and
    // TAG_XY_Y_MOD_AMOUNT.
    D_XY_X_MOD_AMOUNT = 121, // NUM_XY_AXIS_SLOTS each
    D_XY_Y_MOD_AMOUNT = 125,
    // Runs from 129 to 138, one entry per matrix slot, so that a route can modulate the amount of
    // a slot.
    D_MOD_AMOUNT = 129, // NUM_MATRIX_SLOTS
    D_VOLUME_FOLLOWER_BOOST = 139,
    D_VOLUME_FOLLOWER_SMOOTH = 140,
    D_VOLUME_FOLLOWER_THRESHOLD = 141,
    D_VOLUME_FOLLOWER_HOLD = 142,
};
// The last destination is 142, so the text table must hold 143 entries. A new destination at the
// end needs its text, its enumerator and this line changed together.
static_assert(D_VOLUME_FOLLOWER_HOLD + 1 == NUM_MOD_DESTINATIONS);

// The names against the texts where the blocks start.
namespace name_check {
// Compares characters and not pointers, because both sides become string_view. An index beyond the
// table is no constant expression, so inside a static_assert it fails the build as well.
constexpr bool source(int s, std::string_view text) {
    return MOD_SOURCE_STRING[std::size_t(s)] == text;
}
// The same comparison for the destination texts; each helper reads its own table, so a source
// number given here would be checked against the wrong list.
constexpr bool destination(int d, std::string_view text) {
    return MOD_DESTINATION_STRING[std::size_t(d)] == text;
}
} // namespace name_check
// Checking where blocks start catches a text inserted in front of them, because every later text
// moves by one: an extra entry before "CC84" would leave another text at index 23. Texts inside a
// block are not compared, so their order still has to be kept by hand.
static_assert(name_check::source(SOURCE_CC16, "CC16") && name_check::source(SOURCE_CC84, "CC84") &&
              name_check::source(SOURCE_XY_X, "XY X") && name_check::source(SOURCE_OFFSET, "Offset"));
// Covers the starts of the blocks that are addressed by first entry plus index, where a shifted
// table would connect a route to a neighbouring destination without any other sign. A new block
// deserves a line here.
static_assert(name_check::destination(D_GROUP_VOLUME, "Group 1 Band Volume") &&
              name_check::destination(D_GROUP_PAN, "Group 1 Pan") &&
              name_check::destination(D_GROUP_MODULATOR_SHIFT, "Group 1 Modulator Frequency Shift") &&
              name_check::destination(D_GROUP_CARRIER_SHIFT, "Group 1 Carrier Frequency Shift") &&
              name_check::destination(D_CHORUS_LENGTH, "Chorus Length") &&
              name_check::destination(D_XY_X_MOD_AMOUNT, "XY X Mod Amount 1") &&
              name_check::destination(D_XY_Y_MOD_AMOUNT, "XY Y Mod Amount 1") &&
              name_check::destination(D_MOD_AMOUNT, "Mod 1 Amount") &&
              name_check::destination(D_VOLUME_FOLLOWER_BOOST, "Follower Boost"));

// --- Option values the code tests, one enum per option tag ---------------------------------------
namespace modes {
// These values are option indices of TAG_VOCODER_MODE, whose scale is 9.99. A stored 0.3 gives
// int(2.997 + 0.1) = 3, NOISE; without the added 0.1 it would truncate to 2. Reordering the modes
// changes what stored values mean.
enum TVocoderMode : int {
    VOCODER = 0,
    ADDITIVE = 1,
    VOCODER_ADDITIVE = 2,
    NOISE = 3,
    TUNED_NOISE = 4,
    TUNED_COMB = 5,
    INPUT_CARRIER = 6,
};
enum TPlayMode : int { POLY = 0, MONO = 1, LEGATO = 2 };
enum TPortamentoMode : int {
    PORTA_OFF = 0,
    CONSTANT_RATE = 1,
    CONSTANT_TIME = 2,
    HELD_RATE = 3,
    HELD_TIME = 4
};
// The scale of TAG_XY_RECORD_MODE is 2.0, which puts the three options at 0, 0.5 and 1.
enum TXYRecordMode : int { RECORD_OFF = 0, RECORD_RECORD = 1, RECORD_REPLAY = 2 };
// With scale 3.0 the options lie at thirds, and 1.0 decodes to PLAY_FOLLOWER. In that mode
// levelFollower restarts the XY replay of all voices whenever the follower's gate opens.
enum TXYPlayMode : int { PLAY_FREE = 0, PLAY_MIDI_MONO = 1, PLAY_MIDI_POLY = 2, PLAY_FOLLOWER = 3 };
// The row's default of 0.5 with scale 2.0 gives int(1.1) = 1, so looping starts out as LOOP_ON.
enum TXYLoopMode : int { LOOP_OFF = 0, LOOP_ON = 1, LOOP_BACK_AND_FORTH = 2 };
enum TCombType : int { COMB_POSITIVE_FEED = 0, COMB_NEGATIVE_FEED = 1 };
// levelFollower switches on these values to pick the pair of signals it measures. A value with no
// case there leaves the previous input pair in place, so a new source needs a case as well as a
// text.
enum TFollowerSource : int {
    FOLLOWER_INPUT = 0,
    FOLLOWER_SIDE_INPUT = 1,
    FOLLOWER_MODULATOR = 2,
    FOLLOWER_CARRIER = 3,
    FOLLOWER_VOCODER = 4,
    FOLLOWER_OUTPUT = 5,
};
} // namespace modes

// This group compares each enum's last value with the number of texts, so an option added on one
// side only stops the build. The order of the options is not checked, and an enum with a new last
// enumerator needs its line updated.
static_assert(modes::INPUT_CARRIER + 1 == int(VOCODER_MODE_STRING.size()));
static_assert(modes::LEGATO + 1 == int(PLAY_MODE_STRING.size()));
static_assert(modes::HELD_TIME + 1 == int(PORTAMENTO_MODE_STRING.size()));
static_assert(modes::RECORD_REPLAY + 1 == int(XY_RECORD_MODE_STRING.size()));
static_assert(modes::PLAY_FOLLOWER + 1 == int(XY_PLAY_MODE_STRING.size()));
static_assert(modes::LOOP_BACK_AND_FORTH + 1 == int(XY_LOOP_MODE_STRING.size()));
static_assert(modes::COMB_NEGATIVE_FEED + 1 == int(COMB_FILTER_TYPE_STRING.size()));
// Also guards the switch in levelFollower, whose cases rely on these numbers matching the options
// shown to the user.
static_assert(modes::FOLLOWER_OUTPUT + 1 == int(FOLLOWER_SOURCE_STRING.size()));

// Path points in use by the option of "XY Point Quantization" (128 halved six times).
inline constexpr std::array<int32_t, XY_POINT_QUANTIZATION_STRING.size()> XY_QUANTIZATION = [] {
    // Sized by the text table, so an option text added there gets its point count without a change
    // here.
    std::array<int32_t, XY_POINT_QUANTIZATION_STRING.size()> points{};
    // Option i keeps 128 >> i points: index 0 uses all 128 and index 3 uses 16. From index 8 on
    // the shift would give 0 points, which bounds the number of options this scheme can carry.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = NUM_XY_PATH_POINTS >> i;
    return points;
}();
// Levels per axis by the option of "XY Space Quantization"; 0 is off.
inline constexpr std::array<int32_t, XY_SPACE_QUANTIZATION_STRING.size()> XY_SNAP_AMOUNT = {0, 32, 16, 8, 4};

// A note velocity 0..127 as a value and back: velocity = int(value × VELOCITY_SCALE).
constexpr float VELOCITY_SCALE = 127.99f;

// --- Descriptor rows -----------------------------------------------------------------------------
namespace parameter_table {

// Decides which derived tables a row reaches: onOff rows go to SWITCH_TAGS, option rows can go to
// OPTION_STEPS, and optionSteps refuses everything but option.
enum class TKind : uint8_t { continuous, onOff, option };

// How a value reads as text. A switch reads "On"/"Off" and an option its option name, whatever its law.
enum Law : uint8_t {
    // Doubles as the "not found" answer of decibelLaw, so it must not appear as an entry of
    // DECIBEL_LAWS. Rows with it are left out of LAW_RANGES.
    NO_LAW,
    DB_60_40,
    DB_50_40,
    DB_40_20,
    DB_40_40,
    // A decibel law too, despite the different name: DECIBEL_LAWS gives it scale 60 and offset 30,
    // so the default 0.5 of a band reads 0 dB.
    BAND_VOLUME,
    PERCENT,
    BIPOLAR_PERCENT,
    REVERB_LENGTH,
    XY_SPEED,
    SEMITONES_36,
    SEMITONES_24,
    LFO_AMOUNT_SEMI,
    CENTER_FREQUENCY,
    FREQUENCY_SPREAD,
    FILTER_FREQUENCY,
    CHORUS_SPEED,
    AMP_LFO_SPEED,
    PITCH_LFO_SPEED,
    ENVELOPE_TIME,
    PITCH_ENVELOPE_TIME,
    FX_LENGTH,
    DELAY_LENGTH,
    PRE_DELAY,
    FOLLOWER_HOLD,
    REVERB_SIZE,
    FX_SPEED,
    VELOCITY,
    ADDITIVE_MIX,
    EFFECT_MIX,
    BAND_PAN,
    SAW_SQUARE_MIX,
    PINK_WHITE_MIX,
    // Set by option() for every option row. Since it differs from NO_LAW, option tags are listed
    // in LAW_RANGES along with the continuous ones.
    OPTION,
    STORED_NOTE,
    STORED_VELOCITY,
};

// The decibel laws: text int(value × scale − offset) "dB", "Off" near 0 where allowed.
struct TDecibelLaw {
    // The key that decibelLaw searches for. In a returned copy it also tells whether the search
    // succeeded, so test it before using the numbers.
    Law law;
    // Decibels per unit of value and the amount subtracted. With 60 and 40, the default wet volume
    // of 0.67 is 40.2 - 40 = 0.2 and reads 0 dB; typing 0 goes the other way, (0 + 40) / 60 =
    // 0.667.
    float scale, offset;
    bool allowOff;
};
// At values 0 and 1 the laws span -40 to 20, -40 to 10, -20 to 20, -40 to 0 and -30 to 30 dB. A
// new decibel law needs an entry here, otherwise decibelEntry and decibelLawOf reject it at
// compile time.
inline constexpr TDecibelLaw DECIBEL_LAWS[] = {
    {DB_60_40, 60.0f, 40.0f, true}, {DB_50_40, 50.0f, 40.0f, true},     {DB_40_20, 40.0f, 20.0f, true},
    {DB_40_40, 40.0f, 40.0f, true}, {BAND_VOLUME, 60.0f, 30.0f, false},
};
// The decibel law's constants; NO_LAW in `law` for a law of another kind.
constexpr TDecibelLaw decibelLaw(Law law) {
    // A linear search that returns a copy of the first match, so a law listed twice would use its
    // earlier entry.
    for (const TDecibelLaw& d : DECIBEL_LAWS)
        if (d.law == law) return d;
    // The scale is 0 here, and the typed entry divides by the scale, so callers have to check
    // `law` first, as decibelEntry and decibelLawOf do.
    return {NO_LAW, 0.0f, 0.0f, false};
}

// The typed entry of a value (setNumValue).
enum class EntryGroup { none, decibel, onOff, percent, semitone, bipolar, filterFrequency, velocity };

// Where a parameter belongs.
enum class TSection : uint8_t {
    // The order is shared with SECTION_TITLES, where a section's number is the index of its title.
    // Insert a section at the same position in both.
    levels,
    filterBank,
    carrierModes,
    outputFilters,
    synthesizer,
    effects,
    xyPad,
    follower,
    modulation,
    keyboard,
    vocoder,
    bandTable,
    bandGroups,
    tuning,
};
// The size is written out. A fifteenth title would not compile, but a title left out would compile
// and leave a null pointer at the end, so raise the number together with TSection.
inline constexpr std::array<const char*, 14> SECTION_TITLES = {
    "Levels and bypass",
    "Filter bank and followers",
    "Carrier modes",
    "Output filters",
    "Carrier synthesizer",
    "Effects",
    "XY pad",
    "Volume follower",
    "Modulation",
    "Keyboard",
    "Vocoder settings",
    "Band table",
    "Band groups",
    "Tuning",
};

// Option v of a value: int(v × scale + 0.1), limited to the count.
struct TOptionSteps {
    // Sets the spacing of the options along 0..1, independent of how many there are. With 9.99
    // they sit at tenths: 0.5 gives int(4.995 + 0.1) = 5.
    float scale;
    // Needed because the scale can reach past the list: at scale 99.99 a value of 1 computes index
    // 100, far beyond the 52 modulation sources.
    int32_t count;
};

// An aggregate that continuous(), decibelEntry(), option() and the switch constants fill by
// position, so moving a field means changing all of them. Fields left out there keep the defaults
// written here.
struct TParameterKind {
    TKind kind = TKind::continuous;
    Law law = NO_LAW;
    EntryGroup entry = EntryGroup::none;
    const char* entryHint = nullptr; // a decibel entry's hint
    // Points at the first element of a text table and does not own it. The pointer carries no
    // length; valid indices run from 0 to steps.count - 1.
    const char* const* optionNames = nullptr;
    TOptionSteps steps{0.0f, 0};
    // Read only for option rows, by optionStepList; on another kind it has no effect there.
    bool stepped = false; // stepping moves it by whole options

    // The option steps without the stepping by whole options.
    constexpr TParameterKind unstepped() const {
        // Works on a copy, so shared constants such as MOD_SOURCE_OPTION keep their own setting
        // when one row asks for a variant.
        TParameterKind k = *this;
        // The names, scale and count stay, so the value still decodes and displays as an option;
        // the tag is merely absent from OPTION_STEPS.
        k.stepped = false;
        return k;
    }
    // Replaces the entry group alone. "XY Speed Mod Source" uses it to appear both in
    // ENTRY_GROUPS, as bipolar, and in OPTION_STEPS.
    constexpr TParameterKind withEntry(EntryGroup group) const {
        TParameterKind k = *this;
        k.entry = group;
        return k;
    }
};

// Leaves the entry hint null, so a decibel entry has to be made with decibelEntry, which supplies
// one.
constexpr TParameterKind continuous(Law law, EntryGroup entry = EntryGroup::none) {
    return {TKind::continuous, law, entry};
}
constexpr TParameterKind decibelEntry(Law law, const char* hint) {
    // PARAMETER_ROWS is evaluated at compile time, so reaching this throw is a build error at the
    // offending row and not an exception in the running plug-in.
    if (decibelLaw(law).law == NO_LAW) throw "a decibel entry needs a decibel law";
    return {TKind::continuous, law, EntryGroup::decibel, hint};
}
// The count is deduced from the table, so it cannot drift from the texts. The table must have
// static storage, because the result keeps a pointer into it.
template <std::size_t N>
constexpr TParameterKind option(const std::array<const char*, N>& names, float scale) {
    return {TKind::option, OPTION, EntryGroup::none, nullptr, names.data(), {scale, int32_t(N)}, true};
}
// The entry group onOff keeps switches out of ENTRY_GROUPS; typed entry finds them through
// SWITCH_TAGS instead.
inline constexpr TParameterKind SWITCH{TKind::onOff, NO_LAW, EntryGroup::onOff};
// For switches above LAST_ENTRY_TAG only. That limit is 342 with the present rows, and the group
// switches start at 500. Giving a typed entry to the stored notes at 900 would lift the limit past
// them and fail the assertion in the fills header.
inline constexpr TParameterKind SWITCH_WITHOUT_ENTRY{TKind::onOff, NO_LAW, EntryGroup::none};
// No display law and no typed entry, so such a tag is in neither LAW_RANGES nor ENTRY_GROUPS.
inline constexpr TParameterKind PLAIN = continuous(NO_LAW);
// Source k sits at k / 100. The default 0.05506 of "XY Speed Mod Source" gives int(5.505 + 0.1) =
// 5, SOURCE_PITCH_BEND. As the scale does not depend on the table's size, a source appended at the
// end leaves existing values with their meaning.
inline constexpr TParameterKind MOD_SOURCE_OPTION = option(MOD_SOURCE_STRING, 99.99f);
// Destination k sits at k / 200: 0.695 gives int(138.99 + 0.1) = 139, D_VOLUME_FOLLOWER_BOOST.
// Inserting a destination in the middle would redirect stored routes behind it.
inline constexpr TParameterKind MOD_DESTINATION_OPTION = option(MOD_DESTINATION_STRING, 199.99f);
inline constexpr TParameterKind PITCH_BEND_OPTION = option(PITCH_BEND_STRING, 15.99f);

// One tag, or a block of `count` tags whose names read name, index + 1, suffix.
struct TParameterRow {
    // First tag of the row; a block continues upward from here without gaps.
    int32_t tag = 0;
    // At least 1, which ROW_OF_TAG enforces.
    int32_t count = 1;
    const char* name = nullptr;   // none: the tag reads "~~~"
    // Null or not is what separates the two name lists: singleNames takes named rows without a
    // suffix, numberedNames those with one.
    const char* suffix = nullptr; // set for a numbered block
    // Given to each tag of a block alike. Tags outside all rows stay at 0 in DEFAULTS.
    float defaultValue = 0.0f;
    TParameterKind kind{};
    TSection section = TSection::levels;

    // Inclusive, so loops over a row run to `tag <= last()`. The band volumes end at 350 + 32 - 1
    // = 381.
    constexpr int32_t last() const { return tag + count - 1; }
};

// The null suffix marks the name as complete, so it is used as it stands.
constexpr TParameterRow one(int32_t tag, const char* name, float defaultValue, TParameterKind kind,
                            TSection section) {
    return {tag, 1, name, nullptr, defaultValue, kind, section};
}
// Expects a count above 1 and a suffix that is not null, even where nothing should follow the
// number; ROW_OF_TAG rejects a named block that breaks either condition. The name is only a
// prefix, so it carries its own trailing space.
constexpr TParameterRow block(int32_t tag, int32_t count, const char* name, const char* suffix,
                              float defaultValue, TParameterKind kind, TSection section) {
    return {tag, count, name, suffix, defaultValue, kind, section};
}
// Tags the code uses that the host sees without a name.
constexpr TParameterRow unnamed(int32_t tag, int32_t count, TSection section) {
    // A null name keeps these tags out of both name lists, yet they still own a row, so the
    // overlap check protects their numbers too. A count above 1 is allowed without a suffix
    // because the row has no name.
    return {tag, count, nullptr, nullptr, 0.0f, PLAIN, section};
}

// The lambda gives the `using enum` lines a scope of their own, so rows can write `percent` or
// `effects` without those short names leaking into the namespace.
inline constexpr auto PARAMETER_ROWS = [] {
    using enum TSection;
    using enum EntryGroup;
    // The array deduces its length from the rows. They stand in ascending tag order, and the lists
    // in the fills header come out in that order. Names are no keys: "Oscillator Volume" belongs
    // to tags 30 and 34, so identify a parameter by its tag.
    return std::array{
        one(TAG_DRY_VOLUME, "Dry Volume", 0.0f, decibelEntry(DB_60_40, "-40 to 0 dB"), levels),
        one(TAG_WET_VOLUME, "Wet Volume", 0.67f, decibelEntry(DB_60_40, "-40 to 10 dB"), levels),
        one(TAG_BYPASS, "Bypass Off/On", 0.0f, SWITCH, levels),
        one(TAG_MUTE_DRY, "Mute Dry Off/On", 0.0f, SWITCH, levels),
        one(TAG_MUTE_WET, "Mute Wet Off/On", 0.0f, SWITCH, levels),
        one(TAG_MODULATOR_CENTER, "Modulator Center Frequency", 0.57f, continuous(CENTER_FREQUENCY, percent),
            filterBank),
        one(TAG_MODULATOR_SPREAD, "Modulator Frequency Spread", 1.0f, continuous(FREQUENCY_SPREAD, percent),
            filterBank),
        one(TAG_MODULATOR_WIDTH, "Modulator Band-Width", 0.1f, continuous(PERCENT, percent), filterBank),
        one(TAG_FOLLOWER_ATTACK, "Modulator Follower Attack", 0.0f, continuous(ENVELOPE_TIME, percent),
            filterBank),
        one(TAG_FOLLOWER_HOLD, "Modulator Follower Hold", 0.0f, continuous(ENVELOPE_TIME, percent),
            filterBank),
        one(TAG_FOLLOWER_DECAY, "Modulator Follower Decay", 0.34f, continuous(ENVELOPE_TIME, percent),
            filterBank),
        one(TAG_CARRIER_CENTER, "Carrier Center Frequency", 0.59f, continuous(CENTER_FREQUENCY, percent),
            filterBank),
        one(TAG_CARRIER_SPREAD, "Carrier Frequency Spread", 0.75f, continuous(FREQUENCY_SPREAD, percent),
            filterBank),
        one(TAG_CARRIER_WIDTH, "Carrier Band-Width", 0.09f, continuous(PERCENT, percent), filterBank),
        one(TAG_TUNED_BANDPASS_SHIFT, "Tuned Band-Pass Frequency Shift", 0.5f,
            continuous(SEMITONES_36, semitone), carrierModes),
        one(TAG_TUNED_BANDPASS_WIDTH, "Tuned Band-Pass Band-Width", 0.1f, continuous(PERCENT, percent),
            carrierModes),
        one(TAG_TUNED_NOISE_SHIFT, "Tuned Band-Pass Frequency Shift", 0.5f,
            continuous(SEMITONES_36, semitone), carrierModes),
        one(TAG_TUNED_NOISE_WIDTH, "Tuned Band-Pass Band-Width", 0.1f, continuous(PERCENT, percent),
            carrierModes),
        one(TAG_NOISE_COLOR, "Noise Pink/White Color", 1.0f, continuous(PERCENT, percent), carrierModes),
        one(TAG_ADDITIVE_KEYBOARD, "Additive Keyboard Control", 0.0f, SWITCH, carrierModes),
        one(TAG_ADDITIVE_MIX, "Vocoder/Additive Mix", 0.0f, continuous(ADDITIVE_MIX, bipolar), carrierModes),
        one(TAG_COMB_SHIFT, "Tuned Comb Frequency Shift", 0.5f, continuous(SEMITONES_36, semitone),
            carrierModes),
        one(TAG_COMB_AMOUNT, "Tuned Comb Amount", 0.5028f, continuous(PERCENT, percent), carrierModes),
        one(TAG_HP_FILTER_ON, "HP Filter Off/On", 0.0f, SWITCH, outputFilters),
        one(TAG_HP_FILTER_FREQUENCY, "HP Filter Frequency", 0.0f,
            continuous(FILTER_FREQUENCY, filterFrequency), outputFilters),
        one(TAG_HP_FILTER_Q, "HP Filter Q", 0.0f, continuous(PERCENT, percent), outputFilters),
        one(TAG_LP_FILTER_ON, "LP Filter Off/On", 0.0f, SWITCH, outputFilters),
        one(TAG_LP_FILTER_FREQUENCY, "LP Filter Frequency", 1.0f,
            continuous(FILTER_FREQUENCY, filterFrequency), outputFilters),
        one(TAG_LP_FILTER_Q, "LP Filter Q", 0.0f, continuous(PERCENT, percent), outputFilters),
        one(TAG_OSC_MAIN_VOLUME, "Oscillator Volume", 0.7f, decibelEntry(DB_50_40, "-40 to 10 dB"),
            synthesizer),
        one(TAG_VELOCITY_TO_OSC_VOLUME, "Velocity > Osc Volume", 0.0f, continuous(PERCENT, percent),
            synthesizer),
        one(TAG_PORTAMENTO_AMOUNT, "Portamento Amount", 0.0f, continuous(PERCENT, percent), synthesizer),
        one(TAG_OSC_ON, "Oscillator Off/On", 1.0f, SWITCH, synthesizer),
        one(TAG_OSC_VOLUME, "Oscillator Volume", 0.7f, decibelEntry(DB_50_40, "-40 to 10 dB"), synthesizer),
        one(TAG_OSC_SAW_SQUARE_MIX, "Oscillator Saw/Square Mix", 0.0f, continuous(SAW_SQUARE_MIX, percent),
            synthesizer),
        one(TAG_OSC_SEMITONE, "Oscillator Semi-tone", 0.5f, continuous(SEMITONES_36, semitone), synthesizer),
        one(TAG_OSC_SPREAD, "Oscillator Spread Detune", 0.0f, continuous(PERCENT, percent), synthesizer),
        one(TAG_OSC_NOISE_ON, "Oscillator Noise Off/On", 0.0f, SWITCH, synthesizer),
        one(TAG_OSC_NOISE_VOLUME, "Oscillator Noise Volume", 0.7f, decibelEntry(DB_50_40, "-40 to 10 dB"),
            synthesizer),
        one(TAG_OSC_NOISE_MIX, "Oscillator Noise Pink/White Mix", 0.0f, continuous(PINK_WHITE_MIX, percent),
            synthesizer),
        one(TAG_OSC_NOISE_HP, "Oscillator Noise HP Filter", 0.0f,
            continuous(FILTER_FREQUENCY, filterFrequency), synthesizer),
        one(TAG_SUB_OSC_ON, "Oscillator Sub-Osc Off/On", 0.0f, SWITCH, synthesizer),
        one(TAG_SUB_OSC_VOLUME, "Oscillator Sub-Osc Volume", 0.0f, decibelEntry(DB_50_40, "-40 to 10 dB"),
            synthesizer),
        one(TAG_AMP_ATTACK, "Amp Attack", 0.0f, continuous(ENVELOPE_TIME, percent), synthesizer),
        one(TAG_AMP_DECAY, "Amp Decay", 0.525f, continuous(ENVELOPE_TIME, percent), synthesizer),
        one(TAG_AMP_SUSTAIN, "Amp Sustain", 1.0f, continuous(PERCENT, percent), synthesizer),
        one(TAG_AMP_RELEASE, "Amp Release", 0.34f, continuous(ENVELOPE_TIME, percent), synthesizer),
        one(TAG_PITCH_ENV_AMOUNT, "Pitch Env Amount", 0.5f, continuous(SEMITONES_24, bipolar), synthesizer),
        one(TAG_PITCH_ENV_ATTACK, "Pitch Env Attack", 0.0f, continuous(PITCH_ENVELOPE_TIME, percent),
            synthesizer),
        one(TAG_PITCH_ENV_DECAY, "Pitch Env Decay", 0.53f, continuous(PITCH_ENVELOPE_TIME, percent),
            synthesizer),
        one(TAG_PITCH_ENV_SUSTAIN, "Pitch Env Sustain", 0.0f, continuous(PERCENT, percent), synthesizer),
        one(TAG_AMP_LFO_AMOUNT, "Amp LFO Amount", 0.0f, continuous(PERCENT, percent), synthesizer),
        one(TAG_AMP_LFO_SPEED, "Amp LFO Speed", 0.83f, continuous(AMP_LFO_SPEED, percent), synthesizer),
        one(TAG_AMP_LFO_CONTROL_AMOUNT, "Amp LFO Control Amount", 0.5f, continuous(BIPOLAR_PERCENT, bipolar),
            synthesizer),
        one(TAG_PITCH_LFO_AMOUNT, "Pitch LFO Amount", 0.0f, continuous(LFO_AMOUNT_SEMI, bipolar),
            synthesizer),
        one(TAG_PITCH_LFO_SPEED, "Pitch LFO Speed", 0.815f, continuous(PITCH_LFO_SPEED, percent),
            synthesizer),
        one(TAG_PITCH_LFO_CONTROL_AMOUNT, "Pitch LFO Control Amount", 0.5f,
            continuous(BIPOLAR_PERCENT, bipolar), synthesizer),
        one(TAG_FX_BYPASS, "All FX Bypass Off/On", 0.0f, SWITCH, effects),
        one(TAG_CHORUS_ON, "Chorus Off/On", 1.0f, SWITCH, effects),
        one(TAG_CHORUS_LENGTH, "Chorus Length", 0.426f, continuous(FX_LENGTH, percent), effects),
        one(TAG_CHORUS_WIDTH, "Chorus Width", 0.445f, continuous(PERCENT, percent), effects),
        one(TAG_CHORUS_SPEED, "Chorus Speed", 0.56f, continuous(CHORUS_SPEED, percent), effects),
        one(TAG_CHORUS_LP, "Chorus LP", 0.955f, continuous(FILTER_FREQUENCY, filterFrequency), effects),
        one(TAG_CHORUS_HP, "Chorus HP", 0.12f, continuous(FILTER_FREQUENCY, filterFrequency), effects),
        one(TAG_CHORUS_MIX, "Chorus Mix", 0.25f, continuous(EFFECT_MIX, bipolar), effects),
        one(TAG_FLANGER_ON, "Flanger Off/On", 0.0f, SWITCH, effects),
        one(TAG_FLANGER_LENGTH, "Flanger Length", 0.07f, continuous(FX_LENGTH, percent), effects),
        one(TAG_FLANGER_WIDTH, "Flanger Width", 1.0f, continuous(PERCENT, percent), effects),
        one(TAG_FLANGER_SPEED, "Flanger Speed", 0.335f, continuous(FX_SPEED, percent), effects),
        one(TAG_FLANGER_FEEDBACK, "Flanger Feedback", 0.82f, continuous(PERCENT, percent), effects),
        one(TAG_FLANGER_PAN_MOD, "Flanger Pan Mod", 0.765f, continuous(PERCENT, percent), effects),
        one(TAG_FLANGER_MIX, "Flanger Mix", 1.0f, continuous(EFFECT_MIX, bipolar), effects),
        one(TAG_PHASER_ON, "Phaser Off/On", 0.0f, SWITCH, effects),
        one(TAG_PHASER_PITCH, "Phaser Pitch", 0.78f, continuous(FILTER_FREQUENCY, filterFrequency), effects),
        one(TAG_PHASER_FEEDBACK, "Phaser Feedback", 0.88f, continuous(PERCENT, percent), effects),
        one(TAG_PHASER_WIDTH, "Phaser Width", 0.44f, continuous(PERCENT, percent), effects),
        one(TAG_PHASER_SPEED, "Phaser Speed", 0.33f, continuous(FX_SPEED, percent), effects),
        one(TAG_PHASER_PAN_MOD, "Phaser Pan Mod", 0.905f, continuous(PERCENT, percent), effects),
        one(TAG_PHASER_MIX, "Phaser Mix", 1.0f, continuous(EFFECT_MIX, bipolar), effects),
        one(TAG_DELAY_ON, "Delay Off/On", 0.0f, SWITCH, effects),
        one(TAG_DELAY_LEFT_LENGTH, "Delay Left Length", 0.67f, continuous(DELAY_LENGTH, percent), effects),
        one(TAG_DELAY_RIGHT_LENGTH, "Delay Right Length", 0.585f, continuous(DELAY_LENGTH, percent), effects),
        one(TAG_DELAY_SYNC, "Delay Tempo Sync", 1.0f, SWITCH, effects),
        one(TAG_DELAY_FEEDBACK, "Delay Feedback", 0.69f, continuous(BIPOLAR_PERCENT, bipolar), effects),
        one(TAG_DELAY_LP, "Delay LP", 0.935f, continuous(FILTER_FREQUENCY, filterFrequency), effects),
        one(TAG_DELAY_HP, "Delay HP", 0.185f, continuous(FILTER_FREQUENCY, filterFrequency), effects),
        one(TAG_DELAY_MIX, "Delay Mix", 0.1527f, continuous(EFFECT_MIX, bipolar), effects),
        one(TAG_REVERB_ON, "Reverb Off/On", 0.0f, SWITCH, effects),
        one(TAG_REVERB_PRE_DELAY, "Reverb Pre-Delay", 0.61f, continuous(PRE_DELAY, percent), effects),
        one(TAG_REVERB_SIZE, "Reverb Size", 0.645f, continuous(REVERB_SIZE, percent), effects),
        one(TAG_REVERB_LENGTH, "Reverb Length", 0.815f, continuous(REVERB_LENGTH, percent), effects),
        one(TAG_REVERB_DAMP, "Reverb Damp", 0.285f, continuous(PERCENT, percent), effects),
        one(TAG_REVERB_HIGHPASS, "Reverb HighPass", 0.1f, continuous(FILTER_FREQUENCY, filterFrequency),
            effects),
        one(TAG_REVERB_MIX, "Reverb Mix", 0.15f, continuous(EFFECT_MIX, bipolar), effects),
        one(TAG_XY_SPEED, "XY Speed", 0.5f, continuous(XY_SPEED, bipolar), xyPad),
        one(TAG_XY_SPEED_MOD_AMOUNT, "XY Speed Mod Amount", 0.5f, continuous(BIPOLAR_PERCENT, bipolar),
            xyPad),
        block(TAG_XY_X_MOD_AMOUNT, NUM_XY_AXIS_SLOTS, "XY X Mod Amount ", "", 0.5f,
              continuous(BIPOLAR_PERCENT, bipolar), xyPad),
        block(TAG_XY_Y_MOD_AMOUNT, NUM_XY_AXIS_SLOTS, "XY Y Mod Amount ", "", 0.5f,
              continuous(BIPOLAR_PERCENT, bipolar), xyPad),
        one(TAG_XY_LAST_X, "XY Last X", 0.5f, continuous(BIPOLAR_PERCENT, bipolar), xyPad),
        one(TAG_XY_LAST_Y, "XY Last Y", 0.5f, continuous(BIPOLAR_PERCENT, bipolar), xyPad),
        one(TAG_XY_MIDI_X, "XY MIDI X", 0.5f, continuous(BIPOLAR_PERCENT, bipolar), xyPad),
        one(TAG_XY_MIDI_Y, "XY MIDI Y", 0.5f, continuous(BIPOLAR_PERCENT, bipolar), xyPad),
        one(TAG_VOLUME_FOLLOWER_BOOST, "Follower Boost", 0.5f, decibelEntry(DB_40_20, "-20 to 20 dB"),
            follower),
        one(TAG_VOLUME_FOLLOWER_SMOOTH, "Follower Smooth", 0.3f, continuous(PERCENT, percent), follower),
        one(TAG_VOLUME_FOLLOWER_THRESHOLD, "Follower Threshold", 0.75f, decibelEntry(DB_40_40, "-40 to 0 dB"),
            follower),
        one(TAG_VOLUME_FOLLOWER_HOLD, "Follower Hold", 0.33f, continuous(FOLLOWER_HOLD, percent), follower),
        block(TAG_MOD_AMOUNT, NUM_MATRIX_SLOTS, "Mod ", " Amount", 0.5f, continuous(BIPOLAR_PERCENT, bipolar),
              modulation),
        one(TAG_KEYBOARD_LATCH, "Keyboard Latch Off/On", 0.0f, SWITCH, keyboard),
        one(TAG_KEYBOARD_PITCH_BEND, "Keyboard Pitch-Bend", 0.5f, continuous(BIPOLAR_PERCENT), keyboard),
        one(TAG_KEYBOARD_MOD_WHEEL, "Keyboard Mod-Wheel", 0.0f, continuous(PERCENT, percent), keyboard),
        one(TAG_KEYBOARD_VELOCITY, "Keyboard Velocity", 1.0f, continuous(VELOCITY, velocity), keyboard),
        one(TAG_VOCODER_MODE, "Vocoder Mode", 0.0f, option(VOCODER_MODE_STRING, 9.99f), vocoder),
        one(TAG_VOCODER_BANDS, "Vocoder Bands", 1.0f, option(VOCODER_BANDS_STRING, 9.99f), vocoder),
        one(TAG_BAND_VAR, "Band Variable", 0.0f, option(BAND_VAR_STRING, 3.99f), vocoder),
        one(TAG_MONO, "Mono Vocoder Off/On", 0.0f, SWITCH, vocoder),
        one(TAG_LOCK_CARRIER, "Lock Carrier to Mod Bands Off/On", 1.0f, SWITCH, vocoder),
        one(TAG_COMB_TYPE, "Comb Filter Type", 0.0f, option(COMB_FILTER_TYPE_STRING, 9.99f).unstepped(),
            vocoder),
        one(TAG_PLAY_MODE, "Play Mode", 0.0f, option(PLAY_MODE_STRING, 9.99f), synthesizer),
        one(TAG_PORTAMENTO_MODE, "Portamento Mode", 0.0f, option(PORTAMENTO_MODE_STRING, 5.99f), synthesizer),
        one(TAG_CHORD_MODE, "Chord Mode", 0.0f, option(CHORD_MODE_STRING, 19.99f), synthesizer),
        one(TAG_PITCH_ENV_SYNC, "Pitch Env Sync Off/On", 0.0f, SWITCH, synthesizer),
        one(TAG_AMP_LFO_SYNC, "Amp LFO Sync Off/On", 0.0f, SWITCH, synthesizer),
        one(TAG_AMP_LFO_FREE, "Amp LFO Free Off/On", 0.0f, SWITCH, synthesizer),
        one(TAG_AMP_LFO_CONTROL_SOURCE, "Amp LFO Control Source", 0.0f, MOD_SOURCE_OPTION, synthesizer),
        one(TAG_PITCH_LFO_SYNC, "Pitch LFO Sync Off/On", 0.0f, SWITCH, synthesizer),
        one(TAG_PITCH_LFO_FREE, "Pitch LFO Free Off/On", 0.0f, SWITCH, synthesizer),
        one(TAG_PITCH_LFO_CONTROL_SOURCE, "Pitch LFO Control Source", 0.0f, MOD_SOURCE_OPTION, synthesizer),
        one(TAG_XY_RECORD_MODE, "XY Record Mode", 0.0f, option(XY_RECORD_MODE_STRING, 2.0f).unstepped(),
            xyPad),
        one(TAG_XY_LOOP, "XY Loop", 0.5f, option(XY_LOOP_MODE_STRING, 2.0f), xyPad),
        one(TAG_XY_PLAY_MODE, "XY Play Mode", 0.0f, option(XY_PLAY_MODE_STRING, 3.0f), xyPad),
        one(TAG_XY_SYNC, "XY Sync", 0.58333f, option(XY_TEMPO_SYNC_TO_PERIOD_STRING, 30.0f), xyPad),
        one(TAG_XY_POINT_QUANTIZATION, "XY Point Quantization", 0.0f,
            option(XY_POINT_QUANTIZATION_STRING, 6.0f), xyPad),
        one(TAG_XY_TIME_QUANTIZATION, "XY Time Quantization", 0.0f,
            option(XY_TIME_QUANTIZATION_STRING, 30.0f), xyPad),
        one(TAG_XY_SPACE_QUANTIZATION, "XY Space Quantization", 0.0f,
            option(XY_SPACE_QUANTIZATION_STRING, 4.0f), xyPad),
        one(TAG_XY_EDIT, "XY Edit", 0.0f, SWITCH, xyPad),
        one(TAG_XY_SPEED_MOD_SOURCE, "XY Speed Mod Source", 0.05506f, MOD_SOURCE_OPTION.withEntry(bipolar),
            xyPad),
        block(TAG_XY_X_MOD_DESTINATION, NUM_XY_AXIS_SLOTS, "XY X Mod Destination ", "", 0.0f,
              MOD_DESTINATION_OPTION, xyPad),
        block(TAG_XY_Y_MOD_DESTINATION, NUM_XY_AXIS_SLOTS, "XY Y Mod Destination ", "", 0.0f,
              MOD_DESTINATION_OPTION, xyPad),
        block(TAG_XY_X_MOD_BYPASS, NUM_XY_AXIS_SLOTS, "XY X Mod Bypass ", "", 0.0f, SWITCH, xyPad),
        block(TAG_XY_Y_MOD_BYPASS, NUM_XY_AXIS_SLOTS, "XY Y Mod Bypass ", "", 0.0f, SWITCH, xyPad),
        one(TAG_XY_LEN_SEC, "XY Len Sec", 0.0f, PLAIN, xyPad),
        one(TAG_XY_LEN_MS, "XY Len Ms", 0.0f, PLAIN, xyPad),
        one(TAG_VOLUME_FOLLOWER_SOURCE, "Follower Source", 0.0f, option(FOLLOWER_SOURCE_STRING, 9.99f),
            follower),
        block(TAG_MOD_BYPASS, NUM_MATRIX_SLOTS, "Mod ", " Bypass Off/On", 0.0f, SWITCH, modulation),
        block(TAG_MOD_SOURCE, NUM_MATRIX_SLOTS, "Mod ", " Source", 0.0f, MOD_SOURCE_OPTION.unstepped(),
              modulation),
        block(TAG_MOD_DESTINATION, NUM_MATRIX_SLOTS, "Mod ", " Destination", 0.0f,
              MOD_DESTINATION_OPTION.unstepped(), modulation),
        one(TAG_PITCH_BEND_UP, "Keyboard Pitch-Bend Up", 0.0f, PITCH_BEND_OPTION, keyboard),
        one(TAG_PITCH_BEND_DOWN, "Keyboard Pitch-Bend Down", 0.0f, PITCH_BEND_OPTION, keyboard),
        one(TAG_MOUSE_VELOCITY, "Mouse > Keyboard Velocity Off/On", 0.0f, SWITCH, keyboard),
        one(TAG_KEYBOARD_OCTAVE, "Keyboard Octave", 0.5f, option(KEYBOARD_OCTAVE_STRING, 8.99f), keyboard),
        unnamed(TAG_KEYBOARD_REDRAW, 1, keyboard),
        block(TAG_BAND_VOLUME, NUM_BANDS_MAX, "Band ", " Volume", 0.5f, continuous(BAND_VOLUME), bandTable),
        block(TAG_BAND_PAN, NUM_BANDS_MAX, "Band ", " Pan", 0.5f, continuous(BAND_PAN), bandTable),
        block(TAG_BAND_MODULATOR_SHIFT, NUM_BANDS_MAX, "Band ", " Modulator Frequency Shift", 0.5f,
              continuous(SEMITONES_36), bandTable),
        block(TAG_BAND_CARRIER_SHIFT, NUM_BANDS_MAX, "Band ", " Carrier Frequency Shift", 0.5f,
              continuous(SEMITONES_36), bandTable),
        block(TAG_GROUP_BANDS + 0 * NUM_BANDS_MAX, NUM_BANDS_MAX, "Group 1 - Band ", "", 0.0f,
              SWITCH_WITHOUT_ENTRY, bandGroups),
        block(TAG_GROUP_BANDS + 1 * NUM_BANDS_MAX, NUM_BANDS_MAX, "Group 2 - Band ", "", 0.0f,
              SWITCH_WITHOUT_ENTRY, bandGroups),
        block(TAG_GROUP_BANDS + 2 * NUM_BANDS_MAX, NUM_BANDS_MAX, "Group 3 - Band ", "", 0.0f,
              SWITCH_WITHOUT_ENTRY, bandGroups),
        block(TAG_GROUP_BANDS + 3 * NUM_BANDS_MAX, NUM_BANDS_MAX, "Group 4 - Band ", "", 0.0f,
              SWITCH_WITHOUT_ENTRY, bandGroups),
        unnamed(TAG_XY_PATH_X, NUM_XY_PATH_POINTS, xyPad),
        unnamed(TAG_XY_PATH_Y, NUM_XY_PATH_POINTS, xyPad),
        block(TAG_STORED_NOTE, NUM_STORED_NOTES, "Stored Keyboard Note ", "", 0.0f, continuous(STORED_NOTE),
              keyboard),
        block(TAG_STORED_VELOCITY, NUM_STORED_NOTES, "Stored Keyboard Velocity ", "", 0.0f,
              continuous(STORED_VELOCITY), keyboard),
        unnamed(TAG_TUNING_ON, 1, tuning),
        unnamed(TAG_TUNING_NAME, TUNING_NAME_LENGTH, tuning),
        unnamed(TAG_REPLAY_STORED_NOTES, 1, keyboard),
    };
}();

// The row of each tag, -1 for a tag no row describes. No tag lies in two rows.
inline constexpr std::array<int16_t, NUM_PARAMETERS> ROW_OF_TAG = [] {
    // Stores row indices in 16 bits to keep the table small, which leaves room for 32767 rows.
    std::array<int16_t, NUM_PARAMETERS> rows{};
    // Needed because a zero-initialised entry would claim that its tag belongs to row 0, the dry
    // volume.
    rows.fill(-1);
    for (std::size_t r = 0; r < std::size(PARAMETER_ROWS); ++r) {
        const TParameterRow& row = PARAMETER_ROWS[r];
        // Tested before the inner loop writes anything, so a bad row is reported by its message
        // and not as an index outside the array.
        if (row.tag < 0 || row.count < 1 || row.last() > MAX_TAG) throw "row outside the tags";
        // Both sides must agree: a suffix exists exactly when the row has a name and more than one
        // tag. An unnamed block of 128 passes, as both sides are false; a named block shrunk to
        // one tag does not.
        if ((row.suffix != nullptr) != (row.count > 1 && row.name != nullptr))
            throw "numbered rows are blocks";
        for (int32_t tag = row.tag; tag <= row.last(); ++tag) {
            // Catches blocks that grow into each other. With eleven matrix slots TAG_MOD_BYPASS
            // would cover 310 to 320 and collide with TAG_MOD_SOURCE at 320.
            if (rows[std::size_t(tag)] >= 0) throw "tag in two rows";
            // Every tag of a block stores the same row index, so the position within the block is
            // the tag minus the row's first tag.
            rows[std::size_t(tag)] = int16_t(r);
        }
    }
    return rows;
}();

// The index of the row describing a tag, or -1.
constexpr int rowIndex(int tag) {
    // The range test comes first, so EDITOR_ONLY_TAG at 9999 or a negative number yields -1
    // without touching the array. Tags in the gaps reach the array and find -1 there.
    return tag < 0 || tag > MAX_TAG ? -1 : ROW_OF_TAG[std::size_t(tag)];
}

// The row describing a tag, or nullptr.
inline const TParameterRow* parameterRow(int tag) {
    const int r = rowIndex(tag);
    // The pointer leads into the static row table, so it stays valid and must not be freed.
    // Callers handle null for gaps and for tags outside the range.
    return r < 0 ? nullptr : &PARAMETER_ROWS[std::size_t(r)];
}

// The option steps of an option tag; any other tag does not compile where a constant is needed.
constexpr TOptionSteps optionSteps(int tag) {
    const int r = rowIndex(tag);
    // The test for -1 has to stand first, since it keeps the second condition from indexing with a
    // negative row. Called with a tag known only at run time, the function would really throw, so
    // use it for constants.
    if (r < 0 || PARAMETER_ROWS[std::size_t(r)].kind.kind != TKind::option) throw "not an option tag";
    return PARAMETER_ROWS[std::size_t(r)].kind.steps;
}

// The decibel law of a tag whose row has one; any other tag does not compile where a constant is needed.
constexpr TDecibelLaw decibelLawOf(int tag) {
    const int r = rowIndex(tag);
    if (r < 0) throw "a tag without a row";
    // Goes by the display law and not by the entry group, so TAG_BAND_VOLUME qualifies although
    // its row has no typed entry.
    const TDecibelLaw d = decibelLaw(PARAMETER_ROWS[std::size_t(r)].kind.law);
    // Stops a tag with another law from passing on the zero scale and offset of the "not found"
    // answer.
    if (d.law == NO_LAW) throw "not a decibel tag";
    return d;
}

} // namespace parameter_table

// Option scales that the code names.
constexpr float VOCODER_MODE_SCALE = parameter_table::optionSteps(TAG_VOCODER_MODE).scale;
// Follows the mode texts, which the assertion above holds to INPUT_CARRIER + 1, so it is 7.
constexpr int VOCODER_MODE_COUNT = parameter_table::optionSteps(TAG_VOCODER_MODE).count;
// Taken from the shared option constant, so code that converts between a source number and a value
// uses the same scale as the rows.
constexpr float MOD_SOURCE_SCALE = parameter_table::MOD_SOURCE_OPTION.steps.scale;
constexpr float MOD_DESTINATION_SCALE = parameter_table::MOD_DESTINATION_OPTION.steps.scale;
// A continuous parameter's value under its tempo sync switch, as an option of a tempo-division table.
// The scales are the DSP blocks' own, each over the texts of its table's entries.
constexpr parameter_table::TOptionSteps LFO_SYNCED_STEPS = {LFO_SYNCED_SCALE,
                                                            int32_t(LFO_TEMPO_SYNCED_PERIOD_STRING.size())};
// Applies while the sync switch is on; the same parameter value reads through its row's continuous
// law otherwise.
constexpr parameter_table::TOptionSteps ENVELOPE_SYNCED_STEPS = {
    SYNCED_ENV_SCALE, int32_t(ENVELOPE_SYNCED_LENGTH_STRING.size())};
constexpr parameter_table::TOptionSteps DELAY_SYNCED_STEPS = {TAPE_DELAY_LEN_SCALE,
                                                              int32_t(DELAY_LEN_STRING.size())};
// A text without a matching entry in the DSP block's table, or the reverse, would show one
// division and play another, so the counts have to agree.
static_assert(LFO_SYNCED_STEPS.count == LFO_SYNCED_PERIOD_COUNT &&
              ENVELOPE_SYNCED_STEPS.count == SYNCED_ENV_COUNT &&
              DELAY_SYNCED_STEPS.count == TAPE_DELAY_LEN_COUNT);
// The scale is a literal here, and the assertion above covers only the other three tables.
constexpr parameter_table::TOptionSteps FX_SYNCED_STEPS = {30.99f, int32_t(FX_PERIOD_STRING.size())};
// The gain of a level tag's value v by the decibel law of its row.
template <int TAG> inline float levelGain(float v) {
    // Looked up once per TAG during compilation, so the running code does no row search, and a tag
    // without a decibel law fails to compile. updateOutputLevels and setupFollower pass the
    // instantiations on as functions from value to gain.
    constexpr parameter_table::TDecibelLaw d = parameter_table::decibelLawOf(TAG);
    // This is the three-argument decibelLaw from outside parameter_table, not the table lookup of
    // the same name. For TAG_WET_VOLUME it receives v, 60 and 40; allowOff is not passed on.
    return decibelLaw(v, d.scale, d.offset);
}
// The pitch-bend range of "Keyboard Pitch-Bend Up" and "Keyboard Pitch-Bend Down".
constexpr parameter_table::TOptionSteps PITCH_BEND_STEPS = parameter_table::PITCH_BEND_OPTION.steps;
