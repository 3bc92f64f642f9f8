/*
 * Opens the graph named by a command-line argument into a GraphSource, and turns node arguments
 * into zero-based node indices. OpenGraph calls OpenAnyGraph, which tries a stock-map prefix, a
 * map or OSM file name, map magic bytes, OSM sniffing, and then a text format from the name or the
 * file's first bytes; a DIMACS graph then reads its coordinate file. Map files and stock maps keep
 * their raw map array, which LoadIntoEngine hands to the engine whole; every other kind is fed to
 * the engine edge by edge and then compiled. ResolveNode and ResolveNodes accept a LAT,LON place
 * (snapped through the source's geo index), a node number offset by firstNodeNumber, or a node
 * name.
 */
#include "trovik/graphio/GraphSource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "mapdata/CMapDocument.h"
#include "mapdata/MapFile.h"
#include "mapdata/StockMaps.h"
#include "trovik/graphio/DimacsCoordinates.h"
#include "trovik/graphio/GraphMl.h"
#include "trovik/graphio/Unicode.h"

namespace trovik::graphio {
namespace {

namespace fs = std::filesystem;

// "Sample 1" is given as "Sample1" on the command line.
std::string ShortName(std::string_view name) {
    // Drops only the space character; other whitespace is kept.
    std::string shortName;
    std::copy_if(name.begin(), name.end(), std::back_inserter(shortName),
                 [](char c) { return c != ' '; });
    return shortName;
}

// Removes spaces and lower-cases, so "Sample 1", "sample1" and "SAMPLE1" all fold to "sample1".
// The cast to unsigned char keeps tolower defined for bytes above 127.
std::string Folded(std::string_view text) {
    std::string folded = ShortName(text);
    for (char& c : folded) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

// How much of a file without a known extension is looked at to tell its format. A binary file
// may have no line breaks at all: it is never read whole.
constexpr std::streamsize kSniffedBytes = 64 * 1024;

// Reads the first four bytes as a little-endian 32-bit number, with byte 0 lowest, and compares it
// with the map array's magic. Anything shorter than four bytes is never a map.
bool StartsWithMapMagic(std::string_view head) {
    if (head.size() < 4) {
        return false;
    }
    const auto byte = [&](size_t i) { return uint32_t{static_cast<unsigned char>(head[i])}; };
    return (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24) == mapdata::kMapArrayMagic;
}

// Graph, names, node types, layout and the rest of a map document whose map array is already
// in the source.
void TakeMapContent(GraphSource& source, const mapdata::CMapDocument& document) {
    const mapdata::CMapScene& scene = document.scene();
    // A map without a name gets the empty name.
    source.mapName = ToUtf8(document.mapName().value_or(u""));
    source.graph.nodeCount = document.nodeCount();
    for (const mapdata::CEdge& e : scene.edges) {
        source.graph.edges.push_back({e.node1, e.node2, e.weight, e.type});
    }
    std::vector<std::string> names;
    std::vector<int32_t> types;
    // The layout uses the scene's own map size, and each node's x and y are taken as map pixels.
    MapLayout layout{scene.mapWidth, scene.mapHeight, {}};
    for (const mapdata::CNode& node : scene.nodes) {
        names.push_back(ToUtf8(node.name.value_or(u"")));
        types.push_back(node.type);
        layout.points.push_back({node.x, node.y});
    }
    // Names are kept only if at least one is non-empty, so an unnamed map leaves nodeNames empty.
    // ResolveNode then rejects names outright instead of searching.
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); })) {
        source.nodeNames = std::move(names);
    }
    // Types are kept only when some node has a type other than 0.
    if (std::any_of(types.begin(), types.end(), [](int32_t t) { return t != 0; })) {
        source.nodeTypes = std::move(types);
    }
    source.layout = std::move(layout);
    // Parts of the map that the graph does not carry are listed for reporting, for example "1
    // mark" or "3 marks".
    if (!scene.marks.empty()) {
        source.mapExtras.push_back(std::to_string(scene.marks.size()) +
                                   (scene.marks.size() == 1 ? " mark" : " marks"));
    }
    if (scene.keyEdge >= 0) {
        source.mapExtras.push_back("the key edge");
    }
    if (document.mapPicture() != nullptr) {
        source.mapExtras.push_back("the map picture");
    }
}

