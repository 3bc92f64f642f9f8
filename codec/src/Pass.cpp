/*
 * Turns one block of bytes into a pass and back. EncodePass counts the values and writes either a
 * single-value block or a coded block made of a kind byte, a frequency table, a byte count and
 * Huffman code bits; it returns nothing when the input is short or coding would not make it
 * smaller. AppendStoredBlock writes the raw layout, which ReadPass also accepts. ReadPass parses
 * all three layouts into a Pass, rebuilding the codes from the stored table with BuildCodes, so
 * the table has to give back the encoder's exact counts and order. DecodePass copies, fills or
 * decodes the pass into the output, and for coded passes it checks the decoded counts against the
 * table.
 */
#include "Pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "Decoder.h"
#include "HotLoop.h"
#include "codec/CHaffmanCodec.h"
#include "platform/ByteReader.h"

namespace trovik::codec {

namespace {

constexpr uint8_t kStoredKind = 0;
constexpr uint8_t kCodedKind = 1;
// A table entry is a value byte and a 32-bit count; the coded header is the kind byte plus the
// 32-bit value count and byte count.
constexpr size_t kTableEntryBytes = 5;
constexpr size_t kCodedHeaderBytes = 9;  // kind, value count, byte count
// Kind, value count 1, byte count and the repeated value: 1 + 4 + 4 + 1 bytes.
constexpr size_t kSingleValueBlockBytes = 10;
constexpr uint32_t kMaxValueCount = 256;

// Swapping puts the word's most significant byte first in memory on a little-endian host, so the
// first queued bit lands in the first byte.
void StoreBigEndian64(uint8_t* at, uint64_t v) {
    v = __builtin_bswap64(v);
    std::memcpy(at, &v, 8);
}

// Sums count times code length. Callers round up with (bits + 7) / 8, so 13 bits take 2 bytes.
uint64_t CodeBitCount(std::span<const CHistogramNode> table,
                      std::span<const CHaffmanTableNode> codes) {
    uint64_t bits = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        bits += table[i].count * codes[i].length;
    }
    return bits;
}

// ---- Encoding ----

// Code of every byte value in one word: the code left-aligned, so that queueing it is one
// shift and one or, and its length in the low 6 bits, which codes of at most 44 bits leave free.
struct CodeBook {
    static constexpr uint64_t kLengthMask = 63;

    std::array<uint64_t, 256> entries{};
    unsigned longest = 0;

    explicit CodeBook(std::span<const CHaffmanTableNode> codes) {
        for (const CHaffmanTableNode& c : codes) {
            // Code 0b101 of length 3 becomes 101 in the top three bits and 3 in the low bits.
            // BuildCodes gives every code of two or more entries a length of at least 1, so the
            // shift stays below 64. Values absent from the table keep entry 0 and are never looked
            // up.
            entries[c.value] = (c.code << (64 - c.length)) | c.length;
            longest = std::max<unsigned>(longest, c.length);
        }
    }
};

// Queues bits most significant first in a 64-bit word and writes out its whole bytes.
// Every Flush stores 8 bytes, so the buffer needs 8 bytes of room past the last byte written.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out) {}

    // The caller keeps the queued bits at most 63 between flushes.
    void Put(uint64_t entry) {
        // The length bits are masked off before the shift, so only code bits are queued, directly
        // after the count_ bits already waiting.
        pending_ |= (entry & ~CodeBook::kLengthMask) >> count_;
        count_ += static_cast<unsigned>(entry & CodeBook::kLengthMask);
    }

    void Flush() {
        StoreBigEndian64(out_, pending_);
        // With 13 bits queued, 8 bytes are stored, out_ advances 1 byte, 8 bits are shifted out
        // and 5 remain. The 7 bytes stored past that are rewritten by the next flush.
        out_ += count_ >> 3;
        pending_ <<= count_ & ~7u;
        count_ &= 7;
    }

    // Writes the last partial byte; its unused bits are 0.
    void Finish() { Flush(); }

private:
    uint8_t* out_;
    uint64_t pending_ = 0;
    unsigned count_ = 0;  // bits queued in pending_; at most 7 after a flush
};

