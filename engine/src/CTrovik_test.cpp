// The engine object: argument checks, the compiled-state rule, via lists and sink cookies.
#include "CTrovik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ConnectionPoint.h"
#include "EngineTestGraphs.h"

namespace trovik {
namespace {

using testing::MakeEngine;
using testing::TestEdge;

// Five nodes in a chain, joined by edge indexes 0 to 3, so the route 0 to 4 passes every node and
// the refusal messages below quote the ranges 0 ... 4 and 0 ... 3.
const std::vector<TestEdge> kPath5 = {{0, 1, 1.0}, {1, 2, 1.0}, {2, 3, 1.0}, {3, 4, 1.0}};

// Returns the message of a thrown trovik Error, or "accepted" when the call returns normally; any
// other exception escapes and fails the test.
std::string Refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "accepted";
}

// Pairs the exact refusal text expected with the call that should produce it.
struct RefusalCase {
    const char* message;
    std::function<void(ITrovik&)> call;
};

// Every case runs against one shared engine, so a refusal that changed anything would show up in
// the checks of that case or of a later one.
TEST(TrovikArguments, RefusedWithTheArgumentNamedAndNothingChanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Index 2 is valid and 9 is not, so the messages name indexes[1], the first bad position.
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
        {"WaitForEvents: timeoutMs = -1 is not a time of 0 ms or more",
         [](ITrovik& t) { t.WaitForEvents(-1); }},
    };
    auto engine = MakeEngine(5, kPath5);
    // A route is computed first so each case can check that a refused call left the last result in
    // place.
    engine->GetPath1(0, 4, false);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.message);
        // The whole message is compared, so member name, argument name, value and range must all
        // match.
        EXPECT_EQ(Refusal([&] { c.call(*engine); }), c.message);
        EXPECT_EQ(engine->nodeCount(), 5);
        EXPECT_EQ(engine->edgeCount(), 4);
        EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 1, 2, 3, 4}));
        // Still compiled: no refused call changed the store.
        engine->GetPath1(0, 4, false);
    }
}

// Each case gets a fresh engine, because some cases change the store before they are refused.
TEST(TrovikErrors, EachRefusalCarriesTheKindOfItsCause) {
    // A nine-byte map array that SetMapArray is expected to refuse as a Format error, as it is
    // expected to refuse an empty array.
    const std::vector<uint8_t> otherMagic = {0x34, 0x04, 0, 0, 0, 0, 0, 0, 0};  // 1076
    const struct {
        ErrorKind kind;
        std::function<void(CTrovik&)> call;
    } cases[] = {
        {ErrorKind::Argument, [](CTrovik& t) { t.GetPath1(0, 7, false); }},
        {ErrorKind::Argument, [](CTrovik& t) { t.Unadvise(3); }},
        {ErrorKind::Argument, [](CTrovik& t) { t.Invoke(99, InvokeKind::Method, {}); }},
        {ErrorKind::State, [](CTrovik& t) { t.Nearest(0, 0); }},
        {ErrorKind::State,
         [](CTrovik& t) {
             // Adding an edge after the engine was compiled leaves the store uncompiled, so the
             // route question that follows is refused as a State error, not an Argument error.
             t.AddEdge(0, 1, 1.0, 1);
             t.GetPath1(0, 1, false);
         }},
        {ErrorKind::Format, [&](CTrovik& t) { t.SetMapArray(otherMagic); }},
        {ErrorKind::Format, [](CTrovik& t) { t.SetMapArray({}); }},
    };
    for (const auto& c : cases) {
        auto engine = MakeEngine(5, kPath5);
        try {
            c.call(*engine);
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << "accepted, expected a refusal of kind " << KindName(c.kind);
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
    }
}

// With no nodes there is no range to quote, so the messages name the empty graph instead.
TEST(TrovikArguments, EmptyGraphHasNoIndexToOffer) {
    auto engine = MakeEngine(0, {});
    EXPECT_EQ(Refusal([&] { engine->GetPath1(0, 0, false); }),
              "GetPath1: A = 0 is not a node index (the graph has no nodes)");
    EXPECT_EQ(Refusal([&] { engine->GetEdgeWeight(0); }),
              "GetEdgeWeight: index = 0 is not an edge index (the graph has no edges)");
}

TEST(TrovikStore, EdgeTypeKeepsItsLowByteAndWeightZeroIsAllowed) {
    // Only the low byte of the type is kept: 257 becomes 1 and -1 becomes 255.
    auto engine = MakeEngine(3, {{0, 1, 2.5, 257}, {1, 2, 0.0, -1}});
    EXPECT_EQ(engine->GetEdgeType(0), 1);
    EXPECT_EQ(engine->GetEdgeType(1), 255);
    EXPECT_EQ(engine->GetEdgeWeight(0), 2.5);
    EXPECT_EQ(engine->GetEdgeWeight(1), 0.0);
    // Type 1 can be walked backwards, so 1 to 0 is found.
    engine->GetPath1(1, 0, false);  // type 257 is two-way
    EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{1, 0}));
    // Type 255 cannot, so 2 to 1 gives an empty path.
    engine->GetPath1(2, 1, false);  // type 255 is one-way
    EXPECT_TRUE(engine->GetSolution().Path.empty());
    // The level is stored as given, with no range check.
    engine->setHeuristicLevel(-12345);
    EXPECT_EQ(engine->heuristicLevel(), -12345);
}

