// Runs on the worker thread: events and their delivery, the progress throttle, Break, the
// refusals while a run is in progress, and destruction during a run. Nothing here waits for
// time to pass: the clock is injected, and runs are held or broken from inside the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CPathGraph.h"
#include "CTrovik.h"
#include "EngineTestGraphs.h"

namespace trovik {
namespace {

using testing::Build;
using testing::MakeEngine;
using testing::RandomEdges;
using testing::Range;
using testing::TestEdge;
using Events = std::vector<std::string>;

constexpr int32_t kLongWaitMs = 60'000;  // only reached when an expected event never comes

const std::vector<TestEdge> kPath5 = {{0, 1, 1.0}, {1, 2, 1.0}, {2, 3, 1.0}, {3, 4, 1.0}};

// What the sinks heard, in order, from whichever thread delivered it.
struct EventLog {
    std::mutex mutex;
    std::condition_variable changed;
    Events entries;
    std::vector<std::thread::id> threads;

    void Add(const std::string& entry) {
        {
            std::lock_guard lock(mutex);
            entries.push_back(entry);
            threads.push_back(std::this_thread::get_id());
        }
        changed.notify_all();
    }
    Events Entries() {
        std::lock_guard lock(mutex);
        return entries;
    }
    // For deliveries on another thread.
    void WaitFor(const std::string& entry) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
            return std::find(entries.begin(), entries.end(), entry) != entries.end();
        });
    }
};

struct Sink : _ITrovikEvents {
    EventLog& log;
    std::string prefix;
    std::function<void(int32_t)> onProgress;  // runs after the report is logged
    bool throws = false;

    explicit Sink(EventLog& l, std::string p = "") : log(l), prefix(std::move(p)) {}
    void OnSolutionIsReady() override {
        log.Add(prefix + "ready");
        if (throws) {
            throw std::runtime_error("sink failed");
        }
    }
    void OnProgress(int32_t progress) override {
        log.Add(prefix + std::to_string(progress));
        if (onProgress) {
            onProgress(progress);
        }
        if (throws) {
            throw std::runtime_error("sink failed");
        }
    }
};

// Delivers events on the engine's own thread until the solution is ready.
void DeliverUntilReady(ITrovik& engine, EventLog& log, const std::string& ready = "ready") {
    for (Events seen = log.Entries(); std::find(seen.begin(), seen.end(), ready) == seen.end();
         seen = log.Entries()) {
        ASSERT_GT(engine.WaitForEvents(kLongWaitMs), 0) << "no solution-ready event came";
    }
}

// Delivers every notification at once on the thread that posts it: the worker.
void DeliverOnTheWorker(ITrovik& engine) {
    engine.SetEventPoster([](std::function<void()> deliver) { deliver(); });
}

// Keeps the callables the engine hands its poster, to be run when the test decides.
struct HeldCallables {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::function<void()>> callables;

    ITrovik::EventPoster Poster() {
        return [this](std::function<void()> callable) {
            {
                std::lock_guard lock(mutex);
                callables.push_back(std::move(callable));
            }
            changed.notify_all();
        };
    }
    void WaitForCount(size_t count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return callables.size() >= count; });
    }
    void RunAll() {
        std::lock_guard lock(mutex);
        for (auto& callable : callables) {
            callable();
        }
    }
};

// A host's event loop on a thread of its own: runs what it is handed, in order, and what is
// left when it ends.
class HostLoop {
public:
    HostLoop() : thread_([this] { Run(); }) {}
    ~HostLoop() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ITrovik::EventPoster Poster() {
        return [this](std::function<void()> task) {
            {
                std::lock_guard lock(mutex_);
                tasks_.push_back(std::move(task));
            }
            changed_.notify_all();
        };
    }
    std::thread::id id() const { return thread_.get_id(); }

private:
    void Run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
                if (tasks_.empty()) {
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool ending_ = false;
    std::thread thread_;  // last: starts once the rest exists
};

// Holds the worker at one of its clock readings until the test lets it go: the first is the
// progress report 0 at the start of a run through via nodes, the second the report of the
// first order tried. The clock stands still, so that no report but 0 goes out.
struct HeldClock {
    explicit HeldClock(int64_t holdAt) : holdAt(holdAt) {}
    const int64_t holdAt;
    std::latch reached{1};
    std::latch release{1};
    int64_t readings = 0;  // written by the worker during a run

