/*
 * Builds a serialized map of columns × rows nodes in a jittered grid and joins neighbours until
 * the map holds `edges` edges. Nodes are added row by row, so node r*columns+c is the one the edge
 * loops address. Edges come in three passes (right neighbours, then those below, then down-right
 * diagonals), and the fixed seed gives the same bytes for the same arguments.
 */
#include "mapdata/testing/GridMap.h"

#include <random>
#include <string>

#include "mapdata/CMapDocument.h"

namespace trovik::mapdata::testing {

namespace {

// Widening byte by byte is enough here because the text is only ASCII letters and digits.
std::u16string NodeName(int32_t i) {
    const std::string text = "Node " + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::vector<uint8_t> GridMap(int32_t columns, int32_t rows, int32_t spacing, int32_t edges) {
    CMapDocument map;
    map.SetMapSize(columns * spacing, rows * spacing);
    map.BeginUpdate();  // one undo step for the whole map
    std::mt19937 random(7);
    // Keeps each node inside its cell: with spacing 100 the centre c*100+50 moves by at most 25.
    std::uniform_int_distribution<int32_t> jitter(-spacing / 4, spacing / 4);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            map.AddNode(c * spacing + spacing / 2 + jitter(random),
                        r * spacing + spacing / 2 + jitter(random), 0, NodeName(r * columns + c));
        }
    }
    const int32_t offsets[][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (const auto& offset : offsets) {
        for (int32_t r = 0; r + offset[1] < rows; ++r) {
            for (int32_t c = 0; c + offset[0] < columns; ++c) {
                // The count is checked before each append, so exactly `edges` are made when the
                // grid has room; a 7×4 grid holds 24 right edges and 21 downward ones, so
                // SmallGridMap's 40 stop after 16 downward edges.
                if (map.edgeCount() == edges) {
                    map.EndUpdate();
                    return map.GetMapArray();
                }
                const int32_t from = r * columns + c;
                const int32_t to = (r + offset[1]) * columns + c + offset[0];
                // Straight into the scene: the grid joins no pair twice, and looking for an
                // existing edge would cost as much as the rest for the larger maps.
                map.scene().AppendEdge(from, to, 1.0 + map.edgeCount() % 97,
                                       map.edgeCount() % 5 == 0 ? 0 : 1);
            }
        }
    }
    map.EndUpdate();
    return map.GetMapArray();
}

std::vector<uint8_t> SmallGridMap() {
    return GridMap(7, 4, 100, 40);
}

std::vector<uint8_t> LargeGridMap() {
    return GridMap(100, 100, 40, 20'000);
}

std::vector<uint8_t> HugeGridMap() {
    return GridMap(245, 245, 40, 120'000);
}

}  // namespace trovik::mapdata::testing
