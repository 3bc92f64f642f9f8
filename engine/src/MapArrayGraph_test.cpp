// Loading the graph part of a map array into the engine.
#include "MapArrayGraph.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "codec/CHaffmanCodec.h"
#include "platform/ByteReader.h"
#include "platform/testing/FailingAllocation.h"
#include "trovik/ITrovik.h"

namespace trovik {
namespace {

// Mirrors one 13-byte edge record as the array stores it.
struct MapEdge {
    uint16_t node1, node2;
    uint8_t type;
    double weight;
};

struct MapContent {
    std::u16string name;
    int32_t nodeCount = 0;
    std::vector<MapEdge> edges;
    int32_t markCount = 0;
};

// Writes each UTF-16 code unit as one 16-bit value, with no length and no terminator.
void Utf16(platform::ByteWriter& out, const std::u16string& text) {
    for (char16_t unit : text) {
        out.U16(unit);
    }
}

// The inner block as the view control writes it, without a picture.
std::vector<uint8_t> InnerBlock(const MapContent& map) {
    // The 256 leading zero bytes stand where the reader skips reserved bytes; the writer appends
    // after them.
    std::vector<uint8_t> bytes(256, 0);
    platform::ByteWriter out(bytes);
    // The name length is given in bytes, two per code unit.
    out.I32(static_cast<int32_t>(map.name.size() * 2));
    Utf16(out, map.name);
    out.I32(map.nodeCount);
    out.I32(static_cast<int32_t>(map.edges.size()));
    out.I32(map.markCount);
    for (int32_t i = 0; i < map.nodeCount; ++i) {
        // Node names cycle through 0, 1 and 2 units, so the reader must honour each name length to
        // stay aligned.
        const std::u16string name(static_cast<size_t>(i % 3), u'n');
        out.I32(10 * i);
        out.I32(20 * i);
        out.I32(static_cast<int32_t>(name.size() * 2));
        Utf16(out, name);
        out.I32(i % 2);
    }
    for (const MapEdge& e : map.edges) {
        out.U16(e.node1);
        out.U16(e.node2);
        out.U8(e.type);
        out.F64(e.weight);
    }
    // Each mark is 18 bytes (four 32-bit values and one code unit), which is the 3 * 18 the
    // truncation test leaves out.
    for (int32_t i = 0; i < map.markCount; ++i) {
        out.I32(i);
        out.I32(i);
        out.U32(0xFF00FF00u);
        out.I32(2);
        Utf16(out, u"m");
    }
    // Trailer of three 32-bit values and a zero picture flag: 13 bytes, after the marks.
    out.I32(800);
    out.I32(600);
    out.I32(-1);
    out.U8(0);
    return bytes;
}

std::vector<uint8_t> MapArray(const MapContent& map, bool packed, uint32_t magic = 1077) {
    const std::vector<uint8_t> inner = InnerBlock(map);
    const std::vector<uint8_t> payload = packed ? codec::CHaffmanCodec(2).Pack(inner) : inner;
    std::vector<uint8_t> bytes;
    platform::ByteWriter out(bytes);
    out.U32(magic);
    out.U8(packed ? 1 : 0);
    // The length field holds the payload size, packed or not.
    out.U32(static_cast<uint32_t>(payload.size()));
    out.Bytes(payload);
    return bytes;
}

// Edge 3 weighs 0 and edge 6 loops on node 2. From 0 to 3, 0-1-3 weighs 2.5 + 3.5 = 6.0. That
// beats 0-1-2-3 at 7.5 and 0-4-3 at 7.25.
const MapContent kFiveNodes = {
    u"Five towns",
    5,
    {{0, 1, 1, 2.5},
     {1, 2, 0, 1.0},
     {2, 3, 1, 4.0},
     {3, 4, 2, 0.0},
     {4, 0, 1, 7.25},
     {1, 3, 1, 3.5},
     {2, 2, 1, 1.0}},
    3,
};

// Returns the engine's message for a refused array, or "accepted" when the load returns.
std::string Refusal(ITrovik& engine, std::span<const uint8_t> bytes) {
    try {
        engine.SetMapArray(bytes);
    } catch (const Error& e) {
        return e.what();
    }
    return "accepted";
}

TEST(SetMapArray, LoadsNodesAndEdgesInOrderAndCompiles) {
    for (bool packed : {true, false}) {
        SCOPED_TRACE(packed ? "packed" : "unpacked");
        auto engine = CreateTrovik();
        engine->SetMapArray(MapArray(kFiveNodes, packed));
        ASSERT_EQ(engine->nodeCount(), 5);
        ASSERT_EQ(engine->edgeCount(), 7);
        for (int32_t i = 0; i < 7; ++i) {
            EXPECT_EQ(engine->GetEdgeType(i), kFiveNodes.edges[i].type);
            EXPECT_EQ(engine->GetEdgeWeight(i), kFiveNodes.edges[i].weight);
        }
        // GetPath1 follows SetMapArray directly, so a successful load must leave the graph ready
        // to route.
        engine->GetPath1(0, 3, false);  // no separate Compile needed
        EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 1, 3}));
        EXPECT_EQ(engine->GetSolution().Weight, 6.0);
    }
}

