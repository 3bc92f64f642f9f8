// The engine object: argument checks, the compiled-state rule, via lists, events and sinks.
#include "CTrovik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "EngineTestGraphs.h"

namespace trovik {
namespace {

using testing::MakeEngine;
using testing::TestEdge;

const std::vector<TestEdge> kPath5 = {{0, 1, 1.0}, {1, 2, 1.0}, {2, 3, 1.0}, {3, 4, 1.0}};

std::string Refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const TrovikError& e) {
        return e.what();
    }
    return "accepted";
}

struct RefusalCase {
    const char* message;
    std::function<void(ITrovik&)> call;
};

TEST(TrovikArguments, RefusedWithTheArgumentNamedAndNothingChanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<int32_t> outOfRange = {2, 9};
    const RefusalCase cases[] = {
        {"GetPath1: B = 7 is not a node index (0 ... 4)",
         [](ITrovik& t) { t.GetPath1(0, 7, false); }},
        {"GetPath1: A = -1 is not a node index (0 ... 4)",
         [](ITrovik& t) { t.GetPath1(-1, 0, true); }},
        {"GetPath2: indexes[1] = 9 is not a node index (0 ... 4)",
         [&](ITrovik& t) { t.GetPath2(0, 1, outOfRange, false); }},
        {"GetPath3: A = 5 is not a node index (0 ... 4)", [](ITrovik& t) { t.GetPath3(5, false); }},
        {"GetPath4: indexes[1] = 9 is not a node index (0 ... 4)",
         [&](ITrovik& t) { t.GetPath4(0, outOfRange, false); }},
        {"InOneComponent: indexes[1] = 9 is not a node index (0 ... 4)",
         [&](ITrovik& t) { t.InOneComponent(outOfRange); }},
        {"AddEdge: index1 = 5 is not a node index (0 ... 4)",
         [](ITrovik& t) { t.AddEdge(5, 0, 1.0, 1); }},
        {"AddEdge: index2 = -3 is not a node index (0 ... 4)",
         [](ITrovik& t) { t.AddEdge(0, -3, 1.0, 1); }},
        {"AddEdge: Weight = -1 is not a finite weight of 0 or more",
         [](ITrovik& t) { t.AddEdge(0, 1, -1.0, 1); }},
        {"AddEdge: Weight = nan is not a finite weight of 0 or more",
         [&](ITrovik& t) { t.AddEdge(0, 1, nan, 1); }},
        {"AddEdge: Weight = inf is not a finite weight of 0 or more",
         [&](ITrovik& t) { t.AddEdge(0, 1, inf, 0); }},
        {"GetEdgeType: index = 4 is not an edge index (0 ... 3)",
         [](ITrovik& t) { t.GetEdgeType(4); }},
        {"GetEdgeWeight: index = -1 is not an edge index (0 ... 3)",
         [](ITrovik& t) { t.GetEdgeWeight(-1); }},
        {"Unadvise: cookie = 1 is not the cookie of a connected sink",
         [](ITrovik& t) { t.Unadvise(1); }},
    };
    auto engine = MakeEngine(5, kPath5);
    engine->GetPath1(0, 4, false);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Refusal([&] { c.call(*engine); }), c.message);
        EXPECT_EQ(engine->nodeCount(), 5);
        EXPECT_EQ(engine->edgeCount(), 4);
        EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 1, 2, 3, 4}));
        // Still compiled: no refused call changed the store.
        engine->GetPath1(0, 4, false);
    }
}

TEST(TrovikArguments, EmptyGraphHasNoIndexToOffer) {
    auto engine = MakeEngine(0, {});
    EXPECT_EQ(Refusal([&] { engine->GetPath1(0, 0, false); }),
              "GetPath1: A = 0 is not a node index (the graph has no nodes)");
    EXPECT_EQ(Refusal([&] { engine->GetEdgeWeight(0); }),
              "GetEdgeWeight: index = 0 is not an edge index (the graph has no edges)");
}

TEST(TrovikStore, EdgeTypeKeepsItsLowByteAndWeightZeroIsAllowed) {
    auto engine = MakeEngine(3, {{0, 1, 2.5, 257}, {1, 2, 0.0, -1}});
    EXPECT_EQ(engine->GetEdgeType(0), 1);
    EXPECT_EQ(engine->GetEdgeType(1), 255);
    EXPECT_EQ(engine->GetEdgeWeight(0), 2.5);
    EXPECT_EQ(engine->GetEdgeWeight(1), 0.0);
    engine->GetPath1(1, 0, false);  // type 257 is two-way
    EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{1, 0}));
    engine->GetPath1(2, 1, false);  // type 255 is one-way
    EXPECT_TRUE(engine->GetSolution().Path.empty());
    engine->setHeuristicLevel(-12345);
    EXPECT_EQ(engine->heuristicLevel(), -12345);
}

