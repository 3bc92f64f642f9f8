// Route analysis on road-like graphs: a weight matrix over both cores, alternative routes, and
// the area within a weight beside the search that settles the same nodes.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <thread>

#include "CPathGraph.h"
#include "RoadGraph.h"

namespace {

using trovik::CPathGraph;
using trovik::CRoute;

constexpr uint64_t kSeed = 20240611;

// One compiled graph per size and process: a million-node graph takes seconds to build.
CPathGraph& Compiled(int32_t nodeCount) {
    static std::map<int32_t, std::unique_ptr<CPathGraph>> cache;
    std::unique_ptr<CPathGraph>& graph = cache[nodeCount];
    if (!graph) {
        const trovik::bench::RoadGraph road = trovik::bench::MakeRoadGraph(nodeCount, kSeed);
        graph = std::make_unique<CPathGraph>();
        graph->SetNodeCount(road.nodeCount);
        for (const auto& e : road.edges) {
            graph->AddEdge(e.from, e.to, e.weight, e.type);
        }
        graph->Compile();
    }
    return *graph;
}

// `count` distinct nodes, the same for every run.
std::vector<int32_t> Nodes(int32_t nodeCount, int32_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int32_t> node(0, nodeCount - 1);
    std::vector<bool> taken(static_cast<size_t>(nodeCount), false);
    std::vector<int32_t> nodes;
    while (static_cast<int32_t>(nodes.size()) < count) {
        const int32_t v = node(random);
        if (!taken[static_cast<size_t>(v)]) {
            taken[static_cast<size_t>(v)] = true;
            nodes.push_back(v);
        }
    }
    return nodes;
}

// Sources x targets weights on nodeCount nodes, the sources shared out among the cores.
void Matrix(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const auto side = static_cast<int32_t>(state.range(1));
    CPathGraph& graph = Compiled(n);
    const std::vector<int32_t> sources = Nodes(n, side, kSeed + 3);
    const std::vector<int32_t> targets = Nodes(n, side, kSeed + 4);
    std::vector<double> weights;
    for (auto _ : state) {
        graph.MatrixOfWeights(sources, targets, weights);
        benchmark::DoNotOptimize(weights.data());
    }
    state.counters["threads"] = static_cast<double>(std::thread::hardware_concurrency());
}

// The K lightest simple routes between node pairs far apart: from the first row to the last.
void Alternatives(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const auto count = static_cast<int32_t>(state.range(1));
    CPathGraph& graph = Compiled(n);
    const std::vector<int32_t> from = Nodes(n / 10, 4, kSeed + 5);
    std::vector<CRoute> routes;
    size_t nodesOnRoutes = 0;
    for (auto _ : state) {
        for (int32_t a : from) {
            graph.LightestRoutes(a, n - 1 - a, count, 1.0, routes);
            benchmark::DoNotOptimize(routes.data());
            nodesOnRoutes = routes.empty() ? 0 : routes[0].nodes.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(from.size()));
    state.counters["route_nodes"] = static_cast<double>(nodesOnRoutes);
}

// The budget that reaches a tenth of the graph from node a, and the node reached last.
std::pair<double, int32_t> TenthOf(CPathGraph& graph, int32_t a) {
    trovik::ReachArea all;
    graph.ReachWithin(a, trovik::kInfinity, all);
    const size_t tenth = all.Nodes.size() / 10;
    return {all.Weights[tenth - 1], all.Nodes[tenth - 1]};
}

// Every node within the budget, with the edges leading out part way.
void Reach(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    CPathGraph& graph = Compiled(n);
    const int32_t a = n / 2;
    const double within = TenthOf(graph, a).first;
    trovik::ReachArea area;
    for (auto _ : state) {
        graph.ReachWithin(a, within, area);
        benchmark::DoNotOptimize(area.Nodes.data());
    }
    state.counters["nodes"] = static_cast<double>(area.Nodes.size());
    state.counters["partial_edges"] = static_cast<double>(area.PartialEdges.size());
}

// The search itself: the route to the node the reach settles last, which settles the same nodes.
void ReachSearch(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    CPathGraph& graph = Compiled(n);
    const int32_t a = n / 2;
    const int32_t last = TenthOf(graph, a).second;
    CRoute route;
    for (auto _ : state) {
        graph.ShortestRoute(a, last, route);
        benchmark::DoNotOptimize(route.nodes.data());
    }
}

BENCHMARK(Matrix)
    ->Name("Matrix/Engine")
    ->Args({3000, 300})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Alternatives)
    ->Name("Alternatives/Engine")
    ->Args({100'000, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Reach)->Name("Reach/Engine")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReachSearch)->Name("Reach/Search")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
