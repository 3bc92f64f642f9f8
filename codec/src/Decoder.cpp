#include "Decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "HotLoop.h"
#include "codec/CHaffmanCodec.h"

namespace trovik::codec {

namespace {

uint64_t LoadBigEndian64(const uint8_t* at) {
    uint64_t v;
    std::memcpy(&v, at, 8);
    return __builtin_bswap64(v);
}

// A decoding table entry in 32 bits: the bits it takes in bits 0-5, so that a 64-bit shift by
// the entry itself takes them; then either the decoded bytes, first in bits 6-13, or the next
// table's offset in bits 6-25 and its index width in bits 26-29; and in bits 30-31 the number
// of bytes it decodes, 0 for a link to the table of a longer code.
using Entry = uint32_t;

constexpr Entry LeafEntry(uint32_t bytes, unsigned bits, unsigned count) {
    return bits | (bytes << 6) | (count << 30);
}
constexpr Entry LinkEntry(uint32_t offset, unsigned bits, unsigned nextWidth) {
    return bits | (offset << 6) | (nextWidth << 26);
}
constexpr unsigned BitsTaken(Entry e) {
    return e & 63;
}
constexpr unsigned BytesDecoded(Entry e) {
    return e >> 30;
}
constexpr bool IsLink(Entry e) {
    return e < (Entry{1} << 30);
}
constexpr uint32_t DecodedBytes(Entry e) {
    return (e >> 6) & 0xFFFFFF;
}
constexpr uint32_t NextOffset(Entry e) {
    return (e >> 6) & 0xFFFFF;
}
constexpr unsigned NextWidth(Entry e) {
    return (e >> 26) & 15;
}

// Bits looked up at once; codes longer than this continue in further tables.
constexpr unsigned kRootWidth = 12;
// Whole codes that one lookup of the root table may decode.
constexpr unsigned kMaxBytesPerStep = 3;
// Bytes that one step stores, whatever it decodes.
constexpr size_t kBytesWrittenPerStep = 4;

// The decoding tables. Table offsets fit in 20 bits: every further table belongs to an inner
// node of the code tree, which has at most 255, and holds at most 2^kRootWidth entries.
class DecodeTable {
public:
    explicit DecodeTable(std::span<const CHaffmanTableNode> codes) {
        std::vector<CHaffmanTableNode> sorted(codes.begin(), codes.end());
        // Left-aligned order keeps the codes sharing a root-table prefix next to each other.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return a.code << (64 - a.length) < b.code << (64 - b.length);
        });
        for (const CHaffmanTableNode& c : codes) {
            longest_ = std::max<unsigned>(longest_, c.length);
        }
        single_.resize(size_t{1} << kRootWidth);
        Fill(0, kRootWidth, sorted);
        CombineRootEntries();
    }

    // One code per lookup: the root table, then the tables of longer codes.
    const Entry* single() const { return single_.data(); }
    // The root table decoding as many whole codes as the looked-up bits hold; links as above.
    const Entry* multi() const { return multi_.data(); }
    unsigned longest() const { return longest_; }
    double AverageCodesPerLookup() const {
        uint64_t codes = 0;
        for (const Entry e : multi_) {
            codes += BytesDecoded(e);
        }
        return static_cast<double>(codes) / static_cast<double>(multi_.size());
    }

private:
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
            if (IsLink(first)) {
                multi_[index] = first;
                continue;
            }
            uint32_t bytes = DecodedBytes(first);
            unsigned taken = BitsTaken(first);
            unsigned count = 1;
            while (count < kMaxBytesPerStep && taken < kRootWidth) {
                // The following code is known only if all its bits lie inside the index.
                const Entry next = single_[(index << taken) & kMask];
                if (IsLink(next) || BitsTaken(next) > kRootWidth - taken) {
                    break;
                }
                bytes |= DecodedBytes(next) << (8 * count);
                taken += BitsTaken(next);
                ++count;
            }
            multi_[index] = LeafEntry(bytes, taken, count);
        }
    }

    std::vector<Entry> single_;
    std::vector<Entry> multi_;
    unsigned longest_ = 0;
};

