// Long option names: entry i of a table is the name of option i. Constant data shared by the engine's
// display texts and the editor's menus.
#pragma once

#include <array>
#include <cstddef>

namespace option_text {

// A fixed-capacity text built at compile time; writing past its capacity does not compile.
template <std::size_t W> struct TText {
    // Zero-filled at the start, and push does not write the last element, so the text is
    // terminated without a step of its own.
    char text[W] = {};
    // Characters written so far, not counting the terminating zero; also the index where the next
    // one goes.
    std::size_t length = 0;

    // Appends behind what is already there and returns the object, so calls can be chained.
    constexpr TText& operator<<(const char* s) {
        while (*s)
            push(*s++);
        return *this;
    }
    // A minimum of one digit writes 0 as "0".
    constexpr TText& operator<<(int n) { return appendNumber(n, 1); }
    // n with at least `digits` digits, padded with leading zeros.
    constexpr TText& appendNumber(int n, int digits) {
        // The sign goes out first and does not count as a digit: -4 gives "-4" with digits 1 and
        // "-004" with digits 3.
        if (n < 0) {
            push('-');
            n = -n;
        }
        // Digits come out lowest first, so they are collected here and pushed in reverse. Padding
        // zeros use the same buffer, so digits must not exceed 12.
        char buffer[12] = {};
        int count = 0;
        // Runs once even for 0. With n 5 and digits 3 the passes store '5', '0', '0', which the
        // loop below turns into "005".
        do {
            buffer[count++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0 || count < digits);
        while (count > 0)
            push(buffer[--count]);
        return *this;
    }

  private:
    // The appending operators write through here, so the capacity check stands in one place.
    constexpr void push(char c) {
        // The last element is kept for the zero. With W 4, "128" fits at lengths 0 to 2; a fourth
        // character finds 3 + 1 >= 4 and throws.
        if (length + 1 >= W) throw "option text too long"; // not a constant expression: compile error
        text[length++] = c;
    }
};

// The pointer table over a table of built texts.
template <const auto& TEXTS> constexpr auto pointersTo() {
    // The length comes from TEXTS itself, so a name table declared with a different length does
    // not compile.
    std::array<const char*, std::size(TEXTS)> table{};
    // Stores addresses, not copies. A reference template argument must name an object with static
    // storage, so the pointers stay valid as long as the program runs.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = TEXTS[i].text;
    return table;
}

// Numbered names: entry i is prefix, first + i, suffix.
template <std::size_t N, std::size_t W = 24>
constexpr std::array<TText<W>, N> numbered(const char* prefix, int first, const char* suffix,
                                           int digits = 1) {
    std::array<TText<W>, N> texts{};
    // The parentheses are needed because a member call binds tighter than <<; without them
    // appendNumber would be looked up on prefix. With prefix "Band ", first 1 and i 31 the result
    // is "Band 32".
    for (std::size_t i = 0; i < N; ++i)
        (texts[i] << prefix).appendNumber(first + int(i), digits) << suffix;
    return texts;
}

// Tempo divisions as "n/d" texts.
struct Division {
    // Kept as two numbers and printed as they stand: {4, 1} reads "4/1", not "4".
    int n, d;
};
using DivisionText = TText<12>;

// Three texts per division, in the given variant order ('T' triplet, ' ' straight, '*' dotted), each
// followed by suffix; `first` (if any) comes before them.
template <std::size_t N, std::size_t D>
constexpr std::array<DivisionText, N> divisionTexts(const Division (&divisions)[D], const char (&variants)[4],
                                                    const char* suffix, const char* first = nullptr) {
    // The caller states N, while D is deduced. The type of variants takes exactly three characters
    // and the terminating zero, matching the loop over v.
    std::array<DivisionText, N> texts{};
    std::size_t k = 0;
    // Takes entry 0 and moves the rest up by one, so variant v of division i is then at 1 + 3 * i
    // + v.
    if (first) texts[k++] << first;
    // Divisions outside and variants inside keep the three forms of a division together:
    // SHORT_TO_LONG with "T *" starts "1/32T", "1/32", "1/32*".
    for (const Division& d : divisions)
        for (int v = 0; v < 3; ++v) {
            // k advances with the suffix, so the appends up to there build one entry. A long one
            // such as "1/32T QB" has 8 characters, within the 11 that fit.
            texts[k] << d.n << "/" << d.d;
            // A space matches neither test, which leaves the straight division unmarked.
            if (variants[v] == 'T') texts[k] << "T";
            if (variants[v] == '*') texts[k] << "*";
            texts[k++] << suffix;
        }
    // N must be 3 * D, plus one if first is given: ten divisions make 30 entries, or 31 with
    // "Off". In the constexpr tables below, reaching the throw stops compilation; an N that is too
    // small already fails at the index past the array.
    if (k != N) throw "division table size";
    return texts;
}

// Row order fixes the option numbers, so moving or inserting a row gives existing options other
// names.
constexpr Division SHORT_TO_LONG[] = {{1, 32}, {1, 16}, {1, 8}, {1, 4}, {1, 2},
                                      {1, 1},  {2, 1},  {4, 1}, {8, 1}, {16, 1}};
// Not the mirror image of SHORT_TO_LONG: this runs from 32/1 down to 1/16, the other from 1/32 up
// to 16/1. An index therefore cannot be converted between the two by counting from the end.
constexpr Division LONG_TO_SHORT[] = {{32, 1}, {16, 1}, {8, 1}, {4, 1}, {2, 1},
                                      {1, 1},  {1, 2},  {1, 4}, {1, 8}, {1, 16}};
// The first five rows of SHORT_TO_LONG, so a delay option and the envelope option of the same
// number name the same division.
constexpr Division DELAY_DIVISIONS[] = {{1, 32}, {1, 16}, {1, 8}, {1, 4}, {1, 2}};

// Repeats the steps of VOCODER_BANDS by formula: entry 0 is "4 Bands" and entry 7 is "32 Bands".
// Text and value agree as long as both are edited together.
inline constexpr auto VOCODER_BANDS_TEXT = [] {
    std::array<TText<12>, 8> texts{};
    for (int i = 0; i < 8; ++i)
        texts[std::size_t(i)] << 4 * (i + 1) << " Bands";
    return texts;
}();

// "Off", then one entry per semitone up to an octave, then two, three and four octaves.
inline constexpr auto PITCH_BEND_TEXT = [] {
    // The leading 0 just holds the place of "Off", as the loop starts at 1. Up to 12 the number
    // equals its index; entries 13 to 15 jump to 24, 36 and 48.
    constexpr int SEMITONES[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 24, 36, 48};
    std::array<TText<12>, 16> texts{};
    texts[0] << "Off";
    for (std::size_t i = 1; i < 16; ++i)
        texts[i] << SEMITONES[i] << " Semi";
    return texts;
}();

// Entry i reads i - 4, so entry 0 is "-4", entry 4 is "0" and entry 8 is "4", without a plus sign.
inline constexpr auto KEYBOARD_OCTAVE_TEXT = numbered<9, 4>("", -4, "");

// "Omni" takes entry 0, which makes the index equal to the channel number: entry 7 is "CH 07".
inline constexpr auto MIDI_CHANNEL_TEXT = [] {
    std::array<TText<8>, 17> texts{};
    texts[0] << "Omni";
    for (int c = 1; c <= 16; ++c)
        (texts[std::size_t(c)] << "CH ").appendNumber(c, 2);
    return texts;
}();

// Names count from 1 while indices count from 0, so band index 31 is "Band 32".
inline constexpr auto BAND_TEXT = numbered<32, 12>("Band ", 1, "");

// 128 halved six times.
inline constexpr auto XY_POINT_QUANTIZATION_TEXT = [] {
    // Four characters are just enough for "128" and its zero.
    std::array<TText<4>, 7> texts{};
    // The parentheses matter: << and >> rank equally and group from the left, so without them 128
    // would be appended and >> applied to the text. The last entry is 128 >> 6 = 2.
    for (int i = 0; i < 7; ++i)
        texts[std::size_t(i)] << (128 >> i);
    return texts;
}();

// Has no "Off", so entry 0 is already a length, "1/32T".
inline constexpr auto ENVELOPE_SYNCED_LENGTH_TEXT = divisionTexts<30>(SHORT_TO_LONG, "T *", "");
// "Off" comes first, so a division sits one index higher than in ENVELOPE_SYNCED_LENGTH_TEXT:
// "1/32T" is entry 1 here.
inline constexpr auto XY_TIME_QUANTIZATION_TEXT = divisionTexts<31>(SHORT_TO_LONG, "T *", "", "Off");
// The variants are reversed to "* T" because the divisions run downward; each group then also goes
// from long to short, as in "32/1*", "32/1", "32/1T".
inline constexpr auto LFO_TEMPO_SYNCED_PERIOD_TEXT = divisionTexts<31>(LONG_TO_SHORT, "* T", "", "Off");
// Same order as the LFO periods, so equal indices mean equal divisions. "Off" gets no suffix,
// since first is written by itself.
inline constexpr auto FX_PERIOD_TEXT = divisionTexts<31>(LONG_TO_SHORT, "* T", " QB", "Off");
inline constexpr auto DELAY_LEN_TEXT = divisionTexts<15>(DELAY_DIVISIONS, "T *", " QB");

// Note name, octave (n div 12 - 2), " | ", note number in three digits.
inline constexpr auto MIDI_NOTE_TEXT = [] {
    // One spelling per pitch class, with sharps and no flats; n % 12 picks it, so C must stay
    // first.
    constexpr const char* NAMES[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::array<TText<12>, 128> texts{};
    // Arithmetic binds tighter than <<, so n / 12 - 2 is appended as one number. Note 60 gives 60
    // / 12 - 2 = 3, hence "C3 | 060"; "C#-2 | 001" needs 10 of the 11 characters.
    for (int n = 0; n < 128; ++n)
        (texts[std::size_t(n)] << NAMES[n % 12] << n / 12 - 2 << " | ").appendNumber(n, 3);
    return texts;
}();

} // namespace option_text

inline constexpr std::array<const char*, 7> VOCODER_MODE_STRING = {
    "Vocoder", "Additive", "Vocoder+Additive", "Noise", "Tuned Noise", "Tuned Comb", "Vocoder Input Carrier"};
inline constexpr std::array<const char*, 8> VOCODER_BANDS_STRING =
    option_text::pointersTo<option_text::VOCODER_BANDS_TEXT>();
// Follows the variable order of BAND_VAR_TAG: "Car Shift" is variable 3, whose tags start at 350 +
// 32 * 3 = 446.
inline constexpr std::array<const char*, 4> BAND_VAR_STRING = {"Volume", "Pan", "Mod Shift", "Car Shift"};
inline constexpr std::array<const char*, 2> COMB_FILTER_TYPE_STRING = {"Positive Feed", "Negative Feed"};
inline constexpr std::array<const char*, 3> PLAY_MODE_STRING = {"Poly", "Mono", "Legato"};
inline constexpr std::array<const char*, 5> PORTAMENTO_MODE_STRING = {"Off", "Constant Rate", "Constant Time",
                                                                      "Held Rate", "Held Time"};
inline constexpr std::array<const char*, 11> CHORD_MODE_STRING = {
    "Off",      "+ Oct",    "- Oct",        "+/- Oct",       "+7", "-5", "+7,-5",
    "+7, +Oct", "-5, +Oct", "+7, -5, +Oct", "+7, -5, +/-Oct"};
inline constexpr std::array<const char*, 3> XY_RECORD_MODE_STRING = {"Off", "Record", "Replay"};
inline constexpr std::array<const char*, 3> XY_LOOP_MODE_STRING = {"Off", "On", "<>"};
inline constexpr std::array<const char*, 4> XY_PLAY_MODE_STRING = {"Free", "MIDI Mono", "MIDI Poly",
                                                                   "Follower"};
inline constexpr std::array<const char*, 7> XY_POINT_QUANTIZATION_STRING =
    option_text::pointersTo<option_text::XY_POINT_QUANTIZATION_TEXT>();
// After "Off", entry i is 64 >> i, so entry 1 is "32" and entry 4 is "4".
inline constexpr std::array<const char*, 5> XY_SPACE_QUANTIZATION_STRING = {"Off", "32", "16", "8", "4"};
inline constexpr std::array<const char*, 6> FOLLOWER_SOURCE_STRING = {"Input",   "Side Input", "Modulator",
                                                                      "Carrier", "Vocoder",    "Output"};
inline constexpr std::array<const char*, 16> PITCH_BEND_STRING =
    option_text::pointersTo<option_text::PITCH_BEND_TEXT>();
inline constexpr std::array<const char*, 9> KEYBOARD_OCTAVE_STRING =
    option_text::pointersTo<option_text::KEYBOARD_OCTAVE_TEXT>();
inline constexpr std::array<const char*, 17> MIDI_CHANNEL_STRING =
    option_text::pointersTo<option_text::MIDI_CHANNEL_TEXT>();
inline constexpr std::array<const char*, 3> BAR_RESPOND_TIME_STRING = {"Fast", "Mid", "Slow"};
inline constexpr std::array<const char*, 4> SCREEN_SIZE_STRING = {"100% Screen Size", "125% Screen Size",
                                                                  "150% Screen Size", "200% Screen Size"};
// Same sizes in the same order as SCREEN_SIZE_STRING, so one index serves both tables.
inline constexpr std::array<const char*, 4> SHORT_SCREEN_SIZE_STRING = {"100%", "125%", "150%", "200%"};
inline constexpr std::array<const char*, 32> BAND_STRING = option_text::pointersTo<option_text::BAND_TEXT>();
inline constexpr std::array<const char*, 2> MOD_SOURCE_HEADER_STRING = {"MIDI Source", "Modulation Source"};
inline constexpr std::array<const char*, 9> MOD_DESTINATION_HEADER_STRING = {
    "Global",        "Vocoder/Additive", "Noise Coder", "Comb Coder", "Filter",
    "Carrier Synth", "Bands/Groups",     "Effects",     "Modulators"};

// Tempo divisions: "T" triplet, "*" dotted.
inline constexpr std::array<const char*, 30> ENVELOPE_SYNCED_LENGTH_STRING =
    option_text::pointersTo<option_text::ENVELOPE_SYNCED_LENGTH_TEXT>();
inline constexpr std::array<const char*, 31> XY_TIME_QUANTIZATION_STRING =
    option_text::pointersTo<option_text::XY_TIME_QUANTIZATION_TEXT>();
// Copies the pointers, so both tables show the same texts and a change to
// XY_TIME_QUANTIZATION_TEXT reaches both.
inline constexpr std::array<const char*, 31> XY_TEMPO_SYNC_TO_PERIOD_STRING = XY_TIME_QUANTIZATION_STRING;
inline constexpr std::array<const char*, 31> LFO_TEMPO_SYNCED_PERIOD_STRING =
    option_text::pointersTo<option_text::LFO_TEMPO_SYNCED_PERIOD_TEXT>();
inline constexpr std::array<const char*, 31> FX_PERIOD_STRING =
    option_text::pointersTo<option_text::FX_PERIOD_TEXT>();
inline constexpr std::array<const char*, 15> DELAY_LEN_STRING =
    option_text::pointersTo<option_text::DELAY_LEN_TEXT>();

// Modulation source and destination names; menus map a chosen title back to its index, so every
// name in each table is unique.
inline constexpr std::array<const char*, 52> MOD_SOURCE_STRING = {
    "None",
    "Modulation Wheel",
    "Modulation Wheel/Aftertouch",
    "Channel Aftertouch",
    "Poly Aftertouch",
    "Pitchbend",
    "Note",
    "Center Note",
    "Note Velocity",
    "Note Random 1",
    "Note UniPolar Random 1",
    "Note Random 2",
    "Note UniPolar Random 2",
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
    "XY UniPolar X",
    "XY Y",
    "XY UniPolar Y",
    "XY Distance",
    "Pitch Envelope",
    "Amp LFO",
    "Amp UniPolar LFO",
    "Pitch LFO",
    "Pitch UniPolar LFO",
    "Volume Follower",
    "Input",
    "Side Input",
    "Modulator",
    "Carrier",
    "Vocoder",
    "Output",
    "Noise",
    "UniPolar Noise",
    "Offset",
};

// The position is the destination index that MOD_DESTINATION_MOD_AMOUNT refers to: "XY X Mod
// Amount 1" is 121 and "Mod 1 Amount" is 129. Inserting a name shifts those after it, so the index
// tables would have to move too.
inline constexpr std::array<const char*, 143> MOD_DESTINATION_STRING = {
    "None",
    "Global Volume",
    "Dry Volume",
    "Wet Volume",
    "Global Pan",
    "Dry Pan",
    "Wet Pan",
    "Modulator Centre Frequency",
    "Modulator Frequency Spread",
    "Modulator Band-Width",
    "Modulator Volume Follower Speed",
    "Modulator Volume Follower Attack",
    "Modulator Volume Follower Hold",
    "Modulator Volume Follower Decay",
    "Carrier/Noise Centre Frequency",
    "Carrier/Noise Frequency Spread",
    "Carrier/Noise Band-Width",
    "Vocoder Frequency Shift",
    "Additive Frequency Shift",
    "Vocoder/Additive Mix",
    "Tuned Noise Frequency Shift",
    "Tuned Noise Band-Width",
    "Tuned Noise Color",
    "Tuned Band-Pass Frequency Shift",
    "Tuned Band-Pass Band-Width",
    "Tuned Comb Frequency Shift",
    "Tuned Comb Amount",
    "HP Filter Frequency",
    "HP Filter Q",
    "LP Filter Frequency",
    "LP Filter Q",
    "Oscillator Main Volume",
    "Oscillator Portamento Amount",
    "Oscillator Volume",
    "Oscillator Saw/Sqr Mix",
    "Oscillator Semi",
    "Oscillator Fine",
    "Oscillator Spread",
    "Oscillator Symmetry",
    "Oscillator Noise Volume",
    "Oscillator Noise Mix",
    "Oscillator Noise HP Filter Frequency",
    "Oscillator Noise HP Filter Q",
    "Oscillator Sub Vol",
    "Oscillator Sub Tune",
    "Oscillator Sub Symmetry",
    "Amp Envelope Speed",
    "Amp Envelope Attack",
    "Amp Envelope Decay",
    "Amp Envelope Sustain",
    "Amp Envelope Release",
    "Pitch Envelope Speed",
    "Pitch Envelope Amount",
    "Pitch Envelope Attack",
    "Pitch Envelope Decay",
    "Pitch Envelope Sustain",
    "Pitch Envelope Release",
    "Amp LFO Speed",
    "Amp LFO Amount",
    "Amp LFO Phase",
    "Amp LFO Shape",
    "Amp LFO Control Amount",
    "Pitch LFO Speed",
    "Pitch LFO Amount",
    "Pitch LFO Phase",
    "Pitch LFO Shape",
    "Pitch LFO Control Amount",
    "Group 1 Band Volume",
    "Group 2 Band Volume",
    "Group 3 Band Volume",
    "Group 4 Band Volume",
    "Group 1 Pan",
    "Group 2 Pan",
    "Group 3 Pan",
    "Group 4 Pan",
    "Group 1 Modulator Frequency Shift",
    "Group 2 Modulator Frequency Shift",
    "Group 3 Modulator Frequency Shift",
    "Group 4 Modulator Frequency Shift",
    "Group 1 Carrier Frequency Shift",
    "Group 2 Carrier Frequency Shift",
    "Group 3 Carrier Frequency Shift",
    "Group 4 Carrier Frequency Shift",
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
    "XY Speed Mod Amount",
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
    "Follower Hold",
};

// Note texts by MIDI note number: "C-2 | 000" .. "G8 | 127".
inline constexpr std::array<const char*, 128> MIDI_NOTE_STR =
    option_text::pointersTo<option_text::MIDI_NOTE_TEXT>();
