#pragma once

#include <cstdint>

#include "SceneView.h"

// What lies under a window point. Each test turns the point into map pixels with the view
// transform and answers the first hit in index order, or -1.
namespace trovik::plotara {

// A square the size of the node's figure on screen, centred on the node.
int32_t HitTestNode(const SceneView& view, int32_t x, int32_t y);
// Within 4 window pixels of the edge's line, away from the node figures at both ends.
int32_t HitTestEdge(const SceneView& view, int32_t x, int32_t y);
// Inside the mark's triangle as the screen shows it, by the even-odd rule.
int32_t HitTestMark(const SceneView& view, int32_t x, int32_t y);

}  // namespace trovik::plotara
