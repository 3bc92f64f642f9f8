// Pack then Unpack gives the input back. The first byte picks the worker count and, when it is
// 0xFF, repeats the rest past the 1 MiB at which blocks are split into chunks; that case is kept
// rare because a block that size takes much longer to pack under the sanitizers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/CHaffmanCodec.h"

namespace {

constexpr size_t kSplitBytes = size_t{1} << 20;

// The rest of the input, or for selector 0xFF the rest repeated with a slowly changing offset
// added until it passes the split size.
std::vector<uint8_t> Block(uint8_t selector, const uint8_t* data, size_t size) {
    std::vector<uint8_t> block(data, data + size);
    if (selector != 0xFF || size == 0) {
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
    const std::vector<uint8_t> block = Block(data[0], data + 1, size - 1);
    // The exact size as the limit: a block must fit the limit it packs to.
    if (codec.Unpack(codec.Pack(block), block.size()) != block) {
        std::abort();
    }
    return 0;
}
