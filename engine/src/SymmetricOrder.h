#pragma once

// Local search for orders whose every leg weighs the same both ways (or is missing both ways):
// sequential 3-opt moves on candidate lists of alpha-nearness, with kicks between descents.

#include <cstdint>
#include <vector>

#include "OrderSearch.h"

namespace trovik {

// The fewest distinct stops for which ImproveSymmetricOrder searches; shorter orders are left
// to the general search, whose moves cover them.
constexpr size_t kSymmetricSearchLeast = 8;

// Improves an order whose legs all exist and weigh the same both ways, keeping its first and
// last entry (the same stop for a tour). The order is searched as a ring closed by a leg from
// the last stop to the first that no move may open. Each step removes up to three legs and puts
// in as many (every sequential way to reconnect them), the new legs taken from each stop's
// candidates, as long as the legs taken out so far outweigh those put in. Then `kicks` times a
// double bridge swaps two neighbouring stretches and the search runs again from the stops
// beside the changed legs; the change is kept when the order weighs no more, undone otherwise.
// Deterministic for the same input; `step` is asked before every kick. Needs at least
// kSymmetricSearchLeast distinct stops.
std::vector<int32_t> ImproveSymmetricOrder(const StopWeights& weights,
                                           const std::vector<int32_t>& order, int64_t kicks,
                                           const OrderStep& step);

}  // namespace trovik