GraphSource OpenMapFile(const std::string& file) {
    GraphSource source;
    source.kind = SourceKind::MapFile;
    source.label = file;
    mapdata::CMapDocument document;
    try {
        // Errors from reading the file are rethrown with their kind and message unchanged.
        source.mapArray = mapdata::ReadMapFile(file);
    } catch (const mapdata::MapDataError& e) {
        throw GraphFileError(e.kind(), e.what());
    }
    try {
        document.LoadFromMapArray(source.mapArray);
    } catch (const std::bad_alloc&) {
        throw GraphFileError(file + ": not enough memory to read the map");
    } catch (const std::exception& e) {
        throw GraphFileError(file + ": damaged map file: " + e.what());
    }
    TakeMapContent(source, document);
    return source;
}

// EdgeList breaks out to the shared return, so any value not named in the switch also becomes an
// EdgeList source.
SourceKind KindOf(TextFormat format) {
    switch (format) {
        case TextFormat::Dimacs:
            return SourceKind::Dimacs;
        case TextFormat::Tsplib:
            return SourceKind::Tsplib;
        case TextFormat::GraphMl:
            return SourceKind::GraphMl;
        case TextFormat::EdgeList:
            break;
    }
    return SourceKind::EdgeList;
}

// The nearest-node index is built from the nodes as held inside geo, after the network has been
// moved in.
std::shared_ptr<const GeoDetails> MakeGeo(RoadNetwork network, std::string weightKind) {
    auto geo = std::make_shared<GeoDetails>();
    geo->network = std::move(network);
    geo->nearest = std::make_unique<NearestNode>(geo->network.nodes);
    geo->weightKind = std::move(weightKind);
    return geo;
}

// Nodes at their projected places on a map of the source's size.
void PlaceOnMap(GraphSource& source) {
    const std::vector<GeoPoint>& nodes = source.geo->network.nodes;
    const MapProjection projection = ProjectionFor(nodes, source.mapSide);
    MapLayout layout{projection.width(), projection.height(), {}};
    for (const auto& [x, y] : MapPixels(nodes, projection)) {
        layout.points.push_back({x, y});
    }
    source.layout = std::move(layout);
}

// A DIMACS graph's coordinate file, given or beside it, places its nodes; its edges are drawn
// straight.
void ReadCoordinates(GraphSource& source, const OpenOptions& options) {
    // Without --co, the coordinate file beside the graph is tried. A missing one there just leaves
    // the graph without places, while a missing file given with --co is an error.
    std::string file = options.coordinates.value_or(CoordinateFileBeside(source.label));
    std::error_code error;
    if (!options.coordinates && !fs::is_regular_file(file, error)) {
        return;
    }
    std::ifstream in(file, std::ios::binary);
    // Checked again so that a --co path naming a directory, or a file that cannot be opened, is
    // refused.
    if (!fs::is_regular_file(file, error) || !in) {
        throw GraphFileError(ErrorKind::IO, file + ": no such coordinate file");
    }
    RoadNetwork network;
    // The node count is passed so the coordinates can be checked against the graph's nodes.
    network.nodes = ReadDimacsCoordinates(in, file, source.graph.nodeCount);
    for (const GraphEdge& e : source.graph.edges) {
        RoadEdge edge;
        edge.from = e.index1;
        edge.to = e.index2;
        edge.weight = e.weight;
        // Only kTwoWayEdge counts as two-way; every other type, 7 for example, becomes a one-way
        // road.
        edge.twoWay = e.type == kTwoWayEdge;
        edge.roadClass = RoadClass::Plain;
        network.edges.push_back(std::move(edge));
    }
    source.geo = MakeGeo(std::move(network), "given");
    PlaceOnMap(source);
}

// For example, Plural(1, "node", "nodes") gives "1 node" and Plural(3, "node", "nodes") gives "3
// nodes".
std::string Plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

GraphSource OpenOsm(const std::string& file, const OpenOptions& options) {
    GraphSource source;
    source.kind = SourceKind::Osm;
    source.label = file;
    // "monaco-latest.osm.pbf" is the map "monaco-latest".
    std::string name = fs::path(file).filename().string();
    // Keeps the text before the first dot. Without a dot, find gives npos and the min keeps the
    // whole name.
    name = name.substr(0, std::min(name.find('.'), name.size()));
    source.mapName = name;
    RoadNetwork network = ReadOsmRoads(file, options.osm);
    const ImportCounts& counts = network.counts;
    // Notes report what the import changed, for example "2 parallel edges merged into the lighter
    // one".
    if (counts.mergedEdges > 0) {
        source.readNotes.push_back(Plural(counts.mergedEdges, "parallel edge", "parallel edges") +
                                   " merged into the lighter one");
    }
    if (counts.droppedNodes > 0) {
        source.readNotes.push_back(
            Plural(counts.droppedNodes, "node", "nodes") +
            " outside the largest strongly connected component dropped (--keep-all keeps them)");
    }
    source.graph.nodeCount = static_cast<int32_t>(network.nodes.size());
    source.graph.edges.reserve(network.edges.size());
    // Edges and names are copied out before the network is moved into geo, after which it must not
    // be read.
    for (const RoadEdge& e : network.edges) {
        source.graph.edges.push_back(
            {e.from, e.to, e.weight, e.twoWay ? kTwoWayEdge : kOneWayEdge});
    }
    source.nodeNames = network.nodeNames;
    source.mapSide = options.mapSide;
    source.geo = MakeGeo(std::move(network), WeightKindName(options.osm.weight));
    PlaceOnMap(source);
    return source;
}