// A code and where the next one begins.
struct Decoded {
    uint8_t byte;
    uint64_t next;
};

// The code bits; positions count bits from the first byte's most significant bit.
class BitStream {
public:
    explicit BitStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    uint64_t bits() const { return 8 * static_cast<uint64_t>(bytes_.size()); }

    // The 57 to 64 bits from `position` on, top-aligned, for a position whose byte and the 7
    // after it lie inside the stream.
    uint64_t WindowInside(uint64_t position) const {
        return LoadBigEndian64(bytes_.data() + (position >> 3)) << (position & 7);
    }

    // The same bits for any position inside the stream, with zeros past its end.
    uint64_t Window(uint64_t position) const {
        const size_t first = position >> 3;
        if (first + 8 <= bytes_.size()) {
            return WindowInside(position);
        }
        uint64_t bits = 0;
        for (size_t i = first; i < bytes_.size(); ++i) {
            bits |= uint64_t{bytes_[i]} << (56 - 8 * (i - first));
        }
        return bits << (position & 7);
    }

    // Decodes the code that begins at `position` from the top-aligned bits `window`, which hold
    // the longest code; the code is known to end inside the stream only when the caller checks.
    static Decoded DecodeFrom(const Entry* single, uint64_t window, uint64_t position) {
        unsigned taken = 0;
        Entry e = single[window >> (64 - kRootWidth)];
        while (IsLink(e)) {
            taken += BitsTaken(e);
            e = single[NextOffset(e) + ((window << taken) >> (64 - NextWidth(e)))];
        }
        taken += BitsTaken(e);
        return {static_cast<uint8_t>(DecodedBytes(e)), position + taken};
    }

    // Decodes the code at `position`; throws CodecError when the code runs past the end of the
    // bits.
    Decoded DecodeChecked(const Entry* single, uint64_t position) const {
        const Decoded d = DecodeFrom(single, Window(position), position);
        if (d.next > bits()) {
            throw CodecError("the code bits end before the last byte is decoded");
        }
        return d;
    }

private:
    std::span<const uint8_t> bytes_;
};

// One decoding in progress. `buffer` holds the bits from `position` on, top-aligned, and below
// them a marker bit: every bit taken shifts the marker up by one, so the bits taken since the
// last refill are counted only at the next one.
struct Lane {
    static constexpr unsigned kMarkerBit = 7;
    // Bits a refill leaves above the marker.
    static constexpr unsigned kRefillBits = 63 - kMarkerBit;

    uint64_t position = 0;
    uint64_t buffer = uint64_t{1} << kMarkerBit;
    uint8_t* at = nullptr;
    uint8_t* writeEnd = nullptr;  // the lane stores nothing at or past this byte
    uint64_t lastStart = 0;       // no round starts after this bit position

    uint64_t Now() const {
        // The marker keeps the buffer from being 0.
        return position + static_cast<unsigned>(__builtin_ctzll(buffer)) - kMarkerBit;
    }
    void MoveTo(uint64_t bit) {
        position = bit;
        buffer = uint64_t{1} << kMarkerBit;
    }
};

// Lookups per round when a root lookup takes at most `bits` bits: one refill leaves
// kRefillBits bits. A code longer than the root table's width refills after itself.
constexpr unsigned StepsPerRound(unsigned bits) {
    return Lane::kRefillBits / bits;
}