TEST(TrovikStore, RouteQuestionsNeedACompiledStore) {
    // Built by hand and never compiled, unlike MakeEngine.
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
    // The unary plus turns both lambdas into function pointers, so they share one type in the
    // initializer list; the second round compiles and then adds an edge, which makes the store
    // uncompiled again.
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
        // While uncompiled, connectivity and Skeleton answer false and empty instead of refusing,
        // and the solution stays empty.
        EXPECT_FALSE(engine->connectivity());
        EXPECT_TRUE(engine->Skeleton().Skeleton.empty());
        EXPECT_TRUE(engine->GetSolution().Path.empty());
    }
    // Only after Compile is the store answered; the route 0 to 4 is expected to be the direct edge
    // added in the second round.
    engine->Compile();
    engine->GetPath1(0, 4, false);
    EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{0, 4}));
    EXPECT_TRUE(engine->connectivity());
    EXPECT_EQ(engine->Skeleton().Skeleton, (std::vector<int32_t>{0, 1, 2, 3}));
}

// The searches hold "no route" as the largest double, so a graph whose routes could weigh more
// is refused rather than answered "no route"; weights just inside the bound route exactly.
TEST(TrovikStore, WeightsThatCouldAddUpPastTheLargestDoubleAreRefused) {
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Case {
        double weight;  // of both edges of a three-node path; four legs bound its routes
        bool refused;
    };
    // With two edges of weight w and four legs, the bound is 8w: at kMax / 8 it reaches the
    // largest double and is refused, at kMax / 16 it is half of it and accepted.
    for (const Case c : {Case{1e308, true}, Case{kMax / 8, true}, Case{kMax / 16, false},
                         Case{1e300, false}}) {
        auto engine = CreateTrovik();
        engine->setNodeCount(3);
        engine->AddEdge(0, 1, c.weight, 1);
        engine->AddEdge(1, 2, c.weight, 1);
        const std::string refusal = Refusal([&] { engine->Compile(); });
        // rfind with position 0 matches the message only as a prefix, so its remaining text is not
        // checked.
        EXPECT_EQ(refusal.rfind("Compile: the edge weights are too large", 0) == 0, c.refused)
            << c.weight << ": " << refusal;
        // A refused Compile leaves the store uncompiled, which connectivity reports as false.
        EXPECT_EQ(engine->connectivity(), !c.refused) << c.weight;
        if (!c.refused) {
            engine->GetPath1(0, 2, false);
            // Within the bound the two weights add exactly: 2 * 1e300 is expected, not a rounded
            // value.
            EXPECT_EQ(engine->GetSolution().Weight, 2 * c.weight);
        }
    }
}

