/*
 * Writes graphs placed on the earth as GeoJSON text: a route's line, the streets reached within a
 * budget, or the whole network as a FeatureCollection. Each public function builds its properties
 * with JsonObject and its geometry from edge lines taken through LineFrom, which uses the straight
 * segment between an edge's nodes where the edge has no line and turns the line to start at the
 * chosen end. Positions go out as [longitude, latitude] through Coordinate, which trims trailing
 * zeros. RouteFeature and ReachFeature read `source.geo->network` without checking it;
 * NetworkFeatureCollection checks `geo` and throws GraphFileError without it.
 */
#include "GeoJson.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "Json.h"
#include "trovik/graphio/Unicode.h"

namespace trovik::cli {

using namespace graphio;

namespace {

using graphio::GeoPoint;
using graphio::RoadEdge;

// Seven decimals: about a centimetre, the precision of OpenStreetMap's own coordinates.
std::string Coordinate(double degrees) {
    // "%.7f" always prints seven decimals; the zeros are trimmed afterwards, so 7.1 prints as
    // "7.1000000" and ends as "7.1", and 43 ends as "43".
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.7f", degrees);
    std::string_view s = text.data();
    // Keeps everything up to the last non-zero character. For "43.0000000" that character is the
    // point, which the next step drops.
    s = s.substr(0, s.find_last_not_of('0') + 1);
    if (s.ends_with('.')) {
        s.remove_suffix(1);
    }
    // A small negative value rounds to "-0.0000000" and trims to "-0"; it is written as "0" so
    // that a position never shows a negative zero.
    return s == "-0" ? "0" : std::string(s);
}

// GeoJSON puts longitude first, so the point (lat 43, lon 7) becomes "[7,43]".
std::string Position(const GeoPoint& p) {
    std::string text = "[";
    text += Coordinate(p.lon);
    text += ',';
    text += Coordinate(p.lat);
    text += ']';
    return text;
}

// Builds the array of positions a LineString needs, for example [[7,43],[7.1,43]].
std::string Positions(const std::vector<GeoPoint>& points) {
    std::vector<std::string> positions;
    positions.reserve(points.size());
    for (const GeoPoint& p : points) {
        positions.push_back(Position(p));
    }
    return JsonArray(positions);
}

std::string LineString(const std::vector<GeoPoint>& points) {
    return JsonObject().String("type", "LineString").Raw("coordinates", Positions(points)).str();
}

// An edge's line from `from` on, the straight line between its nodes where it has none.
std::vector<GeoPoint> LineFrom(const graphio::RoadNetwork& network, const RoadEdge& e,
                               int32_t from) {
    // The line is copied so that reversing it never changes the network's own edge.
    std::vector<GeoPoint> line = e.line;
    if (line.empty()) {
        // An edge stored without a line is drawn as the two-point segment between its node
        // positions.
        line = {network.nodes[static_cast<size_t>(e.from)], network.nodes[static_cast<size_t>(e.to)]};
    }
    // Any `from` other than `e.from` reverses the line, so a call with `e.to` gets the line
    // running from the `to` node.
    if (from != e.from) {
        std::reverse(line.begin(), line.end());
    }
    return line;
}

// The key does not depend on order: the lower id goes into the high 32 bits, so (3,5) and (5,3)
// both give 3<<32|5. The uint32_t casts stop a negative id from sign-extending into the other
// half.
uint64_t PairKey(int32_t a, int32_t b) {
    const auto [low, high] = std::minmax(a, b);
    return uint64_t{static_cast<uint32_t>(low)} << 32 | static_cast<uint32_t>(high);
}

std::vector<GeoPoint> RouteLine(const graphio::RoadNetwork& network,
                                const std::vector<int32_t>& path) {
    // Indexes every edge once under its unordered pair of nodes, so each step of the path finds
    // its candidate edges without scanning all of them.
    std::unordered_map<uint64_t, std::vector<size_t>> byPair;
    for (size_t i = 0; i < network.edges.size(); ++i) {
        byPair[PairKey(network.edges[i].from, network.edges[i].to)].push_back(i);
    }
    // Reads path[0] unchecked; RouteFeature calls this only for a non-empty path.
    std::vector<GeoPoint> line{network.nodes[static_cast<size_t>(path[0])]};
    for (size_t k = 1; k < path.size(); ++k) {
        const int32_t a = path[k - 1];
        const int32_t b = path[k];
        const RoadEdge* best = nullptr;
        for (size_t i : byPair[PairKey(a, b)]) {
            const RoadEdge& e = network.edges[i];
            // An edge fits the step a→b if it is two-way or starts at a. Among the fitting edges
            // the lightest wins, and on equal weight the first in edge order stays.
            if ((e.twoWay || e.from == a) && (best == nullptr || e.weight < best->weight)) {
                best = &e;
            }
        }
        // If no edge fits, the line jumps straight to b's position.
        if (best == nullptr) {
            line.push_back(network.nodes[static_cast<size_t>(b)]);
            continue;
        }
        const std::vector<GeoPoint> stretch = LineFrom(network, *best, a);
        // The stretch starts at a, which already ends the line, so its first point is skipped and
        // no point is repeated.
        line.insert(line.end(), stretch.begin() + 1, stretch.end());
    }
    // A LineString has two positions at least: a route of one node stays where it is.
    if (line.size() == 1) {
        line.push_back(line[0]);
    }
    return line;
}

// The first `share` (0 ... 1) of a line, by length along the great circle.
std::vector<GeoPoint> LineStart(const std::vector<GeoPoint>& line, double share) {
    // The full length is needed first so that `share` can become metres.
    double total = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        total += HaversineMetres(line[i - 1], line[i]);
    }
    // For example, a share of 0.25 of a 200 m line leaves 50 m to walk.
    double left = share * total;
    std::vector<GeoPoint> start{line[0]};
    for (size_t i = 1; i < line.size(); ++i) {
        const double metres = HaversineMetres(line[i - 1], line[i]);
        // The segment where the remaining metres run out gets an interpolated end point: with 50 m
        // left in an 80 m segment, the point lies 0.625 of the way along it. The walk stops there.
        if (left < metres) {
            start.push_back(PointBetween(line[i - 1], line[i], left / metres));
            return start;
        }
        start.push_back(line[i]);
        left -= metres;
    }
    // A share of 1 or more keeps every point of the line.
    return start;
}

// The share of an edge of `weight` within the budget from an end reached at `reached`.
double ShareWithin(double weight, double reached, double within) {
    // The budget left past the reached end is `within - reached`. For example, an edge of weight
    // 192.5 reached at 111.2 within 150 gives 38.8 / 192.5 ≈ 0.20. A weight of 0, or a remainder
    // of at least the weight, gives the whole edge.
    const double left = within - reached;
    return weight > 0 && left < weight ? left / weight : 1.0;
}

// RoadClass::Plain, and any value not listed, falls through to "plain".
const char* ClassName(graphio::RoadClass roadClass) {
    switch (roadClass) {
        case graphio::RoadClass::Motorway: return "motorway";
        case graphio::RoadClass::Trunk: return "trunk";
        case graphio::RoadClass::Primary: return "primary";
        case graphio::RoadClass::Secondary: return "secondary";
        case graphio::RoadClass::Tertiary: return "tertiary";
        case graphio::RoadClass::Minor: return "minor";
        case graphio::RoadClass::LivingStreet: return "living_street";
        case graphio::RoadClass::Service: return "service";
        case graphio::RoadClass::Path: return "path";
        case graphio::RoadClass::Plain: break;
    }
    return "plain";
}

std::string Feature(const std::string& geometry, const std::string& properties) {
    return JsonObject().String("type", "Feature").Raw("geometry", geometry).Raw("properties", properties).str();
}

}  // namespace

