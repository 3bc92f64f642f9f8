/*
 * Checks the graphio pieces a map import relies on: distances, plus the projection's size and
 * orientation; street drawing and row padding on a canvas; and the conversion of a small network
 * into a map document, along with the node limit. It also compares the nearest-node grid against a
 * search of every node over boxes at several latitudes, checks points part way along a great
 * circle, and checks the choice of the largest strongly connected component.
 */
#include "trovik/graphio/RoadMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>
#include <random>

#include "StrongComponents.h"
#include "trovik/graphio/NearestNode.h"
#include "trovik/graphio/StreetDrawing.h"

namespace trovik::graphio {
namespace {

TEST(Projection, DistancesAndTheLongerSide) {
    // A degree of latitude on the sphere of the mean earth radius.
    EXPECT_NEAR(HaversineMetres({43, 7}, {44, 7}), kEarthRadius * std::numbers::pi / 180, 1e-6);
    EXPECT_EQ(HaversineMetres({43, 7}, {43, 7}), 0);
    // Wider than high: the width is the longer side, margins included; north is up.
    const MapProjection wide(GeoBox{7.0, 43.0, 7.2, 43.1}, 1000);
    EXPECT_EQ(wide.width(), 1000);
    EXPECT_LT(wide.height(), 1000);
    // The box's north-west corner lands on the margin in both directions.
    EXPECT_NEAR(wide.Project({43.1, 7.0}).x, MapProjection::kMargin, 1e-9);
    EXPECT_NEAR(wide.Project({43.1, 7.0}).y, MapProjection::kMargin, 1e-9);
    EXPECT_GT(wide.Project({43.0, 7.0}).y, wide.Project({43.1, 7.0}).y);
    // Web-Mercator keeps shapes: a box as many metres high as wide comes out square.
    const double side = 0.1;
    // A degree of longitude shrinks by cos(latitude), so dividing by the cosine at the middle
    // latitude gives a side of the same metres.
    const double lonSide = side / std::cos(43.05 * std::numbers::pi / 180);
    const MapProjection square(GeoBox{7.0, 43.0, 7.0 + lonSide, 43.0 + side}, 1000);
    // Within two pixels, allowing for each side being rounded up.
    EXPECT_NEAR(square.width(), square.height(), 2);
    // One place alone still gives a map.
    const MapProjection point(GeoBox{7, 43, 7, 43}, 1000);
    EXPECT_GT(point.width(), 0);
    EXPECT_GT(point.height(), 0);
}

TEST(StreetDrawing, LinesCoverTheirWidthAndTheAttributionItsCorner) {
    const Rgb background{242, 239, 233};
    const Rgb red{200, 0, 0};
    StreetCanvas canvas(200, 100, background);
    const PixelPoint line[] = {{20.5, 50.5}, {180.5, 50.5}};
    // A six-pixel line centred on y 50.5 spans 47.5 to 53.5, so rows 48 to 52 are fully covered,
    // row 47 only half, and row 40 not at all.
    canvas.DrawLine(line, 6, red);
    EXPECT_EQ(canvas.Pixel(100, 50), red);
    EXPECT_EQ(canvas.Pixel(100, 48), red);
    EXPECT_EQ(canvas.Pixel(100, 40), background);
    // The round end reaches 3 pixels before x 20.5, to 17.5, so x 5 is untouched.
    EXPECT_EQ(canvas.Pixel(5, 50), background) << "past the round end";
    // Anti-aliased edge: between the two colours.
    const Rgb edge = canvas.Pixel(100, 47);
    EXPECT_GT(edge.r, red.r);
    EXPECT_LT(edge.r, background.r);
    // The stride pads rows to whole words, zeros in the padding.
    EXPECT_EQ(canvas.rows().size(), 100u * 600u);
    StreetCanvas odd(3, 2, background);
    EXPECT_EQ(odd.rows().size(), 24u);
    EXPECT_EQ(odd.rows()[9], 0);
    EXPECT_EQ(odd.rows()[11], 0);

    canvas.DrawCornerText(kOsmAttribution, 1);
    EXPECT_EQ(canvas.Pixel(199, 99), (Rgb{255, 255, 255}));
    // Counts dark pixels in the bottom 20 rows, right of x 20, where the attribution's letters are
    // drawn.
    int dark = 0;
    for (int32_t y = 80; y < 100; ++y) {
        for (int32_t x = 20; x < 200; ++x) {
            dark += canvas.Pixel(x, y).r < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 100) << "the letters";
}

TEST(RoadMap, NodesSitOnTheirStreetsAndTooManyAreRefused) {
    RoadNetwork network;
    network.nodes = {{43.0, 7.0}, {43.0, 7.01}, {43.01, 7.01}};
    network.nodeNames = {"West", "East", "0"};
    network.edges.push_back({0, 1, 813.0, 813.0, true, RoadClass::Primary, 5, "Long Road",
                             {{43.0, 7.0}, {43.0, 7.005}, {43.0, 7.01}}});
    network.edges.push_back({1, 2, 1111.9, 1111.9, false, RoadClass::Minor, 6, "", {}});
    // The map takes names from this list, so node 2 is named 2 here though network.nodeNames says
    // 0.
    const std::vector<std::u16string> names = {u"West", u"East", u"2"};
    const mapdata::CMapDocument map = RoadNetworkToMap(network, names, u"town", "town.osm", 512);
    EXPECT_EQ(map.mapName(), u"town");
    ASSERT_NE(map.mapPicture(), nullptr);
    // The longer side of the map equals the longerSide argument, 512.
    EXPECT_EQ(std::max(map.scene().mapWidth, map.scene().mapHeight), 512);
    ASSERT_EQ(map.nodeCount(), 3);
    EXPECT_EQ(map.GetNodeName(1), u"East");
    EXPECT_EQ(map.GetEdgeType1(0), mapdata::kEdgeTwoWay);
    EXPECT_EQ(map.GetEdgeType1(1), mapdata::kEdgeOneWay);
    EXPECT_EQ(map.GetEdgeWeight1(1), 1111.9);
    // The primary road's colour under the middle of its line.
    const mapdata::CMapPicture& picture = *map.mapPicture();
    const int32_t x = (map.GetNodeX(0) + map.GetNodeX(1)) / 2;
    // Row y starts at y times the padded stride and each pixel takes three bytes. Nodes 0 and 1
    // share a latitude, so the pixel midway between them lies on the road, and its third byte is
    // checked.
    const size_t at = static_cast<size_t>(map.GetNodeY(0)) * picture.stride() + static_cast<size_t>(x) * 3;
    EXPECT_EQ(picture.rows()[at + 2], 252);

    // One node over the limit, so the message shows 65537.
    network.nodes.resize(static_cast<size_t>(kMostMapNodes) + 1);
    EXPECT_THAT([&] { CheckFitsMap(network, "big.osm.pbf"); },
                testing::ThrowsMessage<GeoFileError>(testing::StrEq(
                    "big.osm.pbf: 65537 junctions; a map file holds at most 65536 nodes: crop the "
                    "extract with --bbox W,S,E,N")));
}

// TROVIK_NEAREST_SEED sets the seed; a failure names it. Over a town, a country (where a degree
// of longitude spans a tenth fewer metres in the north than in the middle), the equator and the
// far north, the grid finds the node a look at every node finds, ties to the lowest index.
TEST(NearestNode, FindsWhatASearchOfEveryNodeFinds) {
    const char* given = std::getenv("TROVIK_NEAREST_SEED");
    // Without the variable the seed is 1, so runs repeat.
    const unsigned seed = given != nullptr ? static_cast<unsigned>(std::stoul(given)) : 1;
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with TROVIK_NEAREST_SEED=" +
                 std::to_string(seed) + ")");
    std::mt19937 random(seed);
    const GeoBox boxes[] = {
        {7.38, 43.70, 7.45, 43.76},
        {6.0, 47.0, 15.0, 55.0},
        {-5.0, -5.0, 5.0, 5.0},
        {15.0, 68.0, 31.0, 71.0},
    };
    for (const GeoBox& box : boxes) {
        SCOPED_TRACE("box " + std::to_string(box.south) + " ... " + std::to_string(box.north));
        std::uniform_real_distribution<double> lat(box.south, box.north);
        std::uniform_real_distribution<double> lon(box.west, box.east);
        std::vector<GeoPoint> nodes(2000);
        for (GeoPoint& p : nodes) {
            p = {lat(random), lon(random)};
        }
        nodes[17] = nodes[5];  // equally near: the lower index
        const NearestNode index(nodes);
        for (int k = 0; k < 400; ++k) {
            // The first query sits exactly on nodes[5], which is also nodes[17].
            const GeoPoint place = k == 0 ? nodes[5] : GeoPoint{lat(random), lon(random)};
            const auto hit = index.Find(place);
            ASSERT_TRUE(hit.has_value());
            int32_t best = 0;
            double bestMetres = HaversineMetres(place, nodes[0]);
            // Strict less-than keeps the lowest index among equally near nodes, the tie rule the
            // grid must match.
            for (size_t i = 1; i < nodes.size(); ++i) {
                const double metres = HaversineMetres(place, nodes[i]);
                if (metres < bestMetres) {
                    best = static_cast<int32_t>(i);
                    bestMetres = metres;
                }
            }
            ASSERT_EQ(hit->node, best) << "place " << k << " at " << place.lat << "," << place.lon;
            // Exact equality: the grid must report the same haversine value as the full search.
            ASSERT_EQ(hit->metres, bestMetres);
        }
    }
    // Two nodes at the extract's corners; 43.80 lies 0.04 degrees, about 4.4 km, north of the top,
    // and 43.7605 about 56 m.
    const std::vector<GeoPoint> corners{{43.70, 7.38}, {43.76, 7.45}};
    const NearestNode town(corners);
    EXPECT_FALSE(town.Find({43.80, 7.40}).has_value()) << "4 km north of the extract";
    EXPECT_TRUE(town.Find({43.7605, 7.40}).has_value()) << "within a kilometre of it";
    // An empty node list finds nothing anywhere.
    EXPECT_FALSE(NearestNode({}).Find({43.7, 7.4}).has_value());
}

TEST(Projection, APointBetweenTwoLiesItsShareOfTheWayAlong) {
    const GeoPoint pairs[][2] = {
        {{43.7311, 7.4197}, {43.7384, 7.4246}},  // a street
        {{48.85, 2.35}, {52.52, 13.40}},         // two capitals
        {{-33.86, 151.21}, {-33.86, 151.21}},    // one place
    };
    for (const auto& [a, b] : pairs) {
        const double whole = HaversineMetres(a, b);
        for (const double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
            const GeoPoint p = PointBetween(a, b, t);
            // The tolerance has an absolute part for the one-place pair, whose whole distance is
            // 0.
            EXPECT_NEAR(HaversineMetres(a, p), t * whole, 1e-6 * whole + 1e-6) << t;
            EXPECT_NEAR(HaversineMetres(p, b), (1 - t) * whole, 1e-6 * whole + 1e-6) << t;
        }
    }
}

TEST(StrongComponents, TheLargestWinsAndTiesGoToTheLowestNode) {
    struct Case {
        int32_t nodes;
        std::vector<Arc> arcs;
        std::vector<bool> kept;
    };
    // A 2-cycle beats the lone node 2. Two 2-cycles tie, and the one holding node 0 wins. The
    // three-node cycle 3, 2, 1 beats node 0, which only feeds into it. Without arcs every node is
    // its own component and node 0 wins. No nodes gives an empty result.
    const Case cases[] = {
        {3, {{0, 1}, {1, 0}, {1, 2}}, {true, true, false}},
        {4, {{0, 1}, {1, 0}, {2, 3}, {3, 2}}, {true, true, false, false}},
        {4, {{3, 2}, {2, 1}, {1, 3}, {0, 1}}, {false, true, true, true}},
        {2, {}, {true, false}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestStrongComponent(c.nodes, c.arcs), c.kept);
    }
    // A long one-way ring needs no deep recursion.
    const int32_t n = 200000;
    std::vector<Arc> ring;
    for (int32_t i = 0; i < n; ++i) {
        ring.push_back({i, (i + 1) % n});
    }
    const std::vector<bool> all = LargestStrongComponent(n, ring);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](bool k) { return k; }));
}

}  // namespace
}  // namespace trovik::graphio
