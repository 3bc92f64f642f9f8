#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "trovik/automation/Error.h"

namespace trovik::graphio {

// The library's one refusal: a file that cannot be read as the graph it claims to be (kind
// Format), or cannot be found, opened or read at all (kind IO). The message reads
// "FILE:LINE: what is wrong" (without LINE when the fault is not on one line).
class GraphFileError : public Error {
public:
    explicit GraphFileError(const std::string& message) : Error(ErrorKind::Format, message) {}
    GraphFileError(ErrorKind kind, const std::string& message) : Error(kind, message) {}
};

// Edge types as the engine and maps take them: 1 two-way, any other value one-way.
inline constexpr int32_t kOneWayEdge = 0;
inline constexpr int32_t kTwoWayEdge = 1;

struct GraphEdge {
    int32_t index1;
    int32_t index2;
    double weight;
    int32_t type;  // 1 two-way, anything else one-way from index1 to index2
    friend bool operator==(const GraphEdge&, const GraphEdge&) = default;
};

// Where a file places a node: x grows to the right (east), y upwards (north).
struct NodePosition {
    double x;
    double y;
};

// A graph read from a text format, with 0-based node indexes as the engine takes them.
struct TextGraph {
    int32_t nodeCount = 0;
    std::vector<GraphEdge> edges;
    // How the file numbers its first node: 1 for DIMACS and TSPLIB, 0 for edge lists.
    int32_t firstNodeNumber = 0;
    // One per node for formats that place their nodes (TSPLIB), empty for the others.
    std::vector<NodePosition> positions;
    // Every arc of the file came with its opposite arc of the same weight, and each such pair is
    // one two-way edge here (DIMACS road graphs).
    bool arcPairs = false;
};

enum class TextFormat { Dimacs, Tsplib, EdgeList, GraphMl };

// The format a file name's extension stands for: .gr DIMACS, .tsp TSPLIB, .edges and .txt edge
// lists, .graphml GraphML (letter case ignored); none for any other name.
std::optional<TextFormat> FormatOfName(const std::string& fileName);

// The format the first line that says anything shows: "c" or "p" opens DIMACS, "n" or "e" an
// edge list (after '#' comments), a TSPLIB keyword such as NAME, TYPE or DIMENSION a TSPLIB
// instance, '<' an XML file read as GraphML; none when that line fits none of them.
std::optional<TextFormat> SniffFormat(std::istream& in);

// Reads a graph in the given format.
TextGraph ReadTextGraph(TextFormat format, std::istream& in, const std::string& fileName);

// DIMACS shortest-path graph: "c" comments, one "p sp N M" line, then M "a U V W" arcs,
// 1-based, each a one-way edge; unless every arc has its opposite arc of the same weight, when
// each pair is one two-way edge (see ReadArcPairsAsRoads).
TextGraph ReadDimacs(std::istream& in, const std::string& fileName);

// TSPLIB symmetric instance with NODE_COORD_SECTION and EDGE_WEIGHT_TYPE EUC_2D, CEIL_2D, ATT
// or GEO, as a complete graph of two-way edges weighted by the TSPLIB distance. Positions are
// the coordinates as given, for GEO longitude and latitude in radians.
TextGraph ReadTsplib(std::istream& in, const std::string& fileName);

// Plain edge list: '#' comments, one "n N" line, then "e I J WEIGHT TYPE" lines, 0-based.
TextGraph ReadEdgeList(std::istream& in, const std::string& fileName);

}  // namespace trovik::graphio
