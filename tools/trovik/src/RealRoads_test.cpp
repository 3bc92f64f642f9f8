// OpenStreetMap extracts and DIMACS road graphs with coordinates, through the tool as users run it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GeoJson.h"
#include "TrovikProcess.h"
#include "mapdata/CMapDocument.h"
#include "trovik/ITrovik.h"
#include "trovik/graphio/GraphSource.h"
#include "trovik/graphio/Projection.h"

namespace trovik::cli {
namespace {

using testing::HasSubstr;

// TROVIK_TESTDATA is a macro holding the folder of test files.
const std::string kMonaco = std::string(TROVIK_TESTDATA) + "/monaco-latest.osm.pbf";
const std::string kNetwork = std::string(TROVIK_TESTDATA) + "/network.osm";

// The number after "key": in a JSON text.
double JsonNumber(const std::string& json, const std::string& key) {
    // Finds the first `"key":` in the text. A missing key records a failure and gives NaN, so the
    // test goes on.
    const size_t at = json.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key << " in " << json;
    // Skips the key plus its two quotes and the colon (3 characters). std::stod reads the number
    // and stops at the next comma or brace, so `"weight":123.4,` gives 123.4.
    return at == std::string::npos ? NAN : std::stod(json.substr(at + key.size() + 3));
}

// The [lon,lat] positions of the line that opens with the '[' at json[at]; `at` ends past it.
std::vector<graphio::GeoPoint> Positions(const std::string& json, size_t& at) {
    // Expects json[at] == '['. Each inner [lon,lat] is read, and the point is built with the two
    // numbers swapped back into GeoPoint's latitude-first order.
    std::vector<graphio::GeoPoint> points;
    ++at;
    while (json[at] == '[') {
        const size_t comma = json.find(',', at);
        const size_t close = json.find(']', comma);
        points.push_back({std::stod(json.substr(comma + 1, close - comma - 1)),
                          std::stod(json.substr(at + 1, comma - at - 1))});
        // Moves past the inner ']' and, if one follows, its comma.
        at = close + 1;
        if (json[at] == ',') {
            ++at;
        }
    }
    // Steps past the ']' that closes this line.
    ++at;
    return points;
}

// The positions of the first "coordinates" array, a LineString's.
std::vector<graphio::GeoPoint> Coordinates(const std::string& json) {
    size_t at = json.find("\"coordinates\":[");
    if (at == std::string::npos) {
        return {};
    }
    // `"coordinates":` is 14 characters long, so `at` lands on the array's '[', which Positions
    // then steps over.
    at += 14;
    return Positions(json, at);
}

// The lines of the first "coordinates" array, a MultiLineString's.
std::vector<std::vector<graphio::GeoPoint>> Lines(const std::string& json) {
    std::vector<std::vector<graphio::GeoPoint>> lines;
    size_t at = json.find("\"coordinates\":[");
    if (at == std::string::npos) {
        return lines;
    }
    // 15 characters steps over the outer '[' of a MultiLineString as well, so `at` lands on the
    // first line's '['.
    at += 15;
    // Positions leaves `at` past each line's ']'. The comma between lines is skipped, and the loop
    // ends at the outer ']'.
    while (json[at] == '[') {
        lines.push_back(Positions(json, at));
        if (json[at] == ',') {
            ++at;
        }
    }
    return lines;
}

// The same great-circle metres the code under test uses, so lengths can be compared with route
// weights.
double LineMetres(const std::vector<graphio::GeoPoint>& line) {
    double metres = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        metres += graphio::HaversineMetres(line[i - 1], line[i]);
    }
    return metres;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    // Searching again from at + 1 counts matches that overlap.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(OsmImport, MonacoIsReadConvertedAndRoutedAlongItsStreets) {
    // These counts fix the extract's import: nodes and edges after merging parallel edges and
    // dropping nodes outside the largest strongly connected component.
    const Finished info = RunTrovik({"info", kMonaco, "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out,
              R"({"format":"osm","name":"monaco-latest","nodeCount":813,"edgeCount":1010,)"
              R"("oneWayEdges":595,"firstNode":0,"named":true,"connected":true,"weightKind":"length",)"
              R"("osmNodes":46444,"osmWays":3717,"routableWays":832,"mergedEdges":12,"droppedNodes":102})"
              "\n");

    // The line of a route follows the streets: as long as its weight in metres.
    for (const auto& [from, to] : {std::pair{"0", "400"}, std::pair{"812", "3"}, std::pair{"77", "650"}}) {
        // Three routes in different parts of the city. With the weight in metres, each drawn line
        // must match the route's weight to within 0.5%.
        const Finished route = RunTrovik({"route", kMonaco, from, to, "--geojson"});
        ASSERT_EQ(route.status, 0) << route.err;
        EXPECT_THAT(route.out, testing::StartsWith(R"({"type":"Feature","geometry":{"type":"LineString",)"));
        EXPECT_THAT(route.out, HasSubstr(R"("weightKind":"length")"));
        const double weight = JsonNumber(route.out, "weight");
        EXPECT_NEAR(LineMetres(Coordinates(route.out)), weight, weight * 0.005) << from << " to " << to;
    }

    // The map file: the streets drawn, nodes over them, the same answers.
    TempFolder folder;
    const std::string map = folder / "monaco.qmx";
    // --size 1024 makes the longer side of the picture 1024 pixels, as checked below.
    const Finished converted = RunTrovik({"convert", kMonaco, map, "--size", "1024"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out,
              "Wrote " + map + ": map \"monaco-latest\", 813 nodes, 1010 edges.\n"
              "Note: 12 parallel edges merged into the lighter one\n"
              "Note: 102 nodes outside the largest strongly connected component dropped "
              "(--keep-all keeps them)\n");
    mapdata::CMapDocument document;
    ASSERT_TRUE(document.LoadMap(map));
    const mapdata::CMapPicture* picture = document.mapPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(std::max(picture->width(), picture->height()), 1024);
    EXPECT_EQ(document.scene().mapWidth, picture->width());
    // Every node must lie strictly inside the picture and carry a non-empty name.
    for (int32_t i = 0; i < document.nodeCount(); ++i) {
        EXPECT_GT(document.GetNodeX(i), 0);
        EXPECT_LT(document.GetNodeX(i), picture->width());
        EXPECT_GT(document.GetNodeY(i), 0);
        EXPECT_LT(document.GetNodeY(i), picture->height());
        EXPECT_FALSE(document.GetNodeName(i).value_or(u"").empty()) << "node " << i;
    }
    // WithoutTimes removes the timings, so the written map must route exactly as the extract does.
    EXPECT_EQ(WithoutTimes(RunTrovik({"route", map, "0", "400", "--json"}).out),
              WithoutTimes(RunTrovik({"route", kMonaco, "0", "400", "--json"}).out));

    const std::string network = folder / "monaco.geojson";
    // The .geojson name asks for the FeatureCollection, one Feature per edge, as many as the 1010
    // that info reports.
    ASSERT_EQ(RunTrovik({"convert", kMonaco, network}).status, 0);
    std::ifstream in(network);
    const std::string collection{std::istreambuf_iterator<char>(in), {}};
    EXPECT_THAT(collection, testing::StartsWith(R"({"type":"FeatureCollection","features":[)"));
    // The closing quote in the pattern keeps "FeatureCollection" out of the count.
    EXPECT_EQ(Count(collection, R"("type":"Feature")"), 1010u);
}

TEST(OsmImport, PlacesAreSnappedToTheNearestNodeAndSaidHowFar) {
    // A place is accepted with or without a space after its comma.
    const Finished route = RunTrovik({"route", kMonaco, "43.7384,7.4246", "43.7311, 7.4197"});
    ASSERT_EQ(route.status, 0) << route.err;
    EXPECT_THAT(route.out, testing::StartsWith("Place 43.7384,7.4246: node "));
    EXPECT_THAT(route.out, testing::ContainsRegex("\nPlace 43.7311, 7.4197: node [0-9]+ \\([^)]+\\), [0-9.]+ m away\n"));

    // In a list two decimal numbers in a row are a place, a whole number a node.
    const Finished via = RunTrovik({"route", kMonaco, "0", "1", "--via", "43.7311,7.4197,5", "--json"});
    ASSERT_EQ(via.status, 0) << via.err;
    EXPECT_THAT(via.out, testing::ContainsRegex(R"("snapped":\[\{"place":"43.7311,7.4197","node":[0-9]+,"metres":[0-9.]+\}\])"));
    // Weighted by time, the same streets answer in seconds.
    const Finished timed = RunTrovik({"route", kMonaco, "0", "400", "--weight", "time", "--geojson"});
    EXPECT_THAT(timed.out, HasSubstr(R"("weightKind":"time")"));
}

// The node nearest a place by a look at every node, the lowest index of equally near ones.
std::pair<int32_t, double> NearestOfAll(const std::vector<graphio::GeoPoint>& nodes,
                                        graphio::GeoPoint place) {
    // The strict < keeps the lowest index among equally near nodes. An empty list gives -1 and
    // infinity.
    std::pair<int32_t, double> best{-1, INFINITY};
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double metres = graphio::HaversineMetres(place, nodes[i]);
        if (metres < best.second) {
            best = {static_cast<int32_t>(i), metres};
        }
    }
    return best;
}

TEST(OsmAnalysis, NearestIsWhatALookAtEveryNodeFinds) {
    const graphio::GraphSource monaco = graphio::OpenGraph(kMonaco);
    // The reference search runs over the same nodes the tool reads from the extract.
    const std::vector<graphio::GeoPoint>& nodes = monaco.geo->network.nodes;
    const struct {
        std::vector<std::string> place;  // as given: LAT LON, or LAT,LON
        graphio::GeoPoint at;
    } cases[] = {
        {{"43.7384", "7.4246"}, {43.7384, 7.4246}},
        {{"43.7311,7.4197"}, {43.7311, 7.4197}},
        {{"43.73, 7.43"}, {43.73, 7.43}},
        {{"43.756", "7.43"}, {43.756, 7.43}},  // 450 m north of the northernmost node
        {{"43.73", "7.402"}, {43.73, 7.402}},  // 450 m west of the westernmost
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"nearest", kMonaco};
        arguments.insert(arguments.end(), c.place.begin(), c.place.end());
        arguments.push_back("--json");
        const Finished run = RunTrovik(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // The tool must pick the same node as the full scan, with its distance equal to within
        // 1e-9 m.
        const auto [node, metres] = NearestOfAll(nodes, c.at);
        EXPECT_EQ(JsonNumber(run.out, "node"), node) << run.out;
        EXPECT_NEAR(JsonNumber(run.out, "metres"), metres, 1e-9) << run.out;
        // Exact equality: the answer must give the node's own latitude, not the place's.
        EXPECT_EQ(JsonNumber(run.out, "lat"), nodes[static_cast<size_t>(node)].lat);
    }
    const Finished readable = RunTrovik({"nearest", kMonaco, "43.7384", "7.4246"});
    // The readable answer rounds to 24.5 m; the JSON answers below keep more digits (24.52...).
    EXPECT_EQ(WithoutTimes(readable.out),
              "Nearest node to 43.7384,7.4246: 79 (Avenue de l'Hermitage / Avenue de la Costa) at "
              "43.7383712,7.4242974, 24.5 m away\nTime: T ms\n");
    // Places snapped for reach are said as for routes.
    const Finished reach = RunTrovik({"reach", kMonaco, "43.7384,7.4246", "--within", "30"});
    EXPECT_THAT(reach.out,
                testing::StartsWith("Place 43.7384,7.4246: node 79 (Avenue de l'Hermitage "
                                    "/ Avenue de la Costa), 24.5 m away\n"));
    const Finished alternatives =
        RunTrovik({"alternatives", kMonaco, "43.7384,7.4246", "400", "--json"});
    EXPECT_THAT(alternatives.out,
                HasSubstr(R"("snapped":[{"place":"43.7384,7.4246","node":79,"metres":24.52)"));
}

// The budget of route weight left at a node (for --weight length, metres).
struct Budget {
    // Holds references, so a Budget must not outlive the source and area it was built from.
    const graphio::GraphSource& source;
    const ReachArea& area;
    double within;
    // Weights of reached nodes, infinity elsewhere.
    std::vector<double> weights = std::vector<double>(source.geo->network.nodes.size(), INFINITY);