GraphSource OpenTextGraph(const std::string& file, TextFormat format, std::istream& in) {
    GraphSource source;
    source.kind = KindOf(format);
    source.label = file;
    // The file's stem is the map name unless a GraphML file names its graph with a non-empty name.
    source.mapName = fs::path(file).stem().string();
    if (format == TextFormat::GraphMl) {
        GraphMlContent content = ReadGraphMl(in, file);
        source.graph = std::move(content.graph);
        source.nodeNames = std::move(content.names);
        source.nodeTypes = std::move(content.nodeTypes);
        source.layout = std::move(content.layout);
        if (!content.name.empty()) {
            source.mapName = std::move(content.name);
        }
    } else {
        source.graph = ReadTextGraph(format, in, file);
    }
    // Format errors are thrown by the readers themselves; this catches only a failure of the
    // stream itself.
    if (in.bad()) {
        throw GraphFileError(ErrorKind::IO, file + ": read error");
    }
    return source;
}

// Trims only spaces at either end: "  4.5 " gives "4.5", and all spaces give the empty string.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Accepts only text that from_chars consumes completely and that is finite. "1.5x", "+1" and
// "1e400" all fail; "inf" parses but is rejected by isfinite.
std::optional<double> Decimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || last != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Needs a decimal point, so "12" reads as a node number while "12.0" counts as part of a place.
bool IsDecimal(std::string_view text) {
    return text.find('.') != std::string_view::npos && Decimal(text).has_value();
}

// Five decimals, for example 43.7 gives "43.70000".
std::string Degrees(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.5f", value);
    return text.data();
}

// Reports numbers as the user writes them. For example, with firstNodeNumber 1 and 4 nodes, the
// message is "... has nodes 1 ... 4".
std::string NodeRange(const GraphSource& source) {
    if (source.graph.nodeCount == 0) {
        return source.label + " has no nodes";
    }
    return source.label + " has nodes " + std::to_string(NodeNumber(source, 0)) + " ... " +
           std::to_string(NodeNumber(source, source.graph.nodeCount - 1));
}

}  // namespace

bool IsMapFileName(const std::string& file) {
    // The extension is folded, so ".QMX" and ".qmx" both match.
    return Folded(fs::path(file).extension().string()) == ".qmx";
}

// Names match after folding, so "sample1" finds "Sample 1". The label keeps the spelling as given
// after the prefix. Each name passed over is collected for the error, which therefore lists every
// stock map when none matches.
GraphSource OpenStockMap(const std::string& shortName) {
    std::string known;
    for (const mapdata::StockMap& map : mapdata::StockMaps()) {
        if (Folded(map.name) == Folded(shortName)) {
            GraphSource source;
            source.kind = SourceKind::Stock;
            source.label = kStockPrefix + shortName;
            mapdata::CMapDocument document;
            mapdata::BuildStockMap(document, map);
            // The map array is taken before TakeMapContent, which expects the source to hold it
            // already.
            source.mapArray = document.GetMapArray();
            TakeMapContent(source, document);
            return source;
        }
        known += (known.empty() ? "" : ", ") + ShortName(map.name);
    }
    throw UsageError("unknown stock map " + Quoted(shortName) + " (known: " + known + ")");
}

