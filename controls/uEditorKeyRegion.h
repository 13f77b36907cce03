// The on-screen keyboard's keys: rectangles in pixels at 100 %, relative to the keyboard's top-left
// corner. The keyboard display hits and lights them, and resources/ paints the keyboard from them.
//
// A white key is one full-height rectangle or an upper and a lower part around its black
// neighbours; a black key is one rectangle. At scale f a row covers x from int(x × f) (inclusive)
// to int((x + width) × f) (exclusive), and y alike.
#pragma once

#include <array>
#include <cstdint>

struct TKeyRegion {
    int32_t x, y, width, height;
    int32_t velocityHeight; // the whole key's height: a click's depth over it is its velocity
    int32_t note;           // 0..59 above the keyboard's lowest C
};

constexpr int32_t KEY_OCTAVES = 5;
constexpr int32_t KEY_OCTAVE_ROWS = 19;
constexpr int32_t KEY_OCTAVE_WIDTH = 168;
constexpr int32_t KEY_REGION_ROWS = KEY_OCTAVES * KEY_OCTAVE_ROWS;

// The lowest octave; every further octave lies 168 pixels to the right and 12 notes higher.
constexpr std::array<TKeyRegion, KEY_OCTAVE_ROWS> KEY_OCTAVE_REGION = {{
    {1, 0, 14, 60, 60, 0},     // C
    {15, 41, 9, 19, 60, 0},    // C, lower part
    {15, 0, 15, 40, 40, 1},    // C sharp
    {24, 41, 24, 19, 60, 2},   // D, lower
    {31, 0, 10, 41, 60, 2},    // D, upper
    {41, 0, 15, 41, 40, 3},    // D sharp
    {48, 41, 24, 19, 60, 4},   // E, lower
    {57, 0, 15, 41, 60, 4},    // E, upper
    {73, 0, 14, 60, 60, 5},    // F
    {87, 41, 9, 19, 60, 5},    // F, lower part
    {87, 0, 15, 40, 40, 6},    // F sharp
    {96, 41, 24, 19, 60, 7},   // G, lower
    {103, 0, 10, 41, 60, 7},   // G, upper
    {113, 0, 15, 40, 40, 8},   // G sharp
    {121, 41, 24, 19, 60, 9},  // A, lower
    {128, 0, 10, 41, 60, 9},   // A, upper
    {137, 0, 15, 40, 40, 10},  // A sharp
    {144, 41, 24, 19, 60, 11}, // B, lower
    {153, 0, 15, 41, 60, 11},  // B, upper
}};

constexpr std::array<TKeyRegion, KEY_REGION_ROWS> KEY_REGION = [] {
    std::array<TKeyRegion, KEY_REGION_ROWS> rows{};
    for (int32_t k = 0; k < KEY_OCTAVES; ++k)
        for (int32_t i = 0; i < KEY_OCTAVE_ROWS; ++i) {
            TKeyRegion r = KEY_OCTAVE_REGION[i];
            r.x += KEY_OCTAVE_WIDTH * k;
            r.note += 12 * k;
            rows[k * KEY_OCTAVE_ROWS + i] = r;
        }
    return rows;
}();

static_assert(KEY_REGION[94].x == 825 && KEY_REGION[94].note == 59);

// A row's pixel extent at scale f: [begin, end) along one axis.
constexpr int32_t keyEdge(int32_t v, float f) {
    return static_cast<int32_t>(static_cast<float>(v) * f);
}
