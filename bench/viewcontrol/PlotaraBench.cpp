// Frames of the graph view widget: a small map of a window's size with every label, a large map
// at actual size (the view after loading) and fitted (every element on screen), and one edge
// reaching far beyond the window; and the mouse on the large map at actual size: one step of a
// node drag and one hover move that changes the status bar's text.
//
// Redraw paints a frame of an unchanged view, which copies the kept graph layer; Repaint
// changes the frame colour first, so that the whole graph is painted again, as after a zoom or
// an edit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "plotara/OffscreenView.h"

namespace {

using trovik::mapdata::CMapDocument;
using trovik::plotara::OffscreenView;

constexpr int32_t kWidth = 759;
constexpr int32_t kHeight = 502;

std::u16string NodeName(int32_t i) {
    const std::string text = "Node " + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

// Nodes on a jittered grid of columns x rows with `spacing` pixels between them, each joined
// to its right and lower neighbours and a few to the diagonal one, until `edges` edges exist.
// Every fifth edge is one-way, so arrowheads are drawn too.
std::vector<uint8_t> GridMap(int32_t columns, int32_t rows, int32_t spacing, int32_t edges) {
    CMapDocument map;
    map.SetMapSize(columns * spacing, rows * spacing);
    map.BeginUpdate();  // one undo step for the whole map
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> jitter(-spacing / 4, spacing / 4);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            map.AddNode(c * spacing + spacing / 2 + jitter(random),
                        r * spacing + spacing / 2 + jitter(random), 0, NodeName(r * columns + c));
        }
    }
    const int32_t offsets[][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (const auto& offset : offsets) {
        for (int32_t r = 0; r + offset[1] < rows; ++r) {
            for (int32_t c = 0; c + offset[0] < columns; ++c) {
                if (map.edgeCount() == edges) {
                    map.EndUpdate();
                    return map.GetMapArray();
                }
                const int32_t from = r * columns + c;
                const int32_t to = (r + offset[1]) * columns + c + offset[0];
                // Straight into the scene: the grid joins no pair twice, and looking for an
                // existing edge would cost as much as the rest for the larger maps.
                map.scene().AppendEdge(from, to, 1.0 + map.edgeCount() % 97,
                                       map.edgeCount() % 5 == 0 ? 0 : 1);
            }
        }
    }
    map.EndUpdate();
    return map.GetMapArray();
}

// The window-sized map: 28 nodes, 40 edges, every name and weight shown.
std::vector<uint8_t> SmallMap() {
    return GridMap(7, 4, 100, 40);
}

// 10,000 nodes and 20,000 edges over a 4000 x 4000 map.
std::vector<uint8_t> LargeMap() {
    return GridMap(100, 100, 40, 20'000);
}

// 60,000 nodes and 120,000 edges over a 9800 x 9800 map.
std::vector<uint8_t> HugeMap() {
    return GridMap(245, 245, 40, 120'000);
}

void LoadOrFail(benchmark::State& state, OffscreenView& view, const std::vector<uint8_t>& map) {
    if (!view.LoadMapArray(map)) {
        state.SkipWithError("the map did not load");
    }
}

void BM_RedrawSmallMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, SmallMap());
    for (auto _ : state) {
        view.Redraw();
    }
    state.counters["nodes"] = view.nodeCount();
    state.counters["edges"] = view.edgeCount();
}
BENCHMARK(BM_RedrawSmallMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_RedrawLargeMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, LargeMap());
    if (state.range(0) == 1) {
        view.ZoomToFit();
    }
    for (auto _ : state) {
        view.Redraw();
    }
    state.counters["nodes"] = view.nodeCount();
    state.counters["edges"] = view.edgeCount();
}
// At actual size (fit:0) and zoomed to fit (fit:1), in milliseconds of wall and CPU time.
void AtBothZooms(benchmark::internal::Benchmark* b) {
    b->ArgName("fit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->MeasureProcessCPUTime();
}
BENCHMARK(BM_RedrawLargeMap)->Apply(AtBothZooms);

// The whole frame painted again: the frame colour alternates, so nothing painted before is
// reused but the laid-out texts and label pictures.
void Repaint(benchmark::State& state, const std::vector<uint8_t>& map) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, map);
    if (state.range(0) == 1) {
        view.ZoomToFit();
    }
    uint32_t colour = 0;
    for (auto _ : state) {
        colour ^= 0x000000FFu;
        view.control().setFrameColor(colour);
    }
    state.counters["nodes"] = view.nodeCount();
    state.counters["edges"] = view.edgeCount();
}

void BM_RepaintLargeMap(benchmark::State& state) {
    Repaint(state, LargeMap());
}
BENCHMARK(BM_RepaintLargeMap)->Apply(AtBothZooms);

void BM_RepaintHugeMap(benchmark::State& state) {
    Repaint(state, HugeMap());
}
BENCHMARK(BM_RepaintHugeMap)
    ->ArgName("fit")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_RefreshMiniMapLargeMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, LargeMap());
    for (auto _ : state) {
        view.RefreshMiniMap();
    }
}
BENCHMARK(BM_RefreshMiniMapLargeMap)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// One one-way edge of 2^length pixels ending inside the window, its start far to the left: the
// frame costs what shows of it, whatever its length (2^31 reaches the end of the 32-bit range).
void BM_RedrawFarOneWayEdge(benchmark::State& state) {
    CMapDocument map;
    map.SetMapSize(kWidth, kHeight);
    const int64_t length = int64_t{1} << state.range(0);
    const int64_t start = std::max<int64_t>(390 - length, std::numeric_limits<int32_t>::min());
    map.AddNode(static_cast<int32_t>(start), 150, 0, u"far");
    map.AddNode(390, 150, 0, u"near");
    map.AddEdge(0, 1, 1.0, 0);
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, map.GetMapArray());
    for (auto _ : state) {
        view.Redraw();
    }
}
BENCHMARK(BM_RedrawFarOneWayEdge)
    ->ArgName("log2length")
    ->Arg(10)
    ->Arg(20)
    ->Arg(31)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A node in the middle of the large map, and where the window shows it at actual size.
std::pair<int32_t, int32_t> MiddleNode(OffscreenView& view) {
    const int32_t middle = 50 * 100 + 50;
    return view.WindowPoint(view.control().GetNodeX(middle), view.control().GetNodeY(middle));
}

// One move of a dragged node with its 4 edges: the move, the weights of its edges after the key
// edge, the thumbnail and the frame.
void BM_NodeDragStepLargeMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, LargeMap());
    view.control().setKeyEdge(0);
    view.control().setMapMode(1);
    const auto [x, y] = MiddleNode(view);
    view.PressLeft(x, y);
    int32_t step = 0;
    for (auto _ : state) {
        view.MovePointer(x + (++step % 2) * 3, y, true);
    }
    view.ReleaseLeft(x, y);
    state.counters["nodes"] = view.nodeCount();
    state.counters["edges"] = view.edgeCount();
}
BENCHMARK(BM_NodeDragStepLargeMap)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// One hover move between a node and the empty map below it: the hit tests and the frame with
// the new status bar text.
void BM_HoverMoveLargeMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, LargeMap());
    const auto [x, y] = MiddleNode(view);
    int32_t step = 0;
    for (auto _ : state) {
        view.MovePointer(x, y + (++step % 2) * 14, false);  // 14 below is between two nodes
    }
    state.counters["nodes"] = view.nodeCount();
    state.counters["edges"] = view.edgeCount();
}
BENCHMARK(BM_HoverMoveLargeMap)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
