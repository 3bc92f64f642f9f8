#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Pass.h"

namespace trovik::codec {

// Largest input one chunk can carry: the chunk (pass count, stored header, bytes) must have a
// length that fits in 32 bits.
inline constexpr uint64_t kMaxChunkInput = 0xFFFFFFFFu - 1 - kStoredHeaderBytes;

// Chunk lengths for a block of `inputBytes` split into `chunkCount` chunks: inputBytes div
// chunkCount each, the last one taking the rest. Throws std::length_error when a chunk would
// be longer than kMaxChunkInput.
std::vector<size_t> SplitIntoChunks(size_t inputBytes, size_t chunkCount);

// A chunk after packing: the passes that kept the block from growing, then the stored pass.
struct PackedChunk {
    int passCount = 1;
    ByteBlock coded;  // output of the last kept pass; empty when passCount is 1

    // The bytes of the final stored pass: the chunk's input when no pass was kept.
    std::span<const uint8_t> StoredBytes(std::span<const uint8_t> input) const {
        return passCount == 1 ? input : coded;
    }
    size_t PackedBytes(std::span<const uint8_t> input) const {
        return 1 + kStoredHeaderBytes + StoredBytes(input).size();
    }
    // Appends the chunk's PackedBytes(input) bytes.
    void AppendTo(platform::ByteWriter& out, std::span<const uint8_t> input) const;
};

// The container of the packed chunks of consecutive slices `inputs`: their count, their
// lengths when there are several, then the chunks.
std::vector<uint8_t> WriteContainer(std::span<const PackedChunk> chunks,
                                    std::span<const std::span<const uint8_t>> inputs);

// Applies passes to `input` (at most kMaxChunkInput bytes) while they keep it from growing.
PackedChunk PackChunk(std::span<const uint8_t> input);

// Bounds the bytes that unpacking holds. No pass may decode to more than the limit, and the
// blocks that the chunks of one container hold at once while undoing their outer passes may
// not add up to more than twice the limit: a well-formed chunk never holds more than two
// blocks, neither longer than its output. Shared by all workers of one Unpack.
class UnpackBudget {
public:
    explicit UnpackBudget(size_t limit);

    // Called before a block of `bytes` is allocated; throws CodecError when it does not fit.
    void Take(uint64_t bytes);
    void Give(uint64_t bytes) { held_.fetch_sub(bytes); }

private:
    const uint64_t limit_;
    const uint64_t heldLimit_;
    std::atomic<uint64_t> held_{0};  // written by every worker undoing passes
};

// Throws CodecError when a block of `bytes` would be longer than `limit`.
void CheckWithinLimit(uint64_t bytes, size_t limit);

// A chunk whose passes are undone but the first one applied: that pass gives the chunk's
// bytes. Its spans point into `holder` or into the chunk.
struct ChunkTail {
    int passCount = 0;
    Pass first;
    ByteBlock holder;

    size_t size() const { return first.size; }
    // Decodes the first pass into `out`, which holds exactly size() bytes.
    void Decode(std::span<uint8_t> out) const;
};

// Reads a chunk's pass count and undoes its passes but the first one applied, checking
// everything against the bytes given. Bytes after the chunk's outermost block are ignored.
ChunkTail UndoOuterPasses(std::span<const uint8_t> chunk, UnpackBudget& budget);

// The whole chunk, unpacked on the calling thread.
std::vector<uint8_t> UnpackChunk(std::span<const uint8_t> chunk, size_t maxOutputBytes);

}  // namespace trovik::codec