    std::function<uint32_t()> Source() {
        return [this] {
            if (++readings == holdAt) {
                reached.count_down();
                release.wait();
            }
            return 0u;
        };
    }
};

using Question = std::function<void(ITrovik&, bool async)>;

struct QuestionCase {
    const char* name;
    Question ask;
    Events events;  // what an asynchronous run fires while the clock stands still
};

TEST(AsyncRuns, EveryGetPathFiresSolutionReadyOnTheEnginesThreadAndSynchronousRunsNothing) {
    const QuestionCase cases[] = {
        {"GetPath1", [](ITrovik& t, bool async) { t.GetPath1(0, 4, async); }, {"ready"}},
        {"GetPath2",
         [](ITrovik& t, bool async) {
             t.GetPath2(0, 4, std::vector<int32_t>{3, 1}, async);
         },
         {"0", "ready"}},
        {"GetPath3", [](ITrovik& t, bool async) { t.GetPath3(2, async); }, {"0", "ready"}},
        {"GetPath4",
         [](ITrovik& t, bool async) {
             t.GetPath4(0, std::vector<int32_t>{4, 2}, async);
         },
         {"0", "ready"}},
    };
    EventLog log;
    Sink sink(log);
    auto engine = MakeEngine(5, kPath5);
    engine->SetTickSource([] { return 0u; });  // the clock stands still
    engine->Advise(&sink);
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.ask(*engine, false);
        const Solution synchronous = engine->GetSolution();
        EXPECT_EQ(engine->WaitForEvents(0), 0);

        c.ask(*engine, true);
        DeliverUntilReady(*engine, log);
        EXPECT_EQ(engine->ProcessEvents(), 0);
        EXPECT_EQ(log.Entries(), c.events);
        for (std::thread::id thread : log.threads) {
            EXPECT_EQ(thread, std::this_thread::get_id());
        }
        EXPECT_EQ(engine->GetSolution().Path, synchronous.Path);
        EXPECT_EQ(engine->GetSolution().Weight, synchronous.Weight);
        log.entries.clear();
        log.threads.clear();
    }
}

// Reports other than 0 go out only when more than 500 ms have passed since the last one.
TEST(AsyncRuns, ProgressReportsComeAtMostOnceIn500Milliseconds) {
    const std::pair<uint32_t, Events> cases[] = {
        {0, {"0", "ready"}},
        {500, {"0", "99", "ready"}},
        {501, {"0", "1", "99", "100", "ready"}},
    };
    EventLog log;
    Sink sink(log);
    auto engine = MakeEngine(5, kPath5);
    engine->Advise(&sink);
    for (const auto& [step, events] : cases) {
        SCOPED_TRACE(step);
        uint32_t now = 0;
        engine->SetTickSource([&now, step] { return now += step; });
        engine->GetPath2(0, 4, std::vector<int32_t>{3, 1}, true);
        DeliverUntilReady(*engine, log);
        EXPECT_EQ(log.Entries(), events);
        log.entries.clear();
    }
}

TEST(AsyncRuns, APosterPutsTheEventsOnTheHostsThreadInPostingOrder) {
    EventLog log;
    Sink sink(log);
    HostLoop host;
    uint32_t now = 0;
    auto engine = MakeEngine(5, kPath5);
    engine->SetTickSource([&] { return now += 1000; });
    engine->SetEventPoster(host.Poster());
    engine->Advise(&sink);
    for (int run = 0; run < 2; ++run) {
        engine->GetPath2(0, 4, std::vector<int32_t>{3, 1}, true);
        log.WaitFor(run == 0 ? "ready" : "second:ready");
        sink.prefix = "second:";
    }
    EXPECT_EQ(log.Entries(), (Events{"0", "1", "99", "100", "ready", "second:0", "second:1",
                                     "second:99", "second:100", "second:ready"}));
    for (std::thread::id thread : log.threads) {
        EXPECT_EQ(thread, host.id());
    }
    EXPECT_EQ(engine->ProcessEvents(), 0);
}

