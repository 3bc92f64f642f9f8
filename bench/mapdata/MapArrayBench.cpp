// GetMapArray and LoadFromMapArray of a large map, side by side with Pack and Unpack of the
// same inner block, so that the format code can be seen against the codec it wraps. The map:
// 100,000 named nodes, 200,000 edges, 1,000 named marks and a 4000 x 3000 picture. Edges join
// nodes 0 ... 65535 only, the node indices a map array can hold.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "codec/CHaffmanCodec.h"
#include "mapdata/CMapDocument.h"

namespace {

using trovik::codec::CHaffmanCodec;
using trovik::mapdata::CMapDocument;
using trovik::mapdata::kMapArrayHeaderSize;
using trovik::mapdata::Packing;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kNodes = 100'000;
constexpr int32_t kEdges = 200'000;
constexpr int32_t kMarks = 1'000;
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int32_t kStorableNodes = 65'536;

// Pixel rows of a map-like picture: flat areas of a few colours with a gentle shading and a
// little noise. 4000 pixels make 12,000 bytes a row, so no padding.
Bytes Picture(std::mt19937& random) {
    const uint32_t areas[] = {0xF2EFE9, 0xC8E6C9, 0xAAD3DF, 0xE8E0D8, 0xFFF3D6};
    Bytes rows(size_t{3} * kWidth * kHeight);
    size_t at = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t area = areas[static_cast<uint32_t>(x / 300 * 7 + y / 250 * 3) % 5];
            const uint32_t shade =
                static_cast<uint32_t>((x + y) >> 8 & 3) + (random() % 16 == 0 ? 1u : 0u);
            const uint32_t rgb = area - shade * 0x010101u;
            rows[at++] = static_cast<uint8_t>(rgb);
            rows[at++] = static_cast<uint8_t>(rgb >> 8);
            rows[at++] = static_cast<uint8_t>(rgb >> 16);
        }
    }
    return rows;
}

std::u16string Label(const char16_t* prefix, int32_t n) {
    std::u16string label = prefix;
    for (const char c : std::to_string(n)) {
        label.push_back(static_cast<char16_t>(c));
    }
    return label;
}

const CMapDocument& BigMap() {
    static const CMapDocument map = [] {
        CMapDocument m;
        std::mt19937 random(5);
        m.setMapName(u"Benchmark map");
        m.LoadImageFromArray(kWidth, kHeight, Picture(random));
        m.BeginUpdate();
        for (int32_t i = 0; i < kNodes; ++i) {
            m.AddNode(static_cast<int32_t>(random() % kWidth),
                      static_cast<int32_t>(random() % kHeight), 0, Label(u"Node ", i));
        }
        // Appended directly: AddEdge looks for an existing edge between the pair first, which
        // would make building the map quadratic.
        auto& edges = m.scene().edges;
        for (int32_t i = 0; i < kEdges; ++i) {
            const auto a = static_cast<int32_t>(random() % kStorableNodes);
            const auto b = static_cast<int32_t>(random() % kStorableNodes);
            edges.emplace_back(a, b, 1.0 + random() % 1000, static_cast<uint8_t>(random() % 2));
        }
        for (int32_t i = 0; i < kMarks; ++i) {
            m.AddMark(static_cast<int32_t>(random() % kWidth),
                      static_cast<int32_t>(random() % kHeight), random() & 0xFFFFFF,
                      Label(u"Mark ", i));
        }
        m.EndUpdate();
        return m;
    }();
    return map;
}

Bytes InnerBlock() {
    Bytes stored = BigMap().GetMapArray(Packing::Stored);
    return Bytes(stored.begin() + kMapArrayHeaderSize, stored.end());
}

void SetBytes(benchmark::State& state, size_t innerBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * innerBytes));
}

void BM_GetMapArray(benchmark::State& state) {
    const CMapDocument& map = BigMap();
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.GetMapArray());
    }
    SetBytes(state, InnerBlock().size());
}

void BM_PackInnerBlock(benchmark::State& state) {
    const Bytes inner = InnerBlock();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CHaffmanCodec{}.Pack(inner));
    }
    SetBytes(state, inner.size());
}

void BM_LoadFromMapArray(benchmark::State& state) {
    const Bytes array = BigMap().GetMapArray();
    CMapDocument map;
    for (auto _ : state) {
        map.LoadFromMapArray(array);
    }
    SetBytes(state, InnerBlock().size());
}

void BM_UnpackInnerBlock(benchmark::State& state) {
    const Bytes array = BigMap().GetMapArray();
    const std::span<const uint8_t> payload(array.begin() + kMapArrayHeaderSize, array.end());
    for (auto _ : state) {
        benchmark::DoNotOptimize(CHaffmanCodec{}.Unpack(payload));
    }
    SetBytes(state, InnerBlock().size());
}

BENCHMARK(BM_GetMapArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackInnerBlock)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromMapArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnpackInnerBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
