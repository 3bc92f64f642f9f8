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
#include <utility>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "mapdata/testing/GridMap.h"
#include "plotara/OffscreenView.h"

namespace {

using trovik::mapdata::CMapDocument;
using trovik::plotara::OffscreenView;
using trovik::mapdata::testing::HugeGridMap;
using trovik::mapdata::testing::LargeGridMap;
using trovik::mapdata::testing::SmallGridMap;

constexpr int32_t kWidth = 759;
constexpr int32_t kHeight = 502;

void LoadOrFail(benchmark::State& state, OffscreenView& view, const std::vector<uint8_t>& map) {
    if (!view.LoadMapArray(map)) {
        state.SkipWithError("the map did not load");
    }
}

void BM_RedrawSmallMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, SmallGridMap());
    for (auto _ : state) {
        view.Redraw();
    }
    state.counters["nodes"] = view.nodeCount();
    state.counters["edges"] = view.edgeCount();
}
BENCHMARK(BM_RedrawSmallMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_RedrawLargeMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, LargeGridMap());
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
    Repaint(state, LargeGridMap());
}
BENCHMARK(BM_RepaintLargeMap)->Apply(AtBothZooms);

void BM_RepaintHugeMap(benchmark::State& state) {
    Repaint(state, HugeGridMap());
}
BENCHMARK(BM_RepaintHugeMap)
    ->ArgName("fit")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_RefreshMiniMapLargeMap(benchmark::State& state) {
    OffscreenView view(kWidth, kHeight);
    LoadOrFail(state, view, LargeGridMap());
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
    LoadOrFail(state, view, LargeGridMap());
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
    LoadOrFail(state, view, LargeGridMap());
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
