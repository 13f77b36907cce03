// The XY pad's menu commands (shapes, lines, spirals, flips, rotation, grid, scaling, latches) and presets.
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "platform/uDialogs.h"
#include "platform/uFileSelect.h"
#include "platform/uPrefs.h"
#include "platform/uText.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float MAX_ROTATION = 31.415928f; // ten half turns either way
constexpr float MAX_SPIRAL_TURNS = 1000.0f;
constexpr int MAX_GRID = 128;

// The XY menu's commands by number.
enum TXYCommand : int {
    // Numbering starts at 1 and runs on without gaps, so inserting an entry in the middle shifts
    // every command after it. 0 matches no case in doXYCommand.
    XY_SET_EDIT_ON = 1,
    XY_SET_EDIT_OFF,
    XY_RESET_POSITION,
    XY_RESET_ALL,
    XY_RESET_MODULATION,
    XY_CLEAR_MODULATION,
    XY_COPY,
    XY_PASTE,
    XY_CIRCLE,
    XY_SQUARE,
    XY_HORIZONTAL_LINE,
    XY_VERTICAL_LINE,
    XY_DIAGONAL_LINE,
    XY_SPIRAL_IN,
    XY_SPIRAL_OUT,
    XY_REVERSE,
    XY_FLIP_HORIZONTALLY,
    XY_FLIP_VERTICALLY,
    XY_ROTATE,
    XY_SNAP_TO_GRID,
    XY_SMOOTH,
    XY_SCALE,
    XY_UNDO,
    XY_LATCH_X,
    XY_LATCH_Y,
    XY_SET_X_CC,
    XY_SET_Y_CC,
    XY_UNLATCH,
    XY_LOAD_PRESET,
    XY_SAVE_PRESET,
};

// The eight XY amounts and bypasses, X1 to Y4 (the Y blocks follow the X blocks).
constexpr std::array<int, 4 * NUM_XY_AXIS_SLOTS> XY_RESET_MODULATION_TAGS = [] {
    std::array<int, 4 * NUM_XY_AXIS_SLOTS> t{};
    // k runs through the X slots and straight on into the Y slots. With four slots per axis, k = 4
    // writes Y1's amount to t[8] and its bypass to t[9].
    for (int k = 0; k < 2 * NUM_XY_AXIS_SLOTS; ++k) {
        t[2 * k] = TAG_XY_X_MOD_AMOUNT + k;
        t[2 * k + 1] = TAG_XY_X_MOD_BYPASS + k;
    }
    return t;
}();
// Amount, destination and bypass of X1..X4, then Y1..Y4.
constexpr std::array<int, 6 * NUM_XY_AXIS_SLOTS> XY_CLEAR_MODULATION_TAGS = [] {
    std::array<int, 6 * NUM_XY_AXIS_SLOTS> t{};
    for (int k = 0; k < 2 * NUM_XY_AXIS_SLOTS; ++k) {
        t[3 * k] = TAG_XY_X_MOD_AMOUNT + k;
        t[3 * k + 1] = TAG_XY_X_MOD_DESTINATION + k;
        t[3 * k + 2] = TAG_XY_X_MOD_BYPASS + k;
    }
    return t;
}();
// Both tables reach the Y tags by counting past the end of the X tags. If a Y block stopped
// following its X block, they would name unrelated parameters, so the build fails instead.
static_assert(TAG_XY_Y_MOD_AMOUNT == TAG_XY_X_MOD_AMOUNT + NUM_XY_AXIS_SLOTS &&
              TAG_XY_Y_MOD_DESTINATION == TAG_XY_X_MOD_DESTINATION + NUM_XY_AXIS_SLOTS &&
              TAG_XY_Y_MOD_BYPASS == TAG_XY_X_MOD_BYPASS + NUM_XY_AXIS_SLOTS);

struct TXYQuestion {
    const char* prompt;
    const char* title;
    const char* initialEntry;
};
constexpr TXYQuestion DIAGONAL_QUESTION = {"Angle to rotate (0 to 360 deg)", "XY Diagonal Line", "45"};
constexpr TXYQuestion SPIRAL_QUESTION = {"Turns of Spiral", "XY Spiral", "4.0"};
constexpr TXYQuestion ROTATE_QUESTION = {"Angle to rotate (0 to 360 deg)", "XY Rotation", "0"};
constexpr TXYQuestion GRID_QUESTION = {"Grid size (0 for no grid)", "XY Grid", "0"};
constexpr TXYQuestion SCALE_QUESTION = {"Scale amount in %", "XY Scaling", "100"};