// How the steps of a round decode: one code per lookup of the single-code root table, or as
// many as a lookup of the combined root table gives, in kSteps lookups a round. One code per
// step needs fewer instructions: its output moves by a constant.
template <bool kSeveralCodes, unsigned kStepCount>
struct Stepping {
    static constexpr bool kSeveral = kSeveralCodes;
    static constexpr unsigned kSteps = kStepCount;
    // Output bytes a round may store from where it starts.
    static constexpr size_t kRoundWriteBytes =
        kSeveral ? (kSteps - 1) * kMaxBytesPerStep + kBytesWrittenPerStep : kSteps;
    // How far a round may move its output.
    static constexpr size_t kRoundOutputBytes = kSeveral ? kSteps * kMaxBytesPerStep : kSteps;
};
// Combined entries take up to kRootWidth bits whatever the codes.
using SeveralPerStep = Stepping<true, StepsPerRound(kRootWidth)>;
// Single codes of at most 8 bits give the longest rounds.
constexpr unsigned kMostSingleSteps = StepsPerRound(8);
constexpr size_t kMaxRoundWriteBytes =
    std::max(SeveralPerStep::kRoundWriteBytes, Stepping<false, kMostSingleSteps>::kRoundWriteBytes);

// The tables and the stream in locals of the hot loops: bytes stored through a uint8_t
// pointer may alias any object, so a table reached through a member would be loaded again
// after every store.
struct Tables {
    const Entry* single;
    const Entry* root;  // the root table the steps look up
    const uint8_t* stream;
};

// The fast loops of up to kLanes decodings over one stream. Each lane waits for a table lookup
// at every step; side by side, those waits overlap.
class LaneRunner {
public:
    static constexpr size_t kLanes = 4;

    LaneRunner(const DecodeTable& table, const BitStream& stream)
        : several_(table.AverageCodesPerLookup() >= kSeveralCodesWorthIt),
          tables_{table.single(), several_ ? table.multi() : table.single(), stream.data()},
          singleSteps_(StepsPerRound(std::clamp(table.longest(), 8u, kRootWidth))),
          roundBits_((several_ ? SeveralPerStep::kSteps : singleSteps_) *
                     std::max(kRootWidth, table.longest())),
          // A round reads 8 bytes from the byte of its start and of every long code's start
          // and end, none of them more than roundBits_ past its start.
          hasRounds_(stream.size() >= 8 && stream.bits() - 64 >= roundBits_),
          hardLastStart_(hasRounds_ ? stream.bits() - 64 - roundBits_ : 0) {}

    // The last position a lane that should stop by bit `stop` may start a round at.
    uint64_t LastStart(uint64_t stop) const {
        return std::min(hardLastStart_, stop >= roundBits_ ? stop - roundBits_ : 0);
    }

    // Runs the lanes until none of them can start another round.
    void Run(std::span<Lane*> lanes) const {
        if (!hasRounds_) {
            return;
        }
        if (several_) {
            RunSeveral(lanes);
        } else {
            RunSingle(lanes);
        }
    }

    void RunAlone(Lane& lane) const {
        Lane* lanes[] = {&lane};
        Run(lanes);
    }

private:
    // The combined table pays for its longer steps once a lookup decodes a quarter more codes.
    // The bits of a well-coded stream are close to random, so every root entry is about as
    // likely as any other.
    static constexpr double kSeveralCodesWorthIt = 1.25;

    TROVIK_HOT_LOOP void RunSeveral(std::span<Lane*> lanes) const {
        RunAll<SeveralPerStep>(lanes);
    }
    // Shorter codes leave room for more lookups a refill.
    TROVIK_HOT_LOOP void RunSingle(std::span<Lane*> lanes) const {
        static_assert(kMostSingleSteps == 7 && StepsPerRound(kRootWidth) == 4);
        switch (singleSteps_) {
            case 7:
                RunAll<Stepping<false, 7>>(lanes);
                return;
            case 6:
                RunAll<Stepping<false, 6>>(lanes);
                return;
            case 5:
                RunAll<Stepping<false, 5>>(lanes);
                return;
            default:
                RunAll<Stepping<false, 4>>(lanes);
                return;
        }
    }

