#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "CRoute.h"
#include "NodeGrid.h"
#include "PathBasics.h"
#include "RouteSearch.h"
#include "trovik/ITrovik.h"

namespace trovik {

class LegTable;

// The graph store and every search on it. Ties go to the lowest node index, the earliest edge
// and the earliest order tried. Searches run Dijkstra's algorithm over adjacency lists; legs
// between the stops of a run are found once per run; memory is O(n + e) beyond the route
// table of small graphs.
class CPathGraph {
public:
    CPathGraph();
    CPathGraph(const CPathGraph&) = delete;
    CPathGraph& operator=(const CPathGraph&) = delete;
    ~CPathGraph();

    // --- The store. Callers pass node indexes in range and finite weights of 0 or more.
    int32_t nodeCount() const { return nodeCount_; }
    void SetNodeCount(int32_t n);
    int32_t edgeCount() const { return static_cast<int32_t>(edges_.size()); }
    const CPathEdge& edge(int32_t index) const { return edges_[index]; }
    const std::vector<CPathEdge>& edges() const { return edges_; }
    void AddEdge(int32_t index1, int32_t index2, double weight, uint8_t type);
    void Clear();
    void Compile();
    // True when no node or edge has changed since the last Compile.
    bool compiled() const { return compiled_; }
    bool tableMode() const { return tableMode_; }
    bool hasRouteTable() const { return !routeTable_.empty(); }
    // The weight of the last edge added that leads directly from i to j, 0 where none does.
    double DirectWeight(int32_t i, int32_t j);
    int32_t heuristicLevel() const { return heuristicLevel_; }
    void SetHeuristicLevel(int32_t level) { heuristicLevel_ = level; }
    // Whether routes through 11 or more via nodes go beyond the heuristic: the exact order up
    // to 16 via nodes, local search from the heuristic's answer beyond. Off by default.
    bool improveRoutes() const { return improveRoutes_; }
    void SetImproveRoutes(bool on) { improveRoutes_ = on; }
    bool HasTypeZeroEdge() const;
    // Whether any edge can be travelled one way only (any type but 1).
    bool HasOneWayEdge() const;

    // --- Point-to-point routes and reachability.
    void ShortestRoute(int32_t a, int32_t b, CRoute& out);
    // The routes from x to each target, as ShortestRoute finds them, with one search at most.
    void RoutesFrom(int32_t x, std::span<const int32_t> targets, std::vector<CRoute>& out);
    // True when b and every listed node can be reached from a.
    bool ReachesAll(int32_t a, int32_t b, std::span<const int32_t> list);

    // --- Routes through several nodes.
    void RouteThrough(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);
    void TourThroughAll(int32_t a, CRoute& out);
    // Tries every order of `via`; no route when every order needs a leg without a route.
    void ExhaustiveRoute(int32_t a, int32_t b, std::span<const int32_t> via, bool report,
                         CRoute& out);

    // The order of least weight through distinct via nodes other than a and b (at most 20),
    // by dynamic programming over sets of them; no route when every order needs a leg without
    // a route. Ties go to the order whose earlier legs were found first.
    void ExactRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);

    // --- The heuristic for many via nodes. Each finds its own legs; a run through
    // RouteThrough finds them once for all of its steps.
    void GreedyRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);
    void GreedyBothWays(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);
    void ImproveWindows(const CRoute& route, std::span<const int32_t> windows, CRoute& out);
    void BeamRoute(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width, CRoute& out);
    void BeamBothWays(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                      CRoute& out);

    // --- Connectivity and skeleton.
    bool Connectivity();
    void SpanningTree(std::vector<int32_t>& edgeIndexes, double& weight);
    // The first edge in the list that joins x and y in either direction; -1 if none.
    int32_t EdgeIndexBetween(int32_t x, int32_t y) const;

    // --- Route analysis, on the weights of the lightest routes (no direct-edge shortcut).
    // The `count` lightest simple routes from a to b, lightest first, equal weights in the
    // order of their node lists; with `distinct` below 1 only routes that share at most that
    // part of their weight with each one kept before (looked at up to 100 x count). A Break of
    // an asynchronous run keeps the routes found so far.
    void LightestRoutes(int32_t a, int32_t b, int32_t count, double distinct,
                        std::vector<CRoute>& out);
    // Every node whose lightest route from a weighs at most `within`, by weight.
    void ReachWithin(int32_t a, double within, ReachArea& out);
    // Weights from every source to every distinct target, row by row, +infinity for no route;
    // rows shared out among threads. False when a Break of an asynchronous run left rows
    // unfinished (NaN).
    bool MatrixOfWeights(std::span<const int32_t> sources, std::span<const int32_t> targets,
                         std::vector<double>& out);
    // Node places in map coordinates, one per node (NodeGrid's limits), or none; the grid that
    // Nearest reads is built by Compile.
    void SetNodePositions(std::span<const double> x, std::span<const double> y);
    bool hasNodeGrid() const { return !grid_.empty(); }
    // The node nearest (x, y), ties to the lowest index; -1 without a grid.
    int32_t Nearest(double x, double y) const;

    // --- Progress and cancellation hooks of asynchronous runs.
    // A run is asynchronous exactly while a progress target is set.
    void SetProgressTarget(std::function<void(int32_t)> target);
    bool IsAsynchronous() const { return run_->asynchronous(); }
    void SetTickSource(std::function<uint32_t()> tickCount);
    void SetProgressRange(int32_t low, int32_t high);
    void PostProgress(int32_t v) { run_->PostProgress(v); }
    void RequestBreak() { run_->RequestBreak(); }
    bool BreakRequested() const { return run_->BreakRequested(); }

