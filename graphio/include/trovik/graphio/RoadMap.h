#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "trovik/graphio/OsmRoads.h"
#include "trovik/graphio/Projection.h"

namespace trovik::graphio {

// Longer side of a converted map's picture unless the caller asks for another.
inline constexpr int32_t kDefaultMapSide = 4096;
// Nodes a map file can number in its edges.
inline constexpr int32_t kMostMapNodes = mapdata::CEdge::kMaxStoredNode + 1;

// Where the nodes go on a map of the given longer side: the box around them projected.
MapProjection ProjectionFor(std::span<const GeoPoint> nodes, int32_t longerSide);

// The nodes' places on the map, rounded to whole pixels.
std::vector<std::pair<int32_t, int32_t>> MapPixels(std::span<const GeoPoint> nodes,
                                                   const MapProjection& projection);

// A map of the network: the streets drawn with the attribution, nodes at their projected
// pixels named by `nodeNames` (the network's names in UTF-16, one per node), edges in the
// network's order with their weights. Throws GeoFileError naming `label` for a network of more
// nodes than a map file holds.
mapdata::CMapDocument RoadNetworkToMap(const RoadNetwork& network,
                                       std::span<const std::u16string> nodeNames,
                                       const std::u16string& mapName, const std::string& label,
                                       int32_t longerSide);

// Refuses, naming `label`, a network of more nodes than a map file holds.
void CheckFitsMap(const RoadNetwork& network, const std::string& label);

}  // namespace trovik::graphio
