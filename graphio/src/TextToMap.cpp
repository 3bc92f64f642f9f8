/*
 * Turns a parsed text graph into a map document: it picks node positions, creates one named node
 * per position, and adds each graph edge through EdgeStore. When the file gives no positions,
 * nodes go on a square grid row by row. When it does, coordinates are scaled so that the longer
 * extent fits a fixed span, with y flipped. EdgeStore keeps one stored edge per unordered node
 * pair: it folds opposite one-way arcs of equal weight into a two-way edge, and drops or replaces
 * an edge that another covers at no greater weight. Any other clash, a weight that is not
 * positive, or too many nodes throws GraphFileError.
 */
#include "trovik/graphio/TextToMap.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "trovik/graphio/Unicode.h"

namespace trovik::graphio {
namespace {

using mapdata::CEdge;
using mapdata::CMapScene;

// Uses ceil(sqrt(n)) columns and enough rows to hold n nodes; n = 5 gives 3 columns and 2 rows.
// Zero nodes still give a one-by-one grid size and no points.
MapLayout GridLayout(int32_t nodeCount) {
    const auto columns = std::max<int32_t>(
        1, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(nodeCount)))));
    const int32_t rows = std::max<int32_t>(1, (nodeCount + columns - 1) / columns);
    MapLayout layout;
    layout.width = 2 * kMapMargin + (columns - 1) * kGridSpacing;
    layout.height = 2 * kMapMargin + (rows - 1) * kGridSpacing;
    for (int32_t i = 0; i < nodeCount; ++i) {
        layout.points.push_back(
            {kMapMargin + (i % columns) * kGridSpacing, kMapMargin + (i / columns) * kGridSpacing});
    }
    return layout;
}

// Map y grows downwards, file y upwards.
MapLayout ScaledLayout(const std::vector<NodePosition>& positions) {
    // positions must not be empty, since the min and max iterators are dereferenced; LayoutOf
    // calls this only when positions are present.
    auto [minX, maxX] =
        std::minmax_element(positions.begin(), positions.end(),
                            [](const NodePosition& a, const NodePosition& b) { return a.x < b.x; });
    auto [minY, maxY] =
        std::minmax_element(positions.begin(), positions.end(),
                            [](const NodePosition& a, const NodePosition& b) { return a.y < b.y; });
    const double extentX = maxX->x - minX->x;
    const double extentY = maxY->y - minY->y;
    const double longer = std::max(extentX, extentY);
    // All nodes at one place: no extent to scale, they share one point.
    const double scale = longer > 0 ? kPositionedSpan / longer : 0.0;
    MapLayout layout;
    layout.width = 2 * kMapMargin + static_cast<int32_t>(std::lround(extentX * scale));
    layout.height = 2 * kMapMargin + static_cast<int32_t>(std::lround(extentY * scale));
    // Example: x from 100 to 300 and y from 0 to 100 give scale span / 200, and the point (100, 0)
    // lands at (margin, margin + span / 2).
    for (const NodePosition& p : positions) {
        layout.points.push_back(
            {kMapMargin + static_cast<int32_t>(std::lround((p.x - minX->x) * scale)),
             kMapMargin + static_cast<int32_t>(std::lround((maxY->y - p.y) * scale))});
    }
    return layout;
}

// Adds the graph's edges to the scene, one per pair of nodes.
class EdgeStore {
public:
    // Holds references to the scene, the graph and the file name, so all three must outlive the
    // store.
    EdgeStore(CMapScene& scene, const TextGraph& graph, const std::string& fileName)
        : scene_(scene), graph_(graph), fileName_(fileName) {}

    void Add(const GraphEdge& e) {
        // The test is written as !(weight > 0), so NaN is refused along with zero and negative
        // weights.
        if (!(e.weight > 0)) {
            Fail("the edge from node " + Number(e.index1) + " to node " + Number(e.index2) +
                 " weighs 0; a map holds positive weights only");
        }
        // The first edge of a pair is appended and its index recorded; later edges of the pair are
        // checked against the stored one.
        const auto [found, added] = byPair_.try_emplace(PairKey(e), scene_.edges.size());
        if (added) {
            scene_.AppendEdge(e.index1, e.index2, e.weight, static_cast<uint8_t>(e.type));
            return;
        }
        CEdge& earlier = scene_.edges[found->second];
        // Opposite one-way arcs of equal weight join into one two-way edge in the earlier edge's
        // place; this join is not counted in merged.
        if (IsOppositeArc(earlier, e)) {
            earlier.type = mapdata::kEdgeTwoWay;
            return;
        }
        if (Covers(earlier, e) && earlier.weight <= e.weight) {
            ++merged_;
            return;
        }
        if (Covers(e, earlier) && e.weight <= earlier.weight) {
            ++merged_;
            // The new edge takes the earlier one's slot, so edge order stays the order of first
            // appearance, but the stored direction becomes the new edge's.
            earlier = CEdge(e.index1, e.index2, e.weight, static_cast<uint8_t>(e.type));
            return;
        }
        Fail("nodes " + Number(e.index1) + " and " + Number(e.index2) +
             " are joined by edges that each go a way the other cannot; a map holds one edge "
             "per pair of nodes");
    }