constexpr APlugin::SidePresetKind XY_PRESET = {"Load XY Preset", "Save XY Preset", "*.xy", "XY.xy",
                                               "Problem with XY Preset File"};

// Asks a question; the entry reduced to its numeric characters, or false when none is left (Cancel,
// an empty entry or one without a number).
bool ask(const TXYQuestion& q, char (&entry)[TEXT_BUFFER_SIZE]) {
    // The same buffer carries the suggested answer into the box and the user's answer out of it.
    copyText(entry, q.initialEntry);
    inputBox(q.prompt, q.title, entry);
    stripAllButNum(entry);
    return entry[0] != 0;
}

float degreesToRadians(float degrees) {
    return 2.0f * PI * degrees / 360.0f;
}

// Rounds to the nearest multiple of 1/s, halves away from 0.
float snap(float c, float s) {
    // std::trunc cuts towards 0, so the half added before it needs the sign of c. With s = 4, 0.3
    // becomes 1.7, then 1, then 0.25, and -0.375 becomes -2, then -0.5.
    const float sign = c > 0.0f ? 1.0f : (c < 0.0f ? -1.0f : 0.0f);
    return std::trunc(s * c + 0.5f * sign) / s;
}

// The path in bipolar coordinates.
struct TXYPath {
    float x[NUM_XY_PATH_POINTS];
    float y[NUM_XY_PATH_POINTS];
};

} // namespace