// A Break answering the first report after 0 reaches the run, which has cleared the flag by
// then. From 8 via nodes on, trying orders stops and the run gives no route.
TEST(AsyncRuns, BreakEndsARunThroughNineViaNodesButNotOneThroughSix) {
    const std::vector<TestEdge> edges = RandomEdges(12, 12, 0, 5);
    for (int32_t k : {6, 9}) {
        SCOPED_TRACE(k);
        EventLog log;
        Sink sink(log);
        uint32_t now = 0;
        auto engine = MakeEngine(12, edges);
        const std::vector<int32_t> via = Range(1, k);
        engine->SetTickSource([&] { return now += 1000; });
        DeliverOnTheWorker(*engine);
        sink.onProgress = [&](int32_t progress) {
            if (progress >= 1) {
                engine->Break();
            }
        };
        engine->Advise(&sink);
        engine->GetPath2(0, 11, via, true);
        log.WaitFor("ready");
        const Solution broken = engine->GetSolution();
        if (k == 9) {
            EXPECT_EQ(log.Entries(), (Events{"0", "1", "100", "ready"}));
            EXPECT_TRUE(broken.Path.empty());
            EXPECT_EQ(broken.Weight, 0.0);
        } else {
            engine->GetPath2(0, 11, via, false);
            EXPECT_EQ(broken.Path, engine->GetSolution().Path);
            EXPECT_EQ(broken.Weight, engine->GetSolution().Weight);
            EXPECT_EQ(log.Entries().size(), 720u + 3u);  // 0, every order, 100, ready
        }
    }
}

TEST(AsyncRuns, BreakDuringTheBeamGivesTheGreedyRoute) {
    const std::vector<TestEdge> edges = RandomEdges(13, 16, 0, 3);
    const std::vector<int32_t> via = {7, 2, 11, 4, 9, 1, 6, 10, 3, 8, 5};
    CPathGraph graph;
    Build(graph, 13, edges);
    CRoute greedy;
    graph.GreedyBothWays(0, 12, via, greedy);
    ASSERT_FALSE(greedy.empty());

    EventLog log;
    Sink sink(log);
    uint32_t now = 0;
    auto engine = MakeEngine(13, edges);
    engine->setHeuristicLevel(-3);
    engine->SetTickSource([&] { return now += 1000; });
    DeliverOnTheWorker(*engine);
    sink.onProgress = [&](int32_t progress) {
        if (progress >= 10) {
            engine->Break();  // the third level of the first beam
        }
    };
    engine->Advise(&sink);
    engine->GetPath2(0, 12, via, true);
    log.WaitFor("ready");
    // Each half of the beam reports its first level and stops at its first extension.
    EXPECT_EQ(log.Entries(), (Events{"0", "1", "2", "6", "11", "50", "100", "ready"}));
    EXPECT_EQ(engine->GetSolution().Path, greedy.nodes);
    EXPECT_EQ(engine->GetSolution().Weight, greedy.weight);
}

// With improveRoutes set, a Break after the heuristic's part ends the exact search with the
// heuristic's answer, and the local search with the best order it had; progress never goes
// back.
TEST(AsyncRuns, BreakDuringTheImprovementGivesTheBestRouteSoFar) {
    struct Case {
        int32_t nodes, k;
    };
    for (const Case c : {Case{16, 14}, Case{22, 18}}) {
        SCOPED_TRACE(c.k);
        const std::vector<TestEdge> edges = RandomEdges(c.nodes, 2 * c.nodes, 30, 7);
        const std::vector<int32_t> via = Range(1, c.k);
        // What the worker touches outlives the engine, whose destruction ends the worker.
        EventLog log;
        Sink sink(log);
        uint32_t now = 0;
        std::vector<int32_t> reports;
        auto engine = MakeEngine(c.nodes, edges);
        engine->setHeuristicLevel(-3);
        engine->GetPath2(0, c.nodes - 1, via, false);
        const Solution heuristic = engine->GetSolution();
        engine->setImproveRoutes(true);
        engine->GetPath2(0, c.nodes - 1, via, false);
        const Solution improved = engine->GetSolution();

        engine->SetTickSource([&] { return now += 1000; });
        DeliverOnTheWorker(*engine);
        sink.onProgress = [&](int32_t progress) {
            reports.push_back(progress);
            if (progress > 50 && progress < 100) {
                engine->Break();
            }
        };
        engine->Advise(&sink);
        engine->GetPath2(0, c.nodes - 1, via, true);
        log.WaitFor("ready");
        const Solution broken = engine->GetSolution();
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_EQ(reports.back(), 100);
        ASSERT_FALSE(broken.Path.empty());
        EXPECT_TRUE(testing::Travellable(edges, broken.Path));
        EXPECT_LE(broken.Weight, heuristic.Weight);
        EXPECT_GE(broken.Weight, improved.Weight);
        if (c.k <= 16) {
            EXPECT_EQ(broken.Path, heuristic.Path);
        }
    }
}

