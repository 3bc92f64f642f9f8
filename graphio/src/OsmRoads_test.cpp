/*
 * Tests OsmRoads against the fixture files under TROVIK_TESTDATA. The tests check how the car and
 * walk profiles keep and direct ways by their tags, and how time weights come from maxspeed. They
 * check how junctions become nodes and the stretches between them become edges, and what keepAll
 * and a bounding box change. They also check that the Monaco extract always gives the same counts,
 * and which files are refused and with what message. Helpers find an edge by way id or by its end
 * nodes, and a node by its place on the fixtures' 0.001-degree grid.
 */
#include "trovik/graphio/OsmRoads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace trovik::graphio {
namespace {

namespace fs = std::filesystem;

// TROVIK_TESTDATA is a compile-time path to the fixture folder.
std::string Testdata(const std::string& name) { return std::string(TROVIK_TESTDATA) + "/" + name; }

// Returns the first edge built from the way, or nullptr when the way left no edge.
const RoadEdge* EdgeOfWay(const RoadNetwork& network, int64_t wayId) {
    for (const RoadEdge& e : network.edges) {
        if (e.wayId == wayId) {
            return &e;
        }
    }
    return nullptr;
}

enum class Seen { Dropped, Both, Forward, Backward };

// The fixture's ways run north from their first node.
Seen Travel(const RoadNetwork& network, int64_t wayId) {
    const RoadEdge* e = EdgeOfWay(network, wayId);
    if (e == nullptr) {
        return Seen::Dropped;
    }
    if (e->twoWay) {
        return Seen::Both;
    }
    // The fixture's ways are drawn northwards. An edge whose line runs south to north kept the
    // way's own direction (Forward); one running north to south was reversed (Backward).
    return e->line.front().lat < e->line.back().lat ? Seen::Forward : Seen::Backward;
}

TEST(OsmTagRules, CarAndWalkProfilesKeepAndDirectWaysByTheirTags) {
    using S = Seen;
    struct Case {
        int64_t way;
        const char* tags;
        Seen car;
        Seen walk;
    };
    // For cars, a specific tag overrides a general one, so access=no with motor_vehicle=yes keeps
    // the way. yes/true/1 keep the way's direction and -1/reverse reverse it, while reversible and
    // alternating drop the way. An unknown value such as "yes;no" leaves the way two-way. Walking
    // keeps every way it keeps in both directions.
    const Case cases[] = {
        {1, "highway=residential", S::Both, S::Both},
        {2, "oneway=yes", S::Forward, S::Both},
        {3, "oneway=true", S::Forward, S::Both},
        {4, "oneway=1", S::Forward, S::Both},
        {5, "oneway=-1", S::Backward, S::Both},
        {6, "oneway=reverse", S::Backward, S::Both},
        {7, "oneway=no", S::Both, S::Both},
        {8, "oneway=false", S::Both, S::Both},
        {9, "oneway=0", S::Both, S::Both},
        {10, "junction=roundabout", S::Forward, S::Both},
        {11, "junction=roundabout oneway=no", S::Both, S::Both},
        {12, "highway=motorway", S::Forward, S::Dropped},
        {13, "highway=motorway oneway=no", S::Both, S::Dropped},
        {14, "highway=motorway_link", S::Both, S::Dropped},
        {15, "oneway=reversible", S::Dropped, S::Both},
        {16, "oneway=alternating", S::Dropped, S::Both},
        {17, "access=no", S::Dropped, S::Dropped},
        {18, "access=private", S::Dropped, S::Dropped},
        {19, "access=no motor_vehicle=yes", S::Both, S::Dropped},
        {20, "access=private motorcar=yes", S::Both, S::Dropped},
        {21, "motor_vehicle=no", S::Dropped, S::Both},
        {22, "motorcar=no", S::Dropped, S::Both},
        {23, "vehicle=no", S::Dropped, S::Both},
        {24, "motor_vehicle=no motorcar=yes", S::Both, S::Both},
        {25, "access=no foot=yes", S::Dropped, S::Both},
        {26, "highway=footway", S::Dropped, S::Both},
        {27, "highway=path", S::Dropped, S::Both},
        {28, "highway=pedestrian", S::Dropped, S::Both},
        {29, "highway=steps", S::Dropped, S::Both},
        {30, "highway=track", S::Dropped, S::Both},
        {31, "highway=service area=yes", S::Dropped, S::Dropped},
        {32, "highway=cycleway", S::Dropped, S::Dropped},
        {33, "highway=construction", S::Dropped, S::Dropped},
        {34, "highway=trunk_link oneway=yes", S::Forward, S::Both},
        {35, "highway=living_street", S::Both, S::Both},
        {36, "highway=road", S::Both, S::Both},
        {37, "highway=unclassified oneway=yes", S::Forward, S::Both},
        {38, "highway=service", S::Both, S::Both},
        {39, "oneway=yes;no (not a value of the rules)", S::Both, S::Both},
        {40, "access=destination", S::Both, S::Both},
        {41, "highway=pedestrian area=yes", S::Dropped, S::Dropped},
        {42, "highway=trunk foot=no", S::Both, S::Dropped},
        {43, "building=yes", S::Dropped, S::Dropped},
    };
    OsmOptions car;
    // keepAll holds for both option sets, because walk is copied from car before only its profile
    // changes.
    car.keepAll = true;
    OsmOptions walk = car;
    walk.profile = Profile::Walk;
    const RoadNetwork carNetwork = ReadOsmRoads(Testdata("tag-rules.osm"), car);
    const RoadNetwork walkNetwork = ReadOsmRoads(Testdata("tag-rules.osm"), walk);
    for (const Case& c : cases) {
        EXPECT_EQ(Travel(carNetwork, c.way), c.car) << "car, way " << c.way << ": " << c.tags;
        EXPECT_EQ(Travel(walkNetwork, c.way), c.walk) << "walk, way " << c.way << ": " << c.tags;
    }
}

TEST(OsmTagRules, TimeWeightsComeFromMaxspeedOrTheRoadsDefaultSpeed) {
    struct Case {
        int64_t way;
        const char* maxspeed;
        double kmh;
    };
    // Default speed of residential roads in km/h, used when maxspeed is missing or unusable.
    const double residential = 30;
    // "none", country codes such as "RU:urban", zero and negative values all fall back to the
    // default. "mph" converts at 1.609344 km per mile, and "km/h" is read as plain km/h.
    const Case cases[] = {
        {1, "(none given)", residential}, {2, "50", 50},
        {3, "30 mph", 30 * 1.609344},     {4, "none", residential},
        {5, "RU:urban", residential},     {6, "100 km/h", 100},
        {7, "0", residential},            {8, "-20", residential},
    };
    OsmOptions options;
    options.keepAll = true;
    options.weight = WeightKind::Time;
    const RoadNetwork network = ReadOsmRoads(Testdata("speeds.osm"), options);
    for (const Case& c : cases) {
        const RoadEdge* e = EdgeOfWay(network, c.way);
        ASSERT_NE(e, nullptr) << c.maxspeed;
        // Every fixture way here has the same length, so only the speed differs.
        EXPECT_NEAR(e->metres, 1111.95, 0.01) << c.maxspeed;
        // Weights are seconds, metres divided by metres per second. Example: 50 km/h is 13.89 m/s,
        // so 1111.95 m weigh about 80.06 s; the 30 km/h fallback gives about 133.43 s.
        EXPECT_NEAR(e->weight, e->metres / (c.kmh / 3.6), 1e-9) << "maxspeed " << c.maxspeed;
    }
}

int32_t NodeAt(const RoadNetwork& network, double rowOffset, double columnOffset) {
    // Positive row offsets go north and positive column offsets go east, 0.001 degrees each.
    const GeoPoint place{43.0 + rowOffset * 0.001, 7.0 + columnOffset * 0.001};
    for (size_t i = 0; i < network.nodes.size(); ++i) {
        // Matches within 1 cm; returns -1 when no node lies there.
        if (HaversineMetres(network.nodes[i], place) < 0.01) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const RoadEdge* EdgeBetween(const RoadNetwork& network, int32_t a, int32_t b) {
    for (const RoadEdge& e : network.edges) {
        // Direction is ignored, so a one-way edge is found either way round.
        if ((e.from == a && e.to == b) || (e.from == b && e.to == a)) {
            return &e;
        }
    }
    return nullptr;
}

TEST(OsmNetwork, JunctionsBecomeNodesAndTheStretchesBetweenThemEdges) {
    const RoadNetwork network = ReadOsmRoads(Testdata("network.osm"), {});
    // See testdata/README.md; places are (rows, columns) of 0.001 degrees from 43 N, 7 E.
    EXPECT_EQ(network.counts.routableWays, 9);
    EXPECT_EQ(network.counts.junctions, 12);
    // With one node dropped, the 12 junctions leave the 11 nodes checked below.
    EXPECT_EQ(network.counts.droppedNodes, 1) << "the one-way dead end of Lone Lane";
    EXPECT_EQ(network.counts.mergedEdges, 1) << "the longer service way beside Main Street";
    EXPECT_EQ(network.nodes.size(), 11u);
    EXPECT_EQ(network.edges.size(), 12u);
    EXPECT_EQ(NodeAt(network, -2, 1), -1) << "Lone Lane's end is dropped";
    EXPECT_EQ(NodeAt(network, 0, 2), -1) << "a node in the middle of one way is no junction";

    const int32_t crossing = NodeAt(network, 0, 1);
    ASSERT_GE(crossing, 0);
    // A crossing is named after both ways that meet there.
    EXPECT_EQ(network.nodeNames[static_cast<size_t>(crossing)], "Main Street / Cross Street");
    const int32_t unnamedEnd = NodeAt(network, 2, 1);
    ASSERT_GE(unnamedEnd, 0);
    // A junction with no named way through it is named by its own index.
    EXPECT_EQ(network.nodeNames[static_cast<size_t>(unnamedEnd)], std::to_string(unnamedEnd));

    // The shorter of the two ways between the crossing and Main Street's end, with its middle
    // node in its line.
    const RoadEdge* main = EdgeBetween(network, crossing, NodeAt(network, 0, 3));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->wayId, 100);
    // Three points: the two junctions, plus the middle node, which stays in the line though it is
    // no node of the network.
    EXPECT_EQ(main->line.size(), 3u);
    // With default options, the weight is the length in metres.
    EXPECT_NEAR(main->weight, main->metres, 1e-9);
    // Two 0.001-degree steps of longitude at 43 N.
    EXPECT_NEAR(main->metres, 2 * HaversineMetres({43, 7}, {43, 7.001}), 1e-6);

    // The loop goes through two nodes of its own; both opposite one-way streets stay, the later
    // through a node of its own.
    EXPECT_GE(NodeAt(network, 0, 4), 0);
    EXPECT_GE(NodeAt(network, 1, 4), 0);
    const int32_t north = NodeAt(network, -1, 0);
    const int32_t south = NodeAt(network, -2, 0);
    // Offsets need not be whole: this node lies between grid points.
    const int32_t middle = NodeAt(network, -1.5, 0.7);
    ASSERT_GE(middle, 0);
    const RoadEdge* northWay = EdgeBetween(network, north, south);
    ASSERT_NE(northWay, nullptr);
    EXPECT_FALSE(northWay->twoWay);
    // The one-way edge starts at its northern end, following the way.
    EXPECT_EQ(northWay->from, north);
    ASSERT_NE(EdgeBetween(network, south, middle), nullptr);
    EXPECT_EQ(EdgeBetween(network, south, middle)->from, south);
}

TEST(OsmNetwork, KeepAllAndTheBoxChangeWhatIsKept) {
    OsmOptions all;
    all.keepAll = true;
    const RoadNetwork everything = ReadOsmRoads(Testdata("network.osm"), all);
    // keepAll keeps the one node the default drops, giving 12 nodes instead of 11, and reports no
    // dropped node.
    EXPECT_EQ(everything.nodes.size(), 12u);
    EXPECT_EQ(everything.counts.droppedNodes, 0);

    // The box leaves out the loop's two eastern nodes: what is left of the loop is a street
    // from Main Street's end to its last node inside the box.
    OsmOptions boxed;
    // The bound of 7.0035 falls between columns 3 and 4, so the nodes at column 4 are outside the
    // box.
    boxed.bbox = GeoBox{6.99, 42.99, 7.0035, 43.01};
    const RoadNetwork cropped = ReadOsmRoads(Testdata("network.osm"), boxed);
    EXPECT_EQ(NodeAt(cropped, 0, 4), -1);
    EXPECT_EQ(NodeAt(cropped, 1, 4), -1);
    const int32_t loopEnd = NodeAt(cropped, 1, 3);
    ASSERT_GE(loopEnd, 0);
    // The loop's remaining end node takes its name from its way.
    EXPECT_EQ(cropped.nodeNames[static_cast<size_t>(loopEnd)], "Ring");
    EXPECT_EQ(cropped.nodes.size(), 10u);

    // A box far from every fixture node leaves no routable way, and that is an error rather than
    // an empty network.
    boxed.bbox = GeoBox{10, 10, 11, 11};
    EXPECT_THAT([&] { ReadOsmRoads(Testdata("network.osm"), boxed); },
                testing::ThrowsMessage<GeoFileError>(testing::HasSubstr("no routable way for the car profile inside the box")));
}

TEST(OsmNetwork, MonacoGivesTheSameNetworkEveryTime) {
    OsmOptions options;
    std::vector<int> percents;
    // Collects every percentage that is reported.
    options.progress = [&](int percent) { percents.push_back(percent); };
    const RoadNetwork car = ReadOsmRoads(Testdata("monaco-latest.osm.pbf"), options);
    // Exact counts make any change in what the reader keeps, or in how the network is built, fail
    // here.
    EXPECT_EQ(car.counts.osmNodes, 46444);
    EXPECT_EQ(car.counts.osmWays, 3717);
    EXPECT_EQ(car.counts.routableWays, 832);
    EXPECT_EQ(car.nodes.size(), 813u);
    EXPECT_EQ(car.edges.size(), 1010u);
    EXPECT_EQ(car.counts.mergedEdges, 12);
    EXPECT_EQ(car.counts.droppedNodes, 102);
    // Percentages never go down, and they end at 100.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    for (const RoadEdge& e : car.edges) {
        ASSERT_GE(e.line.size(), 2u);
        // Each edge's line begins and ends exactly at its from and to nodes.
        EXPECT_EQ(e.line.front(), car.nodes[static_cast<size_t>(e.from)]);
        EXPECT_EQ(e.line.back(), car.nodes[static_cast<size_t>(e.to)]);
        // kLightestEdge is the floor for every weight.
        EXPECT_GE(e.weight, kLightestEdge);
    }
    options.profile = Profile::Walk;
    options.progress = nullptr;
    const RoadNetwork walk = ReadOsmRoads(Testdata("monaco-latest.osm.pbf"), options);
    // Walking keeps more nodes, and every walk edge is two-way.
    EXPECT_GT(walk.nodes.size(), car.nodes.size());
    EXPECT_TRUE(std::all_of(walk.edges.begin(), walk.edges.end(), [](const RoadEdge& e) { return e.twoWay; }));
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file into a string, in binary mode.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OsmReader, RefusesWhatIsNoUsableExtract) {
    const fs::path folder = fs::path(testing::TempDir()) / "osm-refusals";
    fs::create_directories(folder);
    const std::string pbf = Bytes(Testdata("monaco-latest.osm.pbf"));
    std::string damaged = pbf;
    // Bytes 20000 to 20399 of the copy are altered in place, so the file keeps its size.
    for (size_t i = 20000; i < 20400; ++i) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    }
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    // The first five cases fail to decode. The last two decode but leave no routable way: one
    // holds only a building, the other a road whose nodes are not in the file.
    const Case cases[] = {
        {"truncated.osm.pbf", pbf.substr(0, pbf.size() / 2), "not a readable OpenStreetMap file"},
        {"damaged.osm.pbf", damaged, "not a readable OpenStreetMap file"},
        {"text.osm.pbf", "hello\n", "not a readable OpenStreetMap file"},
        {"graph.osm", "<?xml version=\"1.0\"?>\n<graphml><graph/></graphml>\n", "not a readable OpenStreetMap file"},
        {"broken.osm", "<?xml version=\"1.0\"?>\n<osm version=\"0.6\"><node id=\"1\"", "not a readable OpenStreetMap file"},
        {"buildings.osm", "<osm version=\"0.6\"><node id=\"1\" lat=\"1\" lon=\"1\"/><node id=\"2\" lat=\"1\" lon=\"2\"/>"
             "<way id=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"building\" v=\"yes\"/></way></osm>",
         "no routable way for the car profile"},
        {"lost-nodes.osm", "<osm version=\"0.6\"><way id=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/>"
             "<tag k=\"highway\" v=\"residential\"/></way></osm>",
         "no routable way for the car profile"},
    };
    for (const Case& c : cases) {
        const std::string file = (folder / c.name).string();
        // Each case is written under its own name, because the suffix decides the format.
        std::ofstream(file, std::ios::binary) << c.content;
        // Every message starts with the file path and a colon.
        EXPECT_THAT([&] { ReadOsmRoads(file, {}); },
                    testing::ThrowsMessage<GeoFileError>(testing::AllOf(
                        testing::StartsWith(file + ": "), testing::HasSubstr(c.message))))
            << c.name;
    }
    // A path that does not exist is refused before any reading starts.
    EXPECT_THAT([&] { ReadOsmRoads((folder / "missing.osm.pbf").string(), {}); },
                testing::ThrowsMessage<GeoFileError>(testing::HasSubstr("no such file")));
}

