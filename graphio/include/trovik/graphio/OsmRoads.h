#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trovik/graphio/GeoFileError.h"
#include "trovik/graphio/Projection.h"

// Road networks read from OpenStreetMap extracts (.osm XML, .osm.bz2, .osm.gz, .osm.pbf).
namespace trovik::graphio {

enum class Profile { Car, Walk };
enum class WeightKind { Length, Time };  // metres along the street, or seconds of travel

// Road classes as the street drawing tells them apart; links belong to their road's class.
enum class RoadClass : uint8_t {
    Motorway,
    Trunk,
    Primary,
    Secondary,
    Tertiary,
    Minor,  // unclassified, residential, road
    LivingStreet,
    Service,
    Path,   // footway, path, pedestrian, steps, track
    Plain,  // an edge of a graph without road classes
};

struct OsmOptions {
    Profile profile = Profile::Car;
    WeightKind weight = WeightKind::Length;
    // Keep every node, not only the largest strongly connected component.
    bool keepAll = false;
    // Nodes outside the box are left out before the network is built.
    std::optional<GeoBox> bbox;
    // Called with 0 ... 100 as the file is read and the network built.
    std::function<void(int)> progress;
};

// One edge of the network: from a junction to the next along one way.
struct RoadEdge {
    int32_t from = 0;
    int32_t to = 0;
    double weight = 0;  // metres or seconds, never below kLightestEdge
    double metres = 0;  // along the line
    bool twoWay = true; // else one-way from `from` to `to`
    RoadClass roadClass = RoadClass::Minor;
    int64_t wayId = 0;
    std::string name;                // the way's name, else its ref, else empty
    std::vector<GeoPoint> line;      // from `from` to `to`, both ends included
};

struct ImportCounts {
    int64_t osmNodes = 0;      // node records read
    int64_t osmWays = 0;       // way records read
    int64_t routableWays = 0;  // ways the profile keeps
    int64_t junctions = 0;     // graph nodes before the component is chosen
    int64_t mergedEdges = 0;   // parallel edges merged into a lighter one
    int64_t droppedNodes = 0;  // graph nodes outside the kept component
};

struct RoadNetwork {
    std::vector<GeoPoint> nodes;
    // One per node: the names of the streets that meet there joined by " / ", else its number.
    std::vector<std::string> nodeNames;
    std::vector<RoadEdge> edges;
    WeightKind weightKind = WeightKind::Length;
    ImportCounts counts;
};

// Two nodes at one place still give an edge a positive weight: maps hold no weight of 0.
inline constexpr double kLightestEdge = 0.001;

enum class OsmFormat { Xml, Pbf };

// Whether a file name ends in .osm, .osm.bz2, .osm.gz, .osm.pbf or .pbf (letter case ignored).
bool IsOsmFileName(std::string_view file);

// The format the first bytes of a file show: a PBF header block, or XML whose root is <osm>.
std::optional<OsmFormat> SniffOsm(std::string_view head);

// Reads the routable network of an extract. Throws GeoFileError naming the file for a file that
// is missing, damaged or not OpenStreetMap data, and for one with no routable way.
RoadNetwork ReadOsmRoads(const std::string& file, const OsmOptions& options);

// The same from bytes in memory; `label` names them in messages.
RoadNetwork ReadOsmRoads(std::span<const char> bytes, OsmFormat format, const std::string& label,
                         const OsmOptions& options);

// "car" and "walk"; "length" and "time".
const char* ProfileName(Profile profile);
const char* WeightKindName(WeightKind kind);

}  // namespace trovik::graphio
