#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trovik/ITrovik.h"
#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/NearestNode.h"
#include "trovik/graphio/OsmRoads.h"
#include "trovik/graphio/RoadMap.h"
#include "trovik/graphio/TextToMap.h"
#include "trovik/graphio/UsageError.h"

namespace trovik::graphio {

enum class SourceKind { MapFile, Stock, Dimacs, Tsplib, EdgeList, GraphMl, Osm };

// How a graph file is read beyond its own content.
struct OpenOptions {
    // OpenStreetMap extracts: profile, weights, component and box.
    OsmOptions osm;
    // The coordinate file of a DIMACS graph; none: the .co file beside it, where there is one.
    std::optional<std::string> coordinates;
    // Longer side of the map of a graph placed on the earth, in pixels.
    int32_t mapSide = kDefaultMapSide;
};

// Where a graph lies on the earth.
struct GeoDetails {
    // Nodes' places and edges' lines, in the graph's node and edge order. DIMACS graphs with
    // coordinates give their edges no lines: they are drawn straight.
    RoadNetwork network;
    std::unique_ptr<NearestNode> nearest;  // over network.nodes
    // "length" or "time" for extracts, "given" for weights a file gives.
    std::string weightKind;
};

// A place given as LAT,LON and the node it was taken as.
struct SnappedPlace {
    std::string argument;
    int32_t node;
    double metres;
};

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
    // OpenStreetMap extracts and DIMACS graphs with coordinates; shared by copies.
    std::shared_ptr<const GeoDetails> geo;
    // Longer side of the map written from a graph placed on the earth.
    int32_t mapSide = kDefaultMapSide;
    // What reading changed in the graph ("12 parallel edges merged ..."), for info and convert.
    std::vector<std::string> readNotes;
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
// .gr, .tsp, .edges, .txt, .graphml, and .osm, .osm.bz2, .osm.gz, .osm.pbf, .pbf extracts), else
// from the content. Throws GraphFileError for a missing or unreadable file, an unknown format or
// a damaged file, GeoFileError for an extract or a coordinate file that cannot be used,
// UsageError for an unknown stock map or a coordinate file given for another kind of graph.
GraphSource OpenGraph(const std::string& argument, const OpenOptions& options = {});

// The stock map a short name stands for ("Sample1", "Sample2", "Sample3", "Metro"; letter case
// and spaces ignored), built into a map array with its names. Throws UsageError.
GraphSource OpenStockMap(const std::string& shortName);

// Gives the engine the source's nodes and edges and compiles. Throws GraphFileError for a graph
// the engine cannot take, including one whose dense weight matrix would not fit in memory.
void LoadIntoEngine(const GraphSource& source, ITrovik& engine);

// A node argument: the source's own node number, for a source with names a node's name, and
// for a source placed on the earth a place "LAT,LON" (the nearest node, added to `snapped`).
// Returns the 0-based index; throws UsageError naming the argument, also for a place outside
// the extract.
int32_t ResolveNode(const GraphSource& source, const std::string& argument,
                    std::vector<SnappedPlace>* snapped = nullptr);
// Comma-separated node arguments, spaces around each ignored; two decimal numbers in a row
// ("43.73,7.42") are one place.
std::vector<int32_t> ResolveNodes(const GraphSource& source, const std::string& list,
                                  std::vector<SnappedPlace>* snapped = nullptr);

// "LAT,LON" in degrees, spaces around either number allowed; none for any other text.
std::optional<GeoPoint> ParsePlace(std::string_view text);

// The node nearest a place (given on the command line as `argument`) through the index over the
// nodes of the graph `label` names. Throws UsageError for a place off the earth's degrees or
// farther than NearestNode::kReachMetres outside the nodes' box.
SnappedPlace SnapPlace(const NearestNode& index, GeoPoint place, const std::string& argument,
                       const std::string& label);
// The same for a source; throws UsageError also for a source not placed on the earth.
SnappedPlace SnapPlace(const GraphSource& source, GeoPoint place, const std::string& argument);

// The source's number for a 0-based index.
int64_t NodeNumber(const GraphSource& source, int32_t index);
// How a node is shown to people: its name, or its number when it has none.
std::string NodeLabel(const GraphSource& source, int32_t index);

}  // namespace trovik::graphio
