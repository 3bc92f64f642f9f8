// Every node within a budget of route weight, weights from many sources to many targets, and
// the node nearest a point.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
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
// How often the thread that watches a weight matrix looks for a Break.
constexpr std::chrono::milliseconds kMatrixWatchInterval{20};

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
    // Cleared, not replaced: a caller asking again keeps the room of the last answer.
    out.Nodes.clear();
    out.Weights.clear();
    out.PartialEdges.clear();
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
            // The search relaxed this very sum, so a far end it bounds lies within: most edges
            // are settled here without a look at their far end.
            if (out.Weights[i] + arc.weight > within && !inside(arc.far) && left > 0.0) {
                out.PartialEdges.push_back(
                    PartialEdge{arc.edge, out.Nodes[i], std::min(left / arc.weight, belowOne)});
            }
        }
    }
}

bool CPathGraph::MatrixOfWeights(std::span<const int32_t> sources, std::span<const int32_t> targets,
                                 std::vector<double>& out) {
    StartAnalysisRun();
    RefreshAdjacency();
    const size_t rows = sources.size();
    const size_t columns = targets.size();
    out.assign(rows * columns, std::numeric_limits<double>::quiet_NaN());

    // Threads take the next source not yet taken and fill its row; rows do not depend on which
    // thread fills them, so the answer is the same on any number of threads. This thread
    // watches them: it reports progress and passes a Break on.
    std::mutex lock;
    std::condition_variable rowDone;
    size_t next = 0;  // guarded by lock, as are the three below
    size_t done = 0;
    bool stopped = false;
    std::exception_ptr failure;
    const auto fillRows = [&](RouteSearch& search) {
        try {
            for (;;) {
                size_t r = 0;
                {
                    const std::lock_guard guard(lock);
                    if (stopped || next == rows) {
                        return;
                    }
                    r = next++;
                }
                search.Run(sources[r], targets);
                for (size_t c = 0; c < columns; ++c) {
                    out[r * columns + c] = search.settled(targets[c])
                                               ? search.distance(targets[c])
                                               : std::numeric_limits<double>::infinity();
                }
                const std::lock_guard guard(lock);
                ++done;
                rowDone.notify_all();
            }
        } catch (...) {
            const std::lock_guard guard(lock);
            failure = std::current_exception();
            stopped = true;
            rowDone.notify_all();
        }
    };

    const size_t cores =
        std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxMatrixThreads);
    // The threads' scratch state is made here, so that they allocate little.
    std::vector<std::unique_ptr<RouteSearch>> searches;
    for (size_t t = 0; t < std::min(cores, rows); ++t) {
        searches.push_back(std::make_unique<RouteSearch>(adjacency_));
        searches.back()->Resize();
    }
    std::vector<std::thread> threads;
    for (auto& search : searches) {
        try {
            threads.emplace_back([&fillRows, s = search.get()] { fillRows(*s); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones started share the rows
        }
    }
    if (threads.empty()) {
        fillRows(search_);
    }
    const bool breakable = IsAsynchronous();
    size_t reported = 0;
    for (std::unique_lock watch(lock); !threads.empty();) {
        rowDone.wait_for(watch, kMatrixWatchInterval,
                         [&] { return done != reported || stopped || done == rows; });
        if (done != reported) {
            reported = done;
            watch.unlock();
            run_->ReportPosition(static_cast<int64_t>(reported), static_cast<int64_t>(rows));
            watch.lock();
        }
        if (done == rows || stopped) {
            break;
        }
        if (breakable) {
            watch.unlock();
            const bool broken = BreakRequested();
            watch.lock();
            stopped = stopped || broken;
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Rows finished after the last look, or on this thread when no thread could be started.
    if (done != reported) {
        run_->ReportPosition(static_cast<int64_t>(done), static_cast<int64_t>(rows));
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