std::string RouteFeature(const GraphSource& source, const std::vector<int32_t>& path,
                         double weight, bool interrupted) {
    std::vector<std::string> numbers;
    std::vector<std::string> names;
    // Each node is given by the source's own number, and its label goes through JsonString so that
    // quotes and control characters stay valid JSON.
    for (int32_t n : path) {
        numbers.push_back(std::to_string(NodeNumber(source, n)));
        names.push_back(JsonString(NodeLabel(source, n)));
    }
    JsonObject properties;
    properties.Number("weight", weight)
        .Raw("nodes", JsonArray(numbers))
        .Raw("names", JsonArray(names))
        .String("weightKind", source.geo->weightKind)
        .Bool("interrupted", interrupted);
    // An empty path writes a null geometry but still writes its properties.
    const std::string geometry =
        path.empty() ? "null" : LineString(RouteLine(source.geo->network, path));
    return Feature(geometry, properties.str());
}

std::string ReachFeature(const GraphSource& source, int32_t start, double within,
                         const ReachArea& area) {
    const graphio::RoadNetwork& network = source.geo->network;
    // Dense arrays indexed by node: nodes outside the area keep the flag false, and their weight
    // of 0 is never read.
    std::vector<double> weights(network.nodes.size());
    std::vector<bool> reached(network.nodes.size(), false);
    for (size_t i = 0; i < area.Nodes.size(); ++i) {
        weights[static_cast<size_t>(area.Nodes[i])] = area.Weights[i];
        reached[static_cast<size_t>(area.Nodes[i])] = true;
    }
    // An end the area does not reach contributes no share.
    const auto share = [&](const RoadEdge& e, int32_t end) {
        return reached[static_cast<size_t>(end)]
                   ? ShareWithin(e.weight, weights[static_cast<size_t>(end)], within)
                   : 0.0;
    };
    std::vector<std::string> lines;
    for (const RoadEdge& e : network.edges) {
        const double fromStart = share(e, e.from);
        // A one-way edge can be travelled only from its `from` node, so it never gets a share from
        // its `to` end.
        const double fromEnd = e.twoWay ? share(e, e.to) : 0.0;
        // When the two shares meet or overlap (for example 0.6 from one end and 0.5 from the
        // other), the edge is drawn once, whole, instead of as two overlapping pieces.
        if (fromStart + fromEnd >= 1.0) {
            lines.push_back(Positions(LineFrom(network, e, e.from)));
            continue;
        }
        // Otherwise up to two pieces are drawn, each starting at its own end, with a gap between
        // them.
        if (fromStart > 0) {
            lines.push_back(Positions(LineStart(LineFrom(network, e, e.from), fromStart)));
        }
        if (fromEnd > 0) {
            lines.push_back(Positions(LineStart(LineFrom(network, e, e.to), fromEnd)));
        }
    }
    // An area that reaches no edge gives an empty coordinates array.
    const std::string geometry =
        JsonObject().String("type", "MultiLineString").Raw("coordinates", JsonArray(lines)).str();
    JsonObject properties;
    // JsonObject::Number writes null for an infinite `within`.
    properties.Integer("start", NodeNumber(source, start))
        .Number("within", within)
        .String("weightKind", source.geo->weightKind);
    return Feature(geometry, properties.str());
}

