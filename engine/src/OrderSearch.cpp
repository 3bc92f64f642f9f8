// The exact order by dynamic programming over subsets of via stops, and the improvement of an
// order by 2-opt and Or-opt between double-bridge kicks, or by sequential 3-opt moves where
// every leg weighs the same both ways.
#include "OrderSearch.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "SplitMix64.h"
#include "SymmetricOrder.h"

namespace trovik {

StopWeights::StopWeights(size_t count, std::vector<double> weights)
    : count_(count), weights_(std::move(weights)) {
    assert(weights_.size() == count_ * count_);
}

double OrderWeight(const StopWeights& weights, std::span<const int32_t> order) {
    double sum = 0.0;
    for (size_t i = 1; i < order.size(); ++i) {
        sum += weights.Weight(order[i - 1], order[i]);
    }
    return sum;
}

// --- The exact order ---------------------------------------------------------------------

namespace {

// How many subsets of via stops are completed between two steps of the exact search.
constexpr uint32_t kSubsetsPerStep = 4096;

}  // namespace

std::vector<int32_t> ExactOrder(const StopWeights& weights, int32_t first, int32_t last,
                                std::span<const int32_t> via, const OrderStep& step) {
    const size_t k = via.size();
    assert(k <= 20);
    if (k == 0) {
        return weights.Exists(first, last) ? std::vector<int32_t>{first, last}
                                           : std::vector<int32_t>{};
    }
    // cost[set * k + j]: the least weight from `first` through the via stops of `set`, ending
    // at via[j]; before[...] the via stop met before it (k for `first`), -1 while unreached.
    const uint32_t sets = uint32_t{1} << k;
    std::vector<double> cost(static_cast<size_t>(sets) * k, 0.0);
    std::vector<int8_t> before(static_cast<size_t>(sets) * k, -1);
    const auto at = [k](uint32_t set, size_t j) { return static_cast<size_t>(set) * k + j; };
    for (size_t j = 0; j < k; ++j) {
        if (weights.Exists(first, via[j])) {
            cost[at(uint32_t{1} << j, j)] = 0.0 + weights.Weight(first, via[j]);
            before[at(uint32_t{1} << j, j)] = static_cast<int8_t>(k);
        }
    }
    // Every set comes after its subsets, so each state is final when it is extended.
    for (uint32_t set = 1; set < sets; ++set) {
        if (set % kSubsetsPerStep == 0 && !step(set, sets - 1)) {
            return {};
        }
        for (size_t j = 0; j < k; ++j) {
            if (before[at(set, j)] < 0) {
                continue;
            }
            const double here = cost[at(set, j)];
            for (size_t n = 0; n < k; ++n) {
                const uint32_t grown = set | (uint32_t{1} << n);
                if (grown == set || !weights.Exists(via[j], via[n])) {
                    continue;
                }
                const double weight = here + weights.Weight(via[j], via[n]);
                if (before[at(grown, n)] < 0 || weight < cost[at(grown, n)]) {
                    cost[at(grown, n)] = weight;
                    before[at(grown, n)] = static_cast<int8_t>(j);
                }
            }
        }
    }
    const uint32_t all = sets - 1;
    size_t end = k;
    double best = 0.0;
    for (size_t j = 0; j < k; ++j) {
        if (before[at(all, j)] < 0 || !weights.Exists(via[j], last)) {
            continue;
        }
        const double weight = cost[at(all, j)] + weights.Weight(via[j], last);
        if (end == k || weight < best) {
            end = j;
            best = weight;
        }
    }
    if (end == k) {
        return {};
    }
    std::vector<int32_t> order(k + 2);
    order[k + 1] = last;
    uint32_t set = all;
    for (size_t i = k; end != k; --i) {
        order[i] = via[end];
        const auto previous = static_cast<size_t>(before[at(set, end)]);
        set &= ~(uint32_t{1} << end);
        end = previous;
    }
    order[0] = first;
    return order;
}

// --- The improvement of an order ---------------------------------------------------------

namespace {

// Via stops each stop keeps as candidates for a new leg, the lightest legs first.
constexpr size_t kNeighbours = 8;
// The longest stretch an Or-opt move carries.
constexpr int32_t kLongestCarried = 3;
// The longest stretch a double-bridge kick swaps.
constexpr int32_t kLongestSwapped = 30;

// One order under local search. Positions 0 and the last hold the fixed ends; every leg of the
// order exists at all times. A move is taken only when its gain, computed from the legs it
// changes, exceeds a bar far above rounding noise; the caller weighs whole orders leg by leg.
class OrderImprover {
public:
    OrderImprover(const StopWeights& weights, std::vector<int32_t> order, bool symmetric);

