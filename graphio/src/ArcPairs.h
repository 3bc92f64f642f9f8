#pragma once

#include <span>
#include <vector>

#include "trovik/graphio/GraphFiles.h"

namespace trovik::graphio {

enum class ArcRole {
    Single,  // no opposite arc
    First,   // the earlier arc of an opposite pair
    Second,  // the later arc of an opposite pair: the first one's way back
};

// Pairs each arc with the earliest still unpaired arc before it that joins the same two nodes
// the other way round with the same weight. A self-loop pairs with an earlier equal self-loop.
std::vector<ArcRole> PairOppositeArcs(std::span<const GraphEdge> arcs);

// Road graphs give every two-way road as two opposite arcs of one weight. When every arc of the
// graph has its opposite (a lone self-loop goes both ways by itself), each pair becomes one
// two-way edge at the place of its first arc and `arcPairs` is set; otherwise the arcs stay as
// they are, genuine one-way arcs included.
void ReadArcPairsAsRoads(TextGraph& graph);

}  // namespace trovik::graphio
