#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "CRoute.h"
#include "PathBasics.h"

// The graph store and every search on it written as a plain transcription of the algorithms:
// linear scans, a dense weight matrix, a route table for small graphs and a fresh search for
// every leg. It is slow and kept only as the yardstick the shipped engine must match answer
// for answer.
namespace trovik::reference {

struct CPathNode {
    int32_t index = 0;
    // Scratch state of the running search; every search resets it for all nodes.
    double distance = 0.0;
    bool settled = false;
    int32_t parent = -1;  // predecessor on the best known route, -1 for none
};

// Ties go to the lowest node index, the earliest edge and the earliest order tried.
class CPathGraph {
public:
    CPathGraph();
    CPathGraph(const CPathGraph&) = delete;
    CPathGraph& operator=(const CPathGraph&) = delete;
    ~CPathGraph();

    // --- The store. Callers pass node indexes in range and finite weights of 0 or more.
    int32_t nodeCount() const { return static_cast<int32_t>(nodes_.size()); }
    void SetNodeCount(int32_t n);
    int32_t edgeCount() const { return static_cast<int32_t>(edges_.size()); }
    const CPathEdge& edge(int32_t index) const { return edges_[index]; }
    void AddEdge(int32_t index1, int32_t index2, double weight, uint8_t type);
    void Clear();
    void Compile();
    // True when no node or edge has changed since the last Compile.
    bool compiled() const { return compiled_; }
    bool tableMode() const { return tableMode_; }
    bool hasRouteTable() const { return !routeTable_.empty(); }
    // The direct weight from i to j in the compiled matrix, 0 where no edge leads.
    double DirectWeight(int32_t i, int32_t j) const;
    int32_t heuristicLevel() const { return heuristicLevel_; }
    void SetHeuristicLevel(int32_t level) { heuristicLevel_ = level; }
    bool HasTypeZeroEdge() const;
    // Whether any edge can be travelled one way only (any type but 1).
    bool HasOneWayEdge() const;

    // --- Point-to-point routes and reachability.
    // Edge indexes that the running search may travel out of node `key`.
    std::vector<int32_t> IncidentEdges(int32_t key) const;
    void ShortestRoute(int32_t a, int32_t b, CRoute& out);
    // True when b and every listed node can be reached from a.
    bool ReachesAll(int32_t a, int32_t b, std::span<const int32_t> list);

    // --- Routes through several nodes.
    void RouteThrough(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);
    void TourThroughAll(int32_t a, CRoute& out);
    // Tries every order of `via`; no route when every order needs a leg without a route.
    void ExhaustiveRoute(int32_t a, int32_t b, std::span<const int32_t> via, bool report,
                         CRoute& out);

    // --- The heuristic for many via nodes.
    void GreedyRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);
    void GreedyBothWays(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out);
    void ImproveWindows(const CRoute& route, std::span<const int32_t> windows, CRoute& out);
    double SegmentCost(const CRoute& route, size_t s, size_t e);
    void BeamRoute(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width, CRoute& out);
    void BeamBothWays(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                      CRoute& out);

    // --- Connectivity and skeleton.
    bool Connectivity();
    void SpanningTree(std::vector<int32_t>& edgeIndexes, double& weight);
    int32_t CheapestLinkToSettled(int32_t u) const;
    int32_t EdgeIndexBetween(int32_t x, int32_t y) const;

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
    explicit CPathGraph(std::shared_ptr<RunControl> run);

    void MarkChanged();
    void ResetNodes();
    // Dijkstra from a with a linear scan for the next node; stops once `stopAt` is settled.
    void Search(int32_t a, int32_t stopAt);
    void FillRouteTable();
    // The route from a to b without copying a table entry: the entry itself, or `scratch`.
    const CRoute& Leg(int32_t a, int32_t b, CRoute& scratch);
    // The graph on which steps that search from B run: this graph with every one-way edge
    // turned round, so that their reversed answers can be travelled from A.
    CPathGraph& FromBGraph();
    void ReportPosition(int64_t position, int64_t last) { run_->ReportPosition(position, last); }
    void ClearBreak() { run_->ClearBreak(); }

    std::vector<CPathNode> nodes_;
    std::vector<CPathEdge> edges_;
    int32_t heuristicLevel_ = 0;
    bool tableMode_ = true;
    bool compiled_ = false;
    std::vector<CRoute> routeTable_;    // route a -> b at n * b + a
    std::vector<double> weightMatrix_;  // weight i -> j at n * i + j
    std::unique_ptr<CPathGraph> turned_;
    std::shared_ptr<RunControl> run_;
};

}  // namespace trovik::reference
