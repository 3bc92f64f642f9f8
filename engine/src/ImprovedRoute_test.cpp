// Routes through many via nodes with improveRoutes set: exact orders up to 16 via nodes, local
// search beyond, never heavier than the heuristic's answer, and travellable on one-way graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "CPathGraph.h"
#include "EngineTestGraphs.h"
#include "OrderSearch.h"
#include "SplitMix64.h"

namespace trovik {
namespace {

using testing::Build;
using testing::RandomEdges;
using testing::Range;
using testing::TestEdge;
using testing::Travellable;

// Whether some order of `via` weighs strictly less than a bar, legs added from a on as a
// route adds them: orders are tried depth first, and a partial order is dropped when even the
// lightest legs into what it has still to enter cannot take it below the bar.
class OrderBruteForce {
public:
    // Stops are numbered: the via nodes 0 ... k - 1, then a as k and b as k + 1.
    OrderBruteForce(CPathGraph& graph, int32_t a, int32_t b, const std::vector<int32_t>& via)
        : k_(via.size()), open_(via.size(), true) {
        std::vector<int32_t> stops = via;
        stops.push_back(a);
        stops.push_back(b);
        for (int32_t from : stops) {
            for (int32_t to : stops) {
                CRoute leg;
                graph.ShortestRoute(from, to, leg);
                weight_.push_back(leg.empty() ? std::nullopt : std::optional(leg.weight));
            }
        }
    }
    bool FindsLighter(double bar) {
        bar_ = bar;
        found_ = false;
        Try(k_, 0.0, k_);
        return found_;
    }

private:
    std::optional<double> Leg(size_t from, size_t to) const {
        return weight_[from * (k_ + 2) + to];
    }

    // The lightest leg into `to` from `at` or an open via node; 0 where there is none.
    double LeastInto(size_t to, size_t at) const {
        std::optional<double> least = Leg(at, to);
        for (size_t j = 0; j < k_; ++j) {
            const auto leg = Leg(j, to);
            if (open_[j] && j != to && leg && (!least || *leg < *least)) {
                least = leg;
            }
        }
        return least.value_or(0.0);
    }

    void Try(size_t at, double sum, size_t left) {
        // Each open via node and b are still to be entered.
        double bound = LeastInto(k_ + 1, at);
        for (size_t j = 0; j < k_; ++j) {
            bound += open_[j] ? LeastInto(j, at) : 0.0;
        }
        // Shaded so that rounding in the bound never drops an order that would win.
        if (found_ || !(sum + bound * (1.0 - 1e-9) < bar_)) {
            return;
        }
        if (left == 0) {
            const auto last = Leg(at, k_ + 1);
            found_ = last && sum + *last < bar_;
            return;
        }
        for (size_t j = 0; j < k_; ++j) {
            if (open_[j]) {
                if (const auto leg = Leg(at, j)) {
                    open_[j] = false;
                    Try(j, sum + *leg, left - 1);
                    open_[j] = true;
                }
            }
        }
    }

    size_t k_;
    std::vector<bool> open_;
    std::vector<std::optional<double>> weight_;
    double bar_ = 0.0;
    bool found_ = false;
};

// Whether `route` runs from a to b and passes every via node.
bool PassesAll(const CRoute& route, int32_t a, int32_t b, const std::vector<int32_t>& via) {
    return !route.empty() && route.nodes.front() == a && route.nodes.back() == b &&
           std::all_of(via.begin(), via.end(), [&](int32_t v) {
               return std::find(route.nodes.begin(), route.nodes.end(), v) != route.nodes.end();
           });
}

std::vector<TestEdge> Scaled(std::vector<TestEdge> edges, double factor) {
    for (TestEdge& e : edges) {
        e.weight *= factor;
    }
    return edges;
}

// The answers with improveRoutes off and on.
struct Answers {
    CRoute heuristic, improved;
};

Answers Ask(CPathGraph& graph, int32_t a, int32_t b, const std::vector<int32_t>& via) {
    Answers answers;
    graph.SetImproveRoutes(false);
    graph.RouteThrough(a, b, via, answers.heuristic);
    graph.SetImproveRoutes(true);
    graph.RouteThrough(a, b, via, answers.improved);
    return answers;
}

TEST(ExactRoute, WeighsWhatTryingEveryOrderWeighs) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const int32_t k = 2 + static_cast<int32_t>(seed % 7);
        // One-way chords leave some orders without a route; a factor makes weights fractional.
        const std::vector<TestEdge> edges =
            Scaled(RandomEdges(14, 20, seed % 2 == 0 ? 60 : 0, seed), seed % 3 == 0 ? 0.37 : 1.0);
        CPathGraph graph;
        Build(graph, 14, edges);
        const std::vector<int32_t> via = Range(3, 2 + k);
        CRoute exact, every;
        graph.ExactRoute(1, 13, via, exact);
        graph.ExhaustiveRoute(1, 13, via, false, every);
        EXPECT_EQ(exact.empty(), every.empty());
        if (!every.empty()) {
            EXPECT_EQ(exact.weight, every.weight);
            EXPECT_TRUE(PassesAll(exact, 1, 13, via));
            EXPECT_TRUE(Travellable(edges, exact.nodes));
        }
    }
}