    int64_t merged() const { return merged_; }

private:
    // Orders the pair so both directions give one key: (5, 2) and (2, 5) both give 2 << 32 | 5.
    static uint64_t PairKey(const GraphEdge& e) {
        const auto [low, high] = std::minmax(e.index1, e.index2);
        return uint64_t{static_cast<uint32_t>(low)} << 32 | static_cast<uint32_t>(high);
    }

    // Whether `cover` can be travelled in every direction `covered` can.
    static bool Covers(const CEdge& cover, const GraphEdge& covered) {
        // A two-way edge covers anything. A one-way edge covers only a one-way edge leaving the
        // same node, which for the same pair means the same direction.
        return cover.type == mapdata::kEdgeTwoWay ||
               (covered.type != kTwoWayEdge && cover.node1 == covered.index1);
    }
    static bool Covers(const GraphEdge& cover, const CEdge& covered) {
        return cover.type == kTwoWayEdge ||
               (covered.type != mapdata::kEdgeTwoWay && cover.index1 == covered.node1);
    }

    static bool IsOppositeArc(const CEdge& earlier, const GraphEdge& e) {
        return earlier.type == mapdata::kEdgeOneWay && e.type == mapdata::kEdgeOneWay &&
               earlier.node1 == e.index2 && earlier.node2 == e.index1 && earlier.weight == e.weight;
    }

    // Shows node numbers as the file writes them by adding the file's first node number, so
    // formats that count from 1 report index 0 as node 1.
    std::string Number(int32_t index) const {
        return std::to_string(int64_t{index} + graph_.firstNodeNumber);
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw GraphFileError(fileName_ + ": " + what);
    }

    CMapScene& scene_;
    const TextGraph& graph_;
    const std::string& fileName_;
    // Maps an unordered node pair key to the index of its edge in scene_.edges.
    std::unordered_map<uint64_t, size_t> byPair_;
    // Counts edges dropped, or replaced in place, because another edge covered them.
    int64_t merged_ = 0;
};

}  // namespace

MapLayout LayoutOf(const TextGraph& graph) {
    return graph.positions.empty() ? GridLayout(graph.nodeCount) : ScaledLayout(graph.positions);
}

mapdata::CMapDocument TextGraphToMap(const TextGraph& graph, const std::string& fileName,
                                     const std::string& mapName, const NodeDetails& details,
                                     int64_t* merged) {
    // Edge endpoints are stored up to kMaxStoredNode, so one more than that is the most nodes a
    // map can hold.
    constexpr int32_t kMostNodes = CEdge::kMaxStoredNode + 1;
    if (graph.nodeCount > kMostNodes) {
        throw GraphFileError(fileName + ": " + std::to_string(graph.nodeCount) +
                             " nodes; a map file numbers the nodes of its edges 0 ... " +
                             std::to_string(CEdge::kMaxStoredNode));
    }
    // A layout passed in details takes the place of the computed one.
    const MapLayout layout = details.layout ? *details.layout : LayoutOf(graph);
    mapdata::CMapDocument document;
    document.setMapName(ToUtf16(mapName));
    document.SetMapSize(layout.width, layout.height);
    // The scene is filled directly: one undo step per element, and a search for an existing
    // edge before each one, would make large graphs take quadratic time.
    CMapScene& scene = document.scene();
    scene.nodes.reserve(layout.points.size());
    for (size_t i = 0; i < layout.points.size(); ++i) {
        const MapPoint& p = layout.points[i];
        // names and types are used only when non-empty, and then they need an entry for each
        // layout point; an empty name falls back to the node's 0-based index.
        const std::string name = details.names.empty() ? "" : details.names[i];
        scene.nodes.emplace_back(p.x, p.y,
                                 mapdata::Name(ToUtf16(name.empty() ? std::to_string(i) : name)),
                                 details.types.empty() ? 0 : details.types[i]);
    }
    EdgeStore edges(scene, graph, fileName);
    scene.edges.reserve(graph.edges.size());
    for (const GraphEdge& e : graph.edges) {
        edges.Add(e);
    }
    // merged is optional; passing null skips the report.
    if (merged != nullptr) {
        *merged = edges.merged();
    }
    return document;
}

}  // namespace trovik::graphio
