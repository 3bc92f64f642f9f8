#pragma once

// Orders of a run's stops on a table of leg weights: the exact order of least weight for a few
// via stops, and local search for many. Knows nothing of graphs or routes: a stop is a slot
// 0 ... count - 1, and an order lists slots from the first stop to the last.

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace trovik {

// The weight of the leg between every ordered pair of stops.
class StopWeights {
public:
    // `weights` row by row, at from * count + to; NaN where no leg exists, which no real leg
    // weighs.
    StopWeights(size_t count, std::vector<double> weights);

    size_t count() const { return count_; }
    bool Exists(int32_t from, int32_t to) const { return !std::isnan(Weight(from, to)); }
    double Weight(int32_t from, int32_t to) const {
        return weights_[static_cast<size_t>(from) * count_ + static_cast<size_t>(to)];
    }

private:
    size_t count_;
    std::vector<double> weights_;
};

// Called between the steps of a search with its position 0 ... last; false ends the search.
using OrderStep = std::function<bool(int64_t position, int64_t last)>;

// The order's legs added from the first on, as a route built leg by leg adds them; NaN when a
// leg is missing.
double OrderWeight(const StopWeights& weights, std::span<const int32_t> order);

// The order of least weight from `first` through every slot of `via` to `last` (which may be
// `first` again); via slots are distinct and differ from both ends, at most 20 of them. Ties go
// to the order whose earlier legs were found first. Empty when every order needs a missing leg,
// or when `step` ended the search.
std::vector<int32_t> ExactOrder(const StopWeights& weights, int32_t first, int32_t last,
                                std::span<const int32_t> via, const OrderStep& step);

// Improves an order whose legs all exist, keeping its first and last entry. With every leg the
// same both ways (or missing both ways) and at least kSymmetricSearchLeast stops, by the
// sequential 3-opt search of ImproveSymmetricOrder. Otherwise by 2-opt moves (reversing a
// stretch, weighed leg by leg since a leg back may weigh more than the leg there) and Or-opt
// moves (a stretch of up to three stops moved elsewhere, either way round) until no move helps,
// then `kicks` times a kick that swaps two neighbouring stretches followed by the same descent,
// keeping the result when it is no heavier. Deterministic for the same input. Returns the
// lightest order met, never heavier than the given one; `step` is asked before every kick.
std::vector<int32_t> ImproveOrder(const StopWeights& weights, std::vector<int32_t> order,
                                  int64_t kicks, const OrderStep& step);

}  // namespace trovik