// The run is held inside its search while destruction begins; it still tries every order,
// and nothing reaches the sink afterwards, not even what the poster held from before.
TEST(AsyncRuns, DestructionWaitsForTheRunAndDeliversNothingAfterwards) {
    EventLog log;
    Sink sink(log);
    HeldCallables held;
    HeldClock clock(2);
    auto engine = MakeEngine(12, RandomEdges(12, 12, 0, 5));
    engine->SetEventPoster(held.Poster());
    engine->Advise(&sink);
    engine->GetPath1(0, 11, true);
    held.WaitForCount(1);  // its solution-ready notification, not delivered yet
    engine->SetTickSource(clock.Source());
    engine->GetPath2(0, 11, Range(1, 8), true);
    clock.reached.wait();
    clock.release.count_down();
    engine.reset();
    EXPECT_EQ(clock.readings, 1 + 40320 + 1);  // 0, every order of 8 via nodes, 100
    held.RunAll();
    EXPECT_TRUE(log.Entries().empty());
}

TEST(AsyncRuns, SinksHearEachEventInConnectionOrderWhateverOneOfThemThrows) {
    EventLog log;
    Sink first(log, "first:"), thrower(log, "thrower:"), second(log, "second:");
    thrower.throws = true;
    auto engine = MakeEngine(5, kPath5);
    engine->SetTickSource([] { return 0u; });
    engine->Advise(&first);
    engine->Advise(&thrower);
    engine->Advise(&second);
    engine->Advise(&first);
    engine->GetPath2(0, 4, std::vector<int32_t>{3, 1}, true);
    DeliverUntilReady(*engine, log, "second:ready");
    EXPECT_EQ(log.Entries(), (Events{"first:0", "thrower:0", "second:0", "first:0", "first:ready",
                                     "thrower:ready", "second:ready", "first:ready"}));
}

// The rest of the event and every later notification are dropped; the delivery returns.
TEST(AsyncRuns, AHandlerMayDestroyTheEngine) {
    EventLog log;
    Sink destroyer(log, "destroyer:"), second(log, "second:");
    auto engine = MakeEngine(5, kPath5);
    engine->SetTickSource([] { return 0u; });
    destroyer.onProgress = [&](int32_t) { engine.reset(); };
    engine->Advise(&destroyer);
    engine->Advise(&second);
    engine->GetPath2(0, 4, std::vector<int32_t>{3, 1}, true);
    ITrovik* raw = engine.get();
    EXPECT_EQ(raw->WaitForEvents(kLongWaitMs), 1);
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(log.Entries(), (Events{"destroyer:0"}));
}

struct BusyCase {
    const char* message;
    std::function<void(ITrovik&)> call;
};