namespace {

GraphSource OpenAnyGraph(const std::string& argument, const OpenOptions& options) {
    // The stock prefix is checked before the filesystem, so a file whose name starts with the
    // prefix is never opened.
    if (argument.starts_with(kStockPrefix)) {
        return OpenStockMap(argument.substr(std::string_view(kStockPrefix).size()));
    }
    std::error_code error;
    // Uses the error_code overload, so a failing status call reads as a missing file instead of
    // throwing.
    const fs::file_status status = fs::status(argument, error);
    if (!fs::exists(status)) {
        throw GraphFileError(ErrorKind::IO, argument + ": no such file");
    }
    if (!fs::is_regular_file(status)) {
        throw GraphFileError(ErrorKind::IO, argument + ": not a regular file");
    }
    if (IsMapFileName(argument)) {
        return OpenMapFile(argument);
    }
    if (IsOsmFileName(argument)) {
        return OpenOsm(argument, options);
    }
    std::ifstream in(argument, std::ios::binary);
    if (!in) {
        throw GraphFileError(ErrorKind::IO, argument + ": cannot be opened");
    }
    // Reads at most kSniffedBytes, then shrinks the buffer to what was read, so a short file gives
    // a short head.
    std::string head(static_cast<size_t>(kSniffedBytes), '\0');
    in.read(head.data(), kSniffedBytes);
    head.resize(static_cast<size_t>(in.gcount()));
    // A map file is known by its magic number whatever its name, even a name of a text format:
    // no text file begins with those bytes.
    if (StartsWithMapMagic(head)) {
        return OpenMapFile(argument);
    }
    // OSM content is sniffed only when the name gives no text format, so a file named as a text
    // format is read as that format.
    if (!FormatOfName(argument) && SniffOsm(head)) {
        return OpenOsm(argument, options);
    }
    std::optional<TextFormat> format = FormatOfName(argument);
    if (!format) {
        std::istringstream start(head);
        format = SniffFormat(start);
        if (!format) {
            throw GraphFileError(argument +
                                 ": unknown format (expected a map file, a DIMACS graph, a TSPLIB "
                                 "instance, an edge list, a GraphML file or an OpenStreetMap "
                                 "extract)");
        }
    }
    // A file shorter than the sniffed size leaves eof and fail set. Without clear, seekg would
    // fail and the reader would see no input.
    in.clear();
    in.seekg(0);
    return OpenTextGraph(argument, *format, in);
}

}  // namespace

GraphSource OpenGraph(const std::string& argument, const OpenOptions& options) {
    GraphSource source = OpenAnyGraph(argument, options);
    // Checked after opening, so a missing file is reported before a misplaced --co.
    if (options.coordinates && source.kind != SourceKind::Dimacs) {
        throw UsageError("--co gives the places of a DIMACS graph's nodes; " + argument +
                         " is not a DIMACS graph");
    }
    if (source.kind == SourceKind::Dimacs) {
        // mapSide must be set before ReadCoordinates, whose PlaceOnMap sizes the map from it.
        source.mapSide = options.mapSide;
        ReadCoordinates(source, options);
    }
    return source;
}

void LoadIntoEngine(const GraphSource& source, ITrovik& engine) {
    try {
        // Map files and stock maps go to the engine as their whole map array, marks and all. Other
        // kinds get a node count, then each edge, then Compile.
        if (source.kind == SourceKind::MapFile || source.kind == SourceKind::Stock) {
            engine.SetMapArray(source.mapArray);
            return;
        }
        engine.setNodeCount(source.graph.nodeCount);
        for (const GraphEdge& e : source.graph.edges) {
            engine.AddEdge(e.index1, e.index2, e.weight, e.type);
        }
        engine.Compile();
    } catch (const Error& e) {
        throw GraphFileError(source.label + ": the engine refuses the graph: " + e.what());
    }
}

// Splits at the first comma. For example, "43.73, 7.42" gives lat 43.73 and lon 7.42, while a
// second comma makes the longitude fail to parse. "4,5" also parses, as latitude 4 and longitude
// 5.
std::optional<GeoPoint> ParsePlace(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<double> lat = Decimal(Trimmed(text.substr(0, comma)));
    const std::optional<double> lon = Decimal(Trimmed(text.substr(comma + 1)));
    if (!lat || !lon) {
        return std::nullopt;
    }
    return GeoPoint{*lat, *lon};
}

SnappedPlace SnapPlace(const NearestNode& index, GeoPoint place, const std::string& argument,
                       const std::string& label) {
    // Written as a negation so that a NaN coordinate also fails the range check.
    if (!(place.lat >= -90 && place.lat <= 90 && place.lon >= -180 && place.lon <= 180)) {
        throw UsageError(
            "the place " + Quoted(argument) +
            " is not LAT,LON in degrees (latitude -90 ... 90, longitude -180 ... 180)");
    }
    // An empty result means the place lies outside the index's bounds, which the error then lists
    // in degrees.
    const std::optional<NearestNode::Hit> hit = index.Find(place);
    if (!hit) {
        const GeoBox& box = index.bounds();
        throw UsageError("the place " + Quoted(argument) + " lies outside " + label +
                         " (latitude " + Degrees(box.south) + " ... " + Degrees(box.north) +
                         ", longitude " + Degrees(box.west) + " ... " + Degrees(box.east) + ")");
    }
    return {argument, hit->node, hit->metres};
}

