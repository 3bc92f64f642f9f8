#pragma once

#include <cstdint>

#include "mapdata/Color.h"

namespace trovik::mapdata {

// A font as plain values; the widget builds the real font from its list of installed families.
struct FontSetting {
    // Index into the widget's family list; -1 until the widget has looked its family up, and
    // whenever the family is missing: the generic sans-serif family is used then.
    int32_t familyIndex = -1;
    int32_t size = 12;
    // Bold 1 + italic 2 + underline 4.
    int32_t style = 0;
};

// How a view draws the map: colours, fonts, sizes and what is shown.
struct DisplayStyle {
    int32_t edgeRenderQuality = 1;
    // Behind the map, and inside label boxes, ordinary node figures and the border fades. Undo
    // leaves it as it is.
    Argb mapBackColor = 0xFFFFFFFFu;
    int32_t edgeWidth = 3;
    Argb graphColor = 0xFFFF0000u;
    FontSetting edgeFont{-1, 11, 0};
    Argb fontEdgeColor = 0xFF000000u;
    bool labelBoxes = true;
    bool nameVisible = true;
    int32_t nodeFigureSize = 4;
    int32_t smallNodeHalfSize = 3;
    Argb startColor = 0xFF008000u;
    Argb finishColor = 0xFFFF1493u;
    Argb visitColor = 0xFF0000FFu;
    FontSetting nodeFont{-1, 12, 0};
    Argb fontNodeColor = 0xFF00008Bu;
    int32_t markFigureSize = 18;
    bool shadowVisible = true;
    int32_t shadowOffsetX = 8;
    int32_t shadowOffsetY = 2;
    Argb selectColor = 0xFF303030u;
    Argb highlightColor = 0xFFFF8C00u;
    bool edgeVisible = true;
    bool edgeWeightVisible = true;
    bool markVisible = true;
    bool nodeVisible = true;
};

}  // namespace trovik::mapdata