// From the asynchronous call until the worker has written the result, only Break, the
// heuristic level, the event members and Invoke of those answer; the rest refuse and change
// nothing.
TEST(AsyncRuns, MembersRefuseWhileARunIsInProgress) {
    const std::vector<int32_t> via = {3, 1};
    const BusyCase refused[] = {
        {"nodeCount", [](ITrovik& t) { t.nodeCount(); }},
        {"nodeCount", [](ITrovik& t) { t.setNodeCount(2); }},
        {"AddEdge", [](ITrovik& t) { t.AddEdge(0, 1, 1.0, 1); }},
        {"Compile", [](ITrovik& t) { t.Compile(); }},
        {"GetPath1", [](ITrovik& t) { t.GetPath1(0, 1, false); }},
        {"GetPath2", [&](ITrovik& t) { t.GetPath2(0, 4, via, true); }},
        {"GetPath3", [](ITrovik& t) { t.GetPath3(0, true); }},
        {"GetPath4", [&](ITrovik& t) { t.GetPath4(0, via, false); }},
        {"InOneComponent", [&](ITrovik& t) { t.InOneComponent(via); }},
        {"GetSolution", [](ITrovik& t) { t.GetSolution(); }},
        {"Clear", [](ITrovik& t) { t.Clear(); }},
        {"heuristicLevel", [](ITrovik& t) { t.setHeuristicLevel(3); }},
        {"improveRoutes", [](ITrovik& t) { t.setImproveRoutes(true); }},
        {"improveRoutes", [](ITrovik& t) { t.improveRoutes(); }},
        {"SetMapArray",
         [](ITrovik& t) {
             t.SetMapArray(std::vector<uint8_t>{0x35, 0x04});
         }},
        {"Skeleton", [](ITrovik& t) { t.Skeleton(); }},
        {"connectivity", [](ITrovik& t) { t.connectivity(); }},
        {"edgeCount", [](ITrovik& t) { t.edgeCount(); }},
        {"GetEdgeType", [](ITrovik& t) { t.GetEdgeType(0); }},
        {"GetEdgeWeight", [](ITrovik& t) { t.GetEdgeWeight(0); }},
        {"GetAlternatives", [](ITrovik& t) { t.GetAlternatives(0, 4, 2, 1.0, true); }},
        {"alternativeCount", [](ITrovik& t) { t.alternativeCount(); }},
        {"GetAlternative", [](ITrovik& t) { t.GetAlternative(0); }},
        {"GetReach", [](ITrovik& t) { t.GetReach(0, 1.0); }},
        {"GetMatrix", [&](ITrovik& t) { t.GetMatrix(via, via, true); }},
        {"GetWeightMatrix", [](ITrovik& t) { t.GetWeightMatrix(); }},
        {"SetNodePositions", [](ITrovik& t) { t.SetNodePositions({}, {}); }},
        {"Nearest", [](ITrovik& t) { t.Nearest(0, 0); }},
        {"nodeCount", [](ITrovik& t) { t.Invoke(1, InvokeKind::PropertyGet, {}); }},
        {"GetPath1",
         [](ITrovik& t) {
             const Variant args[] = {0, 1, true};
             t.Invoke(4, InvokeKind::Method, args);
         }},
    };
    EventLog log;
    Sink sink(log), other(log, "other:");
    HeldClock clock(1);
    auto engine = MakeEngine(5, kPath5);
    engine->setHeuristicLevel(7);
    engine->SetTickSource(clock.Source());
    engine->Advise(&sink);
    engine->GetPath2(0, 4, via, true);
    clock.reached.wait();

    for (const BusyCase& c : refused) {
        SCOPED_TRACE(c.message);
        try {
            c.call(*engine);
            ADD_FAILURE() << "answered while a run is in progress";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.message) + ": a run is in progress");
        }
    }
    EXPECT_EQ(engine->heuristicLevel(), 7);
    EXPECT_EQ(engine->Invoke(11, InvokeKind::PropertyGet, {}), std::vector<Variant>{7});
    engine->Break();
    engine->Invoke(13, InvokeKind::Method, {});
    engine->Unadvise(engine->Advise(&other));
    EXPECT_EQ(engine->ProcessEvents(), 0);  // the run has posted nothing yet

    clock.release.count_down();
    DeliverUntilReady(*engine, log);
    EXPECT_EQ(engine->nodeCount(), 5);
    EXPECT_EQ(engine->edgeCount(), 4);
    EXPECT_EQ(engine->heuristicLevel(), 7);
    EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(engine->connectivity());
}

// A grid of rows x columns nodes joined by two-way edges of weight 1: many equally light routes.
std::vector<TestEdge> Grid(int32_t rows, int32_t columns) {
    std::vector<TestEdge> edges;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t v = r * columns + c;
            if (c + 1 < columns) {
                edges.push_back({v, v + 1, 1.0});
            }
            if (r + 1 < rows) {
                edges.push_back({v, v + columns, 1.0});
            }
        }
    }
    return edges;
}

using Routes = std::vector<std::pair<std::vector<int32_t>, double>>;

Routes Alternatives(ITrovik& engine) {
    Routes routes;
    for (int32_t i = 0; i < engine.alternativeCount(); ++i) {
        const Solution s = engine.GetAlternative(i);
        routes.emplace_back(s.Path, s.Weight);
    }
    return routes;
}

// Finished rows of `broken` equal the rows the unbroken run gives; the others are NaN.
size_t FinishedRowsMatching(const WeightMatrix& broken,
                            const std::function<std::vector<double>(int32_t)>& wholeRow) {
    size_t finished = 0;
    for (int32_t r = 0; r < broken.Rows; ++r) {
        const std::vector<double> brokenRow(broken.Weights.begin() + r * broken.Columns,
                                            broken.Weights.begin() + (r + 1) * broken.Columns);
        if (std::isnan(brokenRow[0])) {
            EXPECT_TRUE(std::all_of(brokenRow.begin(), brokenRow.end(),
                                    [](double w) { return std::isnan(w); }));
        } else {
            EXPECT_EQ(brokenRow, wholeRow(r)) << "row " << r;
            ++finished;
        }
    }
    return finished;
}

