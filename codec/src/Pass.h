#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "HuffmanTree.h"
#include "codec/CHaffmanCodec.h"

namespace trovik::codec {

// Blocks of at most this many bytes are always stored unchanged.
inline constexpr size_t kAlwaysStoredBytes = 1024;
// Length of the header of a stored block: kind byte and byte count.
inline constexpr size_t kStoredHeaderBytes = 5;

// Runs `step`; a FormatError it throws comes out as a CodecError whose message starts with
// `context`, so that a refusal says where in the container it happened.
template <class Step>
decltype(auto) InContext(const std::string& context, Step&& step) {
    try {
        return step();
    } catch (const platform::FormatError& e) {
        throw CodecError(context + e.what());
    }
}

enum class PassKind : uint8_t { Stored, SingleValue, Coded };

// A pass block whose header, table and lengths have been checked against the bytes given.
// The spans point into the block it was read from.
struct Pass {
    PassKind kind = PassKind::Stored;
    uint32_t size = 0;                     // bytes the pass decodes to
    uint8_t value = 0;                     // SingleValue: the repeated value
    std::span<const uint8_t> bytes;        // Stored: the bytes; Coded: exactly the code bits
    std::vector<CHaffmanTableNode> codes;  // Coded: the code of every value in the table
};

// One pass over `input` (at most 2^32 - 1 bytes): the single-value or Huffman block when it is
// no longer than the input, or nothing when a stored block is the pass's output.
std::optional<std::vector<uint8_t>> EncodePass(std::span<const uint8_t> input);

// Appends a stored block of `bytes` (at most 2^32 - 1 of them) at `out`.
uint8_t* WriteStoredBlock(std::span<const uint8_t> bytes, uint8_t* out);

// Reads the pass block at the start of `block`; bytes after it are left alone. Throws
// CodecError (or platform::FormatError for a field cut short) when the block is damaged.
Pass ReadPass(std::span<const uint8_t> block);

// Writes the pass's bytes to `out`, which holds exactly pass.size bytes. Throws CodecError
// when the code bits run out before pass.size bytes are decoded.
void DecodePass(const Pass& pass, std::span<uint8_t> out);

}  // namespace trovik::codec
