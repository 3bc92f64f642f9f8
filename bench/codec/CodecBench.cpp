// Pack and Unpack of 64 MiB blocks of three kinds, side by side with zlib's Huffman-only
// deflate and its inflate. The one-worker figures pack and unpack the whole block as one
// chunk; the others run whole codec calls with 2 to 4 workers, thread start and stop included,
// in real time. Both sides allocate every output in each call: the packed bytes without zeroing
// them first, the unpacked block as a zeroed vector. The counter "allocated" is the bytes a call
// allocates per byte of the block. The encode_pass figures code the input of
// one coded pass of a block into a new block; the decode_pass figures decode one coded pass
// into memory allocated once.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Chunk.h"
#include "Pass.h"
#include "codec/CHaffmanCodec.h"

// Every byte allocated through new, for the figures of bytes allocated per byte of the block.
// zlib's own state comes from malloc and is not counted; its output buffers are.
namespace {
std::atomic<uint64_t> allocatedBytes{0};
}  // namespace

// Kept out of line with delete: inlined, the compiler would see malloc's memory given to
// operator delete.
[[gnu::noinline]] void* operator new(size_t size) {
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using trovik::codec::CHaffmanCodec;
using Bytes = std::vector<uint8_t>;

constexpr size_t kBlockBytes = size_t{64} << 20;

// 24-bit pixel rows of a map-like picture: areas of one colour each with a smooth relief
// shading, roads and rivers as lines, and labels as clusters of dark glyph pixels.
Bytes MapPicture() {
    constexpr int kWidth = 2048;
    const int height = static_cast<int>(kBlockBytes / (3 * kWidth)) + 1;
    Bytes rows(size_t{3} * kWidth * height);
    std::mt19937 random(2024);
    auto pixel = [&](int x, int y, uint32_t rgb) {
        if (x >= 0 && x < kWidth && y >= 0 && y < height) {
            uint8_t* p = &rows[(size_t{3} * (static_cast<size_t>(y) * kWidth + x))];
            p[0] = static_cast<uint8_t>(rgb);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb >> 16);
        }
    };
    const uint32_t areas[] = {0xF2EFE9, 0xC8E6C9, 0xAAD3DF, 0xE8E0D8, 0xD6F0C8, 0xFFF3D6};
    constexpr int kTile = 384;
    const int tilesAcross = kWidth / kTile + 1;
    std::vector<uint32_t> tiles(static_cast<size_t>(tilesAcross) * (height / kTile + 1));
    for (uint32_t& t : tiles) {
        t = areas[random() % std::size(areas)];
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t base = tiles[static_cast<size_t>(y / kTile) * tilesAcross + x / kTile];
            // Relief shading: 0 to 7 steps darker, changing every few dozen pixels.
            const uint32_t shade = static_cast<uint32_t>(((x / 37) ^ (y / 53)) % 8);
            pixel(x, y, base - shade * 0x010101);
        }
    }
    const uint32_t lines[] = {0xFFFFFF, 0xF7D26A, 0xE892A2, 0x6F9FD8, 0x9E9E9E};
    for (int n = 0; n < 2500; ++n) {
        int x = static_cast<int>(random() % kWidth);
        int y = static_cast<int>(random() % height);
        const int dx = static_cast<int>(random() % 3) - 1;
        const int dy = dx == 0 ? 1 : static_cast<int>(random() % 3) - 1;
        const uint32_t colour = lines[random() % std::size(lines)];
        const int width = 2 + static_cast<int>(random() % 3);
        for (int step = static_cast<int>(50 + random() % 800); step > 0; --step, x += dx, y += dy) {
            for (int w = 0; w < width; ++w) {
                pixel(x + (dy != 0 ? w : 0), y + (dy == 0 ? w : 0), colour);
            }
        }
    }
    for (int label = 0; label < 8000; ++label) {
        const int x0 = static_cast<int>(random() % kWidth);
        const int y0 = static_cast<int>(random() % height);
        const int glyphs = 4 + static_cast<int>(random() % 8);
        for (int g = 0; g < glyphs; ++g) {
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 6; ++x) {
                    if (random() % 5 < 2) {
                        pixel(x0 + 7 * g + x, y0 + y, 0x333333 + (random() % 4) * 0x111111);
                    }
                }
            }
        }
    }
    rows.resize(kBlockBytes);
    return rows;
}

