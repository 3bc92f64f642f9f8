#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trovik::mapdata {

class CMapDocument;

struct StockNode {
    int32_t x;
    int32_t y;
    int32_t type;  // 0 or 1
    std::string name;
};

struct StockEdge {
    int32_t node1;
    int32_t node2;
    double weight;  // only the first edge keeps it: it becomes the key edge
    int32_t type;   // 1 two-way, 0 one-way from node1 to node2
};

// One of the four sample maps that the desktop application and the command-line tool build
// without a file. Built through the model's own operations, in this order: name, size, every
// node, every edge, then key edge 0, so every edge but the first weighs in proportion to its
// drawn length.
struct StockMap {
    std::string name;  // the map name set on the model, e.g. "Sample 1" or "Metro"
    int32_t width;
    int32_t height;
    std::vector<StockNode> nodes;
    std::vector<StockEdge> edges;
};

// "Sample 1", "Sample 2", "Sample 3" and "Metro", in the order of the stock map list.
std::span<const StockMap> StockMaps();

// Replaces the document's map by a stock map, as one undo step.
void BuildStockMap(CMapDocument& document, const StockMap& map);

}  // namespace trovik::mapdata
