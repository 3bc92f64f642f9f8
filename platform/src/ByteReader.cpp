/*
 * Reads and writes little-endian fields by copying bytes in host order, which the static assertion
 * pins to little-endian. Every reader method goes through Take, which checks the bounds, advances
 * the position and yields a view, so a refused read throws before anything is consumed.
 */
#include "platform/ByteReader.h"

#include <bit>
#include <cstring>

namespace trovik::platform {

static_assert(std::endian::native == std::endian::little,
              "the formats are little-endian and are read by memcpy on little-endian hosts");

std::span<const uint8_t> ByteReader::Take(size_t n, const char* field) {
    // Compares with remaining() rather than adding n to the position, so even n = SIZE_MAX is
    // refused instead of wrapping.
    if (n > remaining()) {
        throw FormatError(std::string(field) + " at offset " + std::to_string(position_) +
                          ": needs " + std::to_string(n) + " bytes, " +
                          std::to_string(remaining()) + " left");
    }
    auto taken = bytes_.subspan(position_, n);
    position_ += n;
    return taken;
}

uint8_t ByteReader::U8(const char* field) { return Take(1, field)[0]; }

uint16_t ByteReader::U16(const char* field) {
    uint16_t v;
    // memcpy makes no assumption that the span's bytes are aligned for a uint16_t.
    std::memcpy(&v, Take(2, field).data(), 2);
    return v;
}

uint32_t ByteReader::U32(const char* field) {
    uint32_t v;
    std::memcpy(&v, Take(4, field).data(), 4);
    return v;
}

// Reuses the unsigned bits, so the bytes FF FF FF FF read as -1.
int32_t ByteReader::I32(const char* field) { return static_cast<int32_t>(U32(field)); }

double ByteReader::F64(const char* field) {
    double v;
    std::memcpy(&v, Take(8, field).data(), 8);
    return v;
}

std::span<const uint8_t> ByteReader::Bytes(size_t n, const char* field) { return Take(n, field); }

// Skipping goes through the same check, so skipping past the end throws too.
void ByteReader::Skip(size_t n, const char* field) { Take(n, field); }

void StoreU16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }
void StoreU32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
void StoreF64(uint8_t* at, double v) { std::memcpy(at, &v, 8); }

void ByteWriter::U16(uint16_t v) {
    uint8_t b[2];
    StoreU16(b, v);
    out_.insert(out_.end(), b, b + 2);
}

void ByteWriter::U32(uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    out_.insert(out_.end(), b, b + 4);
}

void ByteWriter::F64(double v) {
    uint8_t b[8];
    StoreF64(b, v);
    out_.insert(out_.end(), b, b + 8);
}

void ByteWriter::Bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

}  // namespace trovik::platform