// Path commands edit a local bipolar copy and set shape or changed, and the shared tail then
// writes the points back. The other commands act directly within their case and leave at the check
// before the tail. A dismissed question breaks out with both flags false, so the path stays as it
// was.
void APlugin::doXYCommand(int number) {
    // Undo has to leave before setXYUndo(false), which every other number reaches, including
    // unknown ones and commands whose question is then cancelled.
    if (number == XY_UNDO) {
        doUndoXY();
        return;
    }
    setXYUndo(false);

    TXYPath path;
    for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
        // Maps a parameter's 0..1 to -1..1 so that the pad's centre is 0, which lets flips,
        // rotation and scaling work about the centre. 0.75 becomes 0.5.
        path.x[i] = 2.0f * getParameter(TAG_XY_PATH_X + i) - 1.0f;
        path.y[i] = 2.0f * getParameter(TAG_XY_PATH_Y + i) - 1.0f;
    }
    // Reverse, rotate and smooth need values that their own loops have already overwritten in
    // path, so they read from this copy.
    const TXYPath old = path;
    // Spreads the points evenly from -1 to one step short of 1. With 128 points, u(0) = -1, u(64)
    // = 0 and u(127) is about 0.984.
    const auto u = [](int i) { return 2.0f * float(i) / float(NUM_XY_PATH_POINTS) - 1.0f; };
    char entry[TEXT_BUFFER_SIZE];
    bool shape = false;   // a new path from a shape: give it a length
    bool changed = false; // the path is written back

    switch (number) {
    case XY_SET_EDIT_ON:
        setOn(TAG_XY_EDIT);
        break;
    case XY_SET_EDIT_OFF:
        setOff(TAG_XY_EDIT);
        break;
    case XY_RESET_POSITION:
        setXY(0.5f, 0.5f);
        break;
    case XY_RESET_ALL:
        for (int tag : XY_COMMANDS_TAGS)
            setToDefaultValue(tag);
        break;
    case XY_RESET_MODULATION:
        for (int tag : XY_RESET_MODULATION_TAGS)
            setToDefaultValue(tag);
        break;
    case XY_CLEAR_MODULATION:
        for (int tag : XY_CLEAR_MODULATION_TAGS)
            setToDefaultValue(tag);
        break;
    case XY_COPY:
        for (int i = 0; i < XY_SECTION_SIZE; ++i)
            xyCopyBuffer[i] = getParameter(XY_COMMANDS_TAGS[size_t(i)]);
        break;
    case XY_PASTE:
        // -1 in the first slot means there is nothing to paste. The cast truncates, so a copied
        // value from 0 to 1 never matches it.
        if (int(xyCopyBuffer[0]) == -1) break;
        for (int i = 0; i < XY_SECTION_SIZE; ++i)
            setParameter(XY_COMMANDS_TAGS[size_t(i)], xyCopyBuffer[i]);
        break;
    case XY_CIRCLE:
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            // The i - 1 puts point 1, not point 0, at the top (0, 1). Sine on x and cosine on y
            // then lead towards positive x first.
            const float theta = 2.0f * PI * float(i - 1) / float(NUM_XY_PATH_POINTS);
            path.x[i] = std::sin(theta);
            path.y[i] = std::cos(theta);
        }
        shape = true;
        break;
    case XY_SQUARE:
        // Drawn in values 0..1, one side per 32 points.
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            const float t = float(i % 32) / 32.0f;
            const int side = i / 32;
            // The sides run up x = 0, along y = 1, down x = 1 and back along y = 0, each stopping
            // one step before the corner where the next begins. Point 40 has side 1 and t = 0.25,
            // giving (0.25, 1), or (-0.5, 1) in bipolar form.
            const float vx = side == 0 ? 0.0f : side == 1 ? t : side == 2 ? 1.0f : 1.0f - t;
            const float vy = side == 0 ? t : side == 1 ? 1.0f : side == 2 ? 1.0f - t : 0.0f;
            path.x[i] = 2.0f * vx - 1.0f;
            path.y[i] = 2.0f * vy - 1.0f;
        }
        shape = true;
        break;
    case XY_HORIZONTAL_LINE:
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            path.x[i] = u(i);
            path.y[i] = 0.0f;
        }
        shape = true;
        break;
    case XY_VERTICAL_LINE:
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            path.x[i] = 0.0f;
            path.y[i] = u(i);
        }
        shape = true;
        break;
    case XY_DIAGONAL_LINE: {
        if (!ask(DIAGONAL_QUESTION, entry)) break;
        const float a = degreesToRadians(float(std::atoi(entry)));
        // Dividing by the larger component stretches the line to the pad's edge at any angle: 45
        // degrees runs corner to corner, 0 degrees side to side. Sine and cosine are never both 0,
        // so m is at least about 0.7.
        const float m = std::fmax(std::fabs(std::sin(a)), std::fabs(std::cos(a)));
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            path.x[i] = u(i) * std::cos(a) / m;
            path.y[i] = u(i) * std::sin(a) / m;
        }
        shape = true;
        break;
    }
    case XY_SPIRAL_IN:
    case XY_SPIRAL_OUT: {
        if (!ask(SPIRAL_QUESTION, entry)) break;
        // atof keeps fractions of a turn, where the angle questions use atoi and whole degrees. A
        // negative count winds the other way.
        const float turns =
            std::fmin(std::fmax(float(std::atof(entry)), -MAX_SPIRAL_TURNS), MAX_SPIRAL_TURNS);
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            const float f = float(i) / float(NUM_XY_PATH_POINTS);
            // Only the radius differs between the two spirals; the angle grows with f in both, so
            // they wind in the same direction. Halfway through 4 turns, either one is at (0, 0.5).
            const float r = number == XY_SPIRAL_IN ? 1.0f - f : f;
            const float theta = 2.0f * PI * turns * f;
            path.x[i] = r * std::sin(theta);
            path.y[i] = r * std::cos(theta);
        }
        shape = true;
        break;
    }
    case XY_REVERSE:
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            path.x[i] = old.x[NUM_XY_PATH_POINTS - 1 - i];
            path.y[i] = old.y[NUM_XY_PATH_POINTS - 1 - i];
        }
        changed = true;
        break;
    case XY_FLIP_HORIZONTALLY:
        // Negating y swaps top and bottom, a mirror about the horizontal centre line; the vertical
        // flip does the same to x.
        for (float& y : path.y)
            y = -y;
        changed = true;
        break;
    case XY_FLIP_VERTICALLY:
        for (float& x : path.x)
            x = -x;
        changed = true;
        break;
    case XY_ROTATE: {
        if (!ask(ROTATE_QUESTION, entry)) break;
        const float theta =
            std::fmin(std::fmax(degreesToRadians(float(std::atoi(entry))), -MAX_ROTATION), MAX_ROTATION);
        const float c = std::cos(theta), s = std::sin(theta);
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            // Turns about the pad's centre. The corner (1, 1) turned by 45 degrees lands near (0,
            // 1.41), outside the pad, and is limited on write-back, so turning back need not
            // restore the old path.
            path.x[i] = old.x[i] * c - old.y[i] * s;
            path.y[i] = old.x[i] * s + old.y[i] * c;
        }
        changed = true;
        break;
    }
    case XY_SNAP_TO_GRID: {
        if (!ask(GRID_QUESTION, entry)) break;
        const int g = std::atoi(entry);
        // 0 and sizes beyond MAX_GRID leave the path untouched.
        if (g < 1 || g > MAX_GRID) break;
        // g lines between the centre and each edge make g + 1 steps, so centre and edges are on
        // the grid themselves. Size 3 gives steps of 0.25, and 0.4 snaps to 0.5.
        const float s = float(g + 1);
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            path.x[i] = snap(old.x[i], s);
            path.y[i] = snap(old.y[i], s);
        }
        changed = true;
        break;
    }
    case XY_SMOOTH:
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            // An end point stands in for its own missing neighbour, so the path's two ends are not
            // blended together. Elsewhere a point's own value is dropped: neighbours 0.2 and 0.6
            // give 0.4.
            const int before = i > 0 ? i - 1 : 0;
            const int after = i < NUM_XY_PATH_POINTS - 1 ? i + 1 : NUM_XY_PATH_POINTS - 1;
            path.x[i] = 0.5f * (old.x[before] + old.x[after]);
            path.y[i] = 0.5f * (old.y[before] + old.y[after]);
        }
        changed = true;
        break;
    case XY_SCALE: {
        if (!ask(SCALE_QUESTION, entry)) break;
        const float factor = float(std::atoi(entry)) / 100.0f;
        for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
            path.x[i] = old.x[i] * factor;
            path.y[i] = old.y[i] * factor;
        }
        changed = true;
        break;
    }
    case XY_LATCH_X:
    case XY_LATCH_Y:
        // This only names the target and arms learning; no entry of midiControllerMap changes
        // here.
        midiLearnTag = number == XY_LATCH_X ? TAG_XY_MIDI_X : TAG_XY_MIDI_Y;
        midiLearnArmed = 1;
        break;
    case XY_SET_X_CC:
        setMidiCCNum(TAG_XY_MIDI_X);
        break;
    case XY_SET_Y_CC:
        setMidiCCNum(TAG_XY_MIDI_Y);
        break;
    case XY_UNLATCH:
        // Scans the whole map because several controllers may point at X or Y; entries for other
        // tags are kept.
        for (int n = 0; n < MIDI_CC_COUNT; ++n) {
            const int tag = midiControllerMap[n];
            if (tag != TAG_XY_MIDI_X && tag != TAG_XY_MIDI_Y) continue;
            midiControllerMap[n] = 0;
            setMidiCC(n, 0);
        }
        break;
    case XY_LOAD_PRESET:
        loadXYPreset();
        break;
    case XY_SAVE_PRESET:
        saveXYPreset();
        break;
    default:
        break;
    }

    if (!shape && !changed) return;
    for (int i = 0; i < NUM_XY_PATH_POINTS; ++i) {
        // Undoes the bipolar mapping after limiting, since scaling and rotation can push points
        // past the edge: scaling 0.6 by 200 % gives 1.2, stored as 1.
        setParameter(TAG_XY_PATH_X + i, (clampBipolar(path.x[i]) + 1.0f) / 2.0f);
        setParameter(TAG_XY_PATH_Y + i, (clampBipolar(path.y[i]) + 1.0f) / 2.0f);
    }
    // Edits of an existing path skip this, and it runs once the new points are stored.
    if (shape) setXYZeroTime();
}

// Load and save share one description, folder and tag list, the same list that reset all, copy and
// paste use. The setXYUndo call comes from doXYCommand, not from here.
void APlugin::loadXYPreset() {
    loadSidePreset(XY_PRESET, xyFolder, XY_COMMANDS_TAGS);
}
void APlugin::saveXYPreset() {
    saveSidePreset(XY_PRESET, xyFolder, XY_COMMANDS_TAGS);
}