// Repeated via entries and entries equal to an end would make a leg from a node to itself,
// which the route table holds as no route.
TEST(TrovikRoutes, ViaListsDropRepeatsAndTheEnds) {
    auto engine = MakeEngine(5, kPath5);
    // Dropping the repeats and the ends 0 and 4 leaves {1, 3}, the list the next call gives
    // directly.
    const std::vector<int32_t> messy = {1, 1, 0, 4, 3, 1};
    engine->GetPath2(0, 4, messy, false);
    const Solution fromMessy = engine->GetSolution();
    engine->GetPath2(0, 4, std::vector<int32_t>{1, 3}, false);
    EXPECT_EQ(fromMessy.Path, engine->GetSolution().Path);
    EXPECT_EQ(fromMessy.Path, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(fromMessy.Weight, 4.0);

    // The start 1 and the repeated 3 are dropped, leaving the tour 1 to 3 and back: four unit
    // edges.
    engine->GetPath4(1, std::vector<int32_t>{1, 3, 3}, false);
    EXPECT_EQ(engine->GetSolution().Path, (std::vector<int32_t>{1, 2, 3, 2, 1}));
    EXPECT_EQ(engine->GetSolution().Weight, 4.0);
}

TEST(TrovikRoutes, NoRouteIsEmptyWithWeightZeroAndSolutionStartsEmpty) {
    // Node 2 has no edges, so no route can reach it.
    auto engine = MakeEngine(3, {{0, 1, 1.0, 0}});
    EXPECT_TRUE(engine->GetSolution().Path.empty());
    EXPECT_EQ(engine->GetSolution().Weight, 0.0);
    engine->GetPath1(0, 1, false);
    // The first call finds a route, so the empty result after the second shows that a run finding
    // no route replaces the previous solution.
    engine->GetPath1(0, 2, false);
    EXPECT_TRUE(engine->GetSolution().Path.empty());
    EXPECT_EQ(engine->GetSolution().Weight, 0.0);
}

// A sink that ignores both events, enough to take up cookies.
struct SilentSink : _ITrovikEvents {
    void OnSolutionIsReady() override {}
    void OnProgress(int32_t) override {}
};

// Cookies name places in a list that starts with room for 4 and doubles when full; a freed
// place is taken again before the list grows.
TEST(ConnectionPoint, CookiesTakeTheFirstFreePlaceOfADoublingList) {
    ConnectionPoint point;
    SilentSink sinks[9];
    // No room is reserved until the first Advise.
    EXPECT_EQ(point.room(), 0u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(point.Advise(&sinks[i]), i + 1);
    }
    EXPECT_EQ(point.room(), 4u);
    // The fifth sink finds the four places full, so the list doubles to 8.
    EXPECT_EQ(point.Advise(&sinks[4]), 5);
    EXPECT_EQ(point.room(), 8u);
    point.Unadvise(2);
    point.Unadvise(4);
    // Cookies 2 and 4 were freed, so they are handed out again, lowest first, before any new
    // place.
    EXPECT_EQ(point.Advise(&sinks[1]), 2);
    EXPECT_EQ(point.Advise(&sinks[0]), 4);  // the same sink again takes a place of its own
    // Cookies 6 to 8 fill the list of 8; cookie 9 doubles it to 16.
    for (int32_t cookie = 6; cookie <= 9; ++cookie) {
        EXPECT_EQ(point.Advise(&sinks[cookie - 1]), cookie);
    }
    EXPECT_EQ(point.room(), 16u);

    auto engine = CreateTrovik();
    EXPECT_EQ(Refusal([&] { engine->Advise(nullptr); }),
              "Advise: sink = null is not an event sink");
    // A new engine starts its cookies at 1, like the bare connection point.
    EXPECT_EQ(engine->Advise(&sinks[0]), 1);
    engine->Unadvise(1);
    EXPECT_EQ(Refusal([&] { engine->Unadvise(1); }),
              "Unadvise: cookie = 1 is not the cookie of a connected sink");
    // Cookies start at 1, so 0 never names a connected sink.
    EXPECT_EQ(Refusal([&] { engine->Unadvise(0); }),
              "Unadvise: cookie = 0 is not the cookie of a connected sink");
}

}  // namespace
}  // namespace trovik
