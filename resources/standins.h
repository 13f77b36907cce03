#pragma once
// Plain images for the editor's bitmaps that are not drawn yet (backgrounds above all), so that
// every bitmap the editor loads exists at every screen size with the size the layout gives it.
// An id that the widget images (artwork.h) draw is never written here.
#include "artwork.h"

namespace artwork {

const std::vector<ImageSpec>& standInImages();

} // namespace artwork