TEST(SetMapArray, MapNameDoesNotMatter) {
    MapContent unnamed = kFiveNodes;
    unnamed.name.clear();
    MapContent named = kFiveNodes;
    named.name = u"0123456789";
    auto a = CreateTrovik();
    auto b = CreateTrovik();
    a->SetMapArray(MapArray(unnamed, true));
    b->SetMapArray(MapArray(named, true));
    EXPECT_EQ(a->edgeCount(), b->edgeCount());
    // Only the name differs, so the loaded graphs must match edge for edge.
    EXPECT_EQ(a->Skeleton().Skeleton, b->Skeleton().Skeleton);
}

TEST(SetMapArray, MapWithoutEdgesIsNotConnected) {
    auto engine = CreateTrovik();
    engine->SetMapArray(MapArray({u"", 3, {}, 0}, true));
    EXPECT_EQ(engine->nodeCount(), 3);
    EXPECT_EQ(engine->edgeCount(), 0);
    EXPECT_FALSE(engine->connectivity());
}

// A refused array drops the previous graph: the engine is left empty and uncompiled, so no
// route is answered from the map the caller meant to replace. The last solution stays.
TEST(SetMapArray, RefusedArrayLeavesAnEmptyUncompiledGraph) {
    MapContent badIndex = kFiveNodes;
    // Node index 5 is one past the last of the five nodes.
    badIndex.edges[6].node2 = 5;
    MapContent badWeight = kFiveNodes;
    badWeight.edges[2].weight = -1.0;
    MapContent nanWeight = kFiveNodes;
    nanWeight.edges[0].weight = std::numeric_limits<double>::quiet_NaN();
    MapContent hugeWeights = kFiveNodes;
    // Each weight is finite, but the two together exceed the largest double.
    hugeWeights.edges[0].weight = 1e308;
    hugeWeights.edges[1].weight = 1e308;
    // Packed into one chunk, a ten-byte pass claiming a gigabyte of one value.
    const std::vector<uint8_t> oneHugeChunk = {0x35, 0x04, 0, 0, 1, 12, 0, 0, 0, 1, 1,
                                               1,    1,    0, 0, 0, 0, 0, 0, 0x40, 7};
    std::vector<uint8_t> negativeNodes = MapArray(kFiveNodes, false);
    // 9 header bytes, 256 reserved, 4 for the name length and 20 for the ten-unit name reach the
    // node count.
    negativeNodes[9 + 256 + 4 + 20] = 0xFF;  // node count's high byte
    // An empty expected message checks only the "SetMapArray: " prefix.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {MapArray(kFiveNodes, true, 1076),
         "SetMapArray: magic 1076 at offset 0: not a map array (expected 1077)"},
        {MapArray(badIndex, false), "SetMapArray: edge 6 node2 = 5 is not a node index (0 ... 4)"},
        {MapArray(badWeight, true),
         "SetMapArray: edge 2 weight = -1 is not a finite weight of 0 or more"},
        {MapArray(nanWeight, false),
         "SetMapArray: edge 0 weight = nan is not a finite weight of 0 or more"},
        {negativeNodes, ""},
        {MapArray(hugeWeights, true), ""},
        {oneHugeChunk,
         "SetMapArray: container: decodes to 1073741824 bytes, above the limit of 1048575"},
        {{0x35, 0x04, 0x00}, ""},
    };
    auto engine = CreateTrovik();
    for (const auto& [bytes, message] : cases) {
        // Each case first loads a good map and answers a route, so the refusal has a compiled
        // graph and a solution to drop or keep.
        engine->SetMapArray(MapArray(kFiveNodes, true));
        engine->GetPath1(0, 3, false);
        const std::string refusal = Refusal(*engine, bytes);
        if (message.empty()) {
            // rfind from position 0 returns 0 only when the text starts with the prefix.
            EXPECT_EQ(refusal.rfind("SetMapArray: ", 0), 0u) << refusal;
        } else {
            EXPECT_EQ(refusal, message);
        }
        EXPECT_EQ(engine->nodeCount(), 0);
        EXPECT_EQ(engine->edgeCount(), 0);
        EXPECT_FALSE(engine->connectivity());
        try {
            // On the emptied graph even a route from a node to itself must throw, because the
            // graph is uncompiled.
            engine->GetPath1(0, 0, false);
            ADD_FAILURE() << "a route question was answered after a refused map array";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "GetPath1: the graph is not compiled; call Compile after changing nodes "
                      "or edges");
        }
        // The solution from before the refusal is still the 6.0 route.
        EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 1, 3}));
    }
}

