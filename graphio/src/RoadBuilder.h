#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OsmTags.h"
#include "trovik/graphio/OsmRoads.h"

namespace trovik::graphio {

// A routable way as read: its node references and what its tags mean.
struct CollectedWay {
    size_t firstRef = 0;
    size_t refCount = 0;
    WayRule rule;
    int64_t id = 0;
    std::string name;
};

// What the reader keeps of an extract: every node's place and the routable ways.
struct OsmCollection {
    std::vector<int64_t> nodeIds;
    std::vector<GeoPoint> nodePoints;  // one per id
    bool idsAscending = true;
    std::vector<int64_t> refs;
    std::vector<CollectedWay> ways;
    ImportCounts counts;
};

// Junctions become nodes, the stretches of way between them edges; parallel edges are merged
// and, unless options.keepAll, only the largest strongly connected component is kept. Throws
// GeoFileError naming `label` when no routable edge remains.
RoadNetwork BuildRoadNetwork(OsmCollection& collection, const OsmOptions& options,
                             const std::string& label);

}  // namespace trovik::graphio
