#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "CPathGraph.h"
#include "CRoute.h"
#include "ConnectionPoint.h"
#include "platform/AutoResetEvent.h"
#include "platform/NotificationQueue.h"
#include "trovik/ITrovik.h"

namespace trovik {

// The engine object: one graph store, the result of the last route run, the connected event
// sinks and a worker thread for asynchronous runs. Every argument from outside is checked
// before anything changes.
//
// An asynchronous run is handed to the worker through the pending request and the start
// signal; from then until the worker has written the result, the caller's members refuse
// (running_), so that graph, result and request are never touched by two threads at once.
// The worker posts progress and solution-ready notifications to a queue that the host drains
// on its own thread.
class CTrovik final : public ITrovik {
public:
    CTrovik();
    CTrovik(const CTrovik&) = delete;
    CTrovik& operator=(const CTrovik&) = delete;
    ~CTrovik() override;

    int32_t nodeCount() const override;
    void setNodeCount(int32_t n) override;
    void AddEdge(int32_t index1, int32_t index2, double Weight, int32_t edgeType) override;
    void Compile() override;
    void GetPath1(int32_t A, int32_t B, bool AsyncMode) override;
    void GetPath2(int32_t A, int32_t B, std::span<const int32_t> indexes, bool AsyncMode) override;
    void GetPath3(int32_t A, bool AsyncMode) override;
    void GetPath4(int32_t A, std::span<const int32_t> indexes, bool AsyncMode) override;
    bool InOneComponent(std::span<const int32_t> indexes) override;
    Solution GetSolution() const override;
    void Clear() override;
    int32_t heuristicLevel() const override { return graph_.heuristicLevel(); }
    void setHeuristicLevel(int32_t v) override;
    void SetMapArray(std::span<const uint8_t> pArray) override;
    void Break() override;
    SkeletonTree Skeleton() override;
    bool connectivity() override;
    int32_t edgeCount() const override;
    int32_t GetEdgeType(int32_t index) const override;
    double GetEdgeWeight(int32_t index) const override;
    bool improveRoutes() const override;
    void setImproveRoutes(bool on) override;
    void GetAlternatives(int32_t A, int32_t B, int32_t count, double distinct,
                         bool AsyncMode) override;
    int32_t alternativeCount() const override;
    Solution GetAlternative(int32_t index) const override;
    ReachArea GetReach(int32_t A, double within) override;
    void GetMatrix(std::span<const int32_t> sources, std::span<const int32_t> targets,
                   bool AsyncMode) override;
    WeightMatrix GetWeightMatrix() const override;
    void SetNodePositions(std::span<const double> x, std::span<const double> y) override;
    int32_t Nearest(double X, double Y) override;
    int32_t Advise(_ITrovikEvents* sink) override { return connections_->Advise(sink); }
    void Unadvise(int32_t cookie) override { connections_->Unadvise(cookie); }
    int32_t ProcessEvents() override;
    int32_t WaitForEvents(int32_t timeoutMs) override;
    void SetEventPoster(EventPoster poster) override;
    std::vector<Variant> Invoke(int32_t dispid, InvokeKind kind,
                                std::span<const Variant> args) override;

    // Lets tests drive the 500 ms progress rule without waiting; the clock is read by the
    // thread of the run. Set it while no run is in progress.
    void SetTickSource(std::function<uint32_t()> tickCount);

private:
    // What the worker is asked to do; 0 ends it.
    enum class Command : int32_t {
        EndWorker = 0,
        Route = 1,           // A -> B
        RouteThrough = 2,    // A -> B through the via list
        TourThroughAll = 3,  // A through every other node and back
        Tour = 4,            // A through the via list and back
        Alternatives = 5,    // the lightest routes A -> B
        Matrix = 6,          // weights from each node of the via list to each target
    };
    struct Request {
        Request() = default;
        Request(int32_t from, int32_t to, std::vector<int32_t> nodes)
            : a(from), b(to), via(std::move(nodes)) {}

        int32_t a = 0;
        int32_t b = 0;
        std::vector<int32_t> via;
        int32_t count = 0;      // routes asked for by Alternatives
        double distinct = 1.0;  // share of weight an alternative may have in common
        std::vector<int32_t> targets;
    };

    void CheckIdle(std::string_view member) const;
    void CheckNode(std::string_view member, std::string_view argument, int32_t value) const;
    void CheckEdge(std::string_view member, int32_t index) const;
    // Checks shared by the four GetPath members, in the order they are reported.
    void CheckRouteQuestion(std::string_view member, int32_t a) const;
    void CheckCompiled(std::string_view member) const;
    // A list of nodes given as `argument`, each a node index and none repeated.
    void CheckDistinctNodes(std::string_view member, std::string_view argument,
                            std::span<const int32_t> nodes) const;
    void CheckCoordinate(std::string_view member, std::string_view argument, double value) const;
    // The checked via list, without repeats and without the route's own ends.
    std::vector<int32_t> ViaList(std::string_view member, std::span<const int32_t> indexes,
                                 int32_t a, int32_t b) const;

    // Runs the request on this thread, or hands it to the worker and returns at once.
    void Submit(Command command, Request request, bool async);
    // Writes the answer to the request into the result.
    void Execute(Command command, const Request& request);
    void WorkerLoop();
    std::function<void(int32_t)> ProgressPoster();

    CPathGraph graph_;
    CRoute result_;                     // written by the thread of the run
    std::vector<CRoute> alternatives_;  // written by the thread of the run
    WeightMatrix matrix_;               // written by the thread of the run
    // Written by the engine's thread while no run is in progress, read by the worker after
    // the start signal.
    Request pending_;
    // Written by the engine's thread, read by the worker after the start signal; atomic
    // because destruction writes it while a run may still be in progress.
    std::atomic<Command> command_ = Command::EndWorker;
    // Set by the engine's thread when it hands a run over, cleared by the worker once the
    // run has written its result.
    std::atomic<bool> running_ = false;
    std::mutex engineLock_;  // held by Break around its request; taken before the graph lock
    std::shared_ptr<ConnectionPoint> connections_;
    platform::NotificationQueue notifications_;
    platform::AutoResetEvent start_;
    std::thread worker_;  // started last, once everything it uses exists
};

}  // namespace trovik