// Codes kPerFlush bytes between flushes; 7 + kPerFlush * longest must stay below 64.
template <int kPerFlush>
[[gnu::always_inline]] inline void WriteCodes(std::span<const uint8_t> input, const CodeBook& book,
                                              uint8_t* out) {
    BitWriter bits(out);
    size_t i = 0;
    // At most 7 leftover bits plus kPerFlush codes must fit the 64-bit word, or the highest bits
    // of a later code would be shifted out.
    for (; i + kPerFlush <= input.size(); i += kPerFlush) {
        for (int j = 0; j < kPerFlush; ++j) {
            bits.Put(book.entries[input[i + j]]);
        }
        bits.Flush();
    }
    // Any single code of at most 44 bits plus 7 leftover bits fits, so the tail flushes after
    // every byte.
    for (; i < input.size(); ++i) {
        bits.Put(book.entries[input[i]]);
        bits.Flush();
    }
    bits.Finish();
}

TROVIK_HOT_LOOP void WriteCodes(std::span<const uint8_t> input, const CodeBook& book,
                                uint8_t* out) {
    // 56 / longest codes take at most 56 bits, and 56 + 7 < 64. Longest 9 gives 6 per flush (54
    // bits); longest 44 gives 1; codes of at most 7 bits are capped at 8.
    switch (std::min(56u / book.longest, 8u)) {
        case 1:
            WriteCodes<1>(input, book, out);
            return;
        case 2:
            WriteCodes<2>(input, book, out);
            return;
        case 3:
            WriteCodes<3>(input, book, out);
            return;
        case 4:
            WriteCodes<4>(input, book, out);
            return;
        case 5:
            WriteCodes<5>(input, book, out);
            return;
        case 6:
            WriteCodes<6>(input, book, out);
            return;
        case 7:
            WriteCodes<7>(input, book, out);
            return;
        default:
            WriteCodes<8>(input, book, out);
            return;
    }
}

ByteBlock SingleValueBlock(uint32_t size, uint8_t value) {
    ByteBlock block(kSingleValueBlockBytes);
    block.data()[0] = kCodedKind;
    platform::StoreU32(block.data() + 1, 1);
    platform::StoreU32(block.data() + 5, size);
    block.data()[9] = value;
    return block;
}

ByteBlock CodedBlock(std::span<const uint8_t> input, std::span<const CHistogramNode> table,
                     std::span<const CHaffmanTableNode> codes, size_t blockBytes,
                     ByteBlock block) {
    // BitWriter stores 8 bytes at a time.
    block.Resize(blockBytes + 8);
    uint8_t* at = block.data();
    *at++ = kCodedKind;
    platform::StoreU32(at, static_cast<uint32_t>(table.size()));
    at += 4;
    for (const CHistogramNode& entry : table) {
        *at++ = entry.value;
        platform::StoreU32(at, static_cast<uint32_t>(entry.count));
        at += 4;
    }
    platform::StoreU32(at, static_cast<uint32_t>(input.size()));
    at += 4;
    WriteCodes(input, CodeBook(codes), at);
    // Finish stores the last partial byte inside blockBytes, so dropping the 8 bytes of room loses
    // only over-stored bytes.
    block.Shorten(blockBytes);
    return block;
}

// ---- Reading ----

std::string At(size_t offset) {
    return " at offset " + std::to_string(offset);
}

// Reads and checks the frequency table of a coded block with `valueCount` entries.
std::vector<CHistogramNode> ReadTable(platform::ByteReader& r, uint32_t valueCount) {
    std::vector<CHistogramNode> table(valueCount);
    for (uint32_t i = 0; i < valueCount; ++i) {
        const size_t offset = r.position();
        table[i].value = r.U8("table value");
        table[i].count = r.U32("table count");
        // BuildCodes breaks ties by table order, and the encoder lists values in increasing order,
        // so only this order rebuilds its codes. The strict comparison also refuses duplicates.
        if (i > 0 && table[i].value <= table[i - 1].value) {
            throw CodecError("table value " + std::to_string(table[i].value) + At(offset) +
                             ": values must be strictly increasing");
        }
        // The encoder lists only values that occur, so a zero count cannot come from it.
        if (table[i].count == 0) {
            throw CodecError("table count of value " + std::to_string(table[i].value) + At(offset) +
                             " is 0");
        }
    }
    return table;
}

