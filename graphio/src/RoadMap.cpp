/*
 * Converts a RoadNetwork into a map document. It refuses networks with more than kMostMapNodes
 * nodes, fits a Web-Mercator projection to the nodes' bounding box, and draws the streets and
 * attribution into a picture that the document loads. It then adds one scene node per network node
 * at its pixel, and one edge per network edge with its weight and direction. Nodes and edges are
 * added in network order, so the node numbers in each edge refer to the same nodes.
 */
#include "trovik/graphio/RoadMap.h"

#include <cmath>

#include "trovik/graphio/StreetDrawing.h"

namespace trovik::graphio {

// The box covers the nodes only, not the lines of the edges between them.
MapProjection ProjectionFor(std::span<const GeoPoint> nodes, int32_t longerSide) {
    return MapProjection(BoundsOf(nodes), longerSide);
}

std::vector<std::pair<int32_t, int32_t>> MapPixels(std::span<const GeoPoint> nodes,
                                                   const MapProjection& projection) {
    std::vector<std::pair<int32_t, int32_t>> pixels;
    pixels.reserve(nodes.size());
    for (const GeoPoint& p : nodes) {
        const PixelPoint pixel = projection.Project(p);
        // floor rather than truncation: 12.7 gives 12 and -0.3 gives -1.
        pixels.emplace_back(static_cast<int32_t>(std::floor(pixel.x)),
                            static_cast<int32_t>(std::floor(pixel.y)));
    }
    return pixels;
}

void CheckFitsMap(const RoadNetwork& network, const std::string& label) {
    const auto nodeCount = static_cast<int64_t>(network.nodes.size());
    // Exactly kMostMapNodes nodes still fit; one more throws.
    if (nodeCount > kMostMapNodes) {
        throw GeoFileError(label + ": " + std::to_string(nodeCount) +
                           " junctions; a map file holds at most " + std::to_string(kMostMapNodes) +
                           " nodes: crop the extract with --bbox W,S,E,N");
    }
}

mapdata::CMapDocument RoadNetworkToMap(const RoadNetwork& network,
                                       std::span<const std::u16string> nodeNames,
                                       const std::u16string& mapName, const std::string& label,
                                       int32_t longerSide) {
    CheckFitsMap(network, label);
    const MapProjection projection = ProjectionFor(network.nodes, longerSide);
    const StreetCanvas canvas = DrawRoadNetwork(network, projection, kOsmAttribution);
    mapdata::CMapDocument document;
    document.setMapName(mapName);
    document.LoadImageFromArray(canvas.width(), canvas.height(), canvas.rows());
    document.ResetUndoRedoSession();
    mapdata::CMapScene& scene = document.scene();
    const auto pixels = MapPixels(network.nodes, projection);
    scene.nodes.reserve(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Names come from the nodeNames argument, not from network.nodeNames, which needs at least
        // one entry per node.
        scene.nodes.emplace_back(pixels[i].first, pixels[i].second,
                                 nodeNames[i]);
    }
    scene.edges.reserve(network.edges.size());
    for (const RoadEdge& e : network.edges) {
        // Each edge carries the network's weight (length or time) unchanged.
        scene.AppendEdge(e.from, e.to, e.weight,
                         e.twoWay ? mapdata::kEdgeTwoWay : mapdata::kEdgeOneWay);
    }
    return document;
}

}  // namespace trovik::graphio
