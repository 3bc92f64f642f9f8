#pragma once

#include <cstdint>
#include <span>

#include "HuffmanTree.h"

namespace trovik::codec {

// Decodes out.size() bytes from `bits`, the codes of `codes` written one after the other, each
// from its first bit and every byte from its most significant bit down. `codes` is a complete
// prefix code of 2 to 256 codes of at most 44 bits, as BuildCodes gives. Throws CodecError when
// the bits end before the last byte is decoded; bits after the last code are ignored.
void DecodeCodes(std::span<const CHaffmanTableNode> codes, std::span<const uint8_t> bits,
                 std::span<uint8_t> out);

}  // namespace trovik::codec
