// The search that meets a search backwards from its target must give the route the one-way
// search gives, bit for bit, ties included: on seeded random graphs with small integer weights
// (exact ties), weights in tenths (sums that round differently in different orders), weight 0,
// one-way and parallel edges and self-loops. A failure names its seed.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "RouteSearch.h"
#include "SplitMix64.h"

namespace trovik {
namespace {

struct Case {
    int32_t n = 0;
    std::vector<CPathEdge> edges;
};

Case RandomCase(uint64_t seed) {
    SplitMix64 random(seed);
    Case c;
    c.n = random.Between(1, 90);
    const bool tenths = random.Percent(50);
    const int32_t maxWeight = random.Between(0, 4);
    const int32_t oneWayPercent = random.Percent(30) ? 0 : random.Between(1, 100);
    const int32_t edgeCount = random.Between(0, c.n * random.Between(1, 4));
    for (int32_t i = 0; i < edgeCount; ++i) {
        const int32_t from = random.Below(c.n);
        const int32_t to = random.Percent(5) ? from : random.Below(c.n);
        const double weight = tenths ? random.Between(0, 10 * maxWeight + 9) / 10.0
                                     : static_cast<double>(random.Between(0, maxWeight));
        const uint8_t type = random.Percent(oneWayPercent) ? (random.Percent(50) ? 0 : 2) : 1;
        c.edges.push_back({from, to, weight, type});
        if (random.Percent(10)) {
            c.edges.push_back({to, from, weight, type});  // a parallel edge, either way
        }
    }
    return c;
}

// A grid of 50 x 50 nodes, rows and columns two-way and some edges one-way, with weights in
// tenths of 10 to 15: many routes of nearly equal weight, deep searches on both sides.
Case GridCase(uint64_t seed) {
    SplitMix64 random(seed);
    constexpr int32_t kSide = 50;
    Case c;
    c.n = kSide * kSide;
    for (int32_t v = 0; v < c.n; ++v) {
        for (const int32_t w :
             {v % kSide + 1 < kSide ? v + 1 : -1, v + kSide < c.n ? v + kSide : -1}) {
            if (w >= 0) {
                const uint8_t type = random.Percent(5) ? 2 : 1;
                const bool turned = random.Percent(50);
                c.edges.push_back(
                    {turned ? w : v, turned ? v : w, random.Between(10, 15) / 10.0, type});
            }
        }
    }
    return c;
}

void ExpectSameRoutes(const Case& c, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    Adjacency adjacency;
    adjacency.Build(c.n, c.edges);
    adjacency.BuildInto(c.edges);
    RouteSearch oneWay(adjacency), meeting(adjacency);
    oneWay.Resize();
    meeting.Resize();
    for (const auto& [a, b] : pairs) {
        oneWay.Run(a, std::span(&b, 1));
        meeting.RunTo(a, b);
        ASSERT_EQ(meeting.settled(b), oneWay.settled(b)) << a << " -> " << b;
        if (oneWay.settled(b)) {
            CRoute expected, actual;
            oneWay.RouteTo(b, expected);
            meeting.RouteTo(b, actual);
            ASSERT_EQ(actual.nodes, expected.nodes) << a << " -> " << b;
            ASSERT_EQ(std::bit_cast<uint64_t>(actual.weight),
                      std::bit_cast<uint64_t>(expected.weight))
                << a << " -> " << b;
        }
    }
}

TEST(RouteSearch, MeetingHalfwayGivesTheRouteOfTheOneWaySearch) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Case c = RandomCase(seed);
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int32_t a = 0; a < c.n; ++a) {
            for (int32_t b = 0; b < c.n; ++b) {
                pairs.emplace_back(a, b);
            }
        }
        ExpectSameRoutes(c, pairs);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(RouteSearch, MeetingHalfwayOnAGridOfNearTies) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Case c = GridCase(seed);
        SplitMix64 random(seed + 100);
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int i = 0; i < 150; ++i) {
            pairs.emplace_back(random.Below(c.n), random.Below(c.n));
        }
        ExpectSameRoutes(c, pairs);
    }
}

}  // namespace
}  // namespace trovik
