#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/MapLayout.h"

namespace trovik::graphio {

// Node layout of a converted graph, in map pixels.
inline constexpr int32_t kMapMargin = 30;
// Positioned nodes are scaled so that the longer side of their extent spans this many pixels.
inline constexpr int32_t kPositionedSpan = 1000;
// Nodes without positions go on a square grid, row by row, this far apart.
inline constexpr int32_t kGridSpacing = 50;

// The layout a map of the graph gets: the file's positions scaled into the map, or a grid when
// the file has none.
MapLayout LayoutOf(const TextGraph& graph);

// What a map keeps of its nodes besides the graph; each part may be left empty.
struct NodeDetails {
    std::span<const std::string> names;  // UTF-8, one per node; none: every name empty
    std::span<const int32_t> types;      // one per node; none: every type 0
    const MapLayout* layout = nullptr;   // none: LayoutOf(graph)
};

// Stores a text graph as a map: nodes at the given layout, else at the file's positions scaled
// into the map, or on a grid when the file has none; edges in file order with their weights and
// types.
// Nodes without a name are named by their number in the map, so that labels and route lists
// never show a blank.
// A one-way edge followed later by the opposite one-way edge of the same weight (as DIMACS
// gives roads) becomes one two-way edge. Of two edges joining the same pair of nodes, one that
// goes no way the other cannot and weighs no less is merged into it (routes never take it), and
// counted in `merged`. Throws GraphFileError naming the file for what a map cannot hold: more
// than 65536 nodes, an edge of weight 0, or two edges between the same nodes that each go a way
// the other cannot (opposite one-way edges of different weights).
mapdata::CMapDocument TextGraphToMap(const TextGraph& graph, const std::string& fileName,
                                     const std::string& mapName, const NodeDetails& details = {},
                                     int64_t* merged = nullptr);

}  // namespace trovik::graphio
