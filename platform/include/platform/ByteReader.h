#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "trovik/automation/Error.h"

namespace trovik::platform {

// Raised when bytes from outside do not hold what their format promises; an Error of kind
// Format. The message names the field and where it was read, e.g. "chunk length 2 at offset 5:
// needs 4 bytes, 1 left".
class FormatError : public Error {
public:
    explicit FormatError(const std::string& message) : Error(ErrorKind::Format, message) {}
};

// Reads little-endian values from a span and never past its end. Every read names the field
// it reads, so that a refusal tells the user what was missing.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t U8(const char* field);
    uint16_t U16(const char* field);
    uint32_t U32(const char* field);
    int32_t I32(const char* field);
    double F64(const char* field);
    // The next n bytes, as a view into the reader's span.
    std::span<const uint8_t> Bytes(size_t n, const char* field);
    void Skip(size_t n, const char* field);

    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ == bytes_.size(); }

private:
    std::span<const uint8_t> Take(size_t n, const char* field);

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

// Appends little-endian values to a growing byte vector; the writing half of ByteReader.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F64(double v);
    void Bytes(std::span<const uint8_t> bytes);

private:
    std::vector<uint8_t>& out_;
};

// Little-endian stores into a buffer the caller has sized; for writers that fill in place.
void StoreU16(uint8_t* at, uint16_t v);
void StoreU32(uint8_t* at, uint32_t v);
void StoreF64(uint8_t* at, double v);

}  // namespace trovik::platform
