#include "Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "Pass.h"
#include "codec/CHaffmanCodec.h"

namespace trovik::codec {
namespace {

using Bytes = std::vector<uint8_t>;

// A block of `size` bytes drawn from `values` with the given relative weights, shuffled.
Bytes Drawn(size_t size, const std::vector<std::pair<uint8_t, int>>& weights, uint32_t seed) {
    std::vector<int> w;
    for (const auto& [value, weight] : weights) {
        w.push_back(weight);
    }
    std::mt19937 random(seed);
    std::discrete_distribution<size_t> pick(w.begin(), w.end());
    Bytes block(size);
    for (uint8_t& b : block) {
        b = weights[pick(random)].first;
    }
    return block;
}

// Every value, the first `heavy` ones three times as likely: codes of 7 to 9 bits, no two of which
// fit one root lookup.
Bytes NearlyUniform(size_t size, int heavy, uint32_t seed) {
    std::vector<std::pair<uint8_t, int>> weights;
    for (int v = 0; v < 256; ++v) {
        weights.emplace_back(static_cast<uint8_t>(v), v < heavy ? 3 : 1);
    }
    return Drawn(size, weights, seed);
}

// Eight equally likely values: every code is 3 bits long, so a helper starting at a byte whose
// bit position is not a multiple of 3 away from the decoding before it never falls into step.
Bytes EightValues(size_t size, uint32_t seed) {
    std::vector<std::pair<uint8_t, int>> weights;
    for (int v = 0; v < 8; ++v) {
        weights.emplace_back(static_cast<uint8_t>(10 * v), 1);
    }
    return Drawn(size, weights, seed);
}

// Fibonacci counts, each `scale` times: codes from 1 to 21 bits, the longest far past one
// root lookup.
Bytes Fibonacci(size_t scale, uint32_t seed) {
    Bytes block;
    uint64_t previous = 0;
    uint64_t current = 1;
    for (int v = 0; v < 22; ++v) {
        block.insert(block.end(), scale * current, static_cast<uint8_t>(v));
        const uint64_t next = previous + current;
        previous = current;
        current = next;
    }
    std::shuffle(block.begin(), block.end(), std::mt19937(seed));
    return block;
}

// Short codes, several to a lookup.
Bytes Skewed(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::geometric_distribution<int> skewed(0.3);
    Bytes block(size);
    for (uint8_t& b : block) {
        b = static_cast<uint8_t>(std::min(skewed(random), 255));
    }
    return block;
}

struct Shape {
    const char* name;
    std::function<Bytes()> make;
};

// Small blocks decode on one lane only; the large ones in windows of several.
std::vector<Shape> Shapes() {
    return {
        {"skewed, small", [] { return Skewed(3'000, 1); }},
        {"skewed, large", [] { return Skewed(1'500'000, 2); }},
        {"nearly uniform", [] { return NearlyUniform(1'200'000, 64, 4); }},
        {"nearly uniform with rare values",
         [] {
             std::vector<std::pair<uint8_t, int>> weights;
             for (int v = 0; v < 256; ++v) {
                 weights.emplace_back(static_cast<uint8_t>(v), v % 16 == 0 ? 1 : 3000);
             }
             return Drawn(1'000'000, weights, 10);
         }},
        // One code to a lookup, the rounds as long as the longest code allows.
        {"7-bit codes",
         [] {
             Bytes block;
             for (int v = 0; v < 128; ++v) {
                 block.insert(block.end(), 8192, static_cast<uint8_t>(2 * v));
             }
             std::shuffle(block.begin(), block.end(), std::mt19937(11));
             return block;
         }},
        {"codes of 7 to 10 bits",
         [] {
             std::vector<std::pair<uint8_t, int>> weights;
             for (int v = 0; v < 256; ++v) {
                 weights.emplace_back(static_cast<uint8_t>(v), v % 8 == 0 ? 1 : 4);
             }
             return Drawn(1'000'000, weights, 12);
         }},
        {"3-bit codes, large", [] { return EightValues(1'000'000, 5); }},
        {"long codes, small", [] { return Fibonacci(1, 6); }},
        {"long codes, large", [] { return Fibonacci(24, 7); }},
        {"one value nearly everywhere",
         [] {
             return Drawn(2'000'000, {{0, 5000}, {1, 1}, {2, 1}, {3, 1}}, 8);
         }},
    };
}

struct Coded {
    ByteBlock block;
    Pass pass;
};

Coded Code(const Bytes& input) {
    std::optional<ByteBlock> block = EncodePass(input);
    if (!block) {
        throw std::logic_error("the block did not code");
    }
    Coded coded{std::move(*block), {}};
    coded.pass = ReadPass(coded.block);
    return coded;
}

TEST(Decoder, DecodesEveryShapeOfCode) {
    for (const Shape& shape : Shapes()) {
        const Bytes input = shape.make();
        const Coded coded = Code(input);
        ASSERT_EQ(coded.pass.kind, PassKind::Coded) << shape.name;
        Bytes out(input.size());
        DecodeCodes(coded.pass.codes, coded.pass.bytes, out);
        EXPECT_TRUE(out == input) << shape.name;
    }
}

// A shorter output takes the first bytes and leaves the bits after them unread, wherever the
// output ends: inside the first segment, inside a helper's bytes, or near the end.
TEST(Decoder, DecodesOnlyTheBytesAskedFor) {
    const Bytes input = Skewed(1'500'000, 9);
    const Coded coded = Code(input);
    for (size_t size : {size_t{1}, size_t{100}, size_t{70'000}, size_t{200'000}, size_t{777'777},
                        input.size() - 1}) {
        Bytes out(size);
        DecodeCodes(coded.pass.codes, coded.pass.bytes, out);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), input.begin())) << size;
    }
}

TEST(Decoder, RefusesBitsThatEndBeforeTheLastByte) {
    for (const Shape& shape : Shapes()) {
        const Bytes input = shape.make();
        const Coded coded = Code(input);
        const std::span<const uint8_t> bits = coded.pass.bytes;
        struct Case {
            const char* name;
            std::span<const uint8_t> bits;
            size_t outBytes;
        };
        const Case cases[] = {
            // The padding after the last code holds at most 7 bits, so at most 7 more codes.
            {"eight bytes more than coded", bits, input.size() + 8},
            {"many bytes more", bits, input.size() + 100'000},
            {"last code byte missing", bits.first(bits.size() - 1), input.size()},
            {"half the bits", bits.first(bits.size() / 2), input.size()},
        };
        for (const Case& c : cases) {
            Bytes out(c.outBytes);
            EXPECT_THROW(DecodeCodes(coded.pass.codes, c.bits, out), CodecError)
                << shape.name << ", " << c.name;
        }
    }
}

// Decodes bit by bit, matching the bits read so far against every code; stops before a code
// that the bits do not hold to its end.
Bytes DecodeBitByBit(std::span<const CHaffmanTableNode> codes, std::span<const uint8_t> bits) {
    std::map<std::pair<unsigned, uint64_t>, uint8_t> byCode;
    for (const CHaffmanTableNode& c : codes) {
        byCode[{c.length, c.code}] = c.value;
    }
    Bytes out;
    unsigned length = 0;
    uint64_t code = 0;
    for (size_t bit = 0; bit < 8 * bits.size(); ++bit) {
        code = (code << 1) | ((bits[bit / 8] >> (7 - bit % 8)) & 1);
        ++length;
        if (const auto found = byCode.find({length, code}); found != byCode.end()) {
            out.push_back(found->second);
            length = 0;
            code = 0;
        }
    }
    return out;
}

// Any bits decode, since every code is complete: whatever the helpers meet, the bytes are the
// ones a decoding bit by bit gives, and one byte more is refused.
TEST(Decoder, DecodesRandomBitsAsDecodingBitByBitDoes) {
    std::mt19937 random(11);
    for (const Shape& shape : Shapes()) {
        const Coded coded = Code(shape.make());
        Bytes bits(64 << 10);
        std::generate(bits.begin(), bits.end(), [&] { return static_cast<uint8_t>(random()); });
        const Bytes expected = DecodeBitByBit(coded.pass.codes, bits);

        Bytes out(expected.size());
        DecodeCodes(coded.pass.codes, bits, out);
        EXPECT_TRUE(out == expected) << shape.name;
        Bytes oneMore(expected.size() + 1);
        EXPECT_THROW(DecodeCodes(coded.pass.codes, bits, oneMore), CodecError) << shape.name;
    }
}

}  // namespace
}  // namespace trovik::codec
