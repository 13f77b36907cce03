#pragma once
// The widget images of the editor, drawn by code at the four screen sizes.
//
// Every image has a resource id base + 1000 × scale index. Its size at a scale is int(v × scale)
// of its 100 % size; a filmstrip is an exact multiple of its scaled frame.
#include <cairo.h>

#include <vector>

namespace artwork {

inline constexpr float kScales[4] = {1.0f, 1.25f, 1.5f, 2.0f};
inline constexpr int kScaleCount = 4;
inline constexpr int kScaleIdStep = 1000;

// int(v × scale), with the scale as a 32-bit float.
inline int scaled(int v, int scaleIndex) {
    return static_cast<int>(static_cast<float>(v) * kScales[scaleIndex]);
}

enum class Layout {
    kSingle,     // one picture
    kTwoStates,  // off (or released) in the upper half, on (or pressed) in the lower half
    kVertical,   // filmstrip, frames stacked from the top
    kHorizontal, // filmstrip, frames side by side from the left
};

// Draws frame (or state) `index` of `count` into a w × h pixel box at the origin; s is the scale.
using DrawFrame = void (*)(cairo_t* cr, int index, int count, double w, double h, double s);

struct ImageSpec {
    int base;  // resource id at 100 %
    int width; // 100 % size: the whole image, or one frame of a filmstrip
    int height;
    int frames; // filmstrip frames; 1 for a single picture, 2 for two states
    Layout layout;
    const char* name;
    DrawFrame draw;
};

// Every widget image, by id (the backgrounds are in backgrounds.h).
const std::vector<ImageSpec>& widgetImages();
// A widget image or a background by id.
const ImageSpec* findImage(int base);

// The whole image's pixel size, and the size of one frame or state, at a scale index.
void imageSize(const ImageSpec& spec, int scaleIndex, int& width, int& height);
void frameSize(const ImageSpec& spec, int scaleIndex, int& width, int& height);

// Draws an image at a scale index into a new ARGB surface (the caller destroys it).
cairo_surface_t* renderImage(const ImageSpec& spec, int scaleIndex);

} // namespace artwork
