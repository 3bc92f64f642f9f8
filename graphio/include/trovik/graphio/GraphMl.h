#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/MapLayout.h"

namespace trovik::graphio {

// A GraphML graph as far as a map can hold it. Nodes keep the file's order and are numbered from
// 0; their ids are not kept.
struct GraphMlContent {
    // Nodes and edges. positions holds the nodes' x and y (y negated, as y grows downwards in
    // GraphML drawings) when the file places its nodes without giving the map size.
    TextGraph graph;
    std::string name;                 // the graph's "name", empty when it has none
    std::vector<std::string> names;   // one per node, empty when no node has a name
    std::vector<int32_t> nodeTypes;   // one per node, empty when every node has type 0
    std::optional<MapLayout> layout;  // map pixels, when the graph gives its width and height
};

// Reads a GraphML file: the node keys x, y, name and type, the edge keys weight and type, the
// graph keys name, width and height (matched by attr.name; other keys are ignored), and
// directed and undirected edges. An edge's type is its "type" value, else 0 (one-way from
// source to target) for a directed edge and 1 (two-way) for an undirected one; its weight is
// its "weight" value, else 1. A directed edge of type 1 is a two-way edge written for tools
// that want one direction per edge: the opposite directed edge of type 1 and the same weight
// after it is its way back and is not a second edge. Throws GraphFileError "FILE:LINE: what".
GraphMlContent ReadGraphMl(std::istream& in, const std::string& fileName);

// The graph as GraphML that common graph tools read: an undirected graph when every edge is
// two-way; otherwise a directed graph where each two-way edge is a pair of opposite edges of
// type 1. Positions are written from layout only. Characters XML cannot hold in names are
// written as U+FFFD.
std::string GraphMlText(const GraphMlContent& content);

// Whether a name holds characters XML cannot hold (control characters other than tab, line feed
// and carriage return, U+FFFE and U+FFFF).
bool HasCharactersXmlCannotHold(const std::string& utf8);

}  // namespace trovik::graphio
