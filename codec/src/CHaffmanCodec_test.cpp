#include "codec/CHaffmanCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "Chunk.h"
#include "Pass.h"

namespace trovik::codec {
namespace {

using Bytes = std::vector<uint8_t>;
using ::testing::HasSubstr;

Bytes Repeat(size_t count, uint8_t value) {
    return Bytes(count, value);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes U32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// Random bytes of a few shapes: every value equally likely, a skewed spread that codes well,
// or mostly one value.
enum class Shape { Uniform, Skewed, MostlyZero };

Bytes RandomBlock(size_t size, Shape shape, uint32_t seed) {
    std::mt19937 random(seed);
    std::geometric_distribution<int> skewed(0.2);
    Bytes block(size);
    for (uint8_t& b : block) {
        switch (shape) {
            case Shape::Uniform:
                b = static_cast<uint8_t>(random());
                break;
            case Shape::Skewed:
                b = static_cast<uint8_t>(std::min(skewed(random), 255));
                break;
            case Shape::MostlyZero:
                b = random() % 1000 == 0 ? static_cast<uint8_t>(random()) : 0;
                break;
        }
    }
    return block;
}

// One packed chunk, for building containers that Pack would not write.
Bytes PackedChunkBytes(const Bytes& slice) {
    Bytes bytes;
    platform::ByteWriter out(bytes);
    PackChunk(slice).AppendTo(out, slice);
    return bytes;
}

std::string Refusal(const Bytes& container, size_t limit = kDefaultUnpackLimit) {
    try {
        CHaffmanCodec codec(2);
        codec.Unpack(container, limit);
    } catch (const CodecError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(CHaffmanCodec, PacksTheFormatsExamplesByteForByte) {
    Bytes thousand(1000);
    for (size_t i = 0; i < thousand.size(); ++i) {
        thousand[i] = static_cast<uint8_t>(i * 7);
    }
    Bytes allValues(4096);
    for (size_t i = 0; i < allValues.size(); ++i) {
        allValues[i] = static_cast<uint8_t>(i);
    }
    const Bytes ties = Concat({Repeat(500, 'a'), Repeat(500, 'b'), Repeat(500, 'c')});
    struct Case {
        const char* name;
        Bytes input;
        Bytes container;
    };
    const std::vector<Case> cases = {
        {"empty block", {}, {1, 1, 0, 0, 0, 0, 0}},
        {"1,000 bytes are stored", thousand, Concat({{1, 1, 0}, U32(1000), thousand})},
        // First pass: the 10-byte single-value block; second pass stores it.
        {"2,000 copies of one value", Repeat(2000, 'v'),
         Concat({{1, 2, 0}, U32(10), {1}, U32(1), U32(2000), {'v'}})},
        // 8-bit codes would take 9 + 1,280 + 4,096 bytes, so the first pass stores.
        {"each value 16 times", allValues, Concat({{1, 1, 0}, U32(4096), allValues})},
        // c = 0, a = 10, b = 11: 2,500 code bits in 313 bytes after a 24-byte header.
        {"three values tie", ties,
         Concat({{1, 2, 0},
                 U32(337),
                 {1},
                 U32(3),
                 {'a'},
                 U32(500),
                 {'b'},
                 U32(500),
                 {'c'},
                 U32(500),
                 U32(1500),
                 Repeat(125, 0xAA),
                 Repeat(125, 0xFF),
                 Repeat(63, 0)})},
    };
    CHaffmanCodec codec(2);
    for (const Case& c : cases) {
        const Bytes packed = codec.Pack(c.input);
        EXPECT_EQ(packed, c.container) << c.name;
        EXPECT_EQ(codec.Unpack(packed), c.input) << c.name;
    }
}

TEST(CHaffmanCodec, SplitsLargeBlocksIntoOneChunkPerWorker) {
    const Bytes input = RandomBlock(3'000'002, Shape::Skewed, 1);
    CHaffmanCodec codec(3);
    const Bytes packed = codec.Pack(input);
    ASSERT_EQ(packed[0], 3);
    // Each chunk unpacks on its own to its consecutive slice of the input.
    size_t chunkAt = 1 + 3 * 4;
    size_t inputAt = 0;
    for (size_t j = 0; j < 3; ++j) {
        uint32_t length = 0;
        std::memcpy(&length, &packed[1 + 4 * j], 4);
        const Bytes chunk = UnpackChunk(std::span(packed).subspan(chunkAt, length), 1 << 30);
        EXPECT_EQ(chunk.size(), j < 2 ? 1'000'000u : 1'000'002u);
        EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), input.begin() + inputAt));
        chunkAt += length;
        inputAt += chunk.size();
    }
    EXPECT_EQ(chunkAt, packed.size());
    EXPECT_EQ(codec.Unpack(packed), input);
}

TEST(CHaffmanCodec, PackedBytesDependOnlyOnInputAndWorkerCount) {
    const Bytes input = RandomBlock((1 << 20) + 5, Shape::Skewed, 2);
    const Bytes packed = CHaffmanCodec(4).Pack(input);
    EXPECT_EQ(packed[0], 4);
    EXPECT_EQ(CHaffmanCodec(4).Pack(input), packed);
    EXPECT_NE(CHaffmanCodec(2).Pack(input), packed);
    for (int workers = 2; workers <= 4; ++workers) {
        EXPECT_EQ(CHaffmanCodec(workers).Unpack(packed), input) << workers << " workers";
    }
}

TEST(CHaffmanCodec, UnpacksAnyChunkCountOverItsWorkers) {
    // Pack writes at most 4 chunks, but small chunks in any number unpack the same way.
    Bytes expected;
    Bytes lengths;
    Bytes chunks;
    for (int j = 0; j < 255; ++j) {
        const Bytes slice = RandomBlock(static_cast<size_t>(j) * 13, Shape::Skewed, j);
        const Bytes bytes = PackedChunkBytes(slice);
        expected.insert(expected.end(), slice.begin(), slice.end());
        lengths = Concat({lengths, U32(static_cast<uint32_t>(bytes.size()))});
        chunks = Concat({chunks, bytes});
    }
    EXPECT_EQ(CHaffmanCodec(2).Unpack(Concat({{255}, lengths, chunks})), expected);
}

TEST(CHaffmanCodec, RoundTripsBlocksAroundTheSizeThresholds) {
    const std::vector<size_t> sizes = {0,    1,    2,     1023,          1024,    1025,
                                       1026, 4099, 65537, (1 << 20) - 1, 1 << 20, (1 << 20) + 3};
    CHaffmanCodec codec(2);
    for (Shape shape : {Shape::Uniform, Shape::Skewed, Shape::MostlyZero}) {
        for (size_t size : sizes) {
            const Bytes input = RandomBlock(size, shape, static_cast<uint32_t>(size));
            const Bytes packed = codec.Pack(input);
            EXPECT_EQ(packed[0], size < (1 << 20) ? 1 : 2);
            EXPECT_EQ(codec.Unpack(packed), input)
                << "size " << size << ", shape " << static_cast<int>(shape);
        }
    }
}

TEST(CHaffmanCodec, RoundTripsChainsOfCodedPasses) {
    // Mostly zeros code to mostly zero bytes, which code again: three or more passes.
    const Bytes input = RandomBlock(200'000, Shape::MostlyZero, 3);
    CHaffmanCodec codec(2);
    const Bytes packed = codec.Pack(input);
    EXPECT_GE(packed[1], 3);
    EXPECT_EQ(codec.Unpack(packed), input);
}

// A pass writes over the block it is given when that is large enough, and the block's old
// bytes, a longer earlier pass, leave no trace in what it writes.
TEST(CHaffmanCodec, CodesIntoTheBlockItIsGiven) {
    const Bytes input = RandomBlock(200'000, Shape::MostlyZero, 5);
    const std::optional<ByteBlock> fresh = EncodePass(input);
    ASSERT_TRUE(fresh.has_value());
    ByteBlock spare(input.size() + 8);
    std::fill_n(spare.data(), spare.size(), uint8_t{0xFF});
    const uint8_t* const spareBytes = spare.data();
    std::optional<ByteBlock> reused = EncodePass(input, std::move(spare));
    ASSERT_TRUE(reused.has_value());
    EXPECT_EQ(reused->data(), spareBytes);
    EXPECT_TRUE(std::ranges::equal(std::span<const uint8_t>(*reused),
                                   std::span<const uint8_t>(*fresh)));
}

TEST(CHaffmanCodec, RoundTripsCodesLongerThanTheLookupTables) {
    // Fibonacci counts make a code of 21 bits; the first lookup takes 11.
    Bytes input;
    uint64_t previous = 0;
    uint64_t current = 1;
    for (int v = 0; v < 22; ++v) {
        input.insert(input.end(), current, static_cast<uint8_t>(v));
        const uint64_t next = previous + current;
        previous = current;
        current = next;
    }
    std::shuffle(input.begin(), input.end(), std::mt19937(4));
    const std::optional<ByteBlock> coded = EncodePass(input);
    ASSERT_TRUE(coded.has_value());
    const Pass pass = ReadPass(*coded);
    unsigned longest = 0;
    for (const CHaffmanTableNode& c : pass.codes) {
        longest = std::max<unsigned>(longest, c.length);
    }
    EXPECT_EQ(longest, 21u);
    Bytes decoded(pass.size);
    DecodePass(pass, decoded);
    EXPECT_EQ(decoded, input);
}

// Mended: the old minimum search could not pick a node of 0x0FFFFFFF or more and built a
// wrong tree for such blocks. One pass over 2^28 + 4 bytes now codes and decodes. Under the
// sanitizers this block takes too long; the code tree's wide-weight tests cover it there.
TEST(CHaffmanCodec, CodesPassesOfMoreThan2To28Bytes) {
#ifdef TROVIK_SANITIZED
    GTEST_SKIP() << "a 256 MiB pass is for the unsanitized build";
#endif
    Bytes input(0x0FFFFFFF + 4, 'x');
    input[12345] = 'y';
    input[input.size() - 1] = 'z';
    input[0] = 'y';
    const auto coded = EncodePass(input);
    ASSERT_TRUE(coded.has_value());
    const Pass pass = ReadPass(*coded);
    ASSERT_EQ(pass.codes.size(), 3u);
    EXPECT_EQ(pass.codes[0].length, 1u);  // 'x'
    Bytes decoded(pass.size);
    DecodePass(pass, decoded);
    EXPECT_TRUE(decoded == input);
}

TEST(CHaffmanCodec, SplitsBlocksIntoChunkLengthsThatFit) {
    EXPECT_EQ(SplitIntoChunks(3'000'002, 3),
              (std::vector<size_t>{1'000'000, 1'000'000, 1'000'002}));
    EXPECT_EQ(SplitIntoChunks(10, 4), (std::vector<size_t>{2, 2, 2, 4}));
    EXPECT_EQ(SplitIntoChunks(4 * kMaxChunkInput, 4).back(), kMaxChunkInput);
    EXPECT_THROW(SplitIntoChunks(4 * kMaxChunkInput + 4, 4), std::length_error);
}

TEST(CHaffmanCodec, TakesTwoToFourWorkers) {
    const int machine = CHaffmanCodec().workerCount();
    EXPECT_GE(machine, 2);
    EXPECT_LE(machine, 4);
    EXPECT_EQ(CHaffmanCodec(3).workerCount(), 3);
    EXPECT_THROW(CHaffmanCodec(1), std::invalid_argument);
    EXPECT_THROW(CHaffmanCodec(5), std::invalid_argument);
}

// A coded pass over 6 bytes of three values counted a = 1, b = 1, c = 4 (codes c = 1, a = 00,
// b = 01): 8 code bits in one byte.
Bytes CodedPass(const Bytes& table, uint32_t size, const Bytes& bits) {
    return Concat({{1}, U32(static_cast<uint32_t>(table.size() / 5)), table, U32(size), bits});
}
Bytes Entry(uint8_t value, uint32_t count) {
    return Concat({{value}, U32(count)});
}
Bytes InOneChunk(uint8_t passCount, const Bytes& block) {
    return Concat({{1, passCount}, block});
}

TEST(CHaffmanCodec, RefusesDamagedContainers) {
    const Bytes abc = Concat({Entry('a', 1), Entry('b', 1), Entry('c', 4)});
    struct Case {
        const char* name;
        Bytes container;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, "container: chunk count at offset 0: needs 1 bytes, 0 left"},
        {"no chunks", {0}, "container: chunk count 0"},
        {"chunk lengths cut short", {2, 5, 0, 0, 0, 5}, "container: chunk length at offset 5"},
        {"chunk lengths past the end", Concat({{2}, U32(10), U32(10), Repeat(19, 1)}),
         "chunk lengths add up to 20 bytes, 19 left after offset 9"},
        {"empty chunk", Concat({{2}, U32(0), U32(0)}), "chunk 0: pass count at offset 0"},
        {"no passes", {1, 0, 0, 0, 0, 0, 0}, "chunk 0: pass count 0"},
        {"stored bytes cut short", InOneChunk(1, Concat({{0}, U32(4), {1, 2, 3}})),
         "pass 1 of 1: stored bytes at offset 5: needs 4 bytes, 3 left"},
        {"unknown pass kind", InOneChunk(1, {2, 0, 0, 0, 0}), "pass 1 of 1: pass kind 2"},
        {"no values", InOneChunk(1, Concat({{1}, U32(0), U32(0)})), "value count 0"},
        {"257 values", InOneChunk(1, Concat({{1}, U32(257)})), "value count 257"},
        {"single value cut short", InOneChunk(1, Concat({{1}, U32(1), U32(5)})),
         "repeated value at offset 9"},
        {"table cut short", InOneChunk(1, Concat({{1}, U32(3), Entry('a', 1), {'b'}})),
         "table count at offset 11"},
        {"values not increasing",
         InOneChunk(1, CodedPass(Concat({Entry('b', 1), Entry('a', 1)}), 2, {0})),
         "table value 97 at offset 10: values must be strictly increasing"},
        {"value repeated", InOneChunk(1, CodedPass(Concat({Entry('a', 1), Entry('a', 1)}), 2, {0})),
         "strictly increasing"},
        {"zero count", InOneChunk(1, CodedPass(Concat({Entry('a', 0), Entry('b', 2)}), 2, {0})),
         "table count of value 97 at offset 5 is 0"},
        {"counts do not add up to n", InOneChunk(1, CodedPass(abc, 7, {0})),
         "byte count 7 at offset 20 differs from the table's counts, which add up to 6"},
        {"code bits missing", InOneChunk(1, CodedPass(abc, 6, {})),
         "code bits at offset 24: the bit stream ends early, needs 1 bytes, 0 left"},
        // Eight zero bits decode four a's; the other two bytes have no bits left.
        {"code bits run out", InOneChunk(1, CodedPass(abc, 6, {0})),
         "chunk 0: pass 1 of 1: the code bits end before the last byte is decoded"},
        {"inner pass damaged", InOneChunk(2, Concat({{0}, U32(5), {3, 0, 0, 0, 0}})),
         "chunk 0: pass 1 of 2: pass kind 3"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(Refusal(c.container), HasSubstr(c.message)) << c.name;
    }
}

TEST(CHaffmanCodec, RefusesOutputAboveTheLimitBeforeAllocatingIt) {
    const Bytes thousand = CHaffmanCodec(2).Pack(Repeat(1000, 9));
    EXPECT_EQ(CHaffmanCodec(2).Unpack(thousand, 1000).size(), 1000u);
    EXPECT_THAT(Refusal(thousand, 999),
                HasSubstr("container: decodes to 1000 bytes, above the limit of 999"));

    const Bytes huge = InOneChunk(1, Concat({{1}, U32(1), U32(0xFFFFFFFF), {7}}));
    EXPECT_THAT(Refusal(huge), HasSubstr("decodes to 4294967295 bytes, above the limit"));

    // Two chunks of 600 bytes each fit a limit of 1,000 but their sum does not.
    const Bytes twice = Concat({{1}, U32(1), U32(600), {7}});
    const Bytes chunk = Concat({{1}, twice});
    const uint32_t length = static_cast<uint32_t>(chunk.size());
    EXPECT_THAT(Refusal(Concat({{2}, U32(length), U32(length), chunk, chunk}), 1000),
                HasSubstr("container: decodes to 1200 bytes"));

    // An inner pass decodes to 5,000 zero bytes, which the first pass reads as an empty
    // stored block: the output is empty, but the chain expands past the limit on the way.
    const Bytes expanding = InOneChunk(3, Concat({{0}, U32(10), {1}, U32(1), U32(5000), {0}}));
    EXPECT_TRUE(CHaffmanCodec(2).Unpack(expanding).empty());
    EXPECT_TRUE(CHaffmanCodec(2).Unpack(expanding, SIZE_MAX / 2 + 2).empty());  // no overflow
    EXPECT_THAT(Refusal(expanding, 4000),
                HasSubstr("chunk 0: pass 2 of 3: decodes to 5000 bytes, above the limit"));
}

// Every value's count is stored with the codes, so a changed code bit, which changes which values
// are decoded, is refused instead of giving other bytes; only the unused bits of the last byte
// may change freely.
TEST(CHaffmanCodec, RefusesEveryChangedCodeBit) {
    std::mt19937 random(7);
    Bytes block(1500);
    for (uint8_t& b : block) {
        b = static_cast<uint8_t>('a' + random() % 3);
    }
    Bytes container = CHaffmanCodec(2).Pack(block);
    // Chunk count, pass count, the stored pass's header, then the coded pass: its kind, value
    // count, three table entries and byte count come before the code bits.
    constexpr size_t kCodeBits = 2 + 5 + 9 + 3 * 5;
    ASSERT_EQ(container[1], 2);
    ASSERT_EQ(container[7], 1);
    CHaffmanCodec codec(2);
    for (size_t at = kCodeBits; at < container.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            container[at] ^= static_cast<uint8_t>(1 << bit);
            try {
                EXPECT_EQ(codec.Unpack(container), block) << at << ":" << bit;
            } catch (const CodecError& e) {
                EXPECT_THAT(e.what(), HasSubstr("pass 1 of 2: the code bits")) << at << ":" << bit;
            }
            container[at] ^= static_cast<uint8_t>(1 << bit);
        }
    }
}

// A small container with two chunks, a coded pass and a single-value pass.
Bytes TwoChunkContainer() {
    const Bytes first = Concat({Repeat(500, 'a'), Repeat(500, 'b'), Repeat(500, 'c')});
    const Bytes second = Repeat(2000, 'x');
    Bytes chunks;
    Bytes lengths;
    for (const Bytes* slice : {&first, &second}) {
        const Bytes bytes = PackedChunkBytes(*slice);
        lengths = Concat({lengths, U32(static_cast<uint32_t>(bytes.size()))});
        chunks = Concat({chunks, bytes});
    }
    return Concat({{2}, lengths, chunks});
}

TEST(CHaffmanCodec, RefusesEveryTruncationAndSurvivesEveryByteChange) {
    const Bytes container = TwoChunkContainer();
    CHaffmanCodec codec(2);
    ASSERT_EQ(codec.Unpack(container).size(), 3500u);
    for (size_t length = 0; length < container.size(); ++length) {
        EXPECT_THROW(codec.Unpack(std::span(container).first(length)), CodecError) << length;
    }
    // Any changed byte either unpacks to something or is refused, within the limit given.
    Bytes damaged = container;
    for (size_t at = 0; at < damaged.size(); ++at) {
        for (uint8_t flip : {0x01, 0x10, 0x80, 0xFF}) {
            damaged[at] ^= flip;
            try {
                EXPECT_LE(codec.Unpack(damaged, 1 << 20).size(), size_t{1} << 20);
            } catch (const CodecError&) {
            }
            damaged[at] ^= flip;
        }
    }
}

}  // namespace
}  // namespace trovik::codec