// Points in the plane joined by legs of their rounded distance, numbered in a shuffled order.
struct PlaneCase {
    const char* name;
    std::vector<std::pair<double, double>> points;
    double optimum;  // 0 where not known
};

std::vector<TestEdge> CompleteGraph(const std::vector<std::pair<double, double>>& points) {
    std::vector<TestEdge> edges;
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) {
            const double d =
                std::hypot(points[i].first - points[j].first, points[i].second - points[j].second);
            edges.push_back(
                {static_cast<int32_t>(i), static_cast<int32_t>(j), std::floor(d + 0.5)});
        }
    }
    return edges;
}

// `count` points with whole coordinates below 1000.
std::vector<std::pair<double, double>> Scatter(int32_t count, uint32_t seed) {
    std::vector<std::pair<double, double>> points;
    uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>((state >> 8) % 1000);
    };
    for (int32_t i = 0; i < count; ++i) {
        const double x = next();
        points.emplace_back(x, next());
    }
    return points;
}

std::vector<std::pair<double, double>> Shuffled(std::vector<std::pair<double, double>> points) {
    uint32_t state = 12345;
    for (size_t i = points.size(); i > 1; --i) {
        state = state * 1664525u + 1013904223u;
        std::swap(points[i - 1], points[(state >> 8) % i]);
    }
    return points;
}