TEST(TrovikStore, RouteQuestionsNeedACompiledStore) {
    auto engine = CreateTrovik();
    engine->setNodeCount(5);
    for (const TestEdge& e : kPath5) {
        engine->AddEdge(e.index1, e.index2, e.weight, e.type);
    }
    const std::vector<int32_t> via = {2};
    const std::function<void()> questions[] = {
        [&] { engine->GetPath1(0, 4, false); },
        [&] { engine->GetPath2(0, 4, via, false); },
        [&] { engine->GetPath3(0, true); },
        [&] { engine->GetPath4(0, via, false); },
    };
    const char* names[] = {"GetPath1", "GetPath2", "GetPath3", "GetPath4"};
    for (auto change : {+[](ITrovik&) {},
                        +[](ITrovik& t) {
                            t.Compile();
                            t.AddEdge(0, 4, 9.0, 1);
                        }}) {
        change(*engine);
        for (size_t i = 0; i < std::size(questions); ++i) {
            EXPECT_EQ(Refusal(questions[i]),
                      std::string(names[i]) +
                          ": the graph is not compiled; call Compile after changing nodes or "
                          "edges");
        }
        EXPECT_FALSE(engine->connectivity());
        EXPECT_TRUE(engine->Skeleton().Skeleton.empty());
        EXPECT_TRUE(engine->GetSolution().Path.empty());
    }
    engine->Compile();
    engine->GetPath1(0, 4, false);
    EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 4}));
    EXPECT_TRUE(engine->connectivity());
    EXPECT_EQ(engine->Skeleton().Skeleton, (std::vector<int32_t>{0, 1, 2, 3}));
}

// Repeated via entries and entries equal to an end would make a leg from a node to itself,
// which the route table holds as no route.
TEST(TrovikRoutes, ViaListsDropRepeatsAndTheEnds) {
    auto engine = MakeEngine(5, kPath5);
    const std::vector<int32_t> messy = {1, 1, 0, 4, 3, 1};
    engine->GetPath2(0, 4, messy, false);
    const Solution fromMessy = engine->GetSolution();
    engine->GetPath2(0, 4, std::vector<int32_t>{1, 3}, false);
    EXPECT_EQ(fromMessy.Path, engine->GetSolution().Path);
    EXPECT_EQ(fromMessy.Path, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(fromMessy.Weight, 4.0);

    engine->GetPath4(1, std::vector<int32_t>{1, 3, 3}, false);
    EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{1, 2, 3, 2, 1}));
    EXPECT_EQ(engine->GetSolution().Weight, 4.0);
}

TEST(TrovikRoutes, NoRouteIsEmptyWithWeightZeroAndSolutionStartsEmpty) {
    auto engine = MakeEngine(3, {{0, 1, 1.0, 0}});
    EXPECT_TRUE(engine->GetSolution().Path.empty());
    EXPECT_EQ(engine->GetSolution().Weight, 0.0);
    engine->GetPath1(0, 1, false);
    engine->GetPath1(0, 2, false);
    EXPECT_TRUE(engine->GetSolution().Path.empty());
    EXPECT_EQ(engine->GetSolution().Weight, 0.0);
}

struct RecordingSink : _ITrovikEvents {
    std::vector<std::string> events;
    std::function<void(int32_t)> onProgress;
    void OnSolutionIsReady() override { events.push_back("ready"); }
    void OnProgress(int32_t progress) override {
        events.push_back(std::to_string(progress));
        if (onProgress) {
            onProgress(progress);
        }
    }
};

TEST(TrovikEvents, AsynchronousRunsReportToEverySinkAndSynchronousRunsStayQuiet) {
    auto engine = std::make_unique<CTrovik>();
    engine->setNodeCount(5);
    for (const TestEdge& e : kPath5) {
        engine->AddEdge(e.index1, e.index2, e.weight, e.type);
    }
    engine->Compile();
    uint32_t now = 0;
    engine->SetTickSource([&] { return now; });  // the clock stands still
    RecordingSink first, second;
    EXPECT_EQ(engine->Advise(&first), 1);
    EXPECT_EQ(engine->Advise(&second), 2);

    engine->GetPath1(0, 4, true);
    EXPECT_EQ(first.events, (std::vector<std::string>{"ready"}));
    engine->GetPath2(0, 4, std::vector<int32_t>{3, 1}, true);
    EXPECT_EQ(first.events, (std::vector<std::string>{"ready", "0", "ready"}));
    EXPECT_EQ(second.events, first.events);
    engine->GetPath2(0, 4, std::vector<int32_t>{3, 1}, false);
    engine->GetPath3(0, false);
    EXPECT_EQ(first.events.size(), 3u);
}

TEST(TrovikEvents, BreakFromAProgressReportEndsAnOrderSearchOfNineViaNodes) {
    auto engine = std::make_unique<CTrovik>();
    engine->setNodeCount(11);
    for (int32_t v = 0; v < 10; ++v) {
        engine->AddEdge(v, v + 1, 1.0, 1);
    }
    engine->Compile();
    uint32_t now = 0;
    engine->SetTickSource([&] { return now += 1000; });
    RecordingSink sink;
    sink.onProgress = [&](int32_t progress) {
        if (progress >= 1) {
            engine->Break();
        }
    };
    engine->Advise(&sink);
    const std::vector<int32_t> via = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    engine->GetPath2(0, 10, via, true);
    EXPECT_TRUE(engine->GetSolution().Path.empty());
    EXPECT_EQ(engine->GetSolution().Weight, 0.0);
    EXPECT_EQ(sink.events.back(), "ready");
}

TEST(TrovikEvents, CookiesTakeTheFirstFreePlace) {
    auto engine = CreateTrovik();
    RecordingSink sinks[5];
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(engine->Advise(&sinks[i]), i + 1);
    }
    engine->Unadvise(2);
    EXPECT_EQ(engine->Advise(&sinks[1]), 2);
    EXPECT_EQ(Refusal([&] { engine->Advise(nullptr); }),
              "Advise: sink = null is not an event sink");
    EXPECT_EQ(Refusal([&] { engine->Unadvise(6); }),
              "Unadvise: cookie = 6 is not the cookie of a connected sink");
}

}  // namespace
}  // namespace trovik