    template <class M>
    [[gnu::always_inline]] void RunAll(std::span<Lane*> lanes) const {
        auto running = lanes.end();
        for (;;) {
            running = std::partition(lanes.begin(), running, [this](const Lane* lane) {
                return Rounds<M>(*lane) > 0;
            });
            const auto count = static_cast<size_t>(running - lanes.begin());
            if (count == 0) {
                return;
            }
            RunFirst<M, kLanes>(lanes.data(), count);
        }
    }

    // Rounds the lane can make before it passes its last start or its write end.
    template <class S>
    size_t Rounds(const Lane& lane) const {
        const uint64_t now = lane.Now();
        const auto room = static_cast<size_t>(lane.writeEnd - lane.at);
        if (now > lane.lastStart || room < S::kRoundWriteBytes) {
            return 0;
        }
        const uint64_t byReading = (lane.lastStart - now) / roundBits_ + 1;
        const uint64_t byWriting = (room - S::kRoundWriteBytes) / S::kRoundOutputBytes + 1;
        return static_cast<size_t>(std::min(byReading, byWriting));
    }

    template <class M, size_t N>
    [[gnu::always_inline]] void RunFirst(Lane* const* lanes, size_t count) const {
        if constexpr (N > 1) {
            if (count < N) {
                RunFirst<M, N - 1>(lanes, count);
                return;
            }
        }
        Interleave<M>(lanes, std::make_index_sequence<N>());
    }

    // The lanes are indexed with constants only: an array indexed in a loop would stay in memory.
    template <class M, size_t... I>
    [[gnu::always_inline]] void Interleave(Lane* const* lanes, std::index_sequence<I...>) const {
        const Tables tables = tables_;
        std::array<Lane, sizeof...(I)> local{*lanes[I]...};
        for (;;) {
            size_t rounds = std::min({Rounds<M>(local[I])...});
            if (rounds == 0) {
                break;
            }
            do {
                Round<M>(tables, local, std::make_integer_sequence<unsigned, M::kSteps>());
            } while (--rounds != 0);
        }
        ((*lanes[I] = local[I]), ...);
    }

    template <class M, size_t N, unsigned... S>
    [[gnu::always_inline]] static void Round(const Tables& tables, std::array<Lane, N>& lanes,
                                             std::integer_sequence<unsigned, S...>) {
        for (Lane& lane : lanes) {
            Refill(tables.stream, lane);
        }
        ((StepEach<M::kSeveral, S>(tables, lanes, std::make_index_sequence<N>())), ...);
        if constexpr (!M::kSeveral) {
            for (Lane& lane : lanes) {
                lane.at += M::kSteps;
            }
        }
    }

    template <bool kSeveral, unsigned kStep, size_t N, size_t... I>
    [[gnu::always_inline]] static void StepEach(const Tables& tables, std::array<Lane, N>& lanes,
                                                std::index_sequence<I...>) {
        (Step<kSeveral, kStep>(tables, lanes[I]), ...);
    }

    [[gnu::always_inline]] static void Refill(const uint8_t* stream, Lane& lane) {
        lane.position = lane.Now();
        const uint64_t bits = LoadBigEndian64(stream + (lane.position >> 3)) << (lane.position & 7);
        lane.buffer = (bits & ~uint64_t{0xFF}) | (uint64_t{1} << Lane::kMarkerBit);
    }

    // Step kStep of a round. One code per step writes its byte kStep bytes after where the
    // round began; several codes per step store 4 bytes and count the ones decoded.
    template <bool kSeveral, unsigned kStep>
    [[gnu::always_inline]] static void Step(const Tables& tables, Lane& lane) {
        const Entry e = tables.root[lane.buffer >> (64 - kRootWidth)];
        if (IsLink(e)) [[unlikely]] {
            constexpr unsigned kOffset = kSeveral ? 0 : kStep;
            lane = LongCode<kOffset>(tables, lane);
            lane.at += kSeveral ? 1 : 0;
            return;
        }
        lane.buffer <<= BitsTaken(e);
        if constexpr (kSeveral) {
            // The bytes past the decoded ones are stored too, but not counted.
            const uint32_t bytes = e >> 6;
            std::memcpy(lane.at, &bytes, 4);
            lane.at += BytesDecoded(e);
        } else {
            lane.at[kStep] = static_cast<uint8_t>(e >> 6);
        }
    }