// Whole and fractional weights, two-way and one-way graphs, the route table and searches.
TEST(ImprovedRoute, FindsTheLightestOrderThroughElevenToSixteenViaNodes) {
    // chords < 0: a complete graph on points in the plane.
    struct Case {
        int32_t nodes, k, chords, oneWayPercent;
        double factor;
        uint32_t seed;
    };
    const Case cases[] = {
        {14, 11, 20, 0, 1.0, 1},   {16, 12, 30, 40, 1.0, 2}, {18, 13, 25, 0, 0.37, 3},
        {20, 13, 40, 30, 1.0, 4},  {18, 16, 36, 20, 1.0, 6}, {13, 11, -1, 0, 1.0, 10},
        {80, 14, 120, 25, 1.0, 8}, {70, 12, 90, 0, 0.7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::vector<TestEdge> edges =
            Scaled(c.chords < 0 ? CompleteGraph(Scatter(c.nodes, c.seed))
                                : RandomEdges(c.nodes, c.chords, c.oneWayPercent, c.seed),
                   c.factor);
        CPathGraph graph;
        Build(graph, c.nodes, edges);
        graph.SetHeuristicLevel(-3);  // a narrow beam: the exact order is what is tested here
        // k distinct via nodes between the ends 0 and nodes - 1, in a scattered order.
        std::vector<int32_t> via = Range(1, c.nodes - 2);
        uint32_t state = c.seed;
        for (size_t i = via.size(); i > 1; --i) {
            state = state * 1664525u + 1013904223u;
            std::swap(via[i - 1], via[(state >> 8) % i]);
        }
        via.resize(static_cast<size_t>(c.k));
        const int32_t b = c.seed % 2 == 0 ? 0 : c.nodes - 1;
        const Answers answers = Ask(graph, 0, b, via);
        ASSERT_TRUE(PassesAll(answers.improved, 0, b, via));
        // No order is lighter, nor the heuristic's route (which may pass via nodes on its legs
        // and so be lighter than every order).
        EXPECT_FALSE(OrderBruteForce(graph, 0, b, via).FindsLighter(answers.improved.weight));
        if (!answers.heuristic.empty()) {
            EXPECT_LE(answers.improved.weight, answers.heuristic.weight);
        }
        EXPECT_TRUE(Travellable(edges, answers.improved.nodes));
    }
}

TEST(ImprovedRoute, ToursThroughManyNodesReachKnownOptimaAndNeverLoseToTheHeuristic) {
    std::vector<std::pair<double, double>> grid, ring;
    std::vector<std::pair<double, double>> small;
    for (int32_t i = 0; i < 36; ++i) {
        grid.emplace_back(10.0 * (i % 6), 10.0 * (i / 6));  // every leg 10 or more: 360
    }
    for (int32_t i = 0; i < 16; ++i) {
        small.emplace_back(10.0 * (i % 4), 10.0 * (i / 4));  // 15 via nodes: the exact order
    }
    for (int32_t i = 0; i < 30; ++i) {  // 30 legs of round(2000 sin(pi / 30)) = 209
        const double angle = 2.0 * M_PI * i / 30.0;
        ring.emplace_back(1000.0 * std::cos(angle), 1000.0 * std::sin(angle));
    }
    const PlaneCase cases[] = {
        {"grid", Shuffled(grid), 360.0},
        {"small grid", Shuffled(small), 160.0},
        {"ring", Shuffled(ring), 30.0 * 209.0},
        {"scatter", Scatter(45, 99), 0.0},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<int32_t>(c.points.size());
        const std::vector<TestEdge> edges = CompleteGraph(c.points);
        CPathGraph graph;
        Build(graph, n, edges);
        graph.SetHeuristicLevel(-3);  // a narrow beam, to keep the test quick
        Answers answers;
        graph.SetImproveRoutes(false);
        graph.TourThroughAll(0, answers.heuristic);
        graph.SetImproveRoutes(true);
        graph.TourThroughAll(0, answers.improved);
        EXPECT_LE(answers.improved.weight, answers.heuristic.weight);
        EXPECT_TRUE(PassesAll(answers.improved, 0, 0, Range(1, n - 1)));
        EXPECT_EQ(answers.improved.nodes.size(), static_cast<size_t>(n) + 1);
        if (c.optimum > 0.0) {
            EXPECT_EQ(answers.improved.weight, c.optimum);
        }
        // The same question gives the same answer.
        CRoute again;
        graph.TourThroughAll(0, again);
        EXPECT_EQ(again, answers.improved);
    }
}

TEST(ImprovedRoute, RoutesOnOneWayGraphsCanBeTravelled) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<TestEdge> edges =
            Scaled(RandomEdges(40, 70, 50, seed), seed % 2 == 0 ? 0.37 : 1.0);
        CPathGraph graph;
        Build(graph, 40, edges);
        graph.SetHeuristicLevel(-3);
        const std::vector<int32_t> via = Range(10, 35);
        const int32_t b = seed % 2 == 0 ? 0 : 39;
        const Answers answers = Ask(graph, 0, b, via);
        ASSERT_FALSE(answers.heuristic.empty());
        EXPECT_LE(answers.improved.weight, answers.heuristic.weight);
        EXPECT_TRUE(PassesAll(answers.improved, 0, b, via));
        EXPECT_TRUE(Travellable(edges, answers.improved.nodes));
    }
}

TEST(ImprovedRoute, LeavesFewerThanElevenViaNodesAndUnreachableStopsAsTheyWere) {
    const std::vector<TestEdge> edges = RandomEdges(20, 30, 40, 11);
    CPathGraph graph;
    Build(graph, 20, edges);
    const std::vector<int32_t> cases[] = {{}, {5}, Range(1, 4), Range(1, 8)};
    for (const std::vector<int32_t>& via : cases) {
        const Answers answers = Ask(graph, 0, 19, via);
        EXPECT_EQ(answers.improved, answers.heuristic) << via.size();
    }
    // Node 20 is cut off: no route, and no order is searched for.
    CPathGraph island;
    Build(island, 21, edges);
    const Answers none = Ask(island, 0, 19, Range(1, 20));
    EXPECT_TRUE(none.improved.empty());
    EXPECT_EQ(none.improved.weight, 0.0);
}

