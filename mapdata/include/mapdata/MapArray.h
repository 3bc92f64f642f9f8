#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mapdata/CMapPicture.h"
#include "mapdata/CMapScene.h"
#include "mapdata/MapElements.h"
#include "trovik/automation/Error.h"

// Map arrays: the byte image of a whole map, also the content of map files.
//
//   header   magic 1077 (u32), packed flag (u8: 1 = packed container, else the inner block
//            itself), payload length (u32), payload
//   inner    256 reserved zero bytes, map name (u32 byte length + UTF-16LE), counts of nodes,
//            edges and marks (3 x i32), node, edge and mark records, map width, map height and
//            key edge (3 x i32), picture flag (u8), and with flag 1: width, height (2 x i32)
//            and the picture rows
//
// All integers little-endian. Edge records keep node indices in 16 bits.
namespace trovik::mapdata {

inline constexpr uint32_t kMapArrayMagic = 1077;
inline constexpr size_t kMapArrayHeaderSize = 9;
// Largest inner block written or unpacked; holds the largest picture with room for the graph.
inline constexpr size_t kMaxInnerBlockBytes = size_t{1} << 30;

// A map that cannot be written (kind Argument), or a map file that cannot be read or written
// (kind IO). Nothing was written when it is raised.
class MapDataError : public Error {
public:
    MapDataError(ErrorKind kind, const std::string& message) : Error(kind, message) {}
};

// What a map array stores. The scene's model fields are the stored ones; of a scene read from
// an array, every other field has its initial value.
struct MapContent {
    Name mapName = u"";
    CMapScene scene;
    std::optional<CMapPicture> picture;
};

enum class Packing {
    Packed,  // flag 1: the inner block packed by the codec; what the widget always writes
    Stored,  // flag 0: the inner block as it is
};

// Throws MapDataError for a map the format cannot hold: an edge end outside 0 ... 65535 (it
// would be stored as another node), or an inner block above kMaxInnerBlockBytes.
std::vector<uint8_t> WriteMapArray(const MapContent& map, Packing packing = Packing::Packed);

// Reads a whole map array; throws platform::FormatError (codec::CodecError for a damaged
// container) naming the first field that does not fit the bytes given or the format. Beyond the
// format's own limits it refuses edges naming a missing node and a key edge beyond the edges.
// Bytes after the map are ignored.
MapContent ReadMapArray(std::span<const uint8_t> bytes);

}  // namespace trovik::mapdata