private:
    // The legs of one run: between its stops on this graph, and on the graph of the steps
    // from B when that is another graph.
    struct RunLegs;

    explicit CPathGraph(std::shared_ptr<RunControl> run);

    void MarkChanged();
    // Files the node places for Nearest; places that no longer fit the node count are dropped.
    void BuildNodeGrid();
    // Reports 0, drops an earlier Break and maps the run's positions onto 1 ... 99.
    void StartAnalysisRun();
    void FindLightestRoutes(int32_t a, int32_t b, int32_t count, double distinct,
                            std::vector<CRoute>& out);
    // True when node 0 reaches every other node of a graph of at least two nodes.
    bool ReachesEveryNode();
    // Rebuilds the adjacency lists when nodes or edges changed since they were built.
    void RefreshAdjacency();
    void FillRouteTable();
    // The weight of the last edge from x to each target, 0 where there is none.
    std::vector<double> DirectWeights(int32_t x, std::span<const int32_t> targets);
    const CRoute& TableEntry(int32_t a, int32_t b) const {
        return routeTable_[static_cast<size_t>(nodeCount_) * static_cast<size_t>(b) +
                           static_cast<size_t>(a)];
    }
    // The graph on which steps that search from B run: this graph with every one-way edge
    // turned round, so that their reversed answers can be travelled from A.
    CPathGraph& FromBGraph();
    // A run's stops: its via nodes and both ends.
    static std::vector<int32_t> Stops(int32_t a, int32_t b, std::span<const int32_t> via);
    RunLegs LegsOfRun(int32_t a, int32_t b, std::span<const int32_t> via);

    void Exhaustive(const LegTable& legs, int32_t a, int32_t b, std::span<const int32_t> via,
                    bool report, CRoute& out);
    void Greedy(const LegTable& legs, int32_t a, int32_t b, std::span<const int32_t> via,
                CRoute& out);
    void GreedyBothWays(const RunLegs& legs, int32_t a, int32_t b, std::span<const int32_t> via,
                        CRoute& out);
    void BeamBothWays(const RunLegs& legs, int32_t a, int32_t b, std::span<const int32_t> via,
                      int32_t width, CRoute& out);
    // The heuristic's answer: the greedy route, and unless `withBeam` is false the beam's when
    // that is no heavier, the beam reporting progress from 2 to `beamHigh`. False when a Break
    // ended the beam; out is then the greedy route.
    bool HeuristicRoute(const RunLegs& legs, int32_t a, int32_t b, std::span<const int32_t> via,
                        bool withBeam, int32_t beamHigh, CRoute& out);
    // The answer while improveRoutes is set, never heavier than the heuristic's.
    void ImprovedRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);

    int32_t nodeCount_ = 0;
    std::vector<CPathEdge> edges_;
    int32_t heuristicLevel_ = 0;
    bool improveRoutes_ = false;
    bool tableMode_ = true;
    bool compiled_ = false;
    std::vector<CRoute> routeTable_;  // route a -> b at n * b + a
    Adjacency adjacency_;
    bool adjacencyCurrent_ = false;
    RouteSearch search_{adjacency_};
    std::unique_ptr<CPathGraph> turned_;
    // 0 for every node between calls of DirectWeights; sized on its first use with many
    // targets.
    std::vector<double> directTo_;
    std::shared_ptr<RunControl> run_;
    std::vector<double> nodeX_, nodeY_;  // node places, empty when the nodes have none
    NodeGrid grid_;                      // of the places at the last Compile
};

}  // namespace trovik
