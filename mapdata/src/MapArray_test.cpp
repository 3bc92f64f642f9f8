/*
 * Tests the map array. It checks the writer's exact bytes for an empty map and a small map, and a
 * read-back in both packings. It also checks the 16-bit limit on edge node indices, the refusal of
 * damaged arrays without touching the loaded map, the wording of a read error, and what a
 * successful load resets. Expected bytes are built from pieces with Concat, Zeros and
 * StoredHeader, and damaged arrays are made by patching the stored sample at the offsets listed
 * further down.
 */
#include "mapdata/MapArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "mapdata/testing/SampleMap.h"

namespace trovik::mapdata {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

Bytes Zeros(size_t n) {
    return Bytes(n, 0);
}

// Builds the 9-byte container header for the stored packing: two magic bytes, two zero bytes, then
// the packing flag at byte 4 (0 here, 1 for packed). Bytes 5 ... 8 hold the inner length, copied
// in host byte order.
Bytes StoredHeader(uint32_t innerBytes) {
    Bytes h = {0x35, 0x04, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(h.data() + 5, &innerBytes, 4);
    return h;
}

TEST(MapArrayWriter, WritesTheEmptyMapByteForByte) {
    const CMapDocument empty;
    // The empty inner array is 256 reserved bytes, name length 0, three zero counts, map width and
    // height 0, key edge -1 as four 0xFF bytes, and picture flag 0, so 256 + 4 + 12 + 8 + 4 + 1 =
    // 285.
    const Bytes inner = Concat({Zeros(256 + 4 + 12 + 8), {0xFF, 0xFF, 0xFF, 0xFF}, {0}});
    ASSERT_EQ(inner.size(), 285u);
    EXPECT_EQ(empty.GetMapArray(Packing::Stored), Concat({StoredHeader(285), inner}));

    // The default packing is packed. Its 9 header bytes plus the 292 payload bytes named in its
    // length field give 301.
    const Bytes packed = empty.GetMapArray();
    ASSERT_EQ(packed.size(), 301u);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 9),
              (Bytes{0x35, 0x04, 0, 0, 1, 0x24, 0x01, 0, 0}));  // flag 1, 292 bytes
}

TEST(MapArrayWriter, WritesNameNodeEdgeMarkAndPictureRecordsByteForByte) {
    CMapDocument map;
    map.setMapName(u"Ab");
    map.AddNode(10, 20, 1, u"Ab");
    for (int32_t i = 1; i < 6; ++i) {
        // Five unnamed nodes with zero fields, so that edge 3 - 5 names nodes that exist.
        map.AddNode(0, 0, 0, std::nullopt);
    }
    map.AddEdge(3, 5, 2.5, kEdgeOneWay);
    map.AddMark(0, 0, 0x0000FF00u, std::nullopt);  // pure green
    const Bytes pixel = {1, 2, 3, 9};              // padding given as 9 is written as 0
    ASSERT_TRUE(map.LoadImageFromArray(1, 1, pixel));

    // A node record is 16 bytes plus its name's UTF-16 bytes. "Ab" is length 4 then 0x41 0 0x62 0,
    // so node 0 takes 20 bytes, and each unnamed node takes 16 with a name length of 0. The edge
    // takes 13 bytes: two 16-bit node indices, a type byte and the double 2.5, whose little-endian
    // bytes end in 0x04 0x40. The counts say 6 nodes, 1 edge and 1 mark.
    const Bytes inner = Concat({
        Zeros(256),
        {4, 0, 0, 0, 0x41, 0, 0x62, 0},                                        // map name "Ab"
        {6, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},                                  // counts
        {10, 0, 0, 0, 20, 0, 0, 0, 4, 0, 0, 0, 0x41, 0, 0x62, 0, 1, 0, 0, 0},  // node 0
        Zeros(5 * 16),                                                         // nodes 1 ... 5
        {3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x40},                         // edge, 2.5
        {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0x00, 0xFF, 0, 0, 0, 0},          // mark
        {1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},                      // size 1 x 1, no key
        {1, 1, 0, 0, 0, 1, 0, 0, 0},                                           // picture 1 x 1
        {1, 2, 3, 0},                                                          // its one row
    });
    EXPECT_EQ(map.GetMapArray(Packing::Stored),
              Concat({StoredHeader(static_cast<uint32_t>(inner.size())), inner}));
}