    // Must run before `weights` is read. Unreached nodes stay at infinity, so they never count as
    // within the budget.
    void Fill() {
        for (size_t i = 0; i < area.Nodes.size(); ++i) {
            weights[static_cast<size_t>(area.Nodes[i])] = area.Weights[i];
        }
    }
    // The node at a position (to the centimetre), or -1.
    int32_t NodeAt(graphio::GeoPoint p) const {
        const auto [node, metres] = NearestOfAll(source.geo->network.nodes, p);
        // Within 1 cm counts as a node; a line ending anywhere else is a piece cut short.
        return metres < 0.01 ? node : -1;
    }
    // Metres of an edge's line within the budget, from points a decimetre apart or closer.
    double CoveredMetres(const graphio::RoadEdge& e) const {
        // Uses the edge's metres against a budget in route weight, so it holds only when weighing
        // by length.
        const double length = e.metres;
        // Ten samples per metre, at least one. An 81.3 m edge gets 813 samples, each at the middle
        // of its own slice.
        const int steps = std::max(1, static_cast<int>(length * 10));
        int covered = 0;
        for (int k = 0; k < steps; ++k) {
            const double s = (k + 0.5) / steps * length;
            // A sample s metres along is covered if it lies within the budget from the `from`
            // node, or, on a two-way edge only, from the `to` node, length - s metres away.
            const bool fromStart = weights[static_cast<size_t>(e.from)] + s <= within;
            const bool fromEnd =
                e.twoWay && weights[static_cast<size_t>(e.to)] + length - s <= within;
            covered += fromStart || fromEnd ? 1 : 0;
        }
        // The covered fraction of the samples times the length: 500 of 813 samples on 81.3 m gives
        // 50.0 m.
        return length * covered / steps;
    }
};

// Weighed by length, every line of the reached streets starts at a reached node and lies within
// the budget: a line cut short ends where the budget does, a whole edge is covered from its ends;
// the lines add up to the street length within the budget, and each edge the engine says leads
// out part of the way is cut at its fraction.
TEST(OsmAnalysis, ReachedStreetsLieWithinTheBudget) {
    const graphio::GraphSource monaco = graphio::OpenGraph(kMonaco);
    const std::unique_ptr<ITrovik> engine = CreateTrovik();
    graphio::LoadIntoEngine(monaco, *engine);
    const struct {
        int32_t start;
        double within;
    } cases[] = {{0, 0}, {0, 60}, {400, 250}, {77, 1000}, {812, 1800}};
    for (const auto& c : cases) {
        SCOPED_TRACE("reach " + std::to_string(c.start) + " within " + std::to_string(c.within));
        const ReachArea area = engine->GetReach(c.start, c.within);
        Budget budget{monaco, area, c.within};
        budget.Fill();
        const auto lines = Lines(ReachFeature(monaco, c.start, c.within, area));
        double total = 0;
        for (const auto& line : lines) {
            // Every GeoJSON line needs at least two positions.
            ASSERT_GE(line.size(), 2u);
            const double metres = LineMetres(line);
            total += metres;
            const int32_t first = budget.NodeAt(line.front());
            const int32_t last = budget.NodeAt(line.back());
            ASSERT_GE(first, 0) << "a line starts at a node";
            const double atFirst = budget.weights[static_cast<size_t>(first)];
            if (last < 0) {
                // A piece cut short must end where the budget does: the weight at its start plus
                // its length equals `within` to 5 cm.
                EXPECT_NEAR(atFirst + metres, c.within, 0.05) << "cut where the budget ends";
                continue;
            }
            // A whole edge: no point of it beyond the budget from the nearer end.
            const double atLast = budget.weights[static_cast<size_t>(last)];
            // The farthest point of a whole edge from its nearer end: if the two ends' weights
            // differ by the edge's length or more, it is the far end (min + metres); otherwise it
            // is where both ways meet. For example, ends at 100 and 120 on a 40 m edge meet at
            // (100 + 120 + 40) / 2 = 130.
            const double farthest = std::abs(atFirst - atLast) >= metres
                                        ? std::min(atFirst, atLast) + metres
                                        : (atFirst + atLast + metres) / 2;
            EXPECT_LE(farthest, c.within + 0.05);
        }
        double covered = 0;
        int touched = 0;
        for (const graphio::RoadEdge& e : monaco.geo->network.edges) {
            const double metres = budget.CoveredMetres(e);
            covered += metres;
            touched += metres > 0 ? 1 : 0;
        }
        // Drawn length against sampled coverage: 0.2 m of sampling slack per edge touched, plus 1
        // cm.
        EXPECT_NEAR(total, covered, 0.2 * touched + 0.01);
        // Each edge the engine reports as left part of the way must show up as a line from p.From
        // whose length is p.Fraction of the edge's weight.
        for (const PartialEdge& p : area.PartialEdges) {
            const graphio::RoadEdge& e = monaco.geo->network.edges[static_cast<size_t>(p.Edge)];
            const bool cut = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
                return budget.NodeAt(line.front()) == p.From &&
                       std::abs(LineMetres(line) - p.Fraction * e.weight) < 0.05;
            });
            EXPECT_TRUE(cut) << "edge " << p.Edge << " from " << p.From;
        }
    }
}

