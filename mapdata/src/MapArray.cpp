/*
 * Converts map content to and from a map array. The array is a header of magic, packed flag and
 * payload length, followed by the inner block, either stored or packed with CHaffmanCodec. The
 * inner block holds zeroed reserved bytes, the map name, three counts, the node, edge and mark
 * records, width, height and key edge, then a picture flag and optional picture. The writer
 * computes the exact size first, fills a zeroed buffer and then packs it if asked. The reader
 * checks each count against the remaining bytes before allocating, and checks edge ends and the
 * key edge against the counts.
 */
#include "mapdata/MapArray.h"

#include <cstring>
#include <string>

#include "NameCoding.h"
#include "codec/CHaffmanCodec.h"
#include "platform/LargeBlocks.h"

namespace trovik::mapdata {

using platform::ByteReader;
using platform::FormatError;

namespace {

constexpr size_t kReservedBytes = 256;
constexpr uint8_t kPackedFlag = 1;
constexpr uint8_t kPictureFlag = 1;
// Smallest node and mark records: a name of length 0.
constexpr size_t kMinVertexRecord = 16;

// ---- Writing

void CheckStorable(const CMapScene& scene) {
    for (size_t i = 0; i < scene.edges.size(); ++i) {
        const CEdge& e = scene.edges[i];
        for (const int32_t node : {e.node1, e.node2}) {
            // Edge records hold their ends as unsigned 16-bit values, so any other index is
            // refused before a byte is written.
            if (node < 0 || node > CEdge::kMaxStoredNode) {
                throw MapDataError(ErrorKind::Argument,
                                   "edge " + std::to_string(i) + " names node " +
                                       std::to_string(node) +
                                       ": a map array stores node indices 0 ... 65535 only");
            }
        }
    }
}

size_t GraphBlockSize(const CMapScene& scene) {
    // 24 is the three counts plus width, height and key edge, 4 bytes each.
    size_t size = 24;
    for (const CNode& n : scene.nodes) {
        size += n.ArchiveSize();
    }
    size += scene.edges.size() * CEdge::kRecordSize;
    for (const CMark& m : scene.marks) {
        size += m.ArchiveSize();
    }
    return size;
}

size_t InnerBlockSize(const MapContent& map) {
    size_t size =
        kReservedBytes + 4 + detail::NameBytes(map.mapName) + GraphBlockSize(map.scene) + 1;
    if (map.picture) {
        size += 8 + map.picture->rows().size();
    }
    // Checked before any buffer is allocated.
    if (size > kMaxInnerBlockBytes) {
        throw MapDataError(ErrorKind::Argument, "the map needs " + std::to_string(size) +
                                                    " bytes; a map array holds at most " +
                                                    std::to_string(kMaxInnerBlockBytes));
    }
    return size;
}

size_t WriteI32(std::span<uint8_t> out, size_t at, int32_t v) {
    platform::StoreU32(out.data() + at, static_cast<uint32_t>(v));
    return at + 4;
}

size_t WriteCount(std::span<uint8_t> out, size_t at, size_t count) {
    return WriteI32(out, at, static_cast<int32_t>(count));
}

template <typename Element>
size_t WriteRecords(std::span<uint8_t> out, size_t at, const std::vector<Element>& elements) {
    for (const Element& e : elements) {
        at = e.WriteTo(out, at);
    }
    return at;
}

// `out` is zero-filled and exactly InnerBlockSize long.
void WriteInnerBlock(const MapContent& map, std::span<uint8_t> out) {
    const CMapScene& s = map.scene;
    // The name goes right after the reserved bytes, which stay zero.
    size_t at = detail::WriteName(out, kReservedBytes, map.mapName);
    at = WriteCount(out, at, s.nodes.size());
    at = WriteCount(out, at, s.edges.size());
    at = WriteCount(out, at, s.marks.size());
    at = WriteRecords(out, at, s.nodes);
    at = WriteRecords(out, at, s.edges);
    at = WriteRecords(out, at, s.marks);
    at = WriteI32(out, at, s.mapWidth);
    at = WriteI32(out, at, s.mapHeight);
    at = WriteI32(out, at, s.keyEdge);
    if (!map.picture) {
        return;  // picture flag 0 is already there
    }
    out[at++] = kPictureFlag;
    at = WriteI32(out, at, map.picture->width());
    at = WriteI32(out, at, map.picture->height());
    const auto rows = map.picture->rows();
    std::memcpy(out.data() + at, rows.data(), rows.size());
}

void WriteHeader(std::vector<uint8_t>& out, uint8_t flag, size_t payloadBytes) {
    // Flag 0 marks a stored inner block and 1 a packed one; the length counts the payload after
    // the header.
    platform::StoreU32(out.data(), kMapArrayMagic);
    out[4] = flag;
    platform::StoreU32(out.data() + 5, static_cast<uint32_t>(payloadBytes));
}

// ---- Reading

// Messages read "<field> <value> at offset <n>: <reason>".
[[noreturn]] void Refuse(const std::string& what, size_t at, const std::string& reason) {
    throw FormatError(what + " at offset " + std::to_string(at) + ": " + reason);
}

// A count that cannot be negative and whose records, at least minRecord bytes each, must fit
// in what is left; checked before anything is reserved for them.
size_t ReadCount(ByteReader& reader, const char* field, size_t minRecord) {
    const size_t at = reader.position();
    // Negative counts are refused.
    const int32_t count = reader.I32(field);
    const std::string what = std::string(field) + " " + std::to_string(count);
    if (count < 0) {
        Refuse(what, at, "a count cannot be negative");
    }
    const size_t n = static_cast<size_t>(count);
    // Dividing avoids overflow in count * minRecord; with 100 bytes left and 16-byte records, 6
    // passes and 7 is refused.
    if (n > reader.remaining() / minRecord) {
        Refuse(what, at,
               "the records need at least " + std::to_string(n * minRecord) + " bytes, " +
                   std::to_string(reader.remaining()) + " left");
    }
    return n;
}

template <typename Element>
void ReadRecords(ByteReader& reader, size_t count, std::vector<Element>& elements) {
    // The count was bounded by the remaining bytes, so this allocation is bounded too; a record
    // that runs short throws from ReadFrom.
    elements.resize(count);
    for (Element& e : elements) {
        e.ReadFrom(reader);
    }
}

void ReadEdges(ByteReader& reader, size_t count, size_t nodeCount, std::vector<CEdge>& edges) {
    edges.resize(count);
    for (CEdge& e : edges) {
        const size_t at = reader.position();
        e.ReadFrom(reader);
        // The ends come from unsigned 16-bit fields, so only the upper bound needs checking.
        if (static_cast<size_t>(e.node1) >= nodeCount ||
            static_cast<size_t>(e.node2) >= nodeCount) {
            Refuse("edge " + std::to_string(e.node1) + " - " + std::to_string(e.node2), at,
                   "the map has " + std::to_string(nodeCount) + " nodes");
        }
    }
}

void ReadGraphBlock(ByteReader& reader, CMapScene& scene) {
    // All three counts precede the records, as the writer lays them out, so each one is checked
    // only against the bytes left after it.
    const size_t nodes = ReadCount(reader, "node count", kMinVertexRecord);
    const size_t edges = ReadCount(reader, "edge count", CEdge::kRecordSize);
    const size_t marks = ReadCount(reader, "mark count", kMinVertexRecord);
    ReadRecords(reader, nodes, scene.nodes);
    ReadEdges(reader, edges, nodes, scene.edges);
    ReadRecords(reader, marks, scene.marks);
    scene.mapWidth = reader.I32("map width");
    scene.mapHeight = reader.I32("map height");
    const size_t keyAt = reader.position();
    scene.keyEdge = reader.I32("key edge");
    // Any negative value passes and means no key edge.
    if (scene.keyEdge >= 0 && static_cast<size_t>(scene.keyEdge) >= edges) {
        Refuse("key edge " + std::to_string(scene.keyEdge), keyAt,
               "the map has " + std::to_string(edges) + " edges");
    }
}

std::optional<CMapPicture> ReadPicture(ByteReader& reader) {
    // Any flag other than kPictureFlag means no picture.
    if (reader.U8("picture flag") != kPictureFlag) {
        return std::nullopt;
    }
    const int32_t width = reader.I32("picture width");
    const int32_t height = reader.I32("picture height");
    // The size is checked before the row length is computed and read.
    CMapPicture::CheckSize(width, height);
    const auto rows =
        reader.Bytes(CMapPicture::Stride(width) * static_cast<size_t>(height), "picture rows");
    // FromRows checks the size again and zeroes the row padding of its copy.
    return CMapPicture::FromRows(width, height, rows);
}

MapContent ReadInnerBlock(std::span<const uint8_t> inner) {
    ByteReader reader(inner);
    reader.Skip(kReservedBytes, "reserved block");
    MapContent map;
    map.mapName = detail::ReadName(reader, "map name length");
    ReadGraphBlock(reader, map.scene);
    map.picture = ReadPicture(reader);
    return map;
}

}  // namespace

std::vector<uint8_t> WriteMapArray(const MapContent& map, Packing packing) {
    CheckStorable(map.scene);
    const size_t innerBytes = InnerBlockSize(map);
    // Reserving and then resizing zero-fills the whole buffer, which WriteInnerBlock relies on.
    std::vector<uint8_t> out = platform::ReservedBytes(kMapArrayHeaderSize + innerBytes);
    out.resize(kMapArrayHeaderSize + innerBytes);
    const auto inner = std::span(out).subspan(kMapArrayHeaderSize);
    WriteInnerBlock(map, inner);
    if (packing == Packing::Stored) {
        WriteHeader(out, 0, innerBytes);
        return out;
    }
    const std::vector<uint8_t> packed = codec::CHaffmanCodec{}.Pack(inner);
    // Pack has already returned its own result, so resizing `out`, which holds `inner`, cannot
    // disturb its input.
    out.resize(kMapArrayHeaderSize + packed.size());
    std::memcpy(out.data() + kMapArrayHeaderSize, packed.data(), packed.size());
    WriteHeader(out, kPackedFlag, packed.size());
    return out;
}

MapContent ReadMapArray(std::span<const uint8_t> bytes) {
    ByteReader header(bytes);
    const uint32_t magic = header.U32("magic");
    if (magic != kMapArrayMagic) {
        Refuse("magic " + std::to_string(magic), 0,
               "a map array begins with " + std::to_string(kMapArrayMagic));
    }
    const uint8_t flag = header.U8("packed flag");
    const uint32_t payloadBytes = header.U32("payload length");
    // Any flag other than packed is read as stored; the payload length is then ignored and
    // everything after the header is the inner block.
    if (flag != kPackedFlag) {
        return ReadInnerBlock(bytes.subspan(kMapArrayHeaderSize));
    }
    // Bytes throws if fewer bytes follow the header than the length claims.
    const auto payload = header.Bytes(payloadBytes, "packed payload");
    const std::vector<uint8_t> inner = codec::CHaffmanCodec{}.Unpack(
        payload, codec::CHaffmanCodec::PackedOutputLimit(payload, kMaxInnerBlockBytes));
    return ReadInnerBlock(inner);
}

}  // namespace trovik::mapdata
