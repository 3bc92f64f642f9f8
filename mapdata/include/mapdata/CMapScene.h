#pragma once

#include <cstdint>
#include <vector>

#include "mapdata/Color.h"
#include "mapdata/MapElements.h"

namespace trovik::mapdata {

// The map model and its solution: undo snapshots copy it whole. Where a view shows it, how it
// draws it and what its mouse is editing are the view's. All fields are written on the widget's
// thread only; the scene has no locks.
//
// The editing operations below trust their index arguments; CMapDocument checks indices from
// callers before it calls them, and the widget's mouse editing passes indices it hit-tested.
struct CMapScene {
    // Map model.
    std::vector<CNode> nodes;
    std::vector<CEdge> edges;  // in order of addition
    std::vector<CMark> marks;
    // The highlighted solution; routeEdges refer to positions in routeNodes.
    std::vector<CNode> routeNodes;
    std::vector<CEdge> routeEdges;
    int32_t keyEdge = -1;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    int32_t defaultNodeType = 0;
    uint8_t defaultEdgeType = kEdgeTwoWay;
    OleColor defaultMarkColor = 0x00800000u;

    // Index of the first edge joining a and b in either direction, -1 when there is none.
    int32_t FindEdge(int32_t a, int32_t b) const;
    // The first node with the status, in index order; -1 when none has it. The start, finish
    // and selected nodes are found so.
    int32_t NodeWithStatus(int32_t status) const;
    // Euclidean distance between the edge's two nodes.
    double EdgeLength(const CEdge& edge) const;

    // Appends an edge unless its weight is not positive. With a key edge set, the new edge's
    // weight is scaled from the key edge by length. Does not look for an existing edge.
    void AppendEdge(int32_t node1, int32_t node2, double weight, uint8_t type);
    // Sets weight and type of edge e unless the weight is not positive; kEdgeReversed exchanges
    // the ends and stores one-way. With a key edge set, all other weights follow the key edge.
    void ChangeEdge(int32_t e, double weight, int32_t type);
    // Makes edge k the key edge and rescales every other edge by length. An index outside the
    // edges clears the key edge; a key edge shorter than half a pixel changes nothing.
    void ApplyKeyEdgeRule(int32_t k);
    // After node n was moved, with a key edge set: every weight follows the key edge when n is
    // one of its ends, otherwise only the weights of n's own edges do. Nothing without a key
    // edge or with one shorter than half a pixel.
    void FollowKeyEdgeAfterMove(int32_t n);
    // Removes edge e (nothing when out of range) and keeps keyEdge on the same edge.
    void DeleteEdge(int32_t e);
    // Removes node n with every edge touching it and renumbers the remaining edges' ends.
    void DeleteNode(int32_t n);
    // Index of the node nearest to (x, y), the lowest on ties; 0 when there are no nodes.
    int32_t NearestNode(int32_t x, int32_t y) const;
    // Empties the model (elements, solution, size, key edge); the three defaults stay.
    void ClearModel();
};

}  // namespace trovik::mapdata
