/*
 * Defines the four built-in maps as plain data (name, picture size, named nodes, and edges with
 * weight and type) and replays one into a CMapDocument through its ordinary editing calls. Nodes
 * are named by position, and most edge lists come from TwoWay. BuildStockMap clears the document
 * and rebuilds it inside one BeginUpdate/EndUpdate bracket. The weights given here only have to be
 * positive: once every edge exists, edge 0 is made the key edge and the document scales the others
 * to their lengths.
 */
#include "mapdata/StockMaps.h"

#include <utility>

#include "mapdata/CMapDocument.h"

namespace trovik::mapdata {
namespace {

// A node position plus a node type that defaults to 0; only Sample 3 gives some nodes type 1.
struct Point {
    int32_t x;
    int32_t y;
    int32_t type = 0;
};

// Names node k as word + " " + (k + first). Metro passes first = 1, so its 35 stations run from
// "Station 1" to "Station 35", while the samples start at "Node 0".
std::vector<StockNode> Named(std::vector<Point> points, const std::string& word, int first) {
    std::vector<StockNode> nodes;
    for (size_t k = 0; k < points.size(); ++k) {
        nodes.push_back({points[k].x, points[k].y, points[k].type,
                         word + " " + std::to_string(static_cast<int>(k) + first)});
    }
    return nodes;
}

// Two-way edges of weight 1, except the first, which carries the key edge's weight 100.
std::vector<StockEdge> TwoWay(std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
    std::vector<StockEdge> edges;
    for (auto [a, b] : pairs) {
        // Type 1 is the two-way type, as Sample 3's short cuts show. The 1.0 weights only need to
        // be positive for AddEdge to accept them; setKeyEdge(0) later replaces them by 100 x
        // length / key length.
        edges.push_back({a, b, edges.empty() ? 100.0 : 1.0, 1});
    }
    return edges;
}

// Nine hand-placed nodes on a 460 x 400 picture; pair (0,1) comes first and so becomes the key
// edge.
StockMap Sample1() {
    return {"Sample 1", 460, 400,
            Named({{63, 169},
                   {153, 91},
                   {218, 180},
                   {323, 90},
                   {388, 188},
                   {286, 230},
                   {329, 328},
                   {178, 313},
                   {73, 269}},
                  "Node", 0),
            TwoWay({{0, 1},
                    {0, 2},
                    {1, 2},
                    {1, 3},
                    {3, 4},
                    {4, 6},
                    {6, 7},
                    {7, 8},
                    {8, 0},
                    {8, 2},
                    {7, 2},
                    {2, 5},
                    {4, 5},
                    {6, 5}})};
}

// Symmetric about both centre lines: every base point gives four nodes.
StockMap Sample2() {
    // Picture size; the mirrored points use w - x and h - y.
    constexpr int32_t w = 1274, h = 1168;
    const Point bases[] = {{78, 363},  {246, 297}, {404, 207}, {542, 48},
                           {309, 484}, {401, 399}, {546, 366}};
    std::vector<Point> points;
    // Base i yields nodes 4i to 4i+3: itself, its left-right mirror, its top-bottom mirror, and
    // both. Base 3, (542, 48), gives node 13 at (732, 48) and node 14 at (542, 1120).
    for (Point b : bases) {
        points.insert(points.end(),
                      {{b.x, b.y}, {w - b.x, b.y}, {b.x, h - b.y}, {w - b.x, h - b.y}});
    }
    // The edge pairs depend on that numbering. The outer ring runs through the nodes of bases 0 to
    // 3, the inner ring through those of bases 4 to 6, and the spokes join the two rings.
    return {"Sample 2", w, h, Named(points, "Node", 0),
            TwoWay({// outer ring
                    {0, 4},
                    {4, 8},
                    {8, 12},
                    {12, 13},
                    {13, 9},
                    {9, 5},
                    {5, 1},
                    {1, 3},
                    {3, 7},
                    {7, 11},
                    {11, 15},
                    {15, 14},
                    {14, 10},
                    {10, 6},
                    {6, 2},
                    {2, 0},
                    // inner ring
                    {16, 20},
                    {20, 24},
                    {24, 25},
                    {25, 21},
                    {21, 17},
                    {17, 19},
                    {19, 23},
                    {23, 27},
                    {27, 26},
                    {26, 22},
                    {22, 18},
                    {18, 16},
                    // spokes
                    {0, 16},
                    {4, 20},
                    {8, 24},
                    {9, 25},
                    {5, 21},
                    {1, 17},
                    {3, 19},
                    {7, 23},
                    {11, 27},
                    {10, 26},
                    {6, 22},
                    {2, 18}})};
}

StockMap Sample3() {
    // Built field by field so its edges can carry weights and types that TwoWay does not give.
    StockMap map{"Sample 3",
                 636,
                 584,
                 Named({{78, 339},
                        {78, 245},
                        {157, 225, 1},
                        {157, 359, 1},
                        {237, 468, 1},
                        {237, 116, 1},
                        {332, 201},
                        {332, 383},
                        {424, 371},
                        {424, 213},
                        {492, 463, 1},
                        {492, 121, 1},
                        {571, 388},
                        {571, 196},
                        {386, 545},
                        {386, 39}},
                       "Node", 0),
                 {}};
    // The outer ring, all two-way with weight 100. Its first pair (1,2) becomes the key edge, so
    // the other ring weights are rescaled to their lengths afterwards.
    const std::pair<int32_t, int32_t> ring[] = {
        {1, 2},  {2, 6},  {6, 5},   {5, 15}, {15, 11}, {11, 9}, {9, 13}, {13, 12},
        {12, 8}, {8, 10}, {10, 14}, {14, 4}, {4, 7},   {7, 3},  {3, 0},  {0, 1}};
    for (auto [a, b] : ring) {
        map.edges.push_back({a, b, 100.0, 1});
    }
    // Type 0 edges run from the first node to the second only, so the square can be crossed only
    // as 6, 9, 8, 7 and back to 6.
    for (auto [a, b] : {std::pair{6, 9}, {9, 8}, {8, 7}, {7, 6}}) {  // one-way inner square
        map.edges.push_back({a, b, 100.0, 0});
    }
    // These become edges 20 to 22; their weight of 1.0 is replaced by rescaling like every other.
    for (auto [a, b] : {std::pair{2, 7}, {3, 6}, {2, 3}}) {  // short cuts
        map.edges.push_back({a, b, 1.0, 1});
    }
    return map;
}

StockMap Metro() {
    return {
        "Metro", 636, 584,
        Named({{238, 260}, {399, 260}, {238, 324}, {399, 324}, {287, 209}, {350, 209}, {287, 375},
               {350, 375}, {398, 168}, {436, 137}, {480, 103}, {540, 48},  {327, 261}, {305, 323},
               {264, 456}, {264, 504}, {264, 550}, {443, 362}, {486, 393}, {542, 433}, {600, 478},
               {255, 163}, {220, 114}, {194, 78},  {161, 34},  {27, 200},  {95, 226},  {166, 245},
               {213, 344}, {198, 393}, {185, 439}, {171, 496}, {443, 260}, {502, 260}, {564, 260}},
              "Station", 1),
        TwoWay({// a ring of eight stations
                {0, 4},
                {4, 5},
                {5, 1},
                {3, 1},
                {3, 7},
                {7, 6},
                {6, 2},
                {0, 2},
                // seven lines leaving the ring
                {24, 23},
                {22, 23},
                {22, 21},
                {21, 4},
                {5, 8},
                {8, 9},
                {9, 10},
                {10, 11},
                {1, 32},
                {32, 33},
                {33, 34},
                {3, 17},
                {17, 18},
                {18, 19},
                {19, 20},
                {6, 14},
                {14, 15},
                {16, 15},
                {2, 28},
                {28, 29},
                {29, 30},
                {31, 30},
                {0, 27},
                {27, 26},
                {26, 25},
                // cross links
                {6, 13},
                {13, 12},
                {12, 5},
                {2, 13},
                {12, 4},
                {12, 3},
                {30, 14}})};
}

}  // namespace

// Built once, on the first call. The span points into the function-local static vector and stays
// valid for the rest of the program; the order is Sample 1, Sample 2, Sample 3, Metro.
std::span<const StockMap> StockMaps() {
    static const std::vector<StockMap> maps = {Sample1(), Sample2(), Sample3(), Metro()};
    return maps;
}

void BuildStockMap(CMapDocument& document, const StockMap& map) {
    // Widens each char to a char16_t, which gives the right code units for the ASCII names used
    // here.
    auto name = [](const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); };
    // The bracket wraps the whole rebuild, including the Clear that drops whatever the document
    // held.
    document.BeginUpdate();
    document.Clear();
    document.setMapName(name(map.name));
    // Set before any node is placed, after Clear has reset the size to 0.
    document.SetMapSize(map.width, map.height);
    for (const StockNode& n : map.nodes) {
        document.AddNode(n.x, n.y, n.type, name(n.name));
    }
    for (const StockEdge& e : map.edges) {
        document.AddEdge(e.node1, e.node2, e.weight, e.type);
    }
    // Called only after every edge exists. Clear left no key edge, so the edges went in at their
    // given weights; now edge 0 becomes the key edge and its weight of 100 fixes the unit for the
    // rest. Set before the edges, index 0 would be out of range, which clears the key edge.
    document.setKeyEdge(0);
    document.EndUpdate();
}

}  // namespace trovik::mapdata