// The stored parts of two maps agree; node statuses, orders and null names are not stored.
void ExpectSameStoredMap(const CMapDocument& got, const CMapDocument& want) {
    const CMapScene& g = got.scene();
    const CMapScene& w = want.scene();
    EXPECT_EQ(got.mapName(), want.mapName().value_or(u""));
    ASSERT_EQ(g.nodes.size(), w.nodes.size());
    for (size_t i = 0; i < w.nodes.size(); ++i) {
        // Normalised the way CNode::ReadFrom fills a node: a null name comes back empty, status is
        // kStatusNone and order is -1.
        CNode stored = w.nodes[i];
        stored.name = stored.name.value_or(u"");
        stored.status = kStatusNone;
        stored.order = -1;
        EXPECT_EQ(g.nodes[i], stored) << "node " << i;
    }
    EXPECT_EQ(g.edges, w.edges);
    ASSERT_EQ(g.marks.size(), w.marks.size());
    for (size_t i = 0; i < w.marks.size(); ++i) {
        CMark stored = w.marks[i];
        stored.name = stored.name.value_or(u"");
        EXPECT_EQ(g.marks[i], stored) << "mark " << i;
    }
    EXPECT_EQ(g.mapWidth, w.mapWidth);
    EXPECT_EQ(g.mapHeight, w.mapHeight);
    EXPECT_EQ(g.keyEdge, w.keyEdge);
    ASSERT_EQ(got.mapPicture() != nullptr, want.mapPicture() != nullptr);
    if (want.mapPicture() != nullptr) {
        EXPECT_EQ(*got.mapPicture(), *want.mapPicture());
    }
}

TEST(MapArrayReader, ReadsBackWhatTheWriterWrote) {
    CMapDocument original = testing::SampleMap(u"Town map");
    original.setKeyEdge(2);
    // Weights that no longer follow the key edge, and ones AddEdge would refuse, stay as stored.
    original.scene().edges[0].weight = 123.0;
    original.scene().edges[1].weight = 0.0;
    original.scene().edges[3].weight = -2.0;
    original.scene().nodes[1].status = kStatusStart;
    original.scene().nodes[1].order = 4;
    // Both packings must decode to the same stored map.
    for (const Packing packing : {Packing::Packed, Packing::Stored}) {
        CMapDocument copy;
        copy.LoadFromMapArray(original.GetMapArray(packing));
        ExpectSameStoredMap(copy, original);
    }
}

TEST(MapArrayReader, ReadsAMapWithoutPicture) {
    CMapDocument original = testing::SampleMap();
    // A negative width and a zero height, with no picture, must survive the round trip as they
    // are.
    original.SetMapSize(-3, 0);
    CMapDocument copy;
    copy.LoadFromMapArray(original.GetMapArray());
    ExpectSameStoredMap(copy, original);
}

TEST(MapArrayReader, NodeIndicesUpTo65535AreStoredAndBeyondAreRefused) {
    CMapDocument map;
    // 65537 default nodes, so that index 65536 exists in memory. 65535 is the largest value the
    // 16-bit node field holds.
    map.scene().nodes.resize(65537);
    map.scene().edges.emplace_back(65535, 0, 1.0, kEdgeTwoWay);
    CMapDocument copy;
    copy.LoadFromMapArray(map.GetMapArray());
    EXPECT_EQ(copy.GetEdgeRefNode1(0), 65535);

    // The casts in CEdge::WriteTo keep only the low 16 bits, so 65536 would land as node 0. The
    // writer instead refuses the whole array with MapDataError.
    map.scene().edges.emplace_back(1, 65536, 1.0, kEdgeTwoWay);
    try {
        map.GetMapArray();
        FAIL() << "a node beyond 65535 was written";
    } catch (const MapDataError& e) {
        EXPECT_STREQ(e.what(),
                     "edge 1 names node 65536: a map array stores node indices 0 ... 65535 only");
    }
}

// Offsets in the stored array of the unnamed sample map: header 9, reserved 256, name length
// at 265, counts at 269; nodes of 26, 16, 16, 70 and 18 bytes from 281; 7 edges from 427;
// marks of 26, 16 and 34 bytes from 518; trailer at 594 (key edge at 602); picture flag at 606,
// width 607, height 611, rows 615 ... 630.
constexpr size_t kNameLength = 265;
constexpr size_t kNodeCount = 269;
// The +8 skips node 0's x and y and lands on its name length.
constexpr size_t kFirstNodeNameLength = 281 + 8;
constexpr size_t kFirstEdge = 427;
constexpr size_t kKeyEdge = 602;
constexpr size_t kPictureWidth = 607;
constexpr size_t kPictureHeight = 611;
// The 16 picture-row bytes at 615 ... 630 end the array, so its size is 631.
constexpr size_t kSampleSize = 631;