TEST(OsmAnalysis, ReachCutsEachEdgeWhereTheBudgetEnds) {
    // The Ring from its east corner (node 6): its north corner (node 7) is reached at 111.2 m,
    // the junction with Main Street (node 2) at 81.3 m. Within 150 m, the Ring's 192.5 m between
    // them is reached 38.8 m from node 7 and 68.7 m from node 2, with a gap between.
    const Finished run =
        RunTrovik({"reach", kNetwork, "6", "--within", "150", "--geojson", "--keep-all"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out,
                testing::StartsWith(R"({"type":"Feature","geometry":{"type":"MultiLineString",)"));
    EXPECT_THAT(run.out,
                testing::EndsWith(R"("properties":{"start":6,"within":150,"weightKind":"length"}})"
                                  "\n"));
    const auto lines = Lines(run.out);
    // Positions of nodes 7 and 2 in the test network, and the Ring's corner between them.
    const graphio::GeoPoint north{43.001, 7.004};
    const graphio::GeoPoint junction{43.0, 7.003};
    const graphio::GeoPoint corner{43.001, 7.003};  // on the Ring between them, beyond reach
    const auto toCorner = [&](graphio::GeoPoint from) {
        std::vector<std::vector<graphio::GeoPoint>> found;
        for (const auto& line : lines) {
            if (line.front() == from &&
                (line[1].lat == corner.lat) != (line[1].lon == corner.lon)) {
                found.push_back(line);
            }
        }
        return found;
    };
    // Each piece must measure 150 m minus the weight at which its start node is reached.
    for (const auto& [from, metres] : {std::pair{north, 150 - 111.19508023327376},
                                       std::pair{junction, 150 - 81.32293353010981}}) {
        const auto found = toCorner(from);
        ASSERT_EQ(found.size(), 1u) << from.lat << "," << from.lon;
        // Two points: the cut falls inside the first segment of the Ring from that end.
        EXPECT_EQ(found[0].size(), 2u);
        EXPECT_NEAR(LineMetres(found[0]), metres, 0.01);
    }
    // Weighed by time, the same cut: a street's seconds grow with its metres.
    const Finished timed = RunTrovik(
        {"reach", kNetwork, "6", "--within", "150", "--geojson", "--keep-all", "--weight", "time"});
    ASSERT_EQ(timed.status, 0) << timed.err;
    EXPECT_THAT(timed.out, HasSubstr(R"("weightKind":"time")"));
    // 30 km/h is 8.33 m/s, so 15 s covers 125 m. If time grows with length, reach by 15 s and
    // reach by 125 m draw lines of equal length.
    const auto seconds = Lines(RunTrovik({"reach", kNetwork, "6", "--within", "15", "--geojson",
                                          "--keep-all", "--weight", "time"})
                                   .out);
    const auto metres = Lines(
        RunTrovik({"reach", kNetwork, "6", "--within", "125", "--geojson", "--keep-all"}).out);
    ASSERT_EQ(seconds.size(), metres.size()) << "30 km/h on residential streets: 15 s for 125 m";
    // Compared line by line, which relies on both runs writing their lines in the same order.
    for (size_t i = 0; i < seconds.size(); ++i) {
        EXPECT_NEAR(LineMetres(seconds[i]), LineMetres(metres[i]), 0.01);
    }

    // West along Main Street, 50 m of its 81.3 m: 50 m east of the meridian of 7 degrees.
    const Finished west =
        RunTrovik({"reach", kNetwork, "0", "--within", "50", "--geojson", "--keep-all"});
    const auto piece = Lines(west.out);
    ASSERT_EQ(piece.size(), 1u);
    // 50 m along the parallel of 43°, turned into degrees: 50 / (R · cos 43°) radians, times 180 /
    // π.
    const double degrees = 50 / (graphio::kEarthRadius * std::cos(43 * M_PI / 180)) * 180 / M_PI;
    EXPECT_NEAR(piece[0].back().lon, 7 + degrees, 1e-7);
    EXPECT_NEAR(piece[0].back().lat, 43, 1e-7);
}

struct Refusal {
    std::vector<std::string> arguments;  // "DIR/" stands for the test's folder
    std::string message;                 // a part of stderr
};

TEST(OsmImport, BadInputIsRefusedWithStatus2AndNothingWritten) {
    TempFolder folder;
    std::ifstream in(kMonaco, std::ios::binary);
    const std::string pbf{std::istreambuf_iterator<char>(in), {}};
    // The first two thirds of the extract's bytes: a file that starts well but cannot be read to
    // the end.
    folder.Write("truncated.osm.pbf", pbf.substr(0, pbf.size() * 2 / 3));
    // XML, but not OpenStreetMap.
    folder.Write("graph.osm", "<?xml version=\"1.0\"?>\n<graphml><graph/></graphml>\n");
    // A valid OpenStreetMap file whose only way is a building, which the car profile cannot route.
    folder.Write("houses.osm",
                 "<osm version=\"0.6\"><node id=\"1\" lat=\"1\" lon=\"1\"/><node id=\"2\" lat=\"1\" "
                 "lon=\"2\"/><way id=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"building\" "
                 "v=\"yes\"/></way></osm>\n");
    // A graph with no coordinates, for the commands that need places on the earth.
    folder.Write("small.edges", "n 2\ne 0 1 1 1\n");
    const std::string monaco = kMonaco;
    // Every case must be refused with status 2, a message on stderr, nothing on stdout and no
    // output file.
    const Refusal cases[] = {
        {{"convert", "DIR/truncated.osm.pbf", "DIR/out.qmx"},
         "truncated.osm.pbf: not a readable OpenStreetMap file"},
        {{"convert", "DIR/graph.osm", "DIR/out.qmx"},
         "graph.osm: not a readable OpenStreetMap file"},
        {{"convert", "DIR/houses.osm", "DIR/out.qmx"},
         "houses.osm: no routable way for the car profile"},
        {{"convert", monaco, "DIR/out.qmx", "--bbox", "0,0,1,1"},
         "no routable way for the car profile inside the box"},
        {{"convert", "DIR/small.edges", "DIR/out.geojson"}, "gives no places on the earth"},
        {{"route", monaco, "48.85,2.35", "0"}, "the place \"48.85,2.35\" lies outside"},
        {{"route", monaco, "95.0,7.42", "0"}, "is not LAT,LON in degrees"},
        {{"route", "DIR/small.edges", "0", "1", "--geojson"},
         "--geojson needs a graph placed on the earth"},
        {{"route", "DIR/small.edges", "0.5,0.5", "1"}, "needs a graph placed on the earth"},
        {{"info", "stock:Metro", "--co", "DIR/x.co"}, "is not a DIMACS graph"},
        {{"convert", monaco, "DIR/out.qmx", "--bbox", "7.5,43,7.4,44"},
         "--bbox \"7.5,43,7.4,44\" needs"},
        {{"convert", monaco, "DIR/out.qmx", "--bbox", "7,43,8"}, "is not W,S,E,N in degrees"},
        {{"convert", monaco, "DIR/out.qmx", "--size", "20000"},
         "--size \"20000\" is not a whole number of pixels"},
        {{"info", monaco, "--profile", "bike"}, "--profile is car or walk"},
        {{"info", monaco, "--size", "100"}, "--size does not apply to info"},
        {{"route", monaco, "0", "1", "--json", "--geojson"}, "cannot be given together"},
        {{"nearest", monaco, "95", "7"}, "the place \"95,7\" is not LAT,LON in degrees"},
        {{"nearest", monaco, "48.85,2.35"}, "the place \"48.85,2.35\" lies outside"},
        {{"nearest", monaco, "43.7", "east"}, "LON \"east\" is not a number"},
        {{"nearest", monaco, "43.7,east"}, "the place \"43.7,east\" is not LAT,LON in degrees"},
        {{"nearest", "DIR/small.edges", "0.5,0.5"}, "needs a graph placed on the earth"},
        {{"reach", "DIR/small.edges", "0", "--within", "1", "--geojson"},
         "--geojson needs a graph placed on the earth"},
        {{"reach", monaco, "48.85,2.35", "--within", "10", "--geojson"}, "lies outside"},
        {{"reach", monaco, "0", "--within", "-1", "--geojson"},
         "within = -1 is not a weight of 0 or more"},
        {{"reach", monaco, "0", "--within", "10", "--geojson", "--json"},
         "cannot be given together"},
    };
    for (const Refusal& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Points each "DIR/" argument at the test's folder.
        for (std::string& a : arguments) {
            if (a.starts_with("DIR/")) {
                a = folder / a.substr(4);
            }
        }
        const Finished run = RunTrovik(arguments);
        EXPECT_EQ(run.status, 2) << arguments[1];
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // Checked after every case, so no refused convert leaves either output file behind.
        EXPECT_FALSE(fs::exists(folder / "out.qmx"));
        EXPECT_FALSE(fs::exists(folder / "out.geojson"));
    }
}

// Four towns on the earth; the road from 1 to 2 is given twice, the longer one merged away.
constexpr const char* kTowns =
    "p sp 4 10\n"
    "a 1 2 9\na 2 1 9\n"
    "a 2 3 4\na 3 2 4\n"
    "a 3 4 5\na 4 3 5\n"
    "a 4 1 6\na 1 4 6\n"
    "a 1 2 7\na 2 1 7\n";
// Millionths of a degree: 7000000 is 7°. The four towns are the corners of a box 0.1° east–west by
// 0.05° north–south.
constexpr const char* kTownPlaces =
    "c longitude and latitude in millionths of a degree\n"
    "p aux sp co 4\n"
    "v 1 7000000 43000000\nv 2 7100000 43000000\nv 3 7100000 43050000\nv 4 7000000 43050000\n";

TEST(DimacsRoads, ACoordinateFilePlacesTheNodesAndDrawsTheRoads) {
    TempFolder folder;
    // Write returns the path of the file it writes.
    const std::string roads = folder.Write("towns.gr", kTowns);
    // Named after the graph file, the coordinates are found without --co; after the rename below
    // they are not.
    folder.Write("towns.co", kTownPlaces);
    const std::string map = folder / "towns.qmx";
    const Finished converted = RunTrovik({"convert", roads, map});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, "Wrote " + map + ": map \"towns\", 4 nodes, 4 edges.\n"
                             "Note: 1 parallel edge merged into the lightest of its pair of nodes\n");
    mapdata::CMapDocument document;
    ASSERT_TRUE(document.LoadMap(map));
    ASSERT_NE(document.mapPicture(), nullptr);
    const int32_t width = document.scene().mapWidth;
    const int32_t height = document.scene().mapHeight;
    // At 43° of latitude, 0.1° of longitude is still longer than 0.05° of latitude, so the width
    // is the longer side.
    EXPECT_EQ(width, 4096) << "the longer side, east to west";
    EXPECT_EQ(document.mapPicture()->width(), width);
    const int32_t m = graphio::MapProjection::kMargin;
    // North up, east to the right, the box's corners at the margins.
    EXPECT_EQ(document.GetNodeX(0), m);
    EXPECT_EQ(document.GetNodeY(0), height - m - 1);
    EXPECT_EQ(document.GetNodeX(2), width - m);
    EXPECT_EQ(document.GetNodeY(2), m);
    EXPECT_EQ(document.GetNodeName(3), u"3");
    // Of the two roads between towns 1 and 2 (weights 9 and 7), only the lighter one is kept.
    EXPECT_EQ(document.GetEdgeWeight2(0, 1), 7.0);

    // A place snaps to the nearest town, given explicitly a coordinate file of another name.
    fs::rename(folder / "towns.co", folder / "places.txt");
    // The place snaps to town 4. From there 4→3→2 weighs 5 + 4 = 9 against 6 + 7 = 13 by way of
    // town 1, and the positions come out trimmed, as [7,43.05].
    const Finished route = RunTrovik({"route", roads, "43.049,7.001", "2", "--co", folder / "places.txt", "--geojson"});
    ASSERT_EQ(route.status, 0) << route.err;
    EXPECT_THAT(route.out, HasSubstr(R"("nodes":[4,3,2])"));
    EXPECT_THAT(route.out, HasSubstr(R"("coordinates":[[7,43.05],[7.1,43.05],[7.1,43]])"));
    // Without a coordinate file the graph has no places.
    EXPECT_EQ(RunTrovik({"route", roads, "43.049,7.001", "2"}).status, 2);

    // nearest takes a latitude and a longitude, the file's own node numbers in the answer.
    const Finished nearest =
        RunTrovik({"nearest", roads, "43.049", "7.001", "--co", folder / "places.txt", "--json"});
    ASSERT_EQ(nearest.status, 0) << nearest.err;
    EXPECT_EQ(JsonNumber(nearest.out, "node"), 4);
    // Exactly the great-circle distance from the place to town 4 at (43.05, 7).
    EXPECT_EQ(JsonNumber(nearest.out, "metres"),
              graphio::HaversineMetres({43.049, 7.001}, {43.05, 7.0}));
}