TEST(OsmNetwork, TwoNodesAtOnePlaceStillGiveAnEdgeAPositiveWeight) {
    const std::string osm =
        "<osm version=\"0.6\"><node id=\"1\" lat=\"43\" lon=\"7\"/><node id=\"2\" lat=\"43\" "
        "lon=\"7\"/><way id=\"5\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" "
        "v=\"residential\"/></way></osm>";
    // The string converts to a span of its characters for the in-memory reader.
    const RoadNetwork network = ReadOsmRoads(osm, OsmFormat::Xml, "same-place.osm", {});
    ASSERT_EQ(network.edges.size(), 1u);
    // A zero-length edge still weighs kLightestEdge, so no edge weighs 0.
    EXPECT_EQ(network.edges[0].metres, 0);
    EXPECT_EQ(network.edges[0].weight, kLightestEdge);
}

// libosmium takes "-" for standard input and names that begin with a URL scheme for downloads;
// a file name is always a local file here.
TEST(OsmReader, ANameThatLooksLikeAnAddressIsALocalFile) {
    const fs::path folder = fs::path(testing::TempDir()) / "osm-local";
    fs::create_directories(folder / "http:");
    fs::copy_file(Testdata("network.osm"), folder / "http:" / "x.osm", fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    // The working directory is changed for the read and put back afterwards.
    fs::current_path(folder);
    EXPECT_EQ(ReadOsmRoads("http://x.osm", {}).nodes.size(), 11u);
    fs::current_path(before);
}

// Inputs the fuzz targets once found faults with: each is refused or read, nothing else.
TEST(OsmReader, PastFuzzFindingsAreRefusedCleanly) {
    for (const auto& [format, folder] : {std::pair{OsmFormat::Pbf, "osm_pbf"}, std::pair{OsmFormat::Xml, "osm_xml"}}) {
        // TROVIK_FUZZ_REGRESSIONS names the folder of stored inputs; a missing format folder is
        // skipped.
        const fs::path regressions = fs::path(TROVIK_FUZZ_REGRESSIONS) / folder;
        if (!fs::exists(regressions)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(regressions)) {
            const std::string bytes = Bytes(entry.path().string());
            // Only GeoFileError is caught, so any other exception fails the test.
            try {
                ReadOsmRoads(bytes, format, entry.path().filename().string(), {});
            } catch (const GeoFileError&) {
            }
        }
    }
}

TEST(OsmReader, KnowsExtractsByNameAndByTheirFirstBytes) {
    // Names are matched without regard to case, with or without a compression suffix.
    for (const char* name : {"a.osm", "a.OSM.PBF", "a.osm.bz2", "a.osm.gz", "b.pbf"}) {
        EXPECT_TRUE(IsOsmFileName(name)) << name;
    }
    // A bare "pbf" has no dot before the suffix, and ".osmx" is not ".osm".
    for (const char* name : {"a.gr", "a.osmx", "a.graphml", "pbf"}) {
        EXPECT_FALSE(IsOsmFileName(name)) << name;
    }
    // 64 bytes of a real PBF are enough for the 15-byte check.
    EXPECT_EQ(SniffOsm(Bytes(Testdata("monaco-latest.osm.pbf")).substr(0, 64)), OsmFormat::Pbf);
    // The declaration and the comment are skipped before the osm root element.
    EXPECT_EQ(SniffOsm("<?xml version=\"1.0\"?>\n<!-- x -->\n<osm version=\"0.6\">"), OsmFormat::Xml);
    EXPECT_EQ(SniffOsm("<osm>"), OsmFormat::Xml);
    // A root element that only starts with "osm" is refused.
    EXPECT_EQ(SniffOsm("<?xml version=\"1.0\"?><osmChange>"), std::nullopt);
    EXPECT_EQ(SniffOsm("<graphml>"), std::nullopt);
    // Text with no '<' at all is no OSM file.
    EXPECT_EQ(SniffOsm("p sp 3 2"), std::nullopt);
}

}  // namespace
}  // namespace trovik::graphio
