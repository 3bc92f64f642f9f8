#pragma once

#include <cstdint>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "mapdata/MapArray.h"

// A small map for tests of map array readers (target trovik_mapdata_testing).
namespace trovik::mapdata::testing {

// 5 nodes with names of different lengths (one null), 7 edges (two-way and one-way, distinct
// weights, no key edge), 3 marks, map size 40 x 30 over a 2 x 2 picture.
CMapDocument SampleMap(const Name& mapName = u"");

// The sample map's array, packed as GetMapArray writes it or with the inner block stored.
std::vector<uint8_t> SampleMapArray(const Name& mapName = u"", Packing packing = Packing::Packed);

}  // namespace trovik::mapdata::testing
