/*
 * Edits the map graph while keeping edge node indices and the key edge index consistent. The key
 * edge's weight divided by its drawn length is the unit for all other edges: with a key of length
 * 10 and weight 5, an edge of length 4 weighs 2. AppendEdge, ChangeEdge and FollowKeyEdgeAfterMove
 * apply this unit whenever weights or lengths change. Removing edges or nodes shifts keyEdge down,
 * or clears it when the key itself goes.
 */
#include "mapdata/CMapScene.h"

#include <cmath>
#include <utility>

namespace trovik::mapdata {

namespace {

// A key edge shorter than this cannot serve as a length unit.
constexpr double kShortestKeyEdge = 0.5;

double Distance(const CVertex& a, const CVertex& b) {
    // Computed in double, so differences and squares of int32 coordinates cannot overflow.
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = static_cast<double>(a.y) - static_cast<double>(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

int32_t CMapScene::FindEdge(int32_t a, int32_t b) const {
    for (size_t i = 0; i < edges.size(); ++i) {
        const CEdge& e = edges[i];
        // Edges are matched regardless of direction, so one-way edges are found from either end.
        if ((e.node1 == a && e.node2 == b) || (e.node1 == b && e.node2 == a)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t CMapScene::NodeWithStatus(int32_t status) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].status == status) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

double CMapScene::EdgeLength(const CEdge& edge) const {
    // The caller must ensure that both of the edge's node indices are valid.
    return Distance(nodes[static_cast<size_t>(edge.node1)], nodes[static_cast<size_t>(edge.node2)]);
}

void CMapScene::AppendEdge(int32_t node1, int32_t node2, double weight, uint8_t type) {
    // The negated test also turns away NaN.
    if (!(weight > 0)) {
        return;
    }
    CEdge& added = edges.emplace_back(node1, node2, weight, type);
    if (keyEdge < 0) {
        return;
    }
    const CEdge& key = edges[static_cast<size_t>(keyEdge)];
    const double keyLength = EdgeLength(key);
    // A key edge whose nodes were since moved together gives no unit; the weight stays as given.
    if (keyLength >= kShortestKeyEdge) {
        // For example, a key of weight 5 and length 10 turns an added edge of length 4 into weight
        // 2, whatever weight was given.
        added.weight = key.weight * EdgeLength(added) / keyLength;
    }
}

void CMapScene::ChangeEdge(int32_t e, double weight, int32_t type) {
    if (!(weight > 0)) {
        return;
    }
    CEdge& edge = edges[static_cast<size_t>(e)];
    edge.weight = weight;
    if (type == kEdgeReversed) {
        // A reversed edge is stored as one-way with node1 and node2 exchanged.
        std::swap(edge.node1, edge.node2);
        edge.type = kEdgeOneWay;
    } else {
        edge.type = static_cast<uint8_t>(type);
    }
    if (keyEdge >= 0) {
        // Unless this edge is the key edge, the rule overwrites the weight just set with its
        // length-derived weight.
        ApplyKeyEdgeRule(keyEdge);
    }
}

void CMapScene::ApplyKeyEdgeRule(int32_t k) {
    // An index outside the edges clears the key edge.
    if (k < 0 || static_cast<size_t>(k) >= edges.size()) {
        keyEdge = -1;
        return;
    }
    const CEdge& key = edges[static_cast<size_t>(k)];
    const double keyLength = EdgeLength(key);
    // A key that is too short changes nothing, keyEdge included.
    if (keyLength < kShortestKeyEdge) {
        return;
    }
    const double keyWeight = key.weight;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i != static_cast<size_t>(k)) {
            edges[i].weight = keyWeight * EdgeLength(edges[i]) / keyLength;
        }
    }
    keyEdge = k;
}

void CMapScene::FollowKeyEdgeAfterMove(int32_t n) {
    if (keyEdge < 0 || static_cast<size_t>(keyEdge) >= edges.size()) {
        return;
    }
    const CEdge& key = edges[static_cast<size_t>(keyEdge)];
    // If the moved node is an end of the key edge, the unit itself changed, so every edge is
    // rescaled.
    if (key.node1 == n || key.node2 == n) {
        ApplyKeyEdgeRule(keyEdge);
        return;
    }
    const double keyLength = EdgeLength(key);
    if (keyLength < kShortestKeyEdge) {
        return;
    }
    const double keyWeight = key.weight;
    // Otherwise only edges touching the moved node have new lengths.
    for (CEdge& edge : edges) {
        if (edge.node1 == n || edge.node2 == n) {
            edge.weight = keyWeight * EdgeLength(edge) / keyLength;
        }
    }
}

void CMapScene::DeleteEdge(int32_t e) {
    if (e < 0 || static_cast<size_t>(e) >= edges.size()) {
        return;
    }
    edges.erase(edges.begin() + e);
    // Edges after the removed one shift down by one, so keyEdge follows them.
    if (e < keyEdge) {
        --keyEdge;
    } else if (e == keyEdge) {
        keyEdge = -1;
    }
}

void CMapScene::DeleteNode(int32_t n) {
    // The caller must have checked n. Later node indices shift down; for example, after deleting
    // node 2, an edge 3 - 5 becomes 2 - 4.
    nodes.erase(nodes.begin() + n);
    // One pass that removes the node's edges in index order, with the same effect on keyEdge as
    // removing them one by one.
    const int32_t oldKey = keyEdge;
    size_t kept = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        CEdge& e = edges[i];
        const int32_t oldIndex = static_cast<int32_t>(i);
        if (e.node1 == n || e.node2 == n) {
            // For example, with oldKey 4, removing edges 1 and 4 first lowers keyEdge to 3 and
            // then clears it.
            if (oldIndex < oldKey) {
                --keyEdge;
            } else if (oldIndex == oldKey) {
                keyEdge = -1;
            }
            continue;
        }
        e.node1 -= e.node1 > n ? 1 : 0;
        e.node2 -= e.node2 > n ? 1 : 0;
        edges[kept++] = e;
    }
    edges.resize(kept);
}

int32_t CMapScene::NearestNode(int32_t x, int32_t y) const {
    const CVertex at(x, y);
    int32_t nearest = 0;
    double best = 0.0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double d = Distance(at, nodes[i]);
        // The strict comparison keeps the first of several equally near nodes.
        if (i == 0 || d < best) {
            best = d;
            nearest = static_cast<int32_t>(i);
        }
    }
    return nearest;
}

void CMapScene::ClearModel() {
    nodes.clear();
    edges.clear();
    marks.clear();
    // Route lists are cleared along with the graph, since they refer to its indices.
    routeNodes.clear();
    routeEdges.clear();
    mapWidth = 0;
    mapHeight = 0;
    keyEdge = -1;
}

}  // namespace trovik::mapdata