    const std::vector<int32_t>& order() const { return order_; }
    // Compares the order with `best` over the positions changed since the last call: keeps
    // the change in `best` when it weighs no more there, and undoes it otherwise.
    void Settle(std::vector<int32_t>& best);
    // Takes improving moves until none is left for any stop waiting in the queue.
    void Descend();
    // Swaps two neighbouring stretches of the order and queues the stops at the new legs;
    // false when a new leg would be missing (nothing changes then).
    bool Kick(SplitMix64& random);
    // Queues every via stop.
    void QueueAll();

private:
    // A move found for a stop: the gain and what to do.
    struct Move {
        double gain = 0.0;
        enum class Kind { None, Reverse, Carry } kind = Kind::None;
        int32_t p = 0, q = 0;  // Reverse: the stretch p + 1 ... q; Carry: the stretch p ... q
        int32_t j = 0;         // Carry: the stretch goes between positions j and j + 1
        bool turned = false;   // Carry: the stretch is put in back to front
    };

    double W(int32_t from, int32_t to) const { return weights_.Weight(from, to); }
    bool Has(int32_t from, int32_t to) const { return weights_.Exists(from, to); }
    int32_t Position(int32_t slot) const { return position_[static_cast<size_t>(slot)]; }
    int32_t At(int32_t position) const { return order_[static_cast<size_t>(position)]; }
    int32_t lastInner() const { return static_cast<int32_t>(order_.size()) - 2; }
    // Brings positions and leg sums up to date after positions lo ... hi changed.
    void Refresh(int32_t lo, int32_t hi);
    // Notes that positions lo ... hi changed since the last Settle.
    void Changed(int32_t lo, int32_t hi);
    // The legs into and out of the changed positions along `order`.
    double ChangedWeight(const std::vector<int32_t>& order) const;
    void RefreshAll() { Refresh(0, static_cast<int32_t>(order_.size()) - 1); }
    void Queue(int32_t position);
    void ConsiderReverse(int32_t p, int32_t q, Move& best) const;
    // A stretch p ... q to be carried, and the legs around it, weighed once for every place
    // it might go.
    struct Stretch {
        int32_t p = 0, q = 0;
        bool closes = false;  // the leg that closes the gap exists
        bool turns = true;    // every leg of the stretch exists the other way round too
        double intoFirst = 0.0, outOfLast = 0.0, closing = 0.0;
        double turnedMore = 0.0;  // what the stretch's own legs weigh more when turned
    };
    Stretch StretchAt(int32_t p, int32_t q) const;
    void ConsiderCarry(const Stretch& stretch, int32_t j, bool turned, Move& best) const;
    Move BestMoveAt(int32_t position) const;
    void Apply(const Move& move);
    const StopWeights& weights_;
    std::vector<int32_t> order_;
    std::vector<int32_t> position_;  // of each via slot in order_, -1 for the ends
    // Leg weights added up along the order: there[i] over the legs before position i, back[i]
    // over the same legs travelled the other way, missingBack[i] counting those that do not
    // exist (added as 0).
    // Kept only where some leg weighs otherwise the other way round, or exists one way only:
    // with every leg the same both ways a stretch weighs the same turned.
    std::vector<double> there_, back_;
    std::vector<int32_t> missingBack_;
    bool symmetric_;
    std::vector<std::vector<int32_t>> out_, in_;  // per slot: lightest legs out of it, into it
    std::vector<int32_t> queue_;
    std::vector<bool> queued_;  // per slot
    double bar_;                // the least gain taken
    // The positions changed since the last Settle; lo > hi when none did.
    int32_t changedLo_ = std::numeric_limits<int32_t>::max(), changedHi_ = 0;
};

OrderImprover::OrderImprover(const StopWeights& weights, std::vector<int32_t> order,
                             bool symmetric)
    : weights_(weights),
      order_(std::move(order)),
      symmetric_(symmetric),
      out_(weights.count()),
      in_(weights.count()),
      queued_(weights.count(), false) {
    const std::vector<int32_t> inner(order_.begin() + 1, order_.end() - 1);
    for (int32_t x : inner) {
        std::vector<int32_t>& out = out_[static_cast<size_t>(x)];
        std::vector<int32_t>& in = in_[static_cast<size_t>(x)];
        for (int32_t y : inner) {
            if (y != x && Has(x, y)) {
                out.push_back(y);
            }
            if (y != x && Has(y, x)) {
                in.push_back(y);
            }
        }
        // Ties go to the lower slot, so that the lists do not depend on the sort.
        const auto keep = [&](std::vector<int32_t>& list, auto weight) {
            const size_t n = std::min(list.size(), kNeighbours);
            std::partial_sort(list.begin(), list.begin() + static_cast<ptrdiff_t>(n), list.end(),
                              [&](int32_t a, int32_t b) {
                                  return weight(a) < weight(b) || (weight(a) == weight(b) && a < b);
                              });
            list.resize(n);
        };
        keep(out, [&](int32_t y) { return W(x, y); });
        keep(in, [&](int32_t y) { return W(y, x); });
    }
    bar_ = 1e-9 * std::max(1.0, std::abs(OrderWeight(weights_, order_)));
    position_.assign(weights_.count(), -1);
    RefreshAll();
}

void OrderImprover::Changed(int32_t lo, int32_t hi) {
    changedLo_ = std::min(changedLo_, std::max(lo, 1));
    changedHi_ = std::max(changedHi_, std::min(hi, lastInner()));
}

double OrderImprover::ChangedWeight(const std::vector<int32_t>& order) const {
    double sum = 0.0;
    for (auto i = static_cast<size_t>(changedLo_); i <= static_cast<size_t>(changedHi_) + 1; ++i) {
        sum += W(order[i - 1], order[i]);
    }
    return sum;
}

void OrderImprover::Settle(std::vector<int32_t>& best) {
    if (changedLo_ > changedHi_) {
        return;
    }
    const auto lo = order_.begin() + changedLo_, hi = order_.begin() + changedHi_ + 1;
    const auto kept = best.begin() + changedLo_;
    if (ChangedWeight(order_) <= ChangedWeight(best)) {
        std::copy(lo, hi, kept);
    } else {
        std::copy(kept, kept + (hi - lo), lo);
        Refresh(changedLo_, changedHi_);
    }
    changedLo_ = std::numeric_limits<int32_t>::max();
    changedHi_ = 0;
}

void OrderImprover::Refresh(int32_t lo, int32_t hi) {
    const size_t n = order_.size();
    for (size_t i = static_cast<size_t>(std::max(lo, 1)); i + 1 < n && i <= static_cast<size_t>(hi);
         ++i) {
        position_[static_cast<size_t>(order_[i])] = static_cast<int32_t>(i);
    }
    if (symmetric_) {
        return;
    }
    there_.resize(n, 0.0);
    back_.resize(n, 0.0);
    missingBack_.resize(n, 0);
    for (size_t i = static_cast<size_t>(std::max(lo, 1)); i < n; ++i) {
        const int32_t from = order_[i - 1], to = order_[i];
        there_[i] = there_[i - 1] + W(from, to);
        const bool back = Has(to, from);
        back_[i] = back_[i - 1] + (back ? W(to, from) : 0.0);
        missingBack_[i] = missingBack_[i - 1] + (back ? 0 : 1);
    }
}

void OrderImprover::Queue(int32_t position) {
    if (position < 1 || position > lastInner()) {
        return;
    }
    const auto slot = static_cast<size_t>(At(position));
    if (!queued_[slot]) {
        queued_[slot] = true;
        queue_.push_back(At(position));
    }
}

void OrderImprover::QueueAll() {
    for (int32_t i = 1; i <= lastInner(); ++i) {
        Queue(i);
    }
}

// Reversing positions p + 1 ... q: legs p -> p + 1 and q -> q + 1 become p -> q and
// p + 1 -> q + 1, and the legs between are travelled the other way.
void OrderImprover::ConsiderReverse(int32_t p, int32_t q, Move& best) const {
    if (p < 0 || q > lastInner() || q < p + 2) {
        return;
    }
    const int32_t a = At(p), b = At(p + 1), c = At(q), d = At(q + 1);
    if (!Has(a, c) || !Has(b, d)) {
        return;
    }
    double before = W(a, b) + W(c, d);
    double after = W(a, c) + W(b, d);
    if (!symmetric_) {
        if (missingBack_[static_cast<size_t>(q)] != missingBack_[static_cast<size_t>(p + 1)]) {
            return;
        }
        before += there_[static_cast<size_t>(q)] - there_[static_cast<size_t>(p + 1)];
        after += back_[static_cast<size_t>(q)] - back_[static_cast<size_t>(p + 1)];
    }
    if (before - after > best.gain) {
        best = Move{before - after, Move::Kind::Reverse, p, q, 0, false};
    }
}

OrderImprover::Stretch OrderImprover::StretchAt(int32_t p, int32_t q) const {
    Stretch stretch;
    stretch.p = p;
    stretch.q = q;
    const int32_t before = At(p - 1), after = At(q + 1), f = At(p), l = At(q);
    stretch.closes = Has(before, after);
    if (!stretch.closes) {
        return stretch;
    }
    stretch.intoFirst = W(before, f);
    stretch.outOfLast = W(l, after);
    stretch.closing = W(before, after);
    if (!symmetric_) {
        for (int32_t i = p; i < q && stretch.turns; ++i) {
            stretch.turns = Has(At(i + 1), At(i));
            if (stretch.turns) {
                stretch.turnedMore += W(At(i + 1), At(i)) - W(At(i), At(i + 1));
            }
        }
    }
    return stretch;
}

// Carrying the stretch, whole, to lie between positions j and j + 1.
void OrderImprover::ConsiderCarry(const Stretch& stretch, int32_t j, bool turned,
                                  Move& best) const {
    const int32_t p = stretch.p, q = stretch.q;
    if (!stretch.closes || (turned && !stretch.turns) || (j >= p - 1 && j <= q) || j < 0 ||
        j > lastInner()) {
        return;
    }
    const int32_t f = At(p), l = At(q);
    const int32_t x = At(j), y = At(j + 1);
    const int32_t enter = turned ? l : f, leave = turned ? f : l;
    if (!Has(x, enter) || !Has(leave, y)) {
        return;
    }
    // What the stretch's own legs weigh more when turned.
    const double inner = turned ? stretch.turnedMore : 0.0;
    const double removed = stretch.intoFirst + stretch.outOfLast + W(x, y);
    const double added = stretch.closing + W(x, enter) + W(leave, y) + inner;
    if (removed - added > best.gain) {
        best = Move{removed - added, Move::Kind::Carry, p, q, j, turned};
    }
}

OrderImprover::Move OrderImprover::BestMoveAt(int32_t i) const {
    Move best;
    best.gain = bar_;
    const int32_t a = At(i);
    for (int32_t c : out_[static_cast<size_t>(a)]) {  // a new leg a -> c
        const int32_t j = Position(c);
        ConsiderReverse(i, j, best);
        ConsiderReverse(i - 1, j - 1, best);
    }
    for (int32_t c : in_[static_cast<size_t>(a)]) {  // a new leg c -> a
        const int32_t j = Position(c);
        ConsiderReverse(j, i, best);
        ConsiderReverse(j - 1, i - 1, best);
    }
    // Stretches that start or end at a.
    for (int32_t length = 1; length <= kLongestCarried; ++length) {
        for (int32_t side = 0; side < (length == 1 ? 1 : 2); ++side) {
            const int32_t p = side == 0 ? i : i - length + 1;
            const int32_t q = p + length - 1;
            if (p < 1 || q > lastInner()) {
                continue;
            }
            const int32_t f = At(p), l = At(q);
            const Stretch stretch = StretchAt(p, q);
            if (!stretch.closes) {
                continue;
            }
            for (int32_t c : in_[static_cast<size_t>(f)]) {  // c -> f
                ConsiderCarry(stretch, Position(c), false, best);
            }
            for (int32_t c : out_[static_cast<size_t>(l)]) {  // l -> c
                ConsiderCarry(stretch, Position(c) - 1, false, best);
            }
            if (length > 1) {
                for (int32_t c : in_[static_cast<size_t>(l)]) {  // c -> l
                    ConsiderCarry(stretch, Position(c), true, best);
                }
                for (int32_t c : out_[static_cast<size_t>(f)]) {  // f -> c
                    ConsiderCarry(stretch, Position(c) - 1, true, best);
                }
            }
        }
    }
    return best;
}

void OrderImprover::Apply(const Move& move) {
    const auto it = [this](int32_t position) {
        return order_.begin() + static_cast<ptrdiff_t>(position);
    };
    std::vector<int32_t> touched;
    if (move.kind == Move::Kind::Reverse) {
        std::reverse(it(move.p + 1), it(move.q + 1));
        touched = {move.p, move.p + 1, move.q, move.q + 1};
    } else {
        if (move.turned) {
            std::reverse(it(move.p), it(move.q + 1));
        }
        const int32_t length = move.q - move.p + 1;
        if (move.j > move.q) {
            std::rotate(it(move.p), it(move.q + 1), it(move.j + 1));
            touched = {move.p - 1,          move.p, move.j - length,
                       move.j - length + 1, move.j, move.j + 1};
        } else {
            std::rotate(it(move.j + 1), it(move.p), it(move.q + 1));
            touched = {move.j, move.j + 1, move.j + length, move.j + length + 1,
                       move.q, move.q + 1};
        }
    }
    const int32_t lo = *std::min_element(touched.begin(), touched.end());
    const int32_t hi = *std::max_element(touched.begin(), touched.end());
    Refresh(lo, hi);
    Changed(lo, hi);
    for (int32_t position : touched) {
        Queue(position);
    }
}

void OrderImprover::Descend() {
    while (!queue_.empty()) {
        const int32_t slot = queue_.back();
        queue_.pop_back();
        queued_[static_cast<size_t>(slot)] = false;
        const Move move = BestMoveAt(Position(slot));
        if (move.kind != Move::Kind::None) {
            Apply(move);
            Queue(Position(slot));
        }
    }
}

bool OrderImprover::Kick(SplitMix64& random) {
    const int32_t inner = lastInner();
    if (inner < 3) {
        return false;
    }
    const int32_t longest = std::min(kLongestSwapped, inner / 2);
    const int32_t first = 1 + random.Below(longest);
    const int32_t second = 1 + random.Below(longest);
    const int32_t p = 1 + random.Below(inner - first - second + 1);
    const int32_t m = p + first;   // the second stretch starts here
    const int32_t e = m + second;  // and ends before here
    if (!Has(At(p - 1), At(m)) || !Has(At(e - 1), At(p)) || !Has(At(m - 1), At(e))) {
        return false;
    }
    std::rotate(order_.begin() + p, order_.begin() + m, order_.begin() + e);
    Refresh(p, e - 1);
    Changed(p, e - 1);
    for (int32_t position : {p - 1, p, p + second - 1, p + second, e - 1, e}) {
        Queue(position);
    }
    return true;
}

// Whether every leg between the order's stops weighs the same both ways or is missing both ways.
bool EveryLegBothWays(const StopWeights& weights, std::span<const int32_t> order) {
    for (int32_t x : order) {
        for (int32_t y : order) {
            const bool exists = weights.Exists(x, y);
            if (exists != weights.Exists(y, x) ||
                (exists && weights.Weight(x, y) != weights.Weight(y, x))) {
                return false;
            }
        }
    }
    return true;
}

std::vector<int32_t> ImproveAnyOrder(const StopWeights& weights, std::vector<int32_t> order,
                                     bool symmetric, int64_t kicks, const OrderStep& step) {
    std::vector<int32_t> best = order;
    OrderImprover improver(weights, std::move(order), symmetric);
    improver.QueueAll();
    improver.Descend();
    SplitMix64 random(0x7261'7665'6C6C'6572ull ^ static_cast<uint64_t>(best.size()));
    for (int64_t kick = 0;; ++kick) {
        improver.Settle(best);
        if (kick == kicks || !step(kick, kicks)) {
            break;
        }
        if (improver.Kick(random)) {
            improver.Descend();
        }
    }
    return best;
}

}  // namespace

std::vector<int32_t> ImproveOrder(const StopWeights& weights, std::vector<int32_t> order,
                                  int64_t kicks, const OrderStep& step) {
    if (order.size() < 4) {
        return order;
    }
    const size_t distinct = order.size() - (order.front() == order.back() ? 1 : 0);
    const bool symmetric = EveryLegBothWays(weights, order);
    std::vector<int32_t> best = symmetric && distinct >= kSymmetricSearchLeast
                                    ? ImproveSymmetricOrder(weights, order, kicks, step)
                                    : ImproveAnyOrder(weights, order, symmetric, kicks, step);
    // Changes were weighed by the legs they moved; the whole order, weighed leg by leg as a
    // route adds them, decides, so that rounding never lets a heavier order out.
    return OrderWeight(weights, best) <= OrderWeight(weights, order) ? best : order;
}

}  // namespace trovik
