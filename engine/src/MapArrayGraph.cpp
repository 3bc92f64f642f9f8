/*
 * Parses a map array: a nine-byte header of magic, packed flag and payload length, then an inner
 * block. The inner block lies straight after the header, or comes from unpacking the payload with
 * CHaffmanCodec. ReadGraphPart walks it field by field, skipping reserved bytes, names, node types
 * and the mark count, and stops after the last edge record.
 */
#include "MapArrayGraph.h"

#include <string>

#include "codec/CHaffmanCodec.h"
#include "platform/ByteReader.h"

namespace trovik {

namespace {

constexpr uint32_t kMapArrayMagic = 1077;
constexpr uint8_t kPackedFlag = 1;
// Magic (4 bytes), packed flag (1) and payload length (4).
constexpr size_t kHeaderBytes = 9;
constexpr size_t kReservedBytes = 256;

// A 32-bit count or length that must not be negative.
int32_t ReadCount(platform::ByteReader& reader, const char* field) {
    // The offset is taken before the read, so the error names the field's first byte.
    const size_t offset = reader.position();
    const int32_t value = reader.I32(field);
    if (value < 0) {
        throw platform::FormatError(std::string(field) + " " + std::to_string(value) +
                                    " at offset " + std::to_string(offset) + ": is negative");
    }
    return value;
}

MapArrayGraph ReadGraphPart(std::span<const uint8_t> inner) {
    platform::ByteReader reader(inner);
    reader.Skip(kReservedBytes, "reserved bytes");
    // The name length counts bytes, and the name itself is skipped.
    reader.Skip(static_cast<size_t>(ReadCount(reader, "map name length")), "map name");
    MapArrayGraph graph;
    graph.nodeCount = ReadCount(reader, "node count");
    const int32_t edgeCount = ReadCount(reader, "edge count");
    reader.Skip(4, "mark count");
    // Node places are read as 32-bit integers and stored as doubles.
    for (int32_t i = 0; i < graph.nodeCount; ++i) {
        graph.x.push_back(reader.I32("node x"));
        graph.y.push_back(reader.I32("node y"));
        const size_t nameLength = static_cast<size_t>(ReadCount(reader, "node name length"));
        reader.Skip(nameLength, "node name");
        reader.Skip(4, "node type");
    }
    for (int32_t i = 0; i < edgeCount; ++i) {
        // Each edge record is 13 bytes: two 16-bit node indexes, a type byte and a 64-bit weight,
        // in that order.
        CPathEdge edge;
        edge.index1 = reader.U16("edge node1");
        edge.index2 = reader.U16("edge node2");
        edge.type = reader.U8("edge type");
        edge.weight = reader.F64("edge weight");
        graph.edges.push_back(edge);
    }
    return graph;
}

}  // namespace

MapArrayGraph ReadMapArrayGraph(std::span<const uint8_t> bytes) {
    platform::ByteReader header(bytes);
    const uint32_t magic = header.U32("magic");
    if (magic != kMapArrayMagic) {
        throw platform::FormatError("magic " + std::to_string(magic) +
                                    " at offset 0: not a map array (expected 1077)");
    }
    const uint8_t packed = header.U8("packed flag");
    const uint32_t packedLength = header.U32("payload length");
    // Any flag value other than 1 is read as unpacked.
    if (packed != kPackedFlag) {
        // Unpacked, the payload length is read but not used: everything after the header is taken
        // as the inner block.
        return ReadGraphPart(bytes.subspan(kHeaderBytes));
    }
    const auto payload = header.Bytes(packedLength, "packed payload");
    // The unpack output is capped by a limit derived from the payload and the default limit.
    const std::vector<uint8_t> inner = codec::CHaffmanCodec().Unpack(
        payload, codec::CHaffmanCodec::PackedOutputLimit(payload, codec::kDefaultUnpackLimit));
    return ReadGraphPart(inner);
}

}  // namespace trovik
