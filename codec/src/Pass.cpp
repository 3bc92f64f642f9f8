#include "Pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "codec/CHaffmanCodec.h"
#include "platform/ByteReader.h"

// Without BMI2 every variable shift goes through CL, which costs a move and a flag merge per
// code; processors that have it get their own copy of the two hot loops.
#if defined(__x86_64__) && defined(__ELF__)
#define TROVIK_HOT_LOOP __attribute__((target_clones("default", "bmi2")))
#else
#define TROVIK_HOT_LOOP
#endif

namespace trovik::codec {

namespace {

constexpr uint8_t kStoredKind = 0;
constexpr uint8_t kCodedKind = 1;
constexpr size_t kTableEntryBytes = 5;
constexpr size_t kCodedHeaderBytes = 9;  // kind, value count, byte count
constexpr size_t kSingleValueBlockBytes = 10;
constexpr uint32_t kMaxValueCount = 256;

uint64_t LoadBigEndian64(const uint8_t* at) {
    uint64_t v;
    std::memcpy(&v, at, 8);
    return __builtin_bswap64(v);
}

void StoreBigEndian64(uint8_t* at, uint64_t v) {
    v = __builtin_bswap64(v);
    std::memcpy(at, &v, 8);
}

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
        pending_ |= (entry & ~CodeBook::kLengthMask) >> count_;
        count_ += static_cast<unsigned>(entry & CodeBook::kLengthMask);
    }

    void Flush() {
        StoreBigEndian64(out_, pending_);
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
    for (; i + kPerFlush <= input.size(); i += kPerFlush) {
        for (int j = 0; j < kPerFlush; ++j) {
            bits.Put(book.entries[input[i + j]]);
        }
        bits.Flush();
    }
    for (; i < input.size(); ++i) {
        bits.Put(book.entries[input[i]]);
        bits.Flush();
    }
    bits.Finish();
}

TROVIK_HOT_LOOP void WriteCodes(std::span<const uint8_t> input, const CodeBook& book,
                                uint8_t* out) {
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
        case 5:
        case 6:
        case 7:
            WriteCodes<4>(input, book, out);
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
                     std::span<const CHaffmanTableNode> codes, size_t blockBytes) {
    // BitWriter stores 8 bytes at a time.
    ByteBlock block(blockBytes + 8);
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
    block.Shorten(blockBytes);
    return block;
}

// ---- Decoding ----

// Reads bits most significant first into the top of a 64-bit word. Bits below the count may
// hold the stream's next bits already; they are the same bits a later refill ors in again.
class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes)
        : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    size_t bytesLeft() const { return static_cast<size_t>(end_ - next_); }

    // Tops the word up to 56 to 63 bits with one 8-byte load; needs 8 bytes left.
    void RefillFast() {
        buffer_ |= LoadBigEndian64(next_) >> count_;
        next_ += (63 - count_) >> 3;
        count_ |= 56;
    }

    // Tops the word up byte by byte to 56 to 63 bits, as far as the stream goes.
    void Refill() {
        while (count_ < 56 && next_ < end_) {
            buffer_ |= uint64_t{*next_++} << (56 - count_);
            count_ += 8;
        }
    }

    uint64_t Peek(unsigned width) const { return buffer_ >> (64 - width); }
    void Consume(unsigned bits) {
        buffer_ <<= bits;
        count_ -= bits;
    }
    unsigned available() const { return count_; }

private:
    const uint8_t* next_;
    const uint8_t* end_;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;  // bits held at the top of buffer_, at most 63
};

// A decoding table entry in 32 bits: the bits it takes in bits 0-5, so that a shift by the
// entry itself consumes them; the number of bytes it decodes in bits 6-7, 0 for a link to the
// table of a longer code; then either the decoded bytes, first in bits 8-15, or the next
// table's offset in bits 8-27 and its index width in bits 28-31.
using Entry = uint32_t;

constexpr Entry LeafEntry(uint32_t bytes, unsigned bits, unsigned count) {
    return bits | (count << 6) | (bytes << 8);
}
constexpr Entry LinkEntry(uint32_t offset, unsigned bits, unsigned nextWidth) {
    return bits | (offset << 8) | (nextWidth << 28);
}
constexpr unsigned BitsTaken(Entry e) {
    return e & 63;
}
constexpr unsigned BytesDecoded(Entry e) {
    return (e >> 6) & 3;
}
constexpr uint32_t DecodedBytes(Entry e) {
    return e >> 8;
}
constexpr uint32_t NextOffset(Entry e) {
    return (e >> 8) & 0xFFFFF;
}
constexpr unsigned NextWidth(Entry e) {
    return e >> 28;
}