bool IsGeoJsonFileName(const std::string& file) {
    // For "Roads.GeoJSON" the extension is ".GeoJSON", lowered to ".geojson". The cast to unsigned
    // char keeps std::tolower defined for bytes above 127.
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".geojson";
}

graphio::WrittenGraph NetworkFeatureCollection(const GraphSource& source) {
    if (!source.geo) {
        throw GraphFileError(source.label + " gives no places on the earth: GeoJSON is written "
                             "from OpenStreetMap extracts and DIMACS graphs with coordinates");
    }
    const graphio::RoadNetwork& network = source.geo->network;
    // Built by hand rather than with JsonArray, so that each feature begins on its own line after
    // ",\n".
    std::string text = R"({"type":"FeatureCollection","features":[)";
    for (size_t i = 0; i < network.edges.size(); ++i) {
        const RoadEdge& e = network.edges[i];
        JsonObject properties;
        properties.Integer("from", NodeNumber(source, e.from))
            .Integer("to", NodeNumber(source, e.to))
            .Number("weight", e.weight)
            .Bool("oneway", !e.twoWay);
        // Names, road classes and way ids exist only for OpenStreetMap sources.
        if (source.kind == SourceKind::Osm) {
            properties.String("name", e.name)
                .String("highway", ClassName(e.roadClass))
                .Integer("way", e.wayId);
        }
        if (i > 0) {
            text += ",\n";
        }
        text += Feature(LineString(LineFrom(network, e, e.from)), properties.str());
    }
    text += "]}\n";
    graphio::WrittenGraph written;
    written.bytes.assign(text.begin(), text.end());
    // The node count comes from the loaded graph, the edge count from the network's edges written
    // here.
    written.nodeCount = source.graph.nodeCount;
    written.edgeCount = static_cast<int32_t>(network.edges.size());
    // leftOut lists what the GeoJSON does not carry: node names, if the source has any, and the
    // source's map extras.
    if (!source.nodeNames.empty()) {
        written.leftOut.emplace_back("node names");
    }
    written.leftOut.insert(written.leftOut.end(), source.mapExtras.begin(), source.mapExtras.end());
    return written;
}

}  // namespace trovik::cli