SnappedPlace SnapPlace(const GraphSource& source, GeoPoint place, const std::string& argument) {
    // Only OSM extracts and DIMACS graphs with coordinates set geo.
    if (!source.geo) {
        throw UsageError("the place " + Quoted(argument) +
                         " needs a graph placed on the earth (an "
                         "OpenStreetMap extract, or a DIMACS graph with coordinates); " +
                         source.label + " gives no places");
    }
    return SnapPlace(*source.geo->nearest, place, argument, source.label);
}

int32_t ResolveNode(const GraphSource& source, const std::string& argument,
                    std::vector<SnappedPlace>* snapped) {
    // Tried in order: place, then number, then name. A single argument with a comma and two
    // numbers is therefore never read as a name.
    if (const std::optional<GeoPoint> place = ParsePlace(argument)) {
        const SnappedPlace hit = SnapPlace(source, *place, argument);
        if (snapped != nullptr) {
            snapped->push_back(hit);
        }
        return hit.node;
    }
    int64_t number = 0;
    const char* end = argument.data() + argument.size();
    if (auto [last, ec] = std::from_chars(argument.data(), end, number);
        ec == std::errc() && last == end) {
        // The number is shifted by firstNodeNumber. For example, with numbering from 1, "1" gives
        // index 0 and "5" in a 4-node graph is out of range. Numbers too large for int64 fail to
        // parse and fall through to the name search.
        const int64_t index = number - source.graph.firstNodeNumber;
        if (index < 0 || index >= source.graph.nodeCount) {
            throw UsageError("node " + argument + " is out of range: " + NodeRange(source));
        }
        return static_cast<int32_t>(index);
    }
    if (source.nodeNames.empty()) {
        throw UsageError(Quoted(argument) + " is not a node number (" + NodeRange(source) + ")");
    }
    std::vector<int32_t> found;
    // nodeNames, when present, holds one entry per node, so every index below nodeCount is valid.
    for (int32_t i = 0; i < source.graph.nodeCount; ++i) {
        if (source.nodeNames[static_cast<size_t>(i)] == argument) {
            found.push_back(i);
        }
    }
    if (found.empty()) {
        throw UsageError("no node is named " + Quoted(argument) + " in " + source.label);
    }
    // Two nodes with the same name are refused, naming the first two matches, because the name
    // alone cannot choose between them.
    if (found.size() > 1) {
        throw UsageError(Quoted(argument) + " names nodes " +
                         std::to_string(NodeNumber(source, found[0])) + " and " +
                         std::to_string(NodeNumber(source, found[1])) + " in " + source.label +
                         "; give the node's number");
    }
    return found[0];
}

// Splits at every comma and trims each item. An empty item, as in "1,,2" or a trailing comma, is
// refused.
std::vector<int32_t> ResolveNodes(const GraphSource& source, const std::string& list,
                                  std::vector<SnappedPlace>* snapped) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        // When no comma is left, comma - start is huge and substr takes the rest of the list.
        std::string item = Trimmed(std::string_view(list).substr(start, comma - start));
        if (item.empty()) {
            throw UsageError("the node list " + Quoted(list) + " has an empty entry");
        }
        items.push_back(std::move(item));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    std::vector<int32_t> nodes;
    for (size_t i = 0; i < items.size(); ++i) {
        // Node numbers have no decimal point: two decimal numbers in a row are one place.
        if (i + 1 < items.size() && IsDecimal(items[i]) && IsDecimal(items[i + 1])) {
            nodes.push_back(ResolveNode(source, items[i] + "," + items[i + 1], snapped));
            ++i;
        } else {
            nodes.push_back(ResolveNode(source, items[i], snapped));
        }
    }
    return nodes;
}

int64_t NodeNumber(const GraphSource& source, int32_t index) {
    // Widened to int64 before adding, so a large index plus the offset cannot overflow int32.
    return int64_t{index} + source.graph.firstNodeNumber;
}

std::string NodeLabel(const GraphSource& source, int32_t index) {
    // Falls back to the node number when there are no names or this node's name is empty.
    if (!source.nodeNames.empty() && !source.nodeNames[static_cast<size_t>(index)].empty()) {
        return source.nodeNames[static_cast<size_t>(index)];
    }
    return std::to_string(NodeNumber(source, index));
}

}  // namespace trovik::graphio
