#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "HuffmanTree.h"
#include "codec/CHaffmanCodec.h"
#include "platform/ByteReader.h"
#include "platform/LargeBlocks.h"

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

// Bytes that are written right after they are allocated, so they are not zeroed first.
class ByteBlock {
public:
    ByteBlock() = default;
    explicit ByteBlock(size_t size)
        : bytes_(std::make_unique_for_overwrite<uint8_t[]>(size)), size_(size), capacity_(size) {
        platform::AdviseHugePages(bytes_.get(), size);
    }

    uint8_t* data() { return bytes_.get(); }
    size_t size() const { return size_; }
    std::span<uint8_t> span() { return {bytes_.get(), size_}; }
    operator std::span<const uint8_t>() const { return {bytes_.get(), size_}; }
    // Drops bytes from the end; the allocation stays as it is.
    void Shorten(size_t size) { size_ = size; }
    // Takes `size` bytes whose contents are to be written: the same allocation when it holds
    // them, otherwise a new one.
    void Resize(size_t size) {
        if (size > capacity_) {
            *this = ByteBlock(size);
        }
        size_ = size;
    }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;  // bytes allocated
};

enum class PassKind : uint8_t { Stored, SingleValue, Coded };

// A pass block whose header, table and lengths have been checked against the bytes given.
// The spans point into the block it was read from.
struct Pass {
    PassKind kind = PassKind::Stored;
    uint32_t size = 0;                     // bytes the pass decodes to
    uint8_t value = 0;                     // SingleValue: the repeated value
    std::span<const uint8_t> bytes;        // Stored: the bytes; Coded: exactly the code bits
    std::vector<CHaffmanTableNode> codes;  // Coded: the code of every value in the table
    std::vector<CHistogramNode> table;     // Coded: every value and how often it occurs
};

// One pass over `input` (at most 2^32 - 1 bytes): the single-value or Huffman block when it is
// no longer than the input, or nothing when a stored block is the pass's output. A Huffman
// block is written into `spare` when its allocation is large enough: a chain of passes then
// alternates between two blocks.
std::optional<ByteBlock> EncodePass(std::span<const uint8_t> input, ByteBlock spare = {});

// Appends a stored block of `bytes` (at most 2^32 - 1 of them).
void AppendStoredBlock(std::span<const uint8_t> bytes, platform::ByteWriter& out);

// Reads the pass block at the start of `block`; bytes after it are left alone. Throws
// CodecError (or platform::FormatError for a field cut short) when the block is damaged.
Pass ReadPass(std::span<const uint8_t> block);

// Writes the pass's bytes to `out`, which holds exactly pass.size bytes. Throws CodecError
// when the code bits run out before pass.size bytes are decoded, or when the decoded bytes do
// not hold every value exactly as often as the pass's table says: a damaged bit changes them.
void DecodePass(const Pass& pass, std::span<uint8_t> out);

}  // namespace trovik::codec