    // A code longer than kRootWidth, decoded from the stream itself and written kOffset bytes
    // after the lane's output; the lane refills after it.
    template <unsigned kOffset>
    [[gnu::noinline]] static Lane LongCode(const Tables& tables, Lane lane) {
        const uint64_t now = lane.Now();
        const uint64_t window = LoadBigEndian64(tables.stream + (now >> 3)) << (now & 7);
        const Decoded d = BitStream::DecodeFrom(tables.single, window, now);
        lane.at[kOffset] = d.byte;
        lane.MoveTo(d.next);
        Refill(tables.stream, lane);
        return lane;
    }

    const bool several_;  // whether the steps use the combined root table
    const Tables tables_;
    const unsigned singleSteps_;  // lookups a round when the steps use the single-code table
    const uint64_t roundBits_;      // bits a round may take at most
    const bool hasRounds_;          // whether the stream is long enough for a round at all
    const uint64_t hardLastStart_;  // last round start that keeps every read inside the stream
};

// Decodes a prefix code from its first bit, in windows of LaneRunner::kLanes consecutive
// segments decoded side by side. The first segment continues the decoding from where it
// stands and writes the output. The other segments start at byte boundaries, which may fall
// inside a code, so their lanes, the helpers, write to scratch space.
//
// A prefix code falls back into step within a few codes: once the decoding before a helper
// stands where one of the helper's codes began, the helper's bytes from that code on are right,
// and the decoding goes on from where the helper stopped. A helper that does not fall into
// step soon enough is overtaken: the decoding before it goes on through its segment. Either
// way every byte is the one that decoding from the first bit gives.
class Decoder {
public:
    // Output bytes a helper decodes per window, on average: enough to make the search for step
    // and the copying cheap, and little enough to keep the scratch space in the cache.
    static constexpr uint64_t kSegmentOutputBytes = 64 << 10;
    // Shorter segments are not worth the helpers.
    static constexpr uint64_t kMinSegmentBytes = 4 << 10;
    // Codes the decoding tries before it overtakes a helper.
    static constexpr size_t kMaxStepSearch = 4096;

    Decoder(std::span<const CHaffmanTableNode> codes, std::span<const uint8_t> bits,
            std::span<uint8_t> out)
        : table_(codes),
          stream_(bits),
          runner_(table_, stream_),
          outEnd_(out.data() + out.size()),
          segmentBytes_(std::max<uint64_t>(kMinSegmentBytes,
                                           kSegmentOutputBytes * bits.size() / out.size())) {
        cursor_.at = out.data();
        cursor_.writeEnd = outEnd_;
    }

    void Run() {
        while (DecodeWindow()) {
        }
        cursor_.lastStart = runner_.LastStart(stream_.bits());
        runner_.RunAlone(cursor_);
        uint64_t position = cursor_.Now();
        for (uint8_t* at = cursor_.at; at < outEnd_; ++at) {
            const Decoded d = stream_.DecodeChecked(table_.single(), position);
            *at = d.byte;
            position = d.next;
        }
    }

private:
    struct Helper {
        Lane lane;
        uint8_t* first = nullptr;  // where the helper's first byte goes
        uint64_t start = 0;        // bit position of its first code
    };

