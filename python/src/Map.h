#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mapdata/CMapPicture.h"
#include "mapdata/MapArray.h"

namespace trovik::python {

// A whole map as stored in map files and map arrays. The picture is held apart from the rest
// and shared with the Python objects that view its rows, so a view stays valid whatever
// happens to the map later.
struct Map {
    static Map FromArray(std::span<const uint8_t> bytes);

    // Throws MapDataError for a map that would not read back: an edge end that is not a node,
    // a key edge beyond the edges, or what the format itself cannot hold.
    std::vector<uint8_t> ToArray(mapdata::Packing packing) const;

    mapdata::MapContent content;  // content.picture is always empty
    std::shared_ptr<const mapdata::CMapPicture> picture;
};

}  // namespace trovik::python