Bytes RandomBytes() {
    Bytes block(kBlockBytes);
    std::mt19937_64 random(99);
    for (size_t i = 0; i < block.size(); i += 8) {
        const uint64_t v = random();
        std::copy_n(reinterpret_cast<const uint8_t*>(&v), 8, block.begin() + i);
    }
    return block;
}

const Bytes& Block(int kind) {
    static const Bytes blocks[] = {MapPicture(), RandomBytes(), Bytes(kBlockBytes, 0x5A)};
    return blocks[kind];
}

const char* const kKindNames[] = {"picture", "random", "one_value"};

// What Pack does for a block it keeps in one chunk.
Bytes PackOneChunk(const Bytes& input) {
    const trovik::codec::PackedChunk chunk[] = {trovik::codec::PackChunk(input)};
    const std::span<const uint8_t> slice[] = {input};
    return trovik::codec::WriteContainer(chunk, slice);
}

// Like the codec, deflate writes into memory that is not zeroed first and copies its result
// into a vector of its exact length once.
Bytes ZlibDeflate(const Bytes& input) {
    z_stream s{};
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_HUFFMAN_ONLY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    const uLong bound = deflateBound(&s, static_cast<uLong>(input.size()));
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bound);
    s.next_in = const_cast<Bytef*>(input.data());
    s.avail_in = static_cast<uInt>(input.size());
    s.next_out = buffer.get();
    s.avail_out = static_cast<uInt>(bound);
    const int status = deflate(&s, Z_FINISH);
    deflateEnd(&s);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    return Bytes(buffer.get(), buffer.get() + s.total_out);
}

// Like the codec's, inflate's output is a vector of the unpacked length, zeroed when it is made.
Bytes ZlibInflate(const Bytes& packed, size_t size) {
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK) {
        throw std::runtime_error("inflateInit2 failed");
    }
    Bytes out(size);
    s.next_in = const_cast<Bytef*>(packed.data());
    s.avail_in = static_cast<uInt>(packed.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    if (status != Z_STREAM_END || s.total_out != size) {
        throw std::runtime_error("inflate did not give the block back");
    }
    return out;
}

// Counts the bytes allocated from its creation to Report.
class AllocationCount {
public:
    AllocationCount() : start_(allocatedBytes.load()) {}
    uint64_t bytes() const { return allocatedBytes.load() - start_; }

private:
    uint64_t start_;
};

void Report(benchmark::State& state, const Bytes& input, size_t packedBytes,
            const AllocationCount& allocated) {
    const auto blockBytes = static_cast<double>(state.iterations() * input.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    state.counters["ratio"] = static_cast<double>(packedBytes) / static_cast<double>(input.size());
    state.counters["allocated"] = static_cast<double>(allocated.bytes()) / blockBytes;
}

using PackFunction = std::function<Bytes(const Bytes&)>;
using UnpackFunction = std::function<Bytes(const Bytes& packed, size_t size)>;

void MeasurePack(benchmark::State& state, int kind, const PackFunction& pack) {
    const Bytes& input = Block(kind);
    size_t packed = 0;
    const AllocationCount allocated;
    for (auto _ : state) {
        packed = pack(input).size();
    }
    Report(state, input, packed, allocated);
}

void MeasureUnpack(benchmark::State& state, int kind, const PackFunction& pack,
                   const UnpackFunction& unpack) {
    const Bytes& input = Block(kind);
    const Bytes packed = pack(input);
    if (unpack(packed, input.size()) != input) {
        state.SkipWithError("the block did not come back");
        return;
    }
    const AllocationCount allocated;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unpack(packed, input.size()).data());
    }
    Report(state, input, packed.size(), allocated);
}