Pass ReadCodedPass(platform::ByteReader& r, uint32_t valueCount) {
    Pass pass;
    pass.kind = PassKind::Coded;
    pass.table = ReadTable(r, valueCount);
    const std::vector<CHistogramNode>& table = pass.table;
    const size_t offset = r.position();
    pass.size = r.U32("byte count");
    uint64_t total = 0;
    for (const CHistogramNode& entry : table) {
        total += entry.count;
    }
    // Matching a 32-bit byte count keeps the total below 2^32, which keeps every rebuilt code
    // within the 44 bits that the code book and decoder rely on.
    if (total != pass.size) {
        throw CodecError("byte count " + std::to_string(pass.size) + At(offset) +
                         " differs from the table's counts, which add up to " +
                         std::to_string(total));
    }
    pass.codes = BuildCodes(table);
    const uint64_t codeBytes = (CodeBitCount(table, pass.codes) + 7) / 8;
    // The code bits' length follows from the table alone, so a stream that is too short is refused
    // before any decoding.
    if (codeBytes > r.remaining()) {
        throw CodecError("code bits" + At(r.position()) + ": the bit stream ends early, needs " +
                         std::to_string(codeBytes) + " bytes, " + std::to_string(r.remaining()) +
                         " left");
    }
    pass.bytes = r.Bytes(codeBytes, "code bits");
    return pass;
}

// The table stores how often each value occurs; decoded bytes that disagree come from
// damaged code bits. Only the table's values can be decoded, so their counts settle it.
void CheckCounts(std::span<const CHistogramNode> table, std::span<const uint8_t> decoded) {
    // Counts that all match also pin the output size: a longer output would raise some count and a
    // shorter one would lower it, since only table values decode.
    const Histogram counts = CountValues(decoded);
    for (const CHistogramNode& entry : table) {
        if (counts[entry.value] != entry.count) {
            throw CodecError("the code bits are damaged: they decode to " +
                             std::to_string(counts[entry.value]) + " bytes of value " +
                             std::to_string(entry.value) + ", the table says " +
                             std::to_string(entry.count));
        }
    }
}

}  // namespace

std::optional<ByteBlock> EncodePass(std::span<const uint8_t> input, ByteBlock spare) {
    // No block means the caller keeps the bytes stored.
    if (input.size() <= kAlwaysStoredBytes) {
        return std::nullopt;
    }
    const std::vector<CHistogramNode> table = ListPresentValues(CountValues(input));
    if (table.size() == 1) {
        return SingleValueBlock(static_cast<uint32_t>(input.size()), table[0].value);
    }
    const std::vector<CHaffmanTableNode> codes = BuildCodes(table);
    const size_t blockBytes =
        kCodedHeaderBytes + kTableEntryBytes * table.size() + (CodeBitCount(table, codes) + 7) / 8;
    // A coded block that is no smaller than the input is not worth writing.
    if (input.size() < blockBytes) {
        return std::nullopt;
    }
    return CodedBlock(input, table, codes, blockBytes, std::move(spare));
}

void AppendStoredBlock(std::span<const uint8_t> bytes, platform::ByteWriter& out) {
    out.U8(kStoredKind);
    out.U32(static_cast<uint32_t>(bytes.size()));
    out.Bytes(bytes);
}

Pass ReadPass(std::span<const uint8_t> block) {
    platform::ByteReader r(block);
    const uint8_t kind = r.U8("pass kind");
    if (kind == kStoredKind) {
        Pass pass;
        pass.size = r.U32("stored byte count");
        pass.bytes = r.Bytes(pass.size, "stored bytes");
        return pass;
    }
    if (kind != kCodedKind) {
        throw CodecError("pass kind " + std::to_string(kind) +
                         " at offset 0: must be 0 (stored) or 1 (coded)");
    }
    const uint32_t valueCount = r.U32("value count");
    // Each of the 256 byte values can appear in the table at most once, and a coded pass needs at
    // least one.
    if (valueCount == 0 || valueCount > kMaxValueCount) {
        throw CodecError("value count " + std::to_string(valueCount) +
                         " at offset 1: must be 1 to 256");
    }
    if (valueCount > 1) {
        return ReadCodedPass(r, valueCount);
    }
    Pass pass;
    pass.kind = PassKind::SingleValue;
    pass.size = r.U32("byte count");
    pass.value = r.U8("repeated value");
    return pass;
}

void DecodePass(const Pass& pass, std::span<uint8_t> out) {
    switch (pass.kind) {
        case PassKind::Stored:
            // Copies pass.bytes.size() bytes, so out must be at least that long.
            std::copy(pass.bytes.begin(), pass.bytes.end(), out.begin());
            return;
        case PassKind::SingleValue:
            std::fill(out.begin(), out.end(), pass.value);
            return;
        case PassKind::Coded:
            DecodeCodes(pass.codes, pass.bytes, out);
            // Every bit string decodes with a complete code, so damaged bits surface only as wrong
            // counts.
            CheckCounts(pass.table, out);
            return;
    }
}

}  // namespace trovik::codec