// Decodes a prefix code by looking up the next kRootWidth bits at once. Codes longer than that
// continue in further tables indexed by the bits that follow. A second root table decodes as
// many whole codes (up to 3) as the looked-up bits hold, which is most of them for short codes.
//
// Table offsets fit in 20 bits: every further table belongs to an inner node of the code tree,
// which has at most 255, and holds at most 2^kRootWidth entries.
class DecodeTable {
public:
    static constexpr unsigned kRootWidth = 12;
    static constexpr unsigned kMaxBytesPerStep = 3;
    static constexpr unsigned kBytesWrittenPerStep = 4;

    explicit DecodeTable(std::span<const CHaffmanTableNode> codes) {
        std::vector<CHaffmanTableNode> sorted(codes.begin(), codes.end());
        // Left-aligned order keeps the codes sharing a root-table prefix next to each other.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return a.code << (64 - a.length) < b.code << (64 - b.length);
        });
        single_.resize(size_t{1} << kRootWidth);
        Fill(0, kRootWidth, sorted);
        CombineRootEntries();
    }

    // Decodes the next step from a reader holding at least kRootWidth bits; writes
    // kBytesWrittenPerStep bytes at `out` and returns how many of them are decoded. A step
    // through the tables of a longer code refills before and after it, so with 16 bytes of
    // stream left the reader holds at least 56 bits again afterwards.
    unsigned DecodeStep(BitReader& bits, uint8_t* out) const {
        const Entry e = multi_[bits.Peek(kRootWidth)];
        if (BytesDecoded(e) != 0) [[likely]] {
            const uint32_t bytes = DecodedBytes(e);
            std::memcpy(out, &bytes, 4);
            bits.Consume(BitsTaken(e));
            return BytesDecoded(e);
        }
        bits.Refill();
        out[0] = DecodeLongCode(e, bits);
        bits.Refill();
        return 1;
    }

    // Decodes one byte, refusing to take bits the reader does not hold.
    uint8_t DecodeChecked(BitReader& bits) const {
        Entry e = single_[bits.Peek(kRootWidth)];
        for (;;) {
            if (BitsTaken(e) > bits.available()) {
                throw CodecError("the code bits end before the last byte is decoded");
            }
            bits.Consume(BitsTaken(e));
            if (BytesDecoded(e) != 0) {
                return static_cast<uint8_t>(DecodedBytes(e));
            }
            e = single_[NextOffset(e) + bits.Peek(NextWidth(e))];
        }
    }

private:
    uint8_t DecodeLongCode(Entry e, BitReader& bits) const {
        while (BytesDecoded(e) == 0) {
            bits.Consume(BitsTaken(e));
            e = single_[NextOffset(e) + bits.Peek(NextWidth(e))];
        }
        bits.Consume(BitsTaken(e));
        return static_cast<uint8_t>(DecodedBytes(e));
    }

    // Fills the table of 2^width entries at `base` for codes relative to that table (their
    // leading bits already taken), sorted by left-aligned code.
    void Fill(size_t base, unsigned width, std::span<const CHaffmanTableNode> codes) {
        for (size_t i = 0; i < codes.size();) {
            const CHaffmanTableNode& c = codes[i];
            if (c.length <= width) {
                const unsigned spare = width - c.length;
                const size_t first = base + (c.code << spare);
                std::fill_n(single_.begin() + first, size_t{1} << spare,
                            LeafEntry(c.value, c.length, 1));
                ++i;
                continue;
            }
            const uint64_t prefix = c.code >> (c.length - width);
            std::vector<CHaffmanTableNode> rest;
            unsigned restLongest = 0;
            for (; i < codes.size() && codes[i].length > width &&
                   codes[i].code >> (codes[i].length - width) == prefix;
                 ++i) {
                const unsigned restLength = codes[i].length - width;
                const uint64_t restCode = codes[i].code & ((uint64_t{1} << restLength) - 1);
                rest.push_back({codes[i].value, static_cast<uint8_t>(restLength), restCode});
                restLongest = std::max(restLongest, restLength);
            }
            const unsigned nextWidth = std::min(kRootWidth, restLongest);
            const size_t next = single_.size();
            single_.resize(next + (size_t{1} << nextWidth));
            single_[base + prefix] = LinkEntry(static_cast<uint32_t>(next), width, nextWidth);
            Fill(next, nextWidth, rest);
        }
    }

    void CombineRootEntries() {
        constexpr size_t kMask = (size_t{1} << kRootWidth) - 1;
        multi_.resize(size_t{1} << kRootWidth);
        for (size_t index = 0; index <= kMask; ++index) {
            const Entry first = single_[index];
            if (BytesDecoded(first) == 0) {
                multi_[index] = first;
                continue;
            }
            uint32_t bytes = DecodedBytes(first);
            unsigned taken = BitsTaken(first);
            unsigned count = 1;
            while (count < kMaxBytesPerStep && taken < kRootWidth) {
                // The following code is known only if all its bits lie inside the index.
                const Entry next = single_[(index << taken) & kMask];
                if (BytesDecoded(next) == 0 || BitsTaken(next) > kRootWidth - taken) {
                    break;
                }
                bytes |= DecodedBytes(next) << (8 * count);
                taken += BitsTaken(next);
                ++count;
            }
            multi_[index] = LeafEntry(bytes, taken, count);
        }
    }

    std::vector<Entry> single_;  // root table at offset 0, then the tables for longer codes
    std::vector<Entry> multi_;   // root table decoding several short codes per lookup
};