TEST(ImproveOrder, KeepsTheEndsAndNeverReturnsAHeavierOrder) {
    // A one-way ring 0 -> 1 -> ... -> 9 -> 0 of weight 1 per leg, every other leg weighs 5:
    // the order along the ring is the only light one, and any reversal is heavy.
    const size_t n = 10;
    std::vector<double> weights(n * n, 5.0);
    for (size_t i = 0; i < n; ++i) {
        weights[i * n + (i + 1) % n] = 1.0;
        weights[i * n + i] = std::nan("");
    }
    const StopWeights stops(n, weights);
    std::vector<int32_t> start = {0, 7, 3, 9, 1, 5, 2, 8, 4, 6, 0};
    const std::vector<int32_t> best =
        ImproveOrder(stops, start, 50, [](int64_t, int64_t) { return true; });
    EXPECT_EQ(best, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(OrderWeight(stops, best), 10.0);
    // Ended before the first kick: the descent's order, still no heavier than the start.
    const std::vector<int32_t> stopped =
        ImproveOrder(stops, start, 50, [](int64_t, int64_t) { return false; });
    EXPECT_EQ(stopped.front(), 0);
    EXPECT_EQ(stopped.back(), 0);
    EXPECT_LE(OrderWeight(stops, stopped), OrderWeight(stops, start));
}

TEST(ImproveOrder, KeepsEveryStopAndBothEndsOnPlanesOfManyStops) {
    // Legs of the distance between random points, whole or fractional, the same both ways;
    // paths between two ends and tours back to the first stop, each from a shuffled start.
    // With holes, that share of the legs off the start's is missing both ways.
    struct Case {
        uint32_t seed;
        size_t stops;
        double scale;
        bool tour;
        int64_t kicks;
        int32_t holes = 0;
    };
    const Case cases[] = {
        {1, 40, 1.0, true, 0},        {2, 41, 0.37, false, 200},    {3, 120, 1.0, false, 0},
        {4, 150, 0.37, true, 300},    {5, 9, 1.0, false, 50},       {6, 60, 1.0, true, 500, 70},
        {7, 61, 0.37, false, 500, 40}, {8, 300, 1.0, true, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "seed " << c.seed << " (rerun: --gtest_filter="
                     << "ImproveOrder.KeepsEveryStopAndBothEndsOnPlanesOfManyStops)");
        SplitMix64 random(c.seed);
        std::vector<std::pair<double, double>> points(c.stops);
        for (auto& [x, y] : points) {
            x = random.Below(10000);
            y = random.Below(10000);
        }
        std::vector<double> weights(c.stops * c.stops, std::nan(""));
        for (size_t i = 0; i < c.stops; ++i) {
            for (size_t j = 0; j < c.stops; ++j) {
                const double d = std::hypot(points[i].first - points[j].first,
                                            points[i].second - points[j].second);
                weights[i * c.stops + j] = i == j ? std::nan("") : std::round(d) * c.scale;
            }
        }
        const auto last = static_cast<int32_t>(c.tour ? 0 : c.stops - 1);
        std::vector<int32_t> start = Range(1, static_cast<int32_t>(c.stops) - (c.tour ? 1 : 2));
        for (size_t i = start.size(); i > 1; --i) {
            std::swap(start[i - 1],
                      start[static_cast<size_t>(random.Below(static_cast<int32_t>(i)))]);
        }
        start.insert(start.begin(), 0);
        start.push_back(last);
        std::vector<bool> kept(c.stops * c.stops, false);
        for (size_t i = 1; i < start.size(); ++i) {
            const auto a = static_cast<size_t>(start[i - 1]), b = static_cast<size_t>(start[i]);
            kept[a * c.stops + b] = kept[b * c.stops + a] = true;
        }
        for (size_t i = 0; i < c.stops; ++i) {
            for (size_t j = i + 1; j < c.stops; ++j) {
                if (!kept[i * c.stops + j] && random.Percent(c.holes)) {
                    weights[i * c.stops + j] = weights[j * c.stops + i] = std::nan("");
                }
            }
        }
        const StopWeights stops(c.stops, weights);
        const auto always = [](int64_t, int64_t) { return true; };
        const std::vector<int32_t> best = ImproveOrder(stops, start, c.kicks, always);
        EXPECT_EQ(best.front(), 0);
        EXPECT_EQ(best.back(), last);
        std::vector<int32_t> sorted = best, expected = start;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
        EXPECT_LT(OrderWeight(stops, best), OrderWeight(stops, start));
        EXPECT_EQ(ImproveOrder(stops, start, c.kicks, always), best);
    }
}

// Whether some 2-opt move (a stretch reversed) or Or-opt move (up to three stops carried
// elsewhere, either way round) makes the order lighter, its ends kept.
bool TwoOptOrOptHelps(const StopWeights& stops, const std::vector<int32_t>& order) {
    const double weight = OrderWeight(stops, order);
    const auto lighter = [&](const std::vector<int32_t>& other) {
        return OrderWeight(stops, other) < weight;
    };
    const auto last = static_cast<ptrdiff_t>(order.size()) - 1;
    for (ptrdiff_t i = 1; i < last; ++i) {
        for (ptrdiff_t j = i + 1; j < last; ++j) {
            std::vector<int32_t> other = order;
            std::reverse(other.begin() + i, other.begin() + j + 1);
            if (lighter(other)) {
                return true;
            }
        }
    }
    for (ptrdiff_t length = 1; length <= 3; ++length) {
        for (ptrdiff_t p = 1; p + length <= last; ++p) {
            std::vector<int32_t> stretch(order.begin() + p, order.begin() + p + length);
            std::vector<int32_t> rest = order;
            rest.erase(rest.begin() + p, rest.begin() + p + length);
            for (int turned = 0; turned < 2; ++turned) {
                std::reverse(stretch.begin(), stretch.end());
                for (size_t j = 1; j < rest.size(); ++j) {
                    std::vector<int32_t> other = rest;
                    other.insert(other.begin() + static_cast<ptrdiff_t>(j), stretch.begin(),
                                 stretch.end());
                    if (lighter(other)) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

TEST(ImproveOrder, ThreeOptMovesImproveOrdersNoTwoOptOrOrOptMoveHelps) {
    // Points with whole coordinates, legs of their rounded distance; each start is an order
    // that no 2-opt or Or-opt move makes lighter, yet is not the lightest. Without kicks, the
    // descent alone must reach the lightest order.
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        std::vector<int32_t> start;
    };
    const Case cases[] = {
        {"tour of 12",
         {{44, 80}, {10, 1}, {54, 99}, {98, 54}, {31, 60}, {81, 1}, {22, 99}, {8, 89}, {35, 44},
          {85, 16}, {15, 98}, {21, 95}},
         {0, 2, 6, 11, 10, 7, 4, 8, 1, 5, 9, 3, 0}},
        {"path of 11",
         {{43, 73}, {75, 49}, {44, 90}, {19, 96}, {61, 32}, {80, 63}, {68, 47}, {46, 18}, {69, 1},
          {0, 1}, {48, 61}},
         {0, 3, 2, 5, 1, 6, 4, 8, 7, 9, 10}},
        // These two need a stretch carried elsewhere, which no chain of 2-opt moves does.
        {"tour of 10",
         {{69, 61}, {42, 18}, {86, 10}, {89, 26}, {64, 60}, {99, 56}, {34, 82}, {38, 40}, {4, 22},
          {47, 26}},
         {0, 4, 6, 8, 7, 9, 1, 2, 3, 5, 0}},
        {"another path of 11",
         {{8, 79}, {39, 84}, {57, 33}, {57, 18}, {75, 97}, {20, 62}, {19, 32}, {65, 80}, {98, 34},
          {37, 67}, {58, 51}},
         {0, 5, 6, 3, 2, 8, 4, 7, 1, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = c.points.size();
        std::vector<double> weights(n * n, std::nan(""));
        for (const TestEdge& e : CompleteGraph(c.points)) {
            weights[static_cast<size_t>(e.index1) * n + static_cast<size_t>(e.index2)] = e.weight;
            weights[static_cast<size_t>(e.index2) * n + static_cast<size_t>(e.index1)] = e.weight;
        }
        const StopWeights stops(n, weights);
        ASSERT_FALSE(TwoOptOrOptHelps(stops, c.start));
        const auto always = [](int64_t, int64_t) { return true; };
        const std::vector<int32_t> via(c.start.begin() + 1, c.start.end() - 1);
        const double lightest =
            OrderWeight(stops, ExactOrder(stops, c.start.front(), c.start.back(), via, always));
        ASSERT_LT(lightest, OrderWeight(stops, c.start));
        const std::vector<int32_t> best = ImproveOrder(stops, c.start, 0, always);
        EXPECT_EQ(OrderWeight(stops, best), lightest);
        EXPECT_EQ(best.front(), c.start.front());
        EXPECT_EQ(best.back(), c.start.back());
    }
}

}  // namespace
}  // namespace trovik
