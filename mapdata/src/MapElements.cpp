/*
 * Turns map records into bytes and back. Each WriteTo stores its fields at `position` in a buffer
 * the caller has sized and returns the position just past them. Each ReadFrom pulls the same
 * fields in the same order through a ByteReader, giving each field a name for error messages.
 * Nodes and marks both begin with the CVertex coordinates but differ in where the name sits, while
 * an edge is a fixed kRecordSize record with no name.
 */
#include "mapdata/MapElements.h"

#include "NameCoding.h"

namespace trovik::mapdata {

using platform::StoreU16;
using platform::StoreU32;

size_t CVertex::WriteTo(std::span<uint8_t> buffer, size_t position) const {
    StoreU32(buffer.data() + position, static_cast<uint32_t>(x));
    StoreU32(buffer.data() + position + 4, static_cast<uint32_t>(y));
    return position + 8;
}

void CVertex::ReadFrom(platform::ByteReader& reader) {
    x = reader.I32("x");
    y = reader.I32("y");
}

// The 16 bytes are 8 of coordinates, 4 of name length and 4 of type. WriteTo does no bounds check
// of its own, so the buffer must have this much room from `position`.
size_t CNode::ArchiveSize() const {
    return 16 + detail::NameBytes(name);
}

size_t CNode::WriteTo(std::span<uint8_t> buffer, size_t position) const {
    position = CVertex::WriteTo(buffer, position);
    position = detail::WriteName(buffer, position, name);
    StoreU32(buffer.data() + position, static_cast<uint32_t>(type));
    return position + 4;
}

void CNode::ReadFrom(platform::ByteReader& reader) {
    CVertex::ReadFrom(reader);
    name = detail::ReadName(reader, "node name length");
    type = reader.I32("node type");
    // Status and order are not in the record, so a read resets them instead of keeping what the
    // object held before.
    status = kStatusNone;
    order = -1;
}

size_t CEdge::WriteTo(std::span<uint8_t> buffer, size_t position) const {
    // Only the low 16 bits of each index are kept, so the caller must have refused indices above
    // 65535 before writing.
    StoreU16(buffer.data() + position, static_cast<uint16_t>(node1));
    StoreU16(buffer.data() + position + 2, static_cast<uint16_t>(node2));
    buffer[position + 4] = type;
    platform::StoreF64(buffer.data() + position + 5, weight);
    return position + kRecordSize;
}

void CEdge::ReadFrom(platform::ByteReader& reader) {
    node1 = reader.U16("edge node1");
    node2 = reader.U16("edge node2");
    type = reader.U8("edge type");
    weight = reader.F64("edge weight");
}

size_t CMark::ArchiveSize() const {
    return 16 + detail::NameBytes(name);
}

size_t CMark::WriteTo(std::span<uint8_t> buffer, size_t position) const {
    position = CVertex::WriteTo(buffer, position);
    StoreU32(buffer.data() + position, color);
    // A mark's name follows its colour, whereas a node's name sits between its coordinates and its
    // type.
    return detail::WriteName(buffer, position + 4, name);
}

void CMark::ReadFrom(platform::ByteReader& reader) {
    CVertex::ReadFrom(reader);
    color = reader.U32("mark colour");
    name = detail::ReadName(reader, "mark name length");
}

}  // namespace trovik::mapdata
