// Every node within a budget of route weight, weights from many sources to many targets, and
// the node nearest a point.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <tuple>

#include "CPathGraph.h"

namespace trovik {

namespace {

// A weight matrix never starts more threads than this, whatever the processor offers.
constexpr unsigned kMaxMatrixThreads = 16;

// Nodes settle by weight, ties to the lowest index among the nodes reached so far; an edge of
// weight 0 can still reach a lower index at the weight being settled. Such ties are put in
// order here.
void SortTies(ReachArea& area) {
    const size_t n = area.Nodes.size();
    bool ordered = true;
    for (size_t i = 1; i < n && ordered; ++i) {
        ordered = area.Weights[i - 1] < area.Weights[i] || area.Nodes[i - 1] < area.Nodes[i];
    }
    if (ordered) {
        return;
    }
    std::vector<std::pair<double, int32_t>> byWeight;
    for (size_t i = 0; i < n; ++i) {
        byWeight.emplace_back(area.Weights[i], area.Nodes[i]);
    }
    std::sort(byWeight.begin(), byWeight.end());
    for (size_t i = 0; i < n; ++i) {
        std::tie(area.Weights[i], area.Nodes[i]) = byWeight[i];
    }
}

}  // namespace

void CPathGraph::ReachWithin(int32_t a, double within, ReachArea& out) {
    out = ReachArea{};
    RefreshAdjacency();
    search_.Start(a);
    // The first node settled beyond the budget ends the search; it is not part of the area.
    for (int32_t v = search_.SettleNext(); v >= 0 && search_.distance(v) <= within;
         v = search_.SettleNext()) {
        out.Nodes.push_back(v);
        out.Weights.push_back(search_.distance(v));
    }
    SortTies(out);
    const auto inside = [&](int32_t v) {
        return search_.settled(v) && search_.distance(v) <= within;
    };
    // Rounding can make the budget left reach a far end that the search placed beyond it.
    const double belowOne = std::nextafter(1.0, 0.0);
    for (size_t i = 0; i < out.Nodes.size(); ++i) {
        const double left = within - out.Weights[i];
        for (const Arc& arc : adjacency_.From(out.Nodes[i])) {
            if (!inside(arc.far) && left > 0.0) {
                out.PartialEdges.push_back(
                    PartialEdge{arc.edge, out.Nodes[i], std::min(left / arc.weight, belowOne)});
            }
        }
    }
}

bool CPathGraph::MatrixOfWeights(std::span<const int32_t> sources, std::span<const int32_t> targets,
                                 std::vector<double>& out) {
    PostProgress(0);
    run_->ClearBreak();
    RefreshAdjacency();
    const size_t rows = sources.size();
    const size_t columns = targets.size();
    out.assign(rows * columns, std::numeric_limits<double>::quiet_NaN());
    const bool breakable = IsAsynchronous();
    std::atomic<size_t> next = 0;
    std::atomic<size_t> done = 0;
    std::atomic<bool> stopped = false;
    // Each thread takes the next source not yet taken and fills its row; rows do not depend
    // on which thread fills them, so the answer is the same on any number of threads.
    const auto fillRows = [&](RouteSearch& search, bool reports) {
        for (;;) {
            if (breakable && BreakRequested()) {
                stopped = true;
            }
            const size_t r = stopped ? rows : next.fetch_add(1);
            if (r >= rows) {
                return;
            }
            search.Run(sources[r], targets);
            for (size_t c = 0; c < columns; ++c) {
                out[r * columns + c] = search.settled(targets[c])
                                           ? search.distance(targets[c])
                                           : std::numeric_limits<double>::infinity();
            }
            const size_t finished = done.fetch_add(1) + 1;
            if (reports) {
                run_->ReportPosition(static_cast<int64_t>(finished), static_cast<int64_t>(rows));
            }
        }
    };

    const size_t cores =
        std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxMatrixThreads);
    const size_t helperCount = std::min(cores, std::max<size_t>(rows, 1)) - 1;
    // The helpers' scratch state is made here, so that a helper thread allocates little.
    std::vector<std::unique_ptr<RouteSearch>> searches;
    for (size_t h = 0; h < helperCount; ++h) {
        searches.push_back(std::make_unique<RouteSearch>(adjacency_));
        searches.back()->Resize();
    }
    std::mutex failureLock;
    std::exception_ptr failure;
    std::vector<std::thread> helpers;
    for (auto& search : searches) {
        try {
            helpers.emplace_back([&, s = search.get()] {
                try {
                    fillRows(*s, false);
                } catch (...) {
                    const std::lock_guard lock(failureLock);
                    failure = std::current_exception();
                    stopped = true;
                }
            });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones started share the rows
        }
    }
    try {
        fillRows(search_, true);
    } catch (...) {
        const std::lock_guard lock(failureLock);
        failure = std::current_exception();
        stopped = true;
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    PostProgress(100);
    return done == rows;
}

void CPathGraph::StartAnalysisRun() {
    PostProgress(0);
    // A Break that came before this point belongs to no run and is dropped here.
    run_->ClearBreak();
    SetProgressRange(1, 99);
}

void CPathGraph::SetNodePositions(std::span<const double> x, std::span<const double> y) {
    nodeX_.assign(x.begin(), x.end());
    nodeY_.assign(y.begin(), y.end());
    MarkChanged();
}

int32_t CPathGraph::Nearest(double x, double y) const {
    return grid_.Nearest(x, y);
}

void CPathGraph::BuildNodeGrid() {
    if (nodeX_.size() != static_cast<size_t>(nodeCount_)) {
        nodeX_.clear();
        nodeY_.clear();
    }
    grid_.Build(nodeX_, nodeY_);
}

}  // namespace trovik
