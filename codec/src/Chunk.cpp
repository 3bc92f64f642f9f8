/*
 * Packs a block into chunks and unpacks one chunk again. Packing applies passes to a chunk's input
 * until EncodePass returns nothing or 255 passes exist, and WriteContainer lays out the chunk
 * count, the lengths when there are several chunks, and each chunk as a pass-count byte before its
 * stored pass. Unpacking reads that byte and undoes the passes from the outermost down to the
 * second. It reads the first pass only, so that the caller can size the output before decoding it.
 * An UnpackBudget passed by reference bounds each decoded block and the blocks held at once.
 */
#include "Chunk.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "codec/CHaffmanCodec.h"
#include "platform/ByteReader.h"
#include "platform/LargeBlocks.h"

namespace trovik::codec {

namespace {

// The pass count is one byte, so the 255th pass is stored whatever the 254th gave.
constexpr int kMaxPassCount = 255;

std::string PassName(int pass, int passCount) {
    return "pass " + std::to_string(pass) + " of " + std::to_string(passCount) + ": ";
}

// Undoes a pass other than the first one applied and returns the block it decodes to: a view
// into `block` for a stored pass, otherwise the new contents of `holder`.
std::span<const uint8_t> UndoPass(std::span<const uint8_t> block, UnpackBudget& budget,
                                  ByteBlock& holder) {
    const Pass pass = ReadPass(block);
    if (pass.kind == PassKind::Stored) {
        return pass.bytes;
    }
    // Taken before the block is allocated and given back only after it is decoded, so the old
    // holder and the new block are counted together while both exist.
    budget.Take(pass.size);
    ByteBlock decoded(pass.size);
    DecodePass(pass, decoded.span());
    budget.Give(holder.size());
    holder = std::move(decoded);
    return holder;
}

}  // namespace

std::vector<size_t> SplitIntoChunks(size_t inputBytes, size_t chunkCount) {
    // For example, 10 bytes in 3 chunks gives 3, 3 and 4. Only the last chunk can be longer than
    // the others, so checking it covers them all.
    std::vector<size_t> lengths(chunkCount, inputBytes / chunkCount);
    lengths.back() = inputBytes - (chunkCount - 1) * lengths.front();
    if (lengths.back() > kMaxChunkInput) {
        throw std::length_error("a block of " + std::to_string(inputBytes) + " bytes in " +
                                std::to_string(chunkCount) +
                                " chunks does not fit the 32-bit chunk lengths");
    }
    return lengths;
}

void PackedChunk::AppendTo(platform::ByteWriter& out, std::span<const uint8_t> input) const {
    out.U8(static_cast<uint8_t>(passCount));
    AppendStoredBlock(StoredBytes(input), out);
}

std::vector<uint8_t> WriteContainer(std::span<const PackedChunk> chunks,
                                    std::span<const std::span<const uint8_t>> inputs) {
    constexpr size_t kChunkLengthBytes = 4;
    const size_t chunkCount = chunks.size();
    // One byte for the count, and four per length only when there are several chunks: two chunks
    // packing to 10 and 20 bytes need 1 + 8 + 30 = 39 bytes, reserved exactly.
    size_t total = 1 + (chunkCount > 1 ? kChunkLengthBytes * chunkCount : 0);
    for (size_t j = 0; j < chunkCount; ++j) {
        total += chunks[j].PackedBytes(inputs[j]);
    }
    std::vector<uint8_t> container = platform::ReservedBytes(total);
    platform::ByteWriter out(container);
    out.U8(static_cast<uint8_t>(chunkCount));
    if (chunkCount > 1) {
        for (size_t j = 0; j < chunkCount; ++j) {
            out.U32(static_cast<uint32_t>(chunks[j].PackedBytes(inputs[j])));
        }
    }
    for (size_t j = 0; j < chunkCount; ++j) {
        chunks[j].AppendTo(out, inputs[j]);
    }
    return container;
}

PackedChunk PackChunk(std::span<const uint8_t> input) {
    PackedChunk chunk;
    std::span<const uint8_t> current = input;
    // The block of the pass before the last one: the next pass writes over it.
    ByteBlock spare;
    // passCount starts at 1 for the final stored pass, and each kept pass adds one.
    while (chunk.passCount < kMaxPassCount) {
        // The spare buffer is handed to the pass for reuse, while current still views the latest
        // kept output.
        std::optional<ByteBlock> output = EncodePass(current, std::move(spare));
        if (!output) {
            break;
        }
        // The output just replaced becomes the next spare.
        spare = std::exchange(chunk.coded, std::move(*output));
        current = chunk.coded;
        ++chunk.passCount;
    }
    return chunk;
}

void CheckWithinLimit(uint64_t bytes, size_t limit) {
    if (bytes > limit) {
        throw CodecError("decodes to " + std::to_string(bytes) + " bytes, above the limit of " +
                         std::to_string(limit));
    }
}

// Doubling saturates at UINT64_MAX wherever 2 * limit would overflow.
UnpackBudget::UnpackBudget(size_t limit)
    : limit_(limit), heldLimit_(limit_ > UINT64_MAX / 2 ? UINT64_MAX : 2 * limit_) {}

void UnpackBudget::Take(uint64_t bytes) {
    CheckWithinLimit(bytes, limit_);
    // fetch_add returns the total before this block. On overflow the bytes are subtracted again,
    // so held_ counts only blocks that go on to be allocated.
    if (held_.fetch_add(bytes) + bytes > heldLimit_) {
        held_.fetch_sub(bytes);
        throw CodecError("the chunks' intermediate blocks need more than " +
                         std::to_string(heldLimit_) + " bytes at once");
    }
}

ChunkTail UndoOuterPasses(std::span<const uint8_t> chunk, UnpackBudget& budget) {
    platform::ByteReader r(chunk);
    ChunkTail tail;
    tail.passCount = r.U8("pass count");
    if (tail.passCount == 0) {
        throw CodecError("pass count 0 at offset 0: a chunk has at least one pass");
    }
    std::span<const uint8_t> block = chunk.subspan(1);
    // For a pass count of 3, this undoes pass 3, then pass 2, and the next line reads pass 1
    // without decoding it.
    for (int pass = tail.passCount; pass > 1; --pass) {
        block = InContext(PassName(pass, tail.passCount),
                          [&] { return UndoPass(block, budget, tail.holder); });
    }
    tail.first = InContext(PassName(1, tail.passCount), [&] { return ReadPass(block); });
    return tail;
}

void ChunkTail::Decode(std::span<uint8_t> out) const {
    InContext(PassName(1, passCount), [&] { DecodePass(first, out); });
}

std::vector<uint8_t> UnpackChunk(std::span<const uint8_t> chunk, size_t maxOutputBytes) {
    UnpackBudget budget(maxOutputBytes);
    const ChunkTail tail = UndoOuterPasses(chunk, budget);
    // The first pass's size is never taken from the budget, so it is checked against the limit
    // here.
    CheckWithinLimit(tail.size(), maxOutputBytes);
    std::vector<uint8_t> out = platform::ReservedBytes(tail.size());
    out.resize(tail.size());
    tail.Decode(out);
    return out;
}

}  // namespace trovik::codec