// Overwrites a 32-bit field in host byte order, the same way StoredHeader writes its length.
void Put32(Bytes& b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

TEST(MapArrayReader, RefusesDamagedArraysAndKeepsTheMapInMemory) {
    const Bytes stored = testing::SampleMapArray(u"", Packing::Stored);
    ASSERT_EQ(stored.size(), kSampleSize);
    const Bytes packed = testing::SampleMapArray();
    // Each damage is applied to a fresh copy of the stored sample. "edge to a missing node" sets
    // the low byte of edge 0's node2 to 5 in a 5-node map. Key edge 7 lies past edges 0 ... 6, and
    // an odd name length cannot hold whole UTF-16 units. "records cut" ends at 447, inside the
    // second 13-byte edge (440 ... 452).
    const Damage damages[] = {
        {"6 bytes", [](Bytes& b) { b.resize(6); }},
        {"header cut", [](Bytes& b) { b.resize(8); }},
        {"another magic", [](Bytes& b) { b[0] = 0x34; }},
        {"negative name length", [](Bytes& b) { Put32(b, kNameLength, -2); }},
        {"odd name length", [](Bytes& b) { Put32(b, kNameLength, 3); }},
        {"negative node count", [](Bytes& b) { Put32(b, kNodeCount, -1); }},
        {"huge node count", [](Bytes& b) { Put32(b, kNodeCount, 0x7FFFFFFF); }},
        {"node name past the end", [](Bytes& b) { Put32(b, kFirstNodeNameLength, 4000); }},
        {"edge to a missing node", [](Bytes& b) { b[kFirstEdge + 2] = 5; }},
        {"key edge beyond the edges", [](Bytes& b) { Put32(b, kKeyEdge, 7); }},
        {"picture width 0", [](Bytes& b) { Put32(b, kPictureWidth, 0); }},
        {"picture too high", [](Bytes& b) { Put32(b, kPictureHeight, 16385); }},
        {"picture rows cut", [](Bytes& b) { b.pop_back(); }},
        {"records cut", [](Bytes& b) { b.resize(kFirstEdge + 20); }},
    };
    // These damages break only the packed container. The first claims as many payload bytes as the
    // whole array has, more than the size minus 9 that follow the header. The second halves the
    // array and rewrites the length to match, so the header agrees but the packed payload is cut
    // short.
    const Damage packedDamages[] = {
        {"payload length past the end",
         [](Bytes& b) { Put32(b, 5, static_cast<int32_t>(b.size())); }},
        {"container cut",
         [](Bytes& b) {
             b.resize(b.size() / 2);
             Put32(b, 5, static_cast<int32_t>(b.size() - 9));
         }},
    };

    CMapDocument map = testing::SampleMap(u"Kept");
    map.AddNode(1, 1, 0, u"one step to undo");
    int events = 0;
    // All four callbacks count; a refused load must fire none of them.
    map.SetUndoEvents({[&] { ++events; }, [&] { ++events; }, [&] { ++events; }, [&] { ++events; }});
    // A snapshot of the stored bytes, compared after every refusal to show that the map in memory
    // did not change.
    const Bytes before = map.GetMapArray(Packing::Stored);
    auto expectRefused = [&](const Bytes& original, const Damage& d) {
        Bytes damaged = original;
        d.apply(damaged);
        EXPECT_THROW(map.LoadFromMapArray(damaged), platform::FormatError) << d.what;
        EXPECT_EQ(map.GetMapArray(Packing::Stored), before) << d.what;
    };
    for (const Damage& d : damages) {
        expectRefused(stored, d);
    }
    for (const Damage& d : packedDamages) {
        expectRefused(packed, d);
    }
    // The AddNode step is still the one entry in the history, so a refused load neither clears nor
    // adds to it.
    EXPECT_EQ(map.undoCount(), 1u);
    EXPECT_EQ(events, 0);
}

TEST(MapArrayReader, NamesTheFieldThatDoesNotFit) {
    Bytes b = testing::SampleMapArray(u"", Packing::Stored);
    b[kFirstEdge + 2] = 5;
    try {
        ReadMapArray(b);
        FAIL() << "an edge to a missing node was read";
    } catch (const platform::FormatError& e) {
        // Offset 418 is the edge's array offset 427 less the 9 header bytes, so reader offsets
        // count from the start of the inner array.
        EXPECT_STREQ(e.what(), "edge 0 - 5 at offset 418: the map has 5 nodes");
    }
}

TEST(MapArrayReader, ALoadReplacesTheMapAndForgetsTheHistory) {
    ViewSettings view;
    CMapDocument map;
    map.ShowIn(&view);
    map.AddNode(0, 0, 0, u"old");
    map.setDefaultNodeType(7);
    view.style.edgeWidth = 5;
    std::string events;
    map.SetUndoEvents({[&] { events += "U+ "; }, [&] { events += "U- "; }, [&] { events += "R+ "; },
                       [&] { events += "R- "; }});
    map.LoadFromMapArray(testing::SampleMapArray(u"New"));
    // The load fires only the second and the fourth callback, once each and in that order, and
    // empties the history.
    EXPECT_EQ(events, "U- R- ");
    EXPECT_EQ(map.undoCount(), 0u);
    EXPECT_EQ(map.mapName(), Name(u"New"));
    EXPECT_EQ(map.nodeCount(), 5);
    // The document's default node type and the attached view's style survive the load; only the
    // map contents and the history are replaced.
    EXPECT_EQ(map.defaultNodeType(), 7);
    EXPECT_EQ(view.style.edgeWidth, 5);
}

}  // namespace
}  // namespace trovik::mapdata
