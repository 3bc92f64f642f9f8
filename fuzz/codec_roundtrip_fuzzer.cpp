// Pack then Unpack gives the input back. The first byte picks the worker count. One input in 256
// is repeated past the 1 MiB at which blocks are split into chunks; a block that size takes
// about half a second under the sanitizers, so the choice goes by a hash of the whole input,
// which most mutations of a repeated input change, rather than by a byte they would keep.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/CHaffmanCodec.h"

namespace {

constexpr size_t kSplitBytes = size_t{1} << 20;

uint32_t Fnv1a(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

// The bytes, or for one input in 256 the bytes repeated with a slowly changing offset added
// until they pass the split size.
std::vector<uint8_t> Block(const uint8_t* data, size_t size, bool repeat) {
    std::vector<uint8_t> block(data, data + size);
    if (!repeat || size == 0) {
        return block;
    }
    block.reserve(kSplitBytes + 2 * size);
    for (uint8_t round = 1; block.size() <= kSplitBytes; ++round) {
        for (size_t i = 0; i < size; ++i) {
            block.push_back(static_cast<uint8_t>(data[i] + (round >> 4)));
        }
    }
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static trovik::codec::CHaffmanCodec two(2);
    static trovik::codec::CHaffmanCodec three(3);
    static trovik::codec::CHaffmanCodec four(4);
    trovik::codec::CHaffmanCodec* const codecs[] = {&two, &three, &four};
    trovik::codec::CHaffmanCodec& codec = *codecs[data[0] % 3];
    const std::vector<uint8_t> block = Block(data + 1, size - 1, Fnv1a(data, size) % 256 == 0);
    // The exact size as the limit: a block must fit the limit it packs to.
    if (codec.Unpack(codec.Pack(block), block.size()) != block) {
        std::abort();
    }
    return 0;
}
