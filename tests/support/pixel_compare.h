// Pixel comparison of two images for drawing tests.
#pragma once

#include "gui/cbitmap.h"

// Pixels that differ between two images inside a rectangle.
inline int differingPixels(VSTGUI::CBitmap* a, VSTGUI::CBitmap* b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            VSTGUI::CColor p, q;
            a->getPixel(x, y, p);
            b->getPixel(x, y, q);
            n += p != q;
        }
    return n;
}
