#pragma once

#include <cstdint>
#include <vector>

namespace trovik::graphio {

// A node's place on a map, in map pixels: x grows to the right, y downwards.
struct MapPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// Where a map puts its nodes, and the map's size.
struct MapLayout {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<MapPoint> points;  // one per node
    friend bool operator==(const MapLayout&, const MapLayout&) = default;
};

}  // namespace trovik::graphio