// Whole Pack and Unpack calls with their worker start and stop.
PackFunction CodecPack(int workers) {
    return [workers](const Bytes& input) { return CHaffmanCodec(workers).Pack(input); };
}
UnpackFunction CodecUnpack(int workers) {
    return [workers](const Bytes& packed, size_t) { return CHaffmanCodec(workers).Unpack(packed); };
}

// What Unpack does for a container of one chunk: the chunk follows the chunk count.
Bytes UnpackOneChunk(const Bytes& packed, size_t size) {
    return trovik::codec::UnpackChunk(std::span(packed).subspan(1), size);
}

// The blocks of the coded passes that packing a block applies, the first pass first.
std::vector<trovik::codec::ByteBlock> CodedPasses(const Bytes& input) {
    std::vector<trovik::codec::ByteBlock> passes;
    std::span<const uint8_t> current = input;
    while (std::optional<trovik::codec::ByteBlock> block = trovik::codec::EncodePass(current)) {
        passes.push_back(std::move(*block));
        current = passes.back();
    }
    return passes;
}

// One pass over the input of the given coded pass: counting, the codes and the coded block.
void MeasureEncodePass(benchmark::State& state, int kind, size_t pass) {
    const auto passes = CodedPasses(Block(kind));
    if (pass >= passes.size()) {
        state.SkipWithError("the block has fewer coded passes");
        return;
    }
    const std::span<const uint8_t> input =
        pass == 0 ? std::span<const uint8_t>(Block(kind)) : passes[pass - 1];
    size_t packed = 0;
    for (auto _ : state) {
        packed = trovik::codec::EncodePass(input)->size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(input.size());
}

// Decoding of one coded pass into an output allocated once, so that only the decoding counts.
void MeasureDecodePass(benchmark::State& state, int kind, size_t pass) {
    const auto passes = CodedPasses(Block(kind));
    if (pass >= passes.size()) {
        state.SkipWithError("the block has fewer coded passes");
        return;
    }
    const trovik::codec::Pass read = trovik::codec::ReadPass(passes[pass]);
    trovik::codec::ByteBlock out(read.size);
    for (auto _ : state) {
        trovik::codec::DecodePass(read, out.span());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * read.size));
    state.counters["ratio"] =
        static_cast<double>(passes[pass].size()) / static_cast<double>(read.size);
}

void RegisterAll() {
    for (int kind = 0; kind < 3; ++kind) {
        const std::string k = kKindNames[kind];
        benchmark::RegisterBenchmark(("pack/" + k + "/codec/workers:1").c_str(), MeasurePack, kind,
                                     PackOneChunk);
        benchmark::RegisterBenchmark(("pack/" + k + "/zlib").c_str(), MeasurePack, kind,
                                     ZlibDeflate);
        benchmark::RegisterBenchmark(("unpack/" + k + "/codec/workers:1").c_str(), MeasureUnpack,
                                     kind, PackOneChunk, UnpackOneChunk);
        benchmark::RegisterBenchmark(("unpack/" + k + "/zlib").c_str(), MeasureUnpack, kind,
                                     ZlibDeflate, ZlibInflate);
        for (size_t pass = 0; pass < 3; ++pass) {
            benchmark::RegisterBenchmark(
                ("encode_pass/" + k + "/pass:" + std::to_string(pass + 1)).c_str(),
                MeasureEncodePass, kind, pass);
            benchmark::RegisterBenchmark(
                ("decode_pass/" + k + "/pass:" + std::to_string(pass + 1)).c_str(),
                MeasureDecodePass, kind, pass);
        }
        for (int workers = 2; workers <= 4; ++workers) {
            const std::string w = "/codec/workers:" + std::to_string(workers);
            benchmark::RegisterBenchmark(("pack/" + k + w).c_str(), MeasurePack, kind,
                                         CodecPack(workers))
                ->UseRealTime();
            benchmark::RegisterBenchmark(("unpack/" + k + w).c_str(), MeasureUnpack, kind,
                                         CodecPack(workers), CodecUnpack(workers))
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
