/*
 * Builds a small fixed map for tests: a named map with a 2×2 picture and a size that differs from
 * it, five nodes whose names are present, absent, empty, long or one letter, seven edges that
 * alternate between the two kinds, and three marks. ResetUndoRedoSession comes last, after every
 * change.
 */
#include "mapdata/testing/SampleMap.h"

namespace trovik::mapdata::testing {

CMapDocument SampleMap(const Name& mapName) {
    CMapDocument map;
    map.setMapName(mapName);
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    map.LoadImageFromArray(2, 2, pixels);
    // A size that differs from the picture's, as after an undo.
    map.scene().mapWidth = 40;
    map.scene().mapHeight = 30;
    map.AddNode(0, 0, 0, u"Start");
    map.AddNode(10, 0, 1, std::nullopt);
    map.AddNode(10, 10, 0, u"");
    map.AddNode(0, 10, 2, u"A somewhat longer node name");
    map.AddNode(20, 5, 0, u"E");
    map.AddEdge(0, 1, 1.5, kEdgeTwoWay);
    map.AddEdge(1, 2, 2.25, kEdgeOneWay);
    map.AddEdge(2, 3, 3.0, kEdgeTwoWay);
    map.AddEdge(3, 0, 4.75, kEdgeOneWay);
    map.AddEdge(1, 4, 5.5, kEdgeTwoWay);
    map.AddEdge(4, 2, 6.125, kEdgeOneWay);
    map.AddEdge(0, 2, 7.0, kEdgeTwoWay);
    map.AddMark(5, 5, 0x0000FF00u, u"Green");
    map.AddMark(15, 2, 0x000000FFu, std::nullopt);
    map.AddMark(30, 25, 0x00800000u, u"Navy mark");
    map.ResetUndoRedoSession();
    return map;
}

// The same map in serialized form, written with the given packing.
std::vector<uint8_t> SampleMapArray(const Name& mapName, Packing packing) {
    return SampleMap(mapName).GetMapArray(packing);
}

}  // namespace trovik::mapdata::testing
