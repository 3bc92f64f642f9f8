#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/GraphSource.h"

namespace trovik::graphio {

enum class OutputFormat { Map, Dimacs, EdgeList, GraphMl };

// The format an output file's extension asks for: .qmx map files, .gr DIMACS, .edges and .txt
// edge lists, .graphml GraphML (letter case ignored). Throws UsageError for any other name (the
// message also names .geojson, which the command-line tool writes itself).
OutputFormat OutputFormatOf(const std::string& file);

// "map", "DIMACS graph", "edge list" or "GraphML graph".
const char* FormatText(OutputFormat format);

struct WrittenGraph {
    std::vector<uint8_t> bytes;
    int32_t nodeCount = 0;
    int32_t edgeCount = 0;
    // Parallel edges a map cannot hold, merged into the lightest of each pair of nodes.
    int64_t mergedEdges = 0;
    // What the source holds and the output cannot, e.g. "node names" or "the key edge".
    std::vector<std::string> leftOut;
};

// The source in the output format. A map goes to a map file unchanged; a graph placed on the
// earth becomes a map of its nodes' projected places over a drawing of its edges (the streets
// of an OpenStreetMap extract). Throws GraphFileError naming the source for what the output
// cannot hold at all: for a map what TextGraphToMap refuses, for the text formats a negative or
// non-finite weight (their readers refuse it); GeoFileError for an extract of more junctions
// than a map holds.
WrittenGraph WriteGraph(const GraphSource& source, OutputFormat format);

// "p sp N M" and one "a U V W" line per arc, 1-based: a two-way edge is two opposite arcs, any
// other edge one arc. Weights are exact (the shortest text that reads back as the same double).
std::string DimacsText(const TextGraph& graph);

// "n N" and one "e I J WEIGHT TYPE" line per edge, 0-based, weights exact.
std::string EdgeListText(const TextGraph& graph);

}  // namespace trovik::graphio
