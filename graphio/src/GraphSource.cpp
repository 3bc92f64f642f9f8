#include "trovik/graphio/GraphSource.h"

#include <algorithm>
#include <cctype>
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
#include "trovik/graphio/GraphMl.h"
#include "trovik/graphio/Unicode.h"

namespace trovik::graphio {
namespace {

namespace fs = std::filesystem;

// "Sample 1" is given as "Sample1" on the command line.
std::string ShortName(std::string_view name) {
    std::string shortName;
    std::copy_if(name.begin(), name.end(), std::back_inserter(shortName),
                 [](char c) { return c != ' '; });
    return shortName;
}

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
    source.mapName = ToUtf8(document.mapName().value_or(u""));
    source.graph.nodeCount = document.nodeCount();
    for (const mapdata::CEdge& e : scene.edges) {
        source.graph.edges.push_back({e.node1, e.node2, e.weight, e.type});
    }
    std::vector<std::string> names;
    std::vector<int32_t> types;
    MapLayout layout{scene.mapWidth, scene.mapHeight, {}};
    for (const mapdata::CNode& node : scene.nodes) {
        names.push_back(ToUtf8(node.name.value_or(u"")));
        types.push_back(node.type);
        layout.points.push_back({node.x, node.y});
    }
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); })) {
        source.nodeNames = std::move(names);
    }
    if (std::any_of(types.begin(), types.end(), [](int32_t t) { return t != 0; })) {
        source.nodeTypes = std::move(types);
    }
    source.layout = std::move(layout);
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
        source.mapArray = mapdata::ReadMapFile(file);
    } catch (const mapdata::MapDataError& e) {
        throw GraphFileError(e.what());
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

GraphSource OpenTextGraph(const std::string& file, TextFormat format, std::istream& in) {
    GraphSource source;
    source.kind = KindOf(format);
    source.label = file;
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
    if (in.bad()) {
        throw GraphFileError(file + ": read error");
    }
    return source;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string NodeRange(const GraphSource& source) {
    if (source.graph.nodeCount == 0) {
        return source.label + " has no nodes";
    }
    return source.label + " has nodes " + std::to_string(NodeNumber(source, 0)) + " ... " +
           std::to_string(NodeNumber(source, source.graph.nodeCount - 1));
}

}  // namespace

bool IsMapFileName(const std::string& file) {
    return Folded(fs::path(file).extension().string()) == ".qmx";
}

GraphSource OpenStockMap(const std::string& shortName) {
    std::string known;
    for (const mapdata::StockMap& map : mapdata::StockMaps()) {
        if (Folded(map.name) == Folded(shortName)) {
            GraphSource source;
            source.kind = SourceKind::Stock;
            source.label = kStockPrefix + shortName;
            mapdata::CMapDocument document;
            mapdata::BuildStockMap(document, map);
            source.mapArray = document.GetMapArray();
            TakeMapContent(source, document);
            return source;
        }
        known += (known.empty() ? "" : ", ") + ShortName(map.name);
    }
    throw UsageError("unknown stock map " + Quoted(shortName) + " (known: " + known + ")");
}

GraphSource OpenGraph(const std::string& argument) {
    if (argument.starts_with(kStockPrefix)) {
        return OpenStockMap(argument.substr(std::string_view(kStockPrefix).size()));
    }
    std::error_code error;
    const fs::file_status status = fs::status(argument, error);
    if (!fs::exists(status)) {
        throw GraphFileError(argument + ": no such file");
    }
    if (!fs::is_regular_file(status)) {
        throw GraphFileError(argument + ": not a regular file");
    }
    if (IsMapFileName(argument)) {
        return OpenMapFile(argument);
    }
    std::ifstream in(argument, std::ios::binary);
    if (!in) {
        throw GraphFileError(argument + ": cannot be opened");
    }
    std::string head(static_cast<size_t>(kSniffedBytes), '\0');
    in.read(head.data(), kSniffedBytes);
    head.resize(static_cast<size_t>(in.gcount()));
    // A map file is known by its magic number whatever its name, even a name of a text format:
    // no text file begins with those bytes.
    if (StartsWithMapMagic(head)) {
        return OpenMapFile(argument);
    }
    std::optional<TextFormat> format = FormatOfName(argument);
    if (!format) {
        std::istringstream start(head);
        format = SniffFormat(start);
        if (!format) {
            throw GraphFileError(argument +
                                 ": unknown format (expected a map file, a DIMACS graph, a TSPLIB "
                                 "instance, an edge list or a GraphML file)");
        }
    }
    in.clear();
    in.seekg(0);
    return OpenTextGraph(argument, *format, in);
}

void LoadIntoEngine(const GraphSource& source, ITrovik& engine) {
    try {
        if (source.kind == SourceKind::MapFile || source.kind == SourceKind::Stock) {
            engine.SetMapArray(source.mapArray);
            return;
        }
        engine.setNodeCount(source.graph.nodeCount);
        for (const GraphEdge& e : source.graph.edges) {
            engine.AddEdge(e.index1, e.index2, e.weight, e.type);
        }
        engine.Compile();
    } catch (const TrovikError& e) {
        throw GraphFileError(source.label + ": the engine refuses the graph: " + e.what());
    }
}

int32_t ResolveNode(const GraphSource& source, const std::string& argument) {
    int64_t number = 0;
    const char* end = argument.data() + argument.size();
    if (auto [last, ec] = std::from_chars(argument.data(), end, number);
        ec == std::errc() && last == end) {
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
    for (int32_t i = 0; i < source.graph.nodeCount; ++i) {
        if (source.nodeNames[static_cast<size_t>(i)] == argument) {
            found.push_back(i);
        }
    }
    if (found.empty()) {
        throw UsageError("no node is named " + Quoted(argument) + " in " + source.label);
    }
    if (found.size() > 1) {
        throw UsageError(Quoted(argument) + " names nodes " +
                         std::to_string(NodeNumber(source, found[0])) + " and " +
                         std::to_string(NodeNumber(source, found[1])) + " in " + source.label +
                         "; give the node's number");
    }
    return found[0];
}

std::vector<int32_t> ResolveNodes(const GraphSource& source, const std::string& list) {
    std::vector<int32_t> nodes;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        const std::string item = Trimmed(std::string_view(list).substr(start, comma - start));
        if (item.empty()) {
            throw UsageError("the node list " + Quoted(list) + " has an empty entry");
        }
        nodes.push_back(ResolveNode(source, item));
        if (comma == std::string::npos) {
            return nodes;
        }
        start = comma + 1;
    }
}

int64_t NodeNumber(const GraphSource& source, int32_t index) {
    return int64_t{index} + source.graph.firstNodeNumber;
}

std::string NodeLabel(const GraphSource& source, int32_t index) {
    if (!source.nodeNames.empty() && !source.nodeNames[static_cast<size_t>(index)].empty()) {
        return source.nodeNames[static_cast<size_t>(index)];
    }
    return std::to_string(NodeNumber(source, index));
}

}  // namespace trovik::graphio
