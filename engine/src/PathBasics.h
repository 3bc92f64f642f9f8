#pragma once

// What every path graph of the engine shares: the edge record, the engine's infinity, the
// route table's size limit and the progress and cancellation state of a run.

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

namespace trovik {

// Asks for huge pages behind a large block that is about to be written (only advice).
void AdviseHugePages(void* data, size_t bytes);

// Makes room for n elements in `v` (ReserveLarge), or makes it n copies of `value`
// (AssignLarge). Memory it needs anew is released first and advised onto huge
// pages before it is written: the arrays of a graph of a million nodes would otherwise be
// faulted in 4 KiB at a time, and on this kind of machine a fault costs more than the writing.
template <class T>
void ReserveLarge(std::vector<T>& v, size_t n) {
    if (v.capacity() < n) {
        v = std::vector<T>();
        v.reserve(n);
        AdviseHugePages(v.data(), n * sizeof(T));
    }
}

template <class T>
void AssignLarge(std::vector<T>& v, size_t n, const T& value) {
    ReserveLarge(v, n);
    v.assign(n, value);
}

template <class T>
std::vector<T> LargeVector(size_t n, const T& value) {
    std::vector<T> v;
    AssignLarge(v, n, value);
    return v;
}

// The engine's infinity: the largest finite double, never a real route weight.
inline constexpr double kInfinity = std::numeric_limits<double>::max();
// Graphs of at most this many nodes answer every leg from the precomputed route table.
inline constexpr int32_t kRouteTableLimit = 64;
// The beam never keeps more routes per level than this, whatever the heuristic level.
inline constexpr int32_t kMaxBeamWidth = 1'000'000;
// Beyond this many via nodes trying every order costs too much.
inline constexpr size_t kExhaustiveLimit = 10;
// From this many via nodes on, trying every order can be broken off.
inline constexpr size_t kBreakableOrders = 8;
// The window pass re-orders route nodes in windows of this many.
inline constexpr int32_t kWindowSize = 4;

struct CPathEdge {
    int32_t index1 = 0;
    int32_t index2 = 0;
    double weight = 0.0;
    uint8_t type = 1;  // 1 = two-way, anything else one-way index1 -> index2

    bool twoWay() const { return type == 1; }
};

// Progress reporting and cancellation of one run. A graph and its turned-round twin share one
// object, so that the twin's steps report progress and can be broken like the rest of the run.
struct RunControl {
    // Set for the length of an asynchronous run, empty otherwise; written between runs by the
    // thread that owns the engine.
    std::function<void(int32_t)> progressTarget;
    std::function<uint32_t()> tickCount;  // milliseconds; replaceable for tests
    // Written by the running thread only.
    int32_t progressLow = 0;
    int32_t progressHigh = 0;
    uint32_t lastReportTime = 0;
    // The graph lock: held only for the single read or write of cancelRequested.
    std::mutex graphLock;
    bool cancelRequested = false;  // written under graphLock by any thread

    bool asynchronous() const { return static_cast<bool>(progressTarget); }
    // Posts v unless it comes within 500 ms of the last posted report; 0 always goes out.
    void PostProgress(int32_t v);
    // Maps position 0 ... last onto progressLow ... progressHigh and posts it.
    void ReportPosition(int64_t position, int64_t last);
    void RequestBreak();
    void ClearBreak();
    bool BreakRequested();
};

// Window sizes that tile a route of `length` nodes for the window pass of the heuristic.
std::vector<int32_t> WindowPlan(int32_t length);
// Routes kept per beam level for k via nodes at the given heuristic level.
int32_t BeamWidth(int32_t k, int32_t heuristicLevel);
// k!, the number of orders of k via nodes.
int64_t Factorial(size_t k);

}  // namespace trovik
