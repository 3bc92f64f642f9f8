// Alternatives, reach, weight matrices and the nearest node against independent answers: every
// simple route listed by brute force, a plain Dijkstra over the edge list, and a scan of every
// node; on tables of small graphs with one-way edges, parallel edges, weights of 0 and ties.
// Random cases name their seed; TROVIK_ANALYSIS_SEED and TROVIK_ANALYSIS_CASES rerun them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "EngineTestGraphs.h"
#include "RouteAnalysis.h"
#include "SplitMix64.h"

namespace trovik {
namespace {

using testing::MakeEngine;
using testing::TestEdge;

// Marks both a missing step and an unreached node. Every reference answer tests reachability with
// `< kNone`, and adding it to a distance still gives infinity, so relaxing over a missing step
// changes nothing.
constexpr double kNone = std::numeric_limits<double>::infinity();

// The same node count and edge list go to MakeEngine and to the reference answers, so both judge
// one graph.
struct Graph {
    int32_t nodeCount = 0;
    std::vector<TestEdge> edges;
};

// The lightest edge that leads from u to v, kNone where none does.
double StepWeight(const Graph& g, int32_t u, int32_t v) {
    double lightest = kNone;
    for (const TestEdge& e : g.edges) {
        // An edge of type 1 is travelled both ways, while types 0 and 2 lead only from index1 to
        // index2. Among parallel edges the lightest one sets the step, so edges 0-1 of 4 and of 2
        // give a step of 2.
        if ((e.index1 == u && e.index2 == v) || (e.type == 1 && e.index1 == v && e.index2 == u)) {
            lightest = std::min(lightest, e.weight);
        }
    }
    return lightest;
}

struct Route {
    std::vector<int32_t> nodes;
    double weight = 0.0;
    // Orders routes lightest first, then by lexicographic node list, so 0 1 3 (2) comes before 0 2
    // 3 (2); the engine's alternatives are expected in this same order.
    bool operator<(const Route& o) const {
        return weight < o.weight || (weight == o.weight && nodes < o.nodes);
    }
    // Weights are compared exactly. The random weights are small whole numbers, so their sums come
    // out exact in any order.
    bool operator==(const Route&) const = default;
};

// Writes the form that Text joins and gtest shows on a mismatch, such as 0 1 3 (2).
std::ostream& operator<<(std::ostream& out, const Route& r) {
    for (int32_t v : r.nodes) {
        out << v << ' ';
    }
    return out << "(" << r.weight << ")";
}

// Every simple route from a to b, lightest first, equal weights by node list.
std::vector<Route> AllSimpleRoutes(const Graph& g, int32_t a, int32_t b) {
    std::vector<Route> routes;
    std::vector<int32_t> path{a};
    // Marks the nodes on the current path so that no route repeats a node, which also keeps
    // self-loops out of every route.
    std::vector<bool> on(static_cast<size_t>(g.nodeCount), false);
    on[static_cast<size_t>(a)] = true;
    // A lambda cannot name itself, so it is handed itself as `self`. The search tries every
    // extension, which stays affordable only because the random graphs have few nodes.
    const auto extend = [&](const auto& self) -> void {
        // Reaching b ends a route, so no listed route passes through b. When a == b, the first
        // call records the route {a} of weight 0, which the case "a node to itself" expects.
        if (path.back() == b) {
            Route r{path, 0.0};
            for (size_t i = 1; i < path.size(); ++i) {
                r.weight += StepWeight(g, path[i - 1], path[i]);
            }
            routes.push_back(r);
            return;
        }
        for (int32_t v = 0; v < g.nodeCount; ++v) {
            if (!on[static_cast<size_t>(v)] && StepWeight(g, path.back(), v) < kNone) {
                on[static_cast<size_t>(v)] = true;
                path.push_back(v);
                self(self);
                path.pop_back();
                on[static_cast<size_t>(v)] = false;
            }
        }
    };
    extend(extend);
    std::sort(routes.begin(), routes.end());
    return routes;
}

// The listed routes in order, each kept when the steps it shares with every route kept before
// weigh at most `distinct` of its weight, looking at no more than 100 x count of them.
std::vector<Route> ExpectedAlternatives(const Graph& g, const std::vector<Route>& all,
                                        int32_t count, double distinct) {
    // With distinct at 1 every route passes the test below, because the steps it shares can weigh
    // no more than the route itself; so only the first count routes are looked at. Below 1, up to
    // 100 x count are looked at, as kRoutesLookedAtPerAlternative allows.
    const size_t looked = static_cast<size_t>(count) * (distinct < 1.0 ? 100 : 1);
    std::vector<Route> kept;
    for (size_t i = 0; i < std::min(all.size(), looked); ++i) {
        const Route& r = all[i];
        const auto differs = [&](const Route& k) {
            // Steps are directed pairs, so travelling a two-way edge the other way does not count
            // as shared.
            std::set<std::pair<int32_t, int32_t>> steps;
            for (size_t j = 1; j < k.nodes.size(); ++j) {
                steps.insert({k.nodes[j - 1], k.nodes[j]});
            }
            double shared = 0.0;
            for (size_t j = 1; j < r.nodes.size(); ++j) {
                if (steps.contains({r.nodes[j - 1], r.nodes[j]})) {
                    shared += StepWeight(g, r.nodes[j - 1], r.nodes[j]);
                }
            }
            // Take the table case with distinct 0.5: 0 1 3 (5) is kept first. Then 0 1 2 3 (6)
            // shares step 0-1 of 4, which is more than 3, so it is dropped. Next 0 2 3 (7) shares
            // nothing and is kept. Finally 0 2 1 3 (8) shares 0-2 of 6 with the second route, more
            // than 4, so it is dropped.
            return shared <= distinct * r.weight;
        };
        // all_of over an empty list is true, so the lightest listed route is always kept.
        if (std::all_of(kept.begin(), kept.end(), differs)) {
            kept.push_back(r);
            if (kept.size() == static_cast<size_t>(count)) {
                break;
            }
        }
    }
    return kept;
}

// Lightest route weights from a by Dijkstra's algorithm over the edge list, kNone where a does
// not reach.
std::vector<double> PlainDijkstra(const Graph& g, int32_t a) {
    const size_t n = static_cast<size_t>(g.nodeCount);
    std::vector<double> d(n, kNone);
    std::vector<bool> done(n, false);
    d[static_cast<size_t>(a)] = 0.0;
    for (;;) {
        // Picks the unfinished reached node of least distance, taking the lowest index on a tie;
        // when none is left, every reachable node is done.
        int32_t u = -1;
        for (size_t v = 0; v < n; ++v) {
            if (!done[v] && d[v] < kNone && (u < 0 || d[v] < d[static_cast<size_t>(u)])) {
                u = static_cast<int32_t>(v);
            }
        }
        if (u < 0) {
            return d;
        }
        done[static_cast<size_t>(u)] = true;
        // Relaxes towards every node. Where no step leads, w is kNone and the min keeps d. Done
        // nodes are relaxed too, which cannot lower them because the weights here are never
        // negative.
        for (int32_t v = 0; v < g.nodeCount; ++v) {
            const double w = StepWeight(g, u, v);
            d[static_cast<size_t>(v)] =
                std::min(d[static_cast<size_t>(v)], d[static_cast<size_t>(u)] + w);
        }
    }
}

// A small graph of `n` nodes: edges of weight 0 to 3 (ties and weightless loops), a third of them
// one-way of type 0 or 2, some parallel; nodes that nothing reaches are common.
Graph RandomGraph(SplitMix64& random, int32_t n, int32_t edgeCount) {
    Graph g{n, {}};
    for (int32_t i = 0; i < edgeCount; ++i) {
        // About a third of the edges become one-way, of type 0 or 2; the rest are two-way.
        // Endpoints are drawn independently, so self-loops and parallel edges occur.
        const int32_t type = random.Percent(33) ? random.Below(2) * 2 : 1;
        g.edges.push_back(
            {random.Below(n), random.Below(n), static_cast<double>(random.Below(4)), type});
    }
    return g;
}

uint64_t EnvNumber(const char* name, uint64_t otherwise) {
    const char* text = std::getenv(name);
    // An unset variable gives `otherwise`. Text that strtoull cannot read gives 0, so
    // TROVIK_ANALYSIS_CASES=x runs no case at all.
    return text != nullptr ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Runs `check` on seeded random graphs, naming the seed of a failure.
template <typename Check>
void ForRandomGraphs(uint64_t cases, Check check) {
    const uint64_t first = EnvNumber("TROVIK_ANALYSIS_SEED", 1);
    cases = EnvNumber("TROVIK_ANALYSIS_CASES", cases);
    // Stops after the first seed that fails, so the trace names only that seed. The same seed
    // rebuilds the same graph and, through the `random` handed to check, the same queries.
    for (uint64_t seed = first; seed < first + cases && !::testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with TROVIK_ANALYSIS_SEED=" +
                     std::to_string(seed) + " TROVIK_ANALYSIS_CASES=1)");
        SplitMix64 random(seed);
        const int32_t n = random.Between(2, 7);
        const Graph g = RandomGraph(random, n, random.Between(n, 3 * n));
        check(random, g, *MakeEngine(g.nodeCount, g.edges));
    }
}

std::vector<Route> Alternatives(CTrovik& engine, int32_t a, int32_t b, int32_t count,
                                double distinct) {
    // Reads back every route the call found, through alternativeCount and GetAlternative, as
    // Routes that compare directly with the reference list.
    engine.GetAlternatives(a, b, count, distinct, false);
    std::vector<Route> routes;
    for (int32_t i = 0; i < engine.alternativeCount(); ++i) {
        const Solution s = engine.GetAlternative(i);
        routes.push_back({s.Path, s.Weight});
    }
    return routes;
}

// "0 1 3 (2) | 0 2 3 (2)"
std::string Text(const std::vector<Route>& routes) {
    std::ostringstream text;
    for (size_t i = 0; i < routes.size(); ++i) {
        // An empty list gives the empty text that the "no route" case expects.
        text << (i == 0 ? "" : " | ") << routes[i];
    }
    return text.str();
}

TEST(Alternatives, SmallGraphsGiveTheLightestSimpleRoutesInOrder) {
    struct Case {
        const char* what;
        int32_t nodeCount;
        std::vector<TestEdge> edges;
        int32_t a, b, count;
        double distinct;
        const char* routes;
    };
    // In the one-way case, 0 2 1 is not a route because edge 1 2 leads only away from 1. In the
    // parallel case, the one-way edge from 1 to 0 of weight 1 is the lightest step.
    const Case cases[] = {
        {"square: two routes of equal weight, by node list",
         4,
         {{0, 1, 1}, {1, 3, 1}, {0, 2, 1}, {2, 3, 1}, {0, 3, 5}},
         0,
         3,
         5,
         1.0,
         "0 1 3 (2) | 0 2 3 (2) | 0 3 (5)"},
        {"one-way edges are travelled forwards only",
         3,
         {{0, 1, 1, 0}, {1, 2, 1, 0}, {0, 2, 3, 1}},
         0,
         1,
         3,
         1.0,
         "0 1 (1)"},
        {"parallel edges give one route over the lightest",
         2,
         {{0, 1, 4}, {0, 1, 2}, {1, 0, 1, 2}},
         1,
         0,
         3,
         1.0,
         "1 0 (1)"},
        {"a direct edge heavier than a detour comes after it",
         3,
         {{0, 1, 10}, {0, 2, 1}, {2, 1, 1}},
         0,
         1,
         2,
         1.0,
         "0 2 1 (2) | 0 1 (10)"},
        {"a node to itself is the one route of weight 0",
         3,
         {{0, 1, 1}, {1, 0, 1}},
         1,
         1,
         3,
         1.0,
         "1 (0)"},
        {"no route", 3, {{0, 1, 1}}, 0, 2, 3, 1.0, ""},
        {"distinct 0.5 drops a route sharing the heavy first step",
         4,
         {{0, 1, 4}, {1, 3, 1}, {1, 2, 1}, {2, 3, 1}, {0, 2, 6}},
         0,
         3,
         3,
         0.5,
         "0 1 3 (5) | 0 2 3 (7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = MakeEngine(c.nodeCount, c.edges);
        EXPECT_EQ(Text(Alternatives(*engine, c.a, c.b, c.count, c.distinct)), c.routes);
    }
}

TEST(Alternatives, RandomGraphsMatchEverySimpleRouteListedByBruteForce) {
    ForRandomGraphs(400, [](SplitMix64& random, const Graph& g, CTrovik& engine) {
        const int32_t a = random.Below(g.nodeCount);
        const int32_t b = random.Below(g.nodeCount);
        const std::vector<Route> all = AllSimpleRoutes(g, a, b);
        // Every count is tried with every share on the same pair a, b. The two may be the same
        // node or may not be connected at all.
        for (const int32_t count : {1, 3, 20}) {
            for (const double distinct : {1.0, 0.6, 0.2}) {
                SCOPED_TRACE("route " + std::to_string(a) + " -> " + std::to_string(b) +
                             ", count " + std::to_string(count) + ", distinct " +
                             std::to_string(distinct));
                // A failed ASSERT leaves only this graph's lambda; ForRandomGraphs then sees the
                // failure and stops at this seed.
                ASSERT_EQ(Alternatives(engine, a, b, count, distinct),
                          ExpectedAlternatives(g, all, count, distinct));
            }
        }
    });
}

TEST(Reach, RandomGraphsMatchPlainDijkstra) {
    ForRandomGraphs(300, [](SplitMix64& random, const Graph& g, CTrovik& engine) {
        const int32_t a = random.Below(g.nodeCount);
        const std::vector<double> d = PlainDijkstra(g, a);
        // A limit of 0 still reaches nodes through weightless steps, and kNone reaches every node
        // that a can reach.
        for (const double within : {0.0, 1.5, 2.0, 4.0, kNone}) {
            SCOPED_TRACE("reach from " + std::to_string(a) + " within " + std::to_string(within));
            std::vector<std::pair<double, int32_t>> inside;
            for (int32_t v = 0; v < g.nodeCount; ++v) {
                if (d[static_cast<size_t>(v)] < kNone && d[static_cast<size_t>(v)] <= within) {
                    inside.push_back({d[static_cast<size_t>(v)], v});
                }
            }
            // Sorting the pairs puts the expected nodes in order of weight, then node index.
            std::sort(inside.begin(), inside.end());
            ReachArea expected;
            for (const auto& [weight, v] : inside) {
                expected.Nodes.push_back(v);
                expected.Weights.push_back(weight);
            }
            // For each node inside, in that order, each edge in list order that leaves it and
            // whose far end lies beyond `within` is part-travelled. The far end lies beyond, so
            // the edge weighs more than the weight left: the fraction is between 0 and 1 and never
            // divides by 0. For example, within 1.5, a node at 1 and an edge of 2 give 0.25.
            for (const auto& [weight, u] : inside) {
                for (size_t i = 0; i < g.edges.size(); ++i) {
                    const TestEdge& e = g.edges[i];
                    const bool fromU = e.index1 == u || (e.type == 1 && e.index2 == u);
                    const int32_t far = e.index1 == u ? e.index2 : e.index1;
                    if (fromU && d[static_cast<size_t>(far)] > within && within - weight > 0) {
                        expected.PartialEdges.push_back(
                            {static_cast<int32_t>(i), u, (within - weight) / e.weight});
                    }
                }
            }
            const ReachArea area = engine.GetReach(a, within);
            EXPECT_EQ(area.Nodes, expected.Nodes);
            EXPECT_EQ(area.Weights, expected.Weights);
            ASSERT_EQ(area.PartialEdges.size(), expected.PartialEdges.size());
            for (size_t i = 0; i < area.PartialEdges.size(); ++i) {
                EXPECT_EQ(area.PartialEdges[i].Edge, expected.PartialEdges[i].Edge);
                EXPECT_EQ(area.PartialEdges[i].From, expected.PartialEdges[i].From);
                // Fractions are compared exactly, so the engine must compute them as this same
                // quotient.
                EXPECT_EQ(area.PartialEdges[i].Fraction, expected.PartialEdges[i].Fraction);
            }
        }
    });
}

TEST(Matrix, RandomGraphsMatchPlainDijkstraOnEveryCore) {
    ForRandomGraphs(300, [](SplitMix64& random, const Graph& g, CTrovik& engine) {
        std::vector<int32_t> sources, targets;
        for (int32_t v = 0; v < g.nodeCount; ++v) {
            // Each node joins sources and targets independently, so either list may be empty.
            // Sources come in ascending order and targets in descending order.
            if (random.Percent(70)) {
                sources.push_back(v);
            }
            if (random.Percent(70)) {
                targets.insert(targets.begin(), v);  // any order
            }
        }
        engine.GetMatrix(sources, targets, false);
        const WeightMatrix m = engine.GetWeightMatrix();
        ASSERT_EQ(m.Rows, static_cast<int32_t>(sources.size()));
        ASSERT_EQ(m.Columns, static_cast<int32_t>(targets.size()));
        EXPECT_FALSE(m.Interrupted);
        for (size_t r = 0; r < sources.size(); ++r) {
            const std::vector<double> d = PlainDijkstra(g, sources[r]);
            for (size_t c = 0; c < targets.size(); ++c) {
                // Weights are laid out row by row, one row per source. An unreachable target must
                // come back as infinity, which equals kNone.
                EXPECT_EQ(m.Weights[r * targets.size() + c], d[static_cast<size_t>(targets[c])])
                    << "from " << sources[r] << " to " << targets[c];
            }
        }
    });
}

// Nodes on a small integer grid, so that equally near nodes are common.
TEST(Nearest, RandomPlacesMatchAScanOfEveryNode) {
    for (uint64_t seed = 1; seed <= 200 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SplitMix64 random(seed);
        // Coordinates use whole x and y in steps of 1.5, or all sit on y = 2 in about a fifth of
        // the seeds. Queries lie on a 0.25 grid that reaches beyond the nodes. All these squares
        // and sums are exact in double, so ties are real ties.
        const int32_t n = random.Between(1, 40);
        const bool line = random.Percent(20);
        std::vector<double> x, y;
        for (int32_t v = 0; v < n; ++v) {
            x.push_back(random.Between(-3, 6));
            y.push_back(line ? 2.0 : random.Between(0, 4) * 1.5);
        }
        auto engine = MakeEngine(n, {});
        engine->SetNodePositions(x, y);
        // Places take effect only after Compile, as NodePlacesGoWithTheNodes also shows.
        engine->Compile();
        for (int32_t q = 0; q < 30; ++q) {
            const double px = random.Between(-40, 60) * 0.25;
            const double py = random.Between(-40, 60) * 0.25;
            int32_t best = 0;
            for (int32_t v = 1; v < n; ++v) {
                const auto squared = [&](int32_t u) {
                    const double dx = x[static_cast<size_t>(u)] - px;
                    const double dy = y[static_cast<size_t>(u)] - py;
                    return dx * dx + dy * dy;
                };
                // Strict < keeps the lowest index among equally near nodes, so the engine must
                // break ties the same way.
                best = squared(v) < squared(best) ? v : best;
            }
            ASSERT_EQ(engine->Nearest(px, py), best) << "at " << px << ", " << py;
        }
    }
}

TEST(Nearest, FarPointsAndHugeMapsStillFindTheNearestNode) {
    auto engine = MakeEngine(3, {});
    engine->SetNodePositions(std::vector<double>{-1e15, 0.0, 1e15}, std::vector<double>{0, 5, 0});
    engine->Compile();
    // (1e15, 1e15) is 1e15 from node 2 and about 1.41e15 from node 1. Squares near 1e30 stay far
    // inside the range of double.
    EXPECT_EQ(engine->Nearest(1e15, 1e15), 2);
    // From (-4e14, -1e15), node 1 lies at a squared distance of 1.16e30 and node 0 at 1.36e30.
    EXPECT_EQ(engine->Nearest(-4e14, -1e15), 1);
    EXPECT_EQ(engine->Nearest(-1e15, 3), 0);
}

TEST(RouteAnalysis, BadArgumentsAreRefusedAndChangeNothing) {
    auto engine = MakeEngine(4, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {0, 3, 5}});
    // These two queries give alternatives 0 1 2 3 (3) and 0 3 (5) and the weight 3 from 0 to 3.
    // Both results are checked after every refused call, to show that a refusal leaves them as
    // they were.
    engine->GetAlternatives(0, 3, 2, 1.0, false);
    engine->GetMatrix(std::vector<int32_t>{0}, std::vector<int32_t>{3}, false);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 4097 x 4097 = 16785409 weights exceed 16777216, yet the expected message names the repeat at
    // sources[1]. So repeats are refused before the size limit is checked.
    const std::vector<int32_t> big(4097, 0);
    struct Refusal {
        std::function<void(CTrovik&)> call;
        const char* message;
    };
    // Where a call breaks two rules, the message shows which rule is checked first: Nearest with X
    // = inf names X, although this engine has no places.
    const Refusal refusals[] = {
        {[](CTrovik& t) { t.GetAlternatives(0, 4, 3, 1.0, false); },
         "GetAlternatives: B = 4 is not a node index (0 ... 3)"},
        {[](CTrovik& t) { t.GetAlternatives(-1, 3, 3, 1.0, false); },
         "GetAlternatives: A = -1 is not a node index (0 ... 3)"},
        {[](CTrovik& t) { t.GetAlternatives(0, 3, 0, 1.0, false); },
         "GetAlternatives: count = 0 is not a number of routes (1 ... 1000)"},
        {[](CTrovik& t) { t.GetAlternatives(0, 3, 1001, 1.0, true); },
         "GetAlternatives: count = 1001 is not a number of routes (1 ... 1000)"},
        {[](CTrovik& t) { t.GetAlternatives(0, 3, 2, 0.0, false); },
         "GetAlternatives: distinct = 0 is not a share above 0 and at most 1"},
        {[&](CTrovik& t) { t.GetAlternatives(0, 3, 2, nan, false); },
         "GetAlternatives: distinct = nan is not a share above 0 and at most 1"},
        {[](CTrovik& t) { t.GetAlternatives(0, 3, 2, 1.5, false); },
         "GetAlternatives: distinct = 1.5 is not a share above 0 and at most 1"},
        {[](CTrovik& t) { t.GetAlternative(2); },
         "GetAlternative: index = 2 is not a route of the last GetAlternatives (0 ... 1)"},
        {[](CTrovik& t) { t.GetReach(0, -1.0); },
         "GetReach: within = -1 is not a weight of 0 or more"},
        {[&](CTrovik& t) { t.GetReach(0, nan); },
         "GetReach: within = nan is not a weight of 0 or more"},
        {[](CTrovik& t) { t.GetReach(9, 1.0); }, "GetReach: A = 9 is not a node index (0 ... 3)"},
        {[](CTrovik& t) {
             t.GetMatrix(std::vector<int32_t>{0, 2, 0}, {}, false);
         },
         "GetMatrix: sources[2] = 0 is not a new node: it repeats sources[0]"},
        {[](CTrovik& t) {
             t.GetMatrix({}, std::vector<int32_t>{1, 7}, false);
         },
         "GetMatrix: targets[1] = 7 is not a node index (0 ... 3)"},
        {[&](CTrovik& t) { t.GetMatrix(big, big, false); },
         "GetMatrix: sources[1] = 0 is not a new node: it repeats sources[0]"},
        {[](CTrovik& t) {
             t.SetNodePositions(std::vector<double>{1, 2}, std::vector<double>{1, 2});
         },
         "SetNodePositions: 2 x and 2 y coordinates given; give one of each per node (4), or "
         "none to remove the places"},
        {[&](CTrovik& t) {
             t.SetNodePositions(std::vector<double>{0, 1, nan, 3}, std::vector<double>{0, 0, 0, 0});
         },
         "SetNodePositions: x[2] = nan is not a finite coordinate within -1e15 ... 1e15"},
        {[](CTrovik& t) { t.Nearest(1, 1); },
         "Nearest: the nodes have no places; give them with SetNodePositions, then Compile"},
        {[](CTrovik& t) { t.Nearest(kNone, 1); },
         "Nearest: X = inf is not a finite coordinate within -1e15 ... 1e15"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        try {
            r.call(*engine);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
        EXPECT_EQ(engine->alternativeCount(), 2);
        EXPECT_EQ(engine->GetWeightMatrix().Weights, std::vector<double>{3.0});
    }
}

TEST(RouteAnalysis, MatricesBeyondTheLimitAreRefused) {
    // 5000 x 5000 = 25000000 weights exceed 2^24 = 16777216; the largest square matrix allowed is
    // 4096 x 4096, as the last line checks.
    constexpr int32_t kNodes = 5000;
    auto engine = MakeEngine(kNodes, {});
    // Range(0, kNodes - 1) gives the 5000 sources that the message counts.
    const std::vector<int32_t> all = testing::Range(0, kNodes - 1);
    try {
        engine->GetMatrix(all, all, false);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "GetMatrix: 5000 sources x 5000 targets are 25000000 weights, more than the "
                  "16777216 a matrix may hold");
    }
    EXPECT_EQ(static_cast<int64_t>(4096) * 4096, kMaxMatrixWeights);
}

TEST(RouteAnalysis, QuestionsNeedACompiledGraph) {
    auto engine = MakeEngine(3, {{0, 1, 1}});
    // Adding an edge after MakeEngine leaves the graph needing Compile, so each question below
    // must throw Error.
    engine->AddEdge(1, 2, 1.0, 1);
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { engine->GetAlternatives(0, 2, 1, 1.0, false); },
             [&] { engine->GetReach(0, 1.0); },
             [&] { engine->GetMatrix(std::vector<int32_t>{0}, std::vector<int32_t>{2}, false); },
             [&] { engine->Nearest(0, 0); }}) {
        EXPECT_THROW(call(), Error);
    }
}

TEST(RouteAnalysis, NodePlacesGoWithTheNodes) {
    auto engine = MakeEngine(2, {});
    engine->SetNodePositions(std::vector<double>{0, 10}, std::vector<double>{0, 0});
    engine->Compile();
    EXPECT_EQ(engine->Nearest(9, 0), 1);
    // Setting the node count, here to the count it already has, drops the places, so Nearest
    // refuses even after Compile.
    engine->setNodeCount(2);  // new nodes have no places
    engine->Compile();
    EXPECT_THROW(engine->Nearest(9, 0), Error);
}

}  // namespace
}  // namespace trovik
