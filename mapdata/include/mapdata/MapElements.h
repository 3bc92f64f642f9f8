#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/ByteReader.h"

namespace trovik::mapdata {

// A label of UTF-16 code units. A name may be null (absent), which is not the same as empty
// until the map passes through a map array: names are stored by length, so both read back empty.
using Name = std::optional<std::u16string>;

// An element of a map array. Writers fill a buffer that the caller has sized from the
// elements' ArchiveSize, so WriteTo never grows it; ReadFrom reads through a bounded reader and
// refuses what does not fit the bytes given.
class CMyArchive {
public:
    // Bytes the element occupies in a map array.
    virtual size_t ArchiveSize() const = 0;
    // Writes the element at position and returns the position after it. The caller guarantees
    // position + ArchiveSize() <= buffer.size().
    virtual size_t WriteTo(std::span<uint8_t> buffer, size_t position) const = 0;
    // Reads the element at the reader's position and advances it; throws platform::FormatError.
    virtual void ReadFrom(platform::ByteReader& reader) = 0;

    friend bool operator==(const CMyArchive&, const CMyArchive&) = default;

protected:
    CMyArchive() = default;
    CMyArchive(const CMyArchive&) = default;
    CMyArchive& operator=(const CMyArchive&) = default;
    // Virtual: every element type has virtual members, so one may be destroyed through another.
    virtual ~CMyArchive() = default;
};

// A positioned element, in map pixels.
class CVertex : public CMyArchive {
public:
    CVertex() = default;
    CVertex(int32_t x, int32_t y) : x(x), y(y) {}
    CVertex(const CVertex&) = default;
    CVertex(CVertex&&) = default;
    CVertex& operator=(const CVertex&) = default;
    CVertex& operator=(CVertex&&) = default;
    virtual ~CVertex() = default;

    size_t ArchiveSize() const override { return 8; }
    size_t WriteTo(std::span<uint8_t> buffer, size_t position) const override;
    void ReadFrom(platform::ByteReader& reader) override;
    friend bool operator==(const CVertex&, const CVertex&) = default;

    int32_t x = 0;
    int32_t y = 0;
};

// Node status values.
inline constexpr int32_t kStatusNone = 0;
inline constexpr int32_t kStatusStart = 1;
inline constexpr int32_t kStatusFinish = 2;
inline constexpr int32_t kStatusVisit = 3;
inline constexpr int32_t kStatusSelected = 4;

// Record: x, y, name byte length L, name, type (16 + L bytes).
class CNode : public CVertex {
public:
    CNode() = default;
    CNode(int32_t x, int32_t y, Name name, int32_t type = 0)
        : CVertex(x, y), name(std::move(name)), type(type) {}

    size_t ArchiveSize() const override;
    size_t WriteTo(std::span<uint8_t> buffer, size_t position) const override;
    void ReadFrom(platform::ByteReader& reader) override;
    friend bool operator==(const CNode&, const CNode&) = default;

    Name name;
    int32_t status = kStatusNone;
    // -1 in the map; 1, 2, 3, ... along a highlighted route.
    int32_t order = -1;
    int32_t type = 0;
};

// Edge types as stored; the edit members also accept kEdgeReversed, stored as one-way with the
// ends exchanged.
inline constexpr uint8_t kEdgeOneWay = 0;
inline constexpr uint8_t kEdgeTwoWay = 1;
inline constexpr int32_t kEdgeReversed = 2;

// Record: node1 and node2 as unsigned 16-bit, type, weight (13 bytes).
class CEdge : public CMyArchive {
public:
    CEdge() = default;
    CEdge(int32_t node1, int32_t node2, double weight, uint8_t type)
        : node1(node1), node2(node2), weight(weight), type(type) {}

    static constexpr size_t kRecordSize = 13;
    // Largest node index an edge record can hold.
    static constexpr int32_t kMaxStoredNode = 65535;

    size_t ArchiveSize() const override { return kRecordSize; }
    // The caller has checked that both ends lie in 0 ... kMaxStoredNode.
    size_t WriteTo(std::span<uint8_t> buffer, size_t position) const override;
    void ReadFrom(platform::ByteReader& reader) override;
    friend bool operator==(const CEdge&, const CEdge&) = default;

    int32_t node1 = 0;
    int32_t node2 = 0;
    double weight = 0.0;
    uint8_t type = kEdgeTwoWay;
};

// Record: x, y, colour, name byte length L, name (16 + L bytes).
class CMark : public CVertex {
public:
    CMark() = default;
    CMark(int32_t x, int32_t y, uint32_t color, Name name)
        : CVertex(x, y), color(color), name(std::move(name)) {}

    size_t ArchiveSize() const override;
    size_t WriteTo(std::span<uint8_t> buffer, size_t position) const override;
    void ReadFrom(platform::ByteReader& reader) override;
    friend bool operator==(const CMark&, const CMark&) = default;

    // ARGB, alpha in the top byte.
    uint32_t color = 0xFF000000u;
    Name name;
};

}  // namespace trovik::mapdata
