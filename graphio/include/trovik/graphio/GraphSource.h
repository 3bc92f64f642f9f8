#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "trovik/ITrovik.h"
#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/TextToMap.h"

namespace trovik::graphio {

// A command line or a node argument that cannot be carried out as given.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SourceKind { MapFile, Stock, Dimacs, Tsplib, EdgeList, GraphMl };

// A graph named on the command line: a map file, "stock:NAME" or a graph file.
struct GraphSource {
    SourceKind kind = SourceKind::EdgeList;
    std::string label;    // the argument as given
    std::string mapName;  // empty when the source has none
    // Nodes and edges in the source's order, which the engine keeps; for every kind of source.
    TextGraph graph;
    // One per node, empty when no node has a name.
    std::vector<std::string> nodeNames;
    // One per node, empty when every node has type 0.
    std::vector<int32_t> nodeTypes;
    // Where a map, or a GraphML file that gives the map size, puts its nodes in map pixels.
    std::optional<MapLayout> layout;
    // What a map holds besides its graph ("3 marks", "the key edge", "the map picture"), for a
    // conversion to say what it leaves out.
    std::vector<std::string> mapExtras;
    // Maps are handed to the engine as their map array, text graphs edge by edge.
    std::vector<uint8_t> mapArray;
};

// Map files and stock maps.
inline bool IsMap(const GraphSource& source) {
    return source.kind == SourceKind::MapFile || source.kind == SourceKind::Stock;
}

// "stock:" followed by a stock map's short name.
inline constexpr const char* kStockPrefix = "stock:";

// Whether a file name has the map file extension .qmx (letter case ignored).
bool IsMapFileName(const std::string& file);

// Reads the graph an argument names. The format comes from the extension (.qmx map files,
// .gr, .tsp, .edges, .txt and .graphml), else from the content. Throws GraphFileError for a missing
// or unreadable file, an unknown format or a damaged file, UsageError for an unknown stock map.
GraphSource OpenGraph(const std::string& argument);

// The stock map a short name stands for ("Sample1", "Sample2", "Sample3", "Metro"; letter case
// and spaces ignored), built into a map array with its names. Throws UsageError.
GraphSource OpenStockMap(const std::string& shortName);

// Gives the engine the source's nodes and edges and compiles. Throws GraphFileError for a graph
// the engine cannot take, including one whose dense weight matrix would not fit in memory.
void LoadIntoEngine(const GraphSource& source, ITrovik& engine);

// A node argument: the source's own node number, or for a source with names a node's name.
// Returns the 0-based index; throws UsageError naming the argument.
int32_t ResolveNode(const GraphSource& source, const std::string& argument);
// Comma-separated node arguments, spaces around each ignored.
std::vector<int32_t> ResolveNodes(const GraphSource& source, const std::string& list);

// The source's number for a 0-based index.
int64_t NodeNumber(const GraphSource& source, int32_t index);
// How a node is shown to people: its name, or its number when it has none.
std::string NodeLabel(const GraphSource& source, int32_t index);

}  // namespace trovik::graphio