// Every cut of a valid array runs out of bytes before its last edge record is complete.
TEST(SetMapArray, EveryTruncationIsRefused) {
    auto engine = CreateTrovik();
    for (bool packed : {false, true}) {
        const std::vector<uint8_t> whole = MapArray(kFiveNodes, packed);
        // Unpacked, everything after the edges (marks, trailer, picture flag) is never read.
        const size_t needed = packed ? whole.size() : whole.size() - (3 * 18 + 13);
        // Each shorter cut, down to zero bytes, must be refused and must leave no nodes.
        for (size_t length = 0; length < needed; ++length) {
            const std::span<const uint8_t> cut(whole.data(), length);
            ASSERT_NE(Refusal(*engine, cut), "accepted") << length << " bytes";
            ASSERT_EQ(engine->nodeCount(), 0);
        }
        // Exactly the needed bytes load; Clear then empties the engine before the next round.
        ASSERT_EQ(Refusal(*engine, std::span(whole.data(), needed)), "accepted");
        engine->Clear();
    }
}

// An allocation that fails anywhere in a load leaves the graph empty and uncompiled, like a
// refused array; never a part of the graph that would answer route questions.
TEST(SetMapArray, AFailedAllocationLeavesAnEmptyUncompiledGraph) {
    auto engine = CreateTrovik();
    for (bool packed : {false, true}) {
        const std::vector<uint8_t> bytes = MapArray(kFiveNodes, packed);
        // The load is run with allocations failing in turn; the callback checks each run, told
        // whether the load threw.
        const size_t made = platform::testing::ForEachFailingAllocation(
            [&] { engine->SetMapArray(bytes); },
            [&](size_t skipped, bool threw) {
                SCOPED_TRACE("allocation " + std::to_string(skipped) +
                             (threw ? " failed" : ": none failed"));
                // A load either completes with all 5 nodes and 7 edges or leaves nothing.
                ASSERT_EQ(engine->nodeCount(), threw ? 0 : 5);
                ASSERT_EQ(engine->edgeCount(), threw ? 0 : 7);
                if (threw) {
                    ASSERT_THROW(engine->GetPath1(0, 3, false), Error);
                    return;
                }
                engine->GetPath1(0, 3, false);
                ASSERT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 1, 3}));
            });
        // The helper must report at least one allocation made by the load.
        EXPECT_GT(made, 0u);
    }
}

}  // namespace
}  // namespace trovik
