// The engine on road-like graphs, side by side with the Boost Graph Library on the same
// graphs and queries: a route from A to B (BGL's Dijkstra stopped once B is settled, its path
// read back from the predecessors) and the skeleton (BGL's Prim on the same edges taken as
// undirected). Further figures: Compile with the peak resident memory, routes through 10 via
// nodes (also with improveRoutes), tours through every node with progress and Break, and the
// engine against the plain transcription of its algorithms where that still finishes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/graph/prim_minimum_spanning_tree.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "CPathGraph.h"
#include "ReferenceGraph.h"
#include "RoadGraph.h"

namespace {

using trovik::CRoute;
using trovik::bench::MakeRoadGraph;
using trovik::bench::RoadGraph;

// Every random draw here derives from this seed: the road graph uses kSeed, the query pairs kSeed
// + 1 and the via nodes kSeed + 2, so every set repeats from run to run.
constexpr uint64_t kSeed = 20240611;
constexpr int kQueries = 16;

using WeightProperty = boost::property<boost::edge_weight_t, double>;
using DirectedBgl = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS,
                                          boost::no_property, WeightProperty>;
using UndirectedBgl = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                            boost::no_property, WeightProperty>;
using Vertex = DirectedBgl::vertex_descriptor;

// One graph of each kind and size per process: a million-node graph takes seconds to build.
template <class T, class Make>
T& Cached(int32_t nodeCount, Make make) {
    // One cache per type T, keyed by node count, so road graphs, each engine type and each BGL
    // type are kept apart; entries live until exit, and std::map keeps earlier references valid as
    // sizes are added.
    static std::map<int32_t, std::unique_ptr<T>> cache;
    std::unique_ptr<T>& made = cache[nodeCount];
    if (!made) {
        // Every caller asks for its graph before its timed loop, so building is never timed.
        made = make(nodeCount);
    }
    return *made;
}

const RoadGraph& Road(int32_t nodeCount) {
    // The engine, the reference and both BGL graphs of a size are all built from this one shared
    // edge list.
    return Cached<RoadGraph>(
        nodeCount, [](int32_t n) { return std::make_unique<RoadGraph>(MakeRoadGraph(n, kSeed)); });
}

template <class Graph>
void Fill(Graph& graph, const RoadGraph& road) {
    // Sets the node count first, then adds each road edge with its type in generation order; works
    // for any graph class with this SetNodeCount and AddEdge, engine and reference alike.
    graph.SetNodeCount(road.nodeCount);
    for (const auto& e : road.edges) {
        graph.AddEdge(e.from, e.to, e.weight, e.type);
    }
}

template <class Graph>
Graph& Compiled(int32_t nodeCount) {
    return Cached<Graph>(nodeCount, [](int32_t n) {
        auto graph = std::make_unique<Graph>();
        Fill(*graph, Road(n));
        graph->Compile();
        return graph;
    });
}

const DirectedBgl& Directed(int32_t nodeCount) {
    return Cached<DirectedBgl>(nodeCount, [](int32_t n) {
        const RoadGraph& road = Road(n);
        auto graph = std::make_unique<DirectedBgl>(static_cast<size_t>(road.nodeCount));
        for (const auto& e : road.edges) {
            boost::add_edge(static_cast<Vertex>(e.from), static_cast<Vertex>(e.to), e.weight,
                            *graph);
            // A two-way edge becomes two arcs; a one-way edge keeps only its from-to arc.
            if (e.type == 1) {
                boost::add_edge(static_cast<Vertex>(e.to), static_cast<Vertex>(e.from), e.weight,
                                *graph);
            }
        }
        return graph;
    });
}

const UndirectedBgl& Undirected(int32_t nodeCount) {
    return Cached<UndirectedBgl>(nodeCount, [](int32_t n) {
        const RoadGraph& road = Road(n);
        auto graph = std::make_unique<UndirectedBgl>(static_cast<size_t>(road.nodeCount));
        for (const auto& e : road.edges) {
            // Each road edge is added once, whatever its type, since Prim takes the graph as
            // undirected.
            boost::add_edge(static_cast<Vertex>(e.from), static_cast<Vertex>(e.to), e.weight,
                            *graph);
        }
        return graph;
    });
}

// The same node pairs for every contender; one iteration asks for all of them.
std::vector<std::pair<int32_t, int32_t>> Queries(int32_t nodeCount) {
    // Pairs are drawn independently, so one may repeat or have a == b; the fixed seed gives every
    // contender the same 16.
    std::mt19937_64 random(kSeed + 1);
    std::uniform_int_distribution<int32_t> node(0, nodeCount - 1);
    std::vector<std::pair<int32_t, int32_t>> queries;
    for (int i = 0; i < kQueries; ++i) {
        queries.emplace_back(node(random), node(random));
    }
    return queries;
}

std::vector<int32_t> ViaNodes(int32_t nodeCount, int count) {
    std::mt19937_64 random(kSeed + 2);
    // Drawn from 1 upward so node 0, where every Through route starts, is never a via node; the
    // linear find keeps them distinct.
    std::uniform_int_distribution<int32_t> node(1, nodeCount - 1);
    std::vector<int32_t> via;
    while (static_cast<int>(via.size()) < count) {
        const int32_t v = node(random);
        if (std::find(via.begin(), via.end(), v) == via.end()) {
            via.push_back(v);
        }
    }
    return via;
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss counts kibibytes on Linux, so this is MiB; it is the process's peak so far,
    // including every graph the cache still holds from earlier benchmarks.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// --- Route A -> B ----------------------------------------------------------------------------

template <class Graph>
void Route(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    Graph& graph = Compiled<Graph>(n);
    const auto queries = Queries(n);
    CRoute out;
    for (auto _ : state) {
        for (const auto& [a, b] : queries) {
            graph.ShortestRoute(a, b, out);
            benchmark::DoNotOptimize(out.nodes.data());
        }
    }
    // Items are single queries, so the reported rate is routes per second.
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// Thrown only to leave BGL's Dijkstra early; it carries nothing.
struct Settled {};

struct StopAtTarget : boost::default_dijkstra_visitor {
    Vertex target;
    explicit StopAtTarget(Vertex t) : target(t) {}
    // BGL examines a vertex when it leaves the queue with its distance final, so throwing here
    // ends the search as soon as the target is settled.
    void examine_vertex(Vertex u, const DirectedBgl&) const {
        if (u == target) {
            throw Settled{};
        }
    }
};

void Route_Bgl(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const DirectedBgl& graph = Directed(n);
    const auto queries = Queries(n);
    // Allocated once outside the timed loop and reused by every query.
    std::vector<double> distance(static_cast<size_t>(n));
    std::vector<Vertex> parent(static_cast<size_t>(n));
    std::vector<int32_t> path;
    for (auto _ : state) {
        for (const auto& [a, b] : queries) {
            // Catching Settled is how a query normally ends; the search only runs to completion if
            // b is never settled.
            try {
                boost::dijkstra_shortest_paths(graph, static_cast<Vertex>(a),
                                               boost::predecessor_map(parent.data())
                                                   .distance_map(distance.data())
                                                   .visitor(StopAtTarget(static_cast<Vertex>(b))));
            } catch (const Settled&) {
            }
            path.clear();
            // BGL sets every predecessor to the vertex itself before searching, so the walk from b
            // ends at a; an unreached b would give a path of b alone.
            for (Vertex v = static_cast<Vertex>(b);; v = parent[v]) {
                path.push_back(static_cast<int32_t>(v));
                if (v == parent[v]) {
                    break;
                }
            }
            // Reversed into a-to-b order, so the BGL side also pays for a ready node list, not
            // just distances.
            std::reverse(path.begin(), path.end());
            benchmark::DoNotOptimize(path.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// --- Skeleton --------------------------------------------------------------------------------

template <class Graph>
void Skeleton(benchmark::State& state) {
    Graph& graph = Compiled<Graph>(static_cast<int32_t>(state.range(0)));
    std::vector<int32_t> tree;
    double weight = 0.0;
    for (auto _ : state) {
        graph.SpanningTree(tree, weight);
        benchmark::DoNotOptimize(tree.data());
    }
    // The count comes from the last iteration's tree.
    state.counters["edges"] = static_cast<double>(tree.size());
}

void Skeleton_Bgl(benchmark::State& state) {
    const UndirectedBgl& graph = Undirected(static_cast<int32_t>(state.range(0)));
    std::vector<Vertex> parent(boost::num_vertices(graph));
    for (auto _ : state) {
        // Fills in each vertex's tree parent, with the root pointing to itself; unlike the engine
        // call, no total weight is summed.
        boost::prim_minimum_spanning_tree(graph, parent.data());
        benchmark::DoNotOptimize(parent.data());
    }
}

// --- Compile ---------------------------------------------------------------------------------

template <class Graph>
void Compile(benchmark::State& state) {
    // The graph is filled once outside the loop and Compile runs again on it each iteration, so
    // only compiling is timed; this graph is not cached.
    Graph graph;
    Fill(graph, Road(static_cast<int32_t>(state.range(0))));
    for (auto _ : state) {
        graph.Compile();
    }
    state.counters["edges"] = graph.edgeCount();
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

// --- Routes through via nodes and tours ------------------------------------------------------

template <class Graph>
void Through(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    Graph& graph = Compiled<Graph>(n);
    const std::vector<int32_t> via = ViaNodes(n, static_cast<int>(state.range(1)));
    CRoute out;
    for (auto _ : state) {
        // From the first to the last node of the row-by-row grid; the weight counter shows the
        // last iteration's route.
        graph.RouteThrough(0, n - 1, via, out);
        benchmark::DoNotOptimize(out.nodes.data());
    }
    state.counters["weight"] = out.weight;
}

// A tour through every node run as the worker runs it: progress goes to a target and the
// clock is real, so reports come at most every 500 ms.
template <class Graph>
void Tour(benchmark::State& state) {
    Graph& graph = Compiled<Graph>(static_cast<int32_t>(state.range(0)));
    CRoute out;
    int64_t reports = 0;
    double longestGap = 0.0;
    for (auto _ : state) {
        // Reset per tour, so the first gap runs from the tour's start to its first report; the
        // report count and the longest gap accumulate over all iterations.
        auto last = std::chrono::steady_clock::now();
        graph.SetProgressTarget([&](int32_t) {
            const auto now = std::chrono::steady_clock::now();
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
            last = now;
            ++reports;
        });
        graph.TourThroughAll(0, out);
        // Cleared because the cached graph outlives this function and the lambda refers to its
        // locals; later benchmarks use the same graph.
        graph.SetProgressTarget({});
    }
    state.counters["weight"] = out.weight;
    state.counters["progress_reports"] = static_cast<double>(reports);
    state.counters["longest_silence_s"] = longestGap;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

// A route through via nodes with improveRoutes set: the exact order up to 16 of them, local
// search from the heuristic's answer beyond; the heuristic's weight stands beside it.
void ThroughImproved(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    auto& graph = Compiled<trovik::CPathGraph>(n);
    const std::vector<int32_t> via = ViaNodes(n, static_cast<int>(state.range(1)));
    CRoute heuristic, out;
    // Computed before improveRoutes is set, for the heuristic weight counter.
    graph.RouteThrough(0, n - 1, via, heuristic);
    graph.SetImproveRoutes(true);
    for (auto _ : state) {
        graph.RouteThrough(0, n - 1, via, out);
        benchmark::DoNotOptimize(out.nodes.data());
    }
    // The 2000-node graph is cached and shared with Route/Engine and Through/Engine at that size,
    // so the setting is turned off again and they run without it.
    graph.SetImproveRoutes(false);
    state.counters["weight"] = out.weight;
    state.counters["heuristic_weight"] = heuristic.weight;
}

// How long a Break takes to end a tour once progress has reached the given value.
void TourBreak(benchmark::State& state) {
    auto& graph = Compiled<trovik::CPathGraph>(static_cast<int32_t>(state.range(0)));
    const auto breakAt = static_cast<int32_t>(state.range(1));
    double latency = 0.0;
    for (auto _ : state) {
        // Atomic because the tour runs on another thread while this loop reads the value.
        std::atomic<int32_t> progress{0};
        graph.SetProgressTarget([&](int32_t v) { progress = v; });
        CRoute out;
        std::thread run([&] { graph.TourThroughAll(0, out); });
        // Polled every millisecond, so the break comes up to about 1 ms after progress passes
        // breakAt; that wait is outside the measured latency.
        while (progress < breakAt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto asked = std::chrono::steady_clock::now();
        graph.RequestBreak();
        run.join();
        // Runs from the request to the end of the tour thread, join included; with UseManualTime
        // this is the iteration's reported time.
        latency = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        graph.SetProgressTarget({});
        state.SetIterationTime(latency);
    }
    state.counters["break_latency_ms"] = latency * 1000.0;
}

using Engine = trovik::CPathGraph;
using Reference = trovik::reference::CPathGraph;

// Side by side with BGL.
BENCHMARK(Route<Engine>)->Name("Route/Engine")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// Uses the same road graph and the same 16 pairs as Route/Engine above.
BENCHMARK(Route_Bgl)->Name("Route/Bgl")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Skeleton<Engine>)->Name("Skeleton/Engine")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Skeleton_Bgl)->Name("Skeleton/Bgl")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The engine's own goals.
BENCHMARK(Compile<Engine>)->Name("Compile/Engine")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Through<Engine>)
    ->Name("Through/Engine")
    ->Args({100'000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Tour<Engine>)->Name("Tour/Engine")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughImproved)
    ->Name("ThroughImproved/Engine")
    ->Args({2000, 16})
    ->Args({2000, 60})
    ->Unit(benchmark::kMillisecond);
// The 1000-node tour runs once and reports in seconds.
BENCHMARK(Tour<Engine>)->Name("Tour/Engine")->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
// Three break points on one 1000-node graph, one tour each.
BENCHMARK(TourBreak)
    ->Name("TourBreak/Engine")
    ->Args({1000, 5})
    ->Args({1000, 30})
    ->Args({1000, 75})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Against the transcription, on graphs it still finishes.
BENCHMARK(Route<Engine>)->Name("Route/Engine")->Arg(2000)->Unit(benchmark::kMicrosecond);
// Same size and pairs as the engine line above; the reference keeps its own compiled copy in the
// cache.
BENCHMARK(Route<Reference>)->Name("Route/Reference")->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Skeleton<Engine>)->Name("Skeleton/Engine")->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(Skeleton<Reference>)->Name("Skeleton/Reference")->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(Compile<Engine>)->Name("Compile/Engine")->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(Compile<Reference>)->Name("Compile/Reference")->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(Through<Engine>)->Name("Through/Engine")->Args({2000, 5})->Unit(benchmark::kMillisecond);
BENCHMARK(Through<Reference>)
    ->Name("Through/Reference")
    ->Args({2000, 5})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Tour<Engine>)->Name("Tour/Engine")->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(Tour<Reference>)->Name("Tour/Reference")->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
