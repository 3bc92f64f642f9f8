/*
 * Serialises a GraphSource into the bytes of one output format and reports what that format drops.
 * WriteGraph is the entry point: it fills a WrittenGraph with the node and edge counts and the
 * list from LeftOut. For every text format it first rejects unusable weights with CheckWeights,
 * then hands the work to MapBytes, DimacsText, EdgeListText or GraphMlOf. MapBytes may overwrite
 * the edge count and fill mergedEdges, because it counts what the map document holds.
 * OutputFormatOf and FormatText map file names to formats, and formats to the words used in
 * messages.
 */
#include "trovik/graphio/GraphWriters.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "mapdata/MapArray.h"
#include "trovik/graphio/ExactNumber.h"
#include "trovik/graphio/GraphMl.h"
#include "trovik/graphio/StreetDrawing.h"
#include "trovik/graphio/Unicode.h"

namespace trovik::graphio {
namespace {

// Map and GraphML are the two formats that carry node names, positions and types; LeftOut reports
// these as lost for every other format.
bool HoldsNodeDetails(OutputFormat format) {
    return format == OutputFormat::Map || format == OutputFormat::GraphMl;
}

// Positions count whether they come as a separate layout or sit inside the graph itself.
bool HasPositions(const GraphSource& source) {
    return source.layout || !source.graph.positions.empty();
}

// What the source holds that the format leaves out.
std::vector<std::string> LeftOut(const GraphSource& source, OutputFormat format) {
    // Entries are appended in a fixed order: node names, positions, types, DIMACS edge types,
    // GraphML control characters, then the source's own mapExtras.
    std::vector<std::string> leftOut;
    // A map written back as a map is copied byte for byte by MapBytes, so nothing is reported
    // lost, not even mapExtras.
    if (IsMap(source) && format == OutputFormat::Map) {
        return leftOut;
    }
    if (!HoldsNodeDetails(format)) {
        if (!source.nodeNames.empty()) {
            leftOut.emplace_back("node names");
        }
        if (HasPositions(source)) {
            leftOut.emplace_back("node positions");
        }
        if (!source.nodeTypes.empty()) {
            leftOut.emplace_back("node types");
        }
    }
    const auto& edges = source.graph.edges;
    // DimacsText doubles only kTwoWayEdge edges into two arcs; every other type becomes a single
    // arc, so the difference between the higher types is gone.
    if (format == OutputFormat::Dimacs &&
        std::any_of(edges.begin(), edges.end(), [](const GraphEdge& e) { return e.type > 1; })) {
        leftOut.emplace_back("edge types above 1 (written as one-way arcs)");
    }
    // Checks the map name and every node name; any number of hits adds just one entry.
    if (format == OutputFormat::GraphMl &&
        (HasCharactersXmlCannotHold(source.mapName) ||
         std::any_of(source.nodeNames.begin(), source.nodeNames.end(),
                     [](const std::string& n) { return HasCharactersXmlCannotHold(n); }))) {
        leftOut.emplace_back("control characters in names (written as U+FFFD)");
    }
    // The source's extras are added for every combination except a map written as a map.
    leftOut.insert(leftOut.end(), source.mapExtras.begin(), source.mapExtras.end());
    return leftOut;
}

// The text formats' readers refuse what they could not route on.
void CheckWeights(const GraphSource& source, OutputFormat format) {
    // The first NaN, infinite or negative weight throws. For example, a negative weight bound for
    // DIMACS gives "g.edges: the edge from A to B weighs -1; DIMACS graphs hold finite weights of
    // 0 or more only", with the plural made by appending "s" to FormatText.
    for (const GraphEdge& e : source.graph.edges) {
        if (!std::isfinite(e.weight) || e.weight < 0) {
            throw GraphFileError(source.label + ": the edge from " + NodeLabel(source, e.index1) +
                                 " to " + NodeLabel(source, e.index2) + " weighs " +
                                 ExactNumber(e.weight) + "; " + FormatText(format) +
                                 "s hold finite weights of 0 or more only");
        }
    }
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Dereferences source.geo, so it only works for a source that carries a geographic network; names
// are converted to UTF-16 for the map document.
mapdata::CMapDocument OsmMap(const GraphSource& source) {
    std::vector<std::u16string> names;
    names.reserve(source.nodeNames.size());
    for (const std::string& name : source.nodeNames) {
        names.push_back(ToUtf16(name));
    }
    return RoadNetworkToMap(source.geo->network, names, ToUtf16(source.mapName),
                                     source.label, source.mapSide);
}

// A graph placed on the earth gets its edges drawn straight under its nodes.
void DrawEdges(const GraphSource& source, mapdata::CMapDocument& document) {
    // The projection is fitted to the network's nodes and the map side, and the streets are drawn
    // with default options into the canvas whose pixels are loaded as the document's image.
    const MapProjection projection =
        ProjectionFor(source.geo->network.nodes, source.mapSide);
    const StreetCanvas canvas = DrawRoadNetwork(source.geo->network, projection, {});
    document.LoadImageFromArray(canvas.width(), canvas.height(), canvas.rows());
}

std::vector<uint8_t> MapBytes(const GraphSource& source, WrittenGraph& written) {
    // A source read from a map file keeps its original bytes, and written.edgeCount stays at the
    // graph's edge count set by WriteGraph.
    if (IsMap(source)) {
        return source.mapArray;
    }
    mapdata::CMapDocument document;
    if (source.kind == SourceKind::Osm) {
        document = OsmMap(source);
    } else {
        // written.mergedEdges is handed over for TextGraphToMap to fill; the optional layout is
        // passed as a pointer, null when absent.
        document = TextGraphToMap(
            source.graph, source.label, source.mapName,
            {source.nodeNames, source.nodeTypes, source.layout ? &*source.layout : nullptr},
            &written.mergedEdges);
        if (source.geo) {
            DrawEdges(source, document);
        }
    }
    // Taken from the document rather than the source graph, because the document is what gets
    // written.
    written.edgeCount = document.edgeCount();
    try {
        return document.GetMapArray();
    } catch (const mapdata::MapDataError& e) {
        // Map library errors keep their kind but are raised again as GraphFileError, prefixed with
        // the source label, so callers deal with one exception type.
        throw GraphFileError(e.kind(), source.label + ": " + e.what());
    }
}

std::string GraphMlOf(const GraphSource& source) {
    GraphMlContent content;
    content.graph = source.graph;
    // Positions are cleared from the copied graph because GraphML receives them through layout
    // instead: the source's own layout, or one derived by LayoutOf, and only when the source has
    // positions.
    content.graph.positions.clear();
    content.name = source.mapName;
    content.names = source.nodeNames;
    content.nodeTypes = source.nodeTypes;
    if (HasPositions(source)) {
        content.layout = source.layout ? *source.layout : LayoutOf(source.graph);
    }
    return GraphMlText(content);
}

}  // namespace

OutputFormat OutputFormatOf(const std::string& file) {
    // Map file names are checked before the text-format lookup.
    if (IsMapFileName(file)) {
        return OutputFormat::Map;
    }
    // An unrecognised name falls back to Tsplib, which shares the break below, so unknown
    // extensions and TSPLIB names both end in the UsageError.
    switch (FormatOfName(file).value_or(TextFormat::Tsplib)) {
        case TextFormat::Dimacs:
            return OutputFormat::Dimacs;
        case TextFormat::EdgeList:
            return OutputFormat::EdgeList;
        case TextFormat::GraphMl:
            return OutputFormat::GraphMl;
        case TextFormat::Tsplib:
            break;
    }
    throw UsageError(
        "convert writes map files (.qmx), DIMACS graphs (.gr), edge lists (.edges, "
        ".txt), GraphML (.graphml) and GeoJSON (.geojson); \"" +
        file + "\" has none of these extensions");
}

const char* FormatText(OutputFormat format) {
    switch (format) {
        case OutputFormat::Map:
            return "map";
        case OutputFormat::Dimacs:
            return "DIMACS graph";
        case OutputFormat::EdgeList:
            return "edge list";
        case OutputFormat::GraphMl:
            // GraphMl breaks out to the shared return, which also answers any value outside the
            // enum.
            break;
    }
    return "GraphML graph";
}

WrittenGraph WriteGraph(const GraphSource& source, OutputFormat format) {
    WrittenGraph written;
    written.nodeCount = source.graph.nodeCount;
    written.edgeCount = static_cast<int32_t>(source.graph.edges.size());
    written.leftOut = LeftOut(source, format);
    // Maps skip the weight check. For the other formats it runs before any bytes are produced, so
    // a bad weight leaves nothing half written.
    if (format != OutputFormat::Map) {
        CheckWeights(source, format);
    }
    switch (format) {
        case OutputFormat::Map:
            written.bytes = MapBytes(source, written);
            break;
        case OutputFormat::Dimacs:
            written.bytes = Bytes(DimacsText(source.graph));
            break;
        case OutputFormat::EdgeList:
            written.bytes = Bytes(EdgeListText(source.graph));
            break;
        case OutputFormat::GraphMl:
            written.bytes = Bytes(GraphMlOf(source));
            break;
    }
    return written;
}

std::string DimacsText(const TextGraph& graph) {
    // The arc count must be known for the "p sp" header, so the edges are scanned twice. Example:
    // 3 nodes with a two-way edge 0–1 and another edge 1–2 give "p sp 3 3", then the arcs "a 1 2",
    // "a 2 1" and "a 2 3", each followed by its weight.
    size_t arcs = 0;
    for (const GraphEdge& e : graph.edges) {
        arcs += e.type == kTwoWayEdge ? 2 : 1;
    }
    std::string text =
        "p sp " + std::to_string(graph.nodeCount) + " " + std::to_string(arcs) + "\n";
    const auto arc = [&](int32_t from, int32_t to, double weight) {
        // DIMACS numbers nodes from 1; widening to int64_t before adding 1 keeps the largest
        // int32_t index from overflowing.
        text += "a " + std::to_string(int64_t{from} + 1) + " " + std::to_string(int64_t{to} + 1) +
                " " + ExactNumber(weight) + "\n";
    };
    for (const GraphEdge& e : graph.edges) {
        arc(e.index1, e.index2, e.weight);
        if (e.type == kTwoWayEdge) {
            arc(e.index2, e.index1, e.weight);
        }
    }
    return text;
}

std::string EdgeListText(const TextGraph& graph) {
    // Unlike DIMACS, node indices stay zero-based and each edge keeps its type as a fourth field,
    // so no edge type is lost here.
    std::string text = "n " + std::to_string(graph.nodeCount) + "\n";
    for (const GraphEdge& e : graph.edges) {
        text += "e " + std::to_string(e.index1) + " " + std::to_string(e.index2) + " " +
                ExactNumber(e.weight) + " " + std::to_string(e.type) + "\n";
    }
    return text;
}

}  // namespace trovik::graphio
