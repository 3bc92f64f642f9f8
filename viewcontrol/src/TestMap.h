#pragma once

#include <cstdint>

#include "plotara/IPlotara.h"

namespace trovik::plotara {

// The small map the input tests work on, in place of whatever the view showed: a map of
// width x height with nodes A (100,100), B (200,100) and C (300,200) and the two-way edge A - B
// of weight 2.
inline void LoadTestMap(IPlotara& view, int32_t width = 400, int32_t height = 300) {
    view.Clear();
    view.SetMapSize(width, height);
    view.AddNode(100, 100, 0, u"A");
    view.AddNode(200, 100, 0, u"B");
    view.AddNode(300, 200, 0, u"C");
    view.AddEdge(0, 1, 2.0, 1);
}

}  // namespace trovik::plotara