TEST(DimacsRoads, ADamagedCoordinateFileIsRefusedByLine) {
    TempFolder folder;
    const std::string roads = folder.Write("towns.gr", kTowns);
    const std::string header = "p aux sp co 4\n";
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {"p aux sp co 3\n", "towns.co:1: 3 nodes, but the graph has 4"},
        {header + "v 1 7000000\n", "towns.co:2: expected \"v ID X Y\""},
        {header + "v 5 7000000 43000000\n", "towns.co:2: node 5 is out of range 1 ... 4"},
        {header + "v 1 7000000 43000000\nv 1 7000000 43000000\n", "towns.co:3: node 1 is given twice"},
        {header + "v 1 7000000 93000000\n", "towns.co:2: node 1 lies off the earth"},
        {header + "v 1 7e6 43000000\n", "towns.co:2: expected whole numbers"},
        {"v 1 7000000 43000000\n", "towns.co:1: a node before the \"p aux sp co N\" line"},
        {header + "v 1 7000000 43000000\n", "towns.co: node 2 has no place"},
        {"c nothing\n", "towns.co: no \"p aux sp co N\" line"},
    };
    for (const auto& c : cases) {
        folder.Write("towns.co", c.content);
        const Finished run = RunTrovik({"convert", roads, folder / "towns.qmx"});
        // A damaged coordinate file must stop conversion before any map is written.
        EXPECT_EQ(run.status, 2) << c.content;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.content;
        EXPECT_FALSE(fs::exists(folder / "towns.qmx"));
    }
}

}  // namespace
}  // namespace trovik::cli
