// The OpenStreetMap reader on arbitrary bytes; built once per format with TROVIK_FUZZ_OSM_FORMAT
// set to Xml or Pbf. Every input is refused with a GeoFileError or read as a network whose edges
// join two different nodes, at most one edge per pair of nodes (as a map holds them), with
// finite positive weights and lines from node to node, and one name per node.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <utility>

#include "trovik/graphio/OsmRoads.h"

namespace {

using trovik::graphio::RoadEdge;
using trovik::graphio::RoadNetwork;

bool Sound(const RoadNetwork& network) {
    const auto nodes = static_cast<int32_t>(network.nodes.size());
    if (network.nodeNames.size() != network.nodes.size()) {
        return false;
    }
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (const RoadEdge& e : network.edges) {
        if (e.from < 0 || e.from >= nodes || e.to < 0 || e.to >= nodes || e.from == e.to ||
            !std::isfinite(e.weight) || e.weight < trovik::graphio::kLightestEdge ||
            e.line.size() < 2 || !(e.line.front() == network.nodes[static_cast<size_t>(e.from)]) ||
            !(e.line.back() == network.nodes[static_cast<size_t>(e.to)]) ||
            !pairs.insert(std::minmax(e.from, e.to)).second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
    for (const bool keepAll : {false, true}) {
        trovik::graphio::OsmOptions options;
        options.keepAll = keepAll;
        try {
            const RoadNetwork network = trovik::graphio::ReadOsmRoads(
                bytes, trovik::graphio::OsmFormat::TROVIK_FUZZ_OSM_FORMAT, "fuzz", options);
            if (!Sound(network)) {
                std::abort();
            }
        } catch (const trovik::graphio::GeoFileError&) {
            return 0;
        }
    }
    return 0;
}