// Decodes in rounds of one 8-byte refill, which leaves 56 to 63 bits, and kStepsPerRound
// lookups of at most 12 bits each, while the output has room for the last step's 4-byte write
// and the stream has bytes for every refill a round can make: up to two per step for long
// codes, each of at most 8 bytes.
TROVIK_HOT_LOOP uint8_t* DecodeFast(const DecodeTable& table, BitReader& reader, uint8_t* at,
                                    uint8_t* end) {
    constexpr int kStepsPerRound = 4;
    static_assert(kStepsPerRound * DecodeTable::kRootWidth <= 56);  // four steps below
    constexpr ptrdiff_t kRoom =
        (kStepsPerRound - 1) * DecodeTable::kMaxBytesPerStep + DecodeTable::kBytesWrittenPerStep;
    constexpr size_t kBytesAhead = 8 * (1 + 2 * kStepsPerRound);
    // A local copy lets the compiler keep the bit buffer in registers.
    BitReader bits = reader;
    while (end - at >= kRoom && bits.bytesLeft() >= kBytesAhead) {
        bits.RefillFast();
        at += table.DecodeStep(bits, at);
        at += table.DecodeStep(bits, at);
        at += table.DecodeStep(bits, at);
        at += table.DecodeStep(bits, at);
    }
    reader = bits;
    return at;
}

void DecodeCodes(const Pass& pass, std::span<uint8_t> out) {
    const DecodeTable table(pass.codes);
    BitReader bits(pass.bytes);
    uint8_t* at = out.data();
    uint8_t* const end = at + out.size();
    at = DecodeFast(table, bits, at, end);
    for (; at < end; ++at) {
        bits.Refill();
        *at = table.DecodeChecked(bits);
    }
}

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
        if (i > 0 && table[i].value <= table[i - 1].value) {
            throw CodecError("table value " + std::to_string(table[i].value) + At(offset) +
                             ": values must be strictly increasing");
        }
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
    const std::vector<CHistogramNode> table = ReadTable(r, valueCount);
    const size_t offset = r.position();
    pass.size = r.U32("byte count");
    uint64_t total = 0;
    for (const CHistogramNode& entry : table) {
        total += entry.count;
    }
    if (total != pass.size) {
        throw CodecError("byte count " + std::to_string(pass.size) + At(offset) +
                         " differs from the table's counts, which add up to " +
                         std::to_string(total));
    }
    pass.codes = BuildCodes(table);
    const uint64_t codeBytes = (CodeBitCount(table, pass.codes) + 7) / 8;
    if (codeBytes > r.remaining()) {
        throw CodecError("code bits" + At(r.position()) + ": the bit stream ends early, needs " +
                         std::to_string(codeBytes) + " bytes, " + std::to_string(r.remaining()) +
                         " left");
    }
    pass.bytes = r.Bytes(codeBytes, "code bits");
    return pass;
}

}  // namespace

std::optional<ByteBlock> EncodePass(std::span<const uint8_t> input) {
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
    if (input.size() < blockBytes) {
        return std::nullopt;
    }
    return CodedBlock(input, table, codes, blockBytes);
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
            std::copy(pass.bytes.begin(), pass.bytes.end(), out.begin());
            return;
        case PassKind::SingleValue:
            std::fill(out.begin(), out.end(), pass.value);
            return;
        case PassKind::Coded:
            DecodeCodes(pass, out);
            return;
    }
}

}  // namespace trovik::codec