TEST(AsyncRuns, AlternativesAndMatricesRunOnTheWorkerWithProgress) {
    EventLog log;
    Sink sink(log);
    uint32_t now = 0;
    auto engine = MakeEngine(36, Grid(6, 6));
    engine->SetTickSource([&] { return now += 1000; });
    engine->Advise(&sink);

    // The matrix first, on a fresh engine: its progress goes 1 ... 99 between 0 and 100 on its
    // own, whatever ran before.
    const std::vector<int32_t> all = Range(0, 35);
    engine->GetMatrix(all, all, false);
    const WeightMatrix whole = engine->GetWeightMatrix();
    EXPECT_EQ(log.Entries(), Events{});
    engine->GetMatrix(all, all, true);
    DeliverUntilReady(*engine, log);
    const Events events = log.Entries();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "0");
    EXPECT_EQ(Events(events.end() - 3, events.end()), (Events{"99", "100", "ready"}));
    std::vector<int32_t> between;
    for (auto e = events.begin() + 1; e != events.end() - 2; ++e) {
        between.push_back(std::stoi(*e));
    }
    EXPECT_TRUE(std::is_sorted(between.begin(), between.end()));
    EXPECT_GE(between.front(), 1);
    const auto wholeRow = [&](int32_t r) {
        return std::vector<double>(whole.Weights.begin() + r * whole.Columns,
                                   whole.Weights.begin() + (r + 1) * whole.Columns);
    };
    EXPECT_EQ(FinishedRowsMatching(engine->GetWeightMatrix(), wholeRow), 36u);
    EXPECT_FALSE(engine->GetWeightMatrix().Interrupted);

    log.entries.clear();
    engine->GetAlternatives(0, 35, 3, 1.0, false);
    const Routes routes = Alternatives(*engine);
    engine->GetAlternatives(0, 35, 3, 1.0, true);
    DeliverUntilReady(*engine, log);
    EXPECT_EQ(log.Entries(), (Events{"0", "33", "66", "99", "100", "ready"}));
    EXPECT_EQ(Alternatives(*engine), routes);
}

// A Break answering the first report after 0: alternatives keep the routes found, a matrix of
// 10,000 rows the rows finished by then.
TEST(AsyncRuns, BreakKeepsTheAlternativesFoundAndTheFinishedRows) {
    EventLog log;
    Sink sink(log);
    uint32_t now = 0;
    auto engine = MakeEngine(100, Grid(10, 10));
    engine->GetAlternatives(0, 99, 50, 1.0, false);
    const Routes routes = Alternatives(*engine);

    engine->SetTickSource([&] { return now += 1000; });
    DeliverOnTheWorker(*engine);
    sink.onProgress = [&](int32_t progress) {
        if (progress >= 1) {
            engine->Break();
        }
    };
    engine->Advise(&sink);
    engine->GetAlternatives(0, 99, 50, 1.0, true);
    log.WaitFor("ready");
    const Routes found = Alternatives(*engine);
    ASSERT_GE(found.size(), 1u);
    ASSERT_LT(found.size(), routes.size());
    EXPECT_EQ(found, Routes(routes.begin(), routes.begin() + static_cast<ptrdiff_t>(found.size())));

    log.entries.clear();
    engine = MakeEngine(10'000, Grid(100, 100));
    engine->SetTickSource([&] { return now += 1000; });
    DeliverOnTheWorker(*engine);
    engine->Advise(&sink);
    const std::vector<int32_t> sources = Range(0, 9999);
    const std::vector<int32_t> targets = {9999, 0};
    engine->GetMatrix(sources, targets, true);
    log.WaitFor("ready");
    const WeightMatrix broken = engine->GetWeightMatrix();
    EXPECT_TRUE(broken.Interrupted);
    const size_t finished = FinishedRowsMatching(broken, [&](int32_t r) {
        engine->GetMatrix(std::vector<int32_t>{sources[static_cast<size_t>(r)]}, targets, false);
        return engine->GetWeightMatrix().Weights;
    });
    EXPECT_GE(finished, 1u);
    EXPECT_LT(finished, sources.size());
}

}  // namespace
}  // namespace trovik
