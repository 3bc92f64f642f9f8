#pragma once

#include <cstdint>

namespace trovik::mapdata {

// Where a view shows the map: the zoom, the map point at the window's centre and the window's
// size, with the rules the last zoom left (whether each side can scroll, and which sides are
// held at the window's right and bottom edges).
struct Viewport {
    double scale = 1.0;
    int32_t centerX = 0;
    int32_t centerY = 0;
    // The scale at which the whole map fits the window.
    double fitScale = 1.0;
    bool scrollableX = false;
    bool scrollableY = false;
    bool pinnedRight = false;
    bool pinnedBottom = false;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
};

}  // namespace trovik::mapdata