    // Decodes one window from the cursor on; false when too little of the stream is left for a
    // window or the output is complete.
    bool DecodeWindow() {
        constexpr size_t kLanes = LaneRunner::kLanes;
        const uint64_t from = (cursor_.Now() + 7) / 8;
        const uint64_t segment =
            from < stream_.size() ? std::min(segmentBytes_, (stream_.size() - from) / kLanes) : 0;
        if (segment < kMinSegmentBytes || cursor_.at == outEnd_) {
            return false;
        }
        if (!scratch_) {
            AllocateScratch(segment);
        }
        std::array<Lane*, kLanes> lanes{&cursor_};
        for (size_t h = 0; h < helpers_.size(); ++h) {
            Helper& helper = helpers_[h];
            helper.start = 8 * (from + (h + 1) * segment);
            helper.lane = Lane{};
            helper.lane.MoveTo(helper.start);
            helper.lane.at = helper.first;
            helper.lane.writeEnd = helper.first + helperBytes_;
            helper.lane.lastStart = runner_.LastStart(helper.start + 8 * segment);
            lanes[h + 1] = &helper.lane;
        }
        cursor_.lastStart = runner_.LastStart(helpers_[0].start);
        runner_.Run(lanes);
        for (const Helper& helper : helpers_) {
            // Decodes up to the helper, or through the segment of one that did not fall in step.
            cursor_.lastStart = runner_.LastStart(helper.start);
            runner_.RunAlone(cursor_);
            TakeOver(helper);
        }
        return true;
    }

    void AllocateScratch(uint64_t segment) {
        // Twice the average output leaves room for segments that code more densely.
        const auto left = static_cast<uint64_t>(outEnd_ - cursor_.at);
        const uint64_t average = segment * left / stream_.size() + 1;
        helperBytes_ = 2 * average + kMaxRoundWriteBytes;
        scratch_ = std::make_unique_for_overwrite<uint8_t[]>(helpers_.size() * helperBytes_);
        for (size_t h = 0; h < helpers_.size(); ++h) {
            helpers_[h].first = scratch_.get() + h * helperBytes_;
        }
    }

    // Decodes single codes at the cursor and replays the helper's codes from its start until
    // both stand at the start of the same code; then takes the helper's bytes from that code
    // on and goes on from where the helper stopped. Leaves the cursor where it got to when they
    // do not meet within kMaxStepSearch codes.
    void TakeOver(const Helper& helper) {
        const size_t helperCount = static_cast<size_t>(helper.lane.at - helper.first);
        uint64_t position = cursor_.Now();
        uint64_t replay = helper.start;
        size_t replayed = 0;
        for (size_t tries = 0; position != replay; ++tries) {
            if (cursor_.at == outEnd_ || replayed == helperCount || tries == kMaxStepSearch) {
                cursor_.MoveTo(position);
                return;
            }
            if (position < replay) {
                const Decoded d = stream_.DecodeChecked(table_.single(), position);
                *cursor_.at++ = d.byte;
                position = d.next;
            } else {
                replay =
                    BitStream::DecodeFrom(table_.single(), stream_.Window(replay), replay).next;
                ++replayed;
            }
        }
        // When the output ends inside the helper's bytes, the bits after them are not read.
        const auto count =
            std::min<size_t>(helperCount - replayed, static_cast<size_t>(outEnd_ - cursor_.at));
        std::memcpy(cursor_.at, helper.first + replayed, count);
        cursor_.at += count;
        cursor_.MoveTo(helper.lane.Now());
    }

    const DecodeTable table_;
    const BitStream stream_;
    const LaneRunner runner_;
    uint8_t* const outEnd_;
    const uint64_t
        segmentBytes_;  // stream bytes of a segment that decode to about kSegmentOutputBytes
    Lane cursor_;
    size_t helperBytes_ = 0;
    std::unique_ptr<uint8_t[]> scratch_;
    std::array<Helper, LaneRunner::kLanes - 1> helpers_;
};

}  // namespace

void DecodeCodes(std::span<const CHaffmanTableNode> codes, std::span<const uint8_t> bits,
                 std::span<uint8_t> out) {
    if (out.empty()) {
        return;
    }
    Decoder(codes, bits, out).Run();
}

}  // namespace trovik::codec
