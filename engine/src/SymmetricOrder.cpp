// Sequential 3-opt local search on a ring of stops held in an array with a position index,
// candidates by alpha-nearness on 1-trees, and local double-bridge kicks.
#include "SymmetricOrder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "SplitMix64.h"

namespace trovik {

namespace {

// Candidates each stop keeps for a new leg, those of least alpha-nearness first.
constexpr size_t kCandidates = 5;
// Rounds of the ascent that lifts the 1-tree towards a tour before alpha-nearness is read.
constexpr int32_t kAscentRounds = 60;
// The longest stretch a kick moves.
constexpr int32_t kLongestMoved = 50;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The distinct stops of an order as a ring, numbered 0 ... count - 1 in the order's sequence,
// with the weights of the legs between them.
class Ring {
public:
    Ring(const StopWeights& weights, const std::vector<int32_t>& order) : weights_(weights) {
        const bool closed = order.front() == order.back();
        slots_.assign(order.begin(), closed ? order.end() - 1 : order.end());
        count_ = static_cast<int32_t>(slots_.size());
        fixed_ = closed ? -1 : count_ - 1;
    }

    int32_t count() const { return count_; }
    int32_t Slot(int32_t stop) const { return slots_[static_cast<size_t>(stop)]; }
    // NaN where no leg exists.
    double D(int32_t a, int32_t b) const { return weights_.Weight(Slot(a), Slot(b)); }
    // The leg between the last stop and the first of a path between two ends: it closes the
    // ring, is no leg of the order and is never opened.
    bool Fixed(int32_t a, int32_t b) const {
        return fixed_ >= 0 && ((a == 0 && b == fixed_) || (a == fixed_ && b == 0));
    }

private:
    const StopWeights& weights_;
    std::vector<int32_t> slots_;
    int32_t count_ = 0;
    int32_t fixed_ = -1;  // the last stop of a path, -1 for a tour
};

// Each stop's candidates for a new leg: those of least alpha-nearness, the amount a minimum
// 1-tree (a spanning tree of every stop but stop 0, which joins it by its two lightest legs)
// grows when it must hold the leg. The legs are first lifted by a penalty per stop, found by
// subgradient ascent so that the 1-tree comes near a tour; alpha-nearness is read under them.
class Candidates {
public:
    Candidates(const Ring& ring, double tourWeight);
    std::span<const int32_t> Of(int32_t stop) const {
        return {lists_.data() + static_cast<size_t>(stop) * kCandidates,
                static_cast<size_t>(counts_[static_cast<size_t>(stop)])};
    }

private:
    double Lifted(int32_t a, int32_t b) const {
        return ring_.D(a, b) + pi_[static_cast<size_t>(a)] + pi_[static_cast<size_t>(b)];
    }
    // The minimum 1-tree under the current penalties: its weight less twice the penalties,
    // the tree in parent_, treeWeight_ and prim_ (parents before children), stop 0's legs in
    // special_, each stop's degree in degree_.
    double OneTree();
    void Choose();

    const Ring& ring_;
    std::vector<double> pi_;
    std::vector<int32_t> parent_, prim_, degree_;
    std::vector<double> treeWeight_;  // of the leg to the parent
    int32_t special_[2] = {-1, -1};
    std::vector<int32_t> lists_, counts_;
};

Candidates::Candidates(const Ring& ring, double tourWeight)
    : ring_(ring),
      pi_(static_cast<size_t>(ring.count()), 0.0),
      lists_(static_cast<size_t>(ring.count()) * kCandidates, -1),
      counts_(static_cast<size_t>(ring.count()), 0) {
    const auto n = static_cast<size_t>(ring.count());
    std::vector<double> best = pi_;
    double bestBound = -kInfinity, lambda = 1.0;
    int32_t sinceBetter = 0;
    for (int32_t round = 0; round < kAscentRounds; ++round) {
        const double bound = OneTree();
        if (bound > bestBound) {
            bestBound = bound;
            best = pi_;
            sinceBetter = 0;
        } else if (++sinceBetter >= 5) {
            lambda /= 2.0;
            sinceBetter = 0;
        }
        double norm = 0.0;
        for (int32_t d : degree_) {
            norm += static_cast<double>((d - 2) * (d - 2));
        }
        if (norm == 0.0 || !(tourWeight > bound)) {
            break;  // the 1-tree is a tour
        }
        const double stepSize = lambda * (tourWeight - bound) / norm;
        for (size_t i = 0; i < n; ++i) {
            pi_[i] += stepSize * (degree_[i] - 2);
        }
    }
    pi_ = std::move(best);
    OneTree();
    Choose();
}

double Candidates::OneTree() {
    const int32_t n = ring_.count();
    std::vector<double> key(static_cast<size_t>(n), kInfinity);
    parent_.assign(static_cast<size_t>(n), -1);
    treeWeight_.assign(static_cast<size_t>(n), 0.0);
    degree_.assign(static_cast<size_t>(n), 0);
    prim_.clear();
    double weight = 0.0;
    // Prim's algorithm over every stop but 0: `rest` holds the stops not yet in the tree, and
    // one pass over it both lowers their keys by the stop just added and picks the next one.
    std::vector<int32_t> rest;
    for (int32_t v = 2; v < n; ++v) {
        rest.push_back(v);
    }
    for (int32_t u = 1; u >= 0;) {
        prim_.push_back(u);
        const auto at = static_cast<size_t>(u);
        if (parent_[at] >= 0) {
            weight += key[at];
            treeWeight_[at] = key[at];
            ++degree_[at];
            ++degree_[static_cast<size_t>(parent_[at])];
        }
        const double lift = pi_[at];
        size_t next = rest.size();
        for (size_t r = 0; r < rest.size(); ++r) {
            const auto v = static_cast<size_t>(rest[r]);
            const double c = ring_.D(u, rest[r]) + lift + pi_[v];
            if (c < key[v]) {
                key[v] = c;
                parent_[v] = u;
            }
            if (next == rest.size() || key[v] < key[static_cast<size_t>(rest[next])]) {
                next = r;
            }
        }
        u = next == rest.size() ? -1 : rest[next];
        if (next < rest.size()) {
            rest[next] = rest.back();
            rest.pop_back();
        }
    }
    special_[0] = special_[1] = -1;
    for (int32_t v = 1; v < n; ++v) {
        const double c = Lifted(0, v);
        if (std::isnan(c)) {
            continue;
        }
        if (special_[0] < 0 || c < Lifted(0, special_[0])) {
            special_[1] = special_[0];
            special_[0] = v;
        } else if (special_[1] < 0 || c < Lifted(0, special_[1])) {
            special_[1] = v;
        }
    }
    degree_[0] = 2;
    for (int32_t s : special_) {
        if (s >= 0) {
            weight += Lifted(0, s);
            ++degree_[static_cast<size_t>(s)];
        }
    }
    for (double p : pi_) {
        weight -= 2.0 * p;
    }
    return weight;
}

void Candidates::Choose() {
    const int32_t n = ring_.count();
    // beta[j]: the heaviest leg on the tree's path from the stop at hand to j.
    std::vector<double> beta(static_cast<size_t>(n), -kInfinity);
    std::vector<int32_t> mark(static_cast<size_t>(n), -1);
    std::vector<std::pair<double, int32_t>> alpha;
    const double secondOfZero = special_[1] >= 0 ? Lifted(0, special_[1]) : kInfinity;
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0) {
            beta[static_cast<size_t>(i)] = -kInfinity;
            mark[static_cast<size_t>(i)] = i;
            for (int32_t j = i; parent_[static_cast<size_t>(j)] >= 0;
                 j = parent_[static_cast<size_t>(j)]) {
                const auto p = static_cast<size_t>(parent_[static_cast<size_t>(j)]);
                beta[p] = std::max(beta[static_cast<size_t>(j)],
                                   treeWeight_[static_cast<size_t>(j)]);
                mark[p] = i;
            }
            for (int32_t j : prim_) {
                const auto at = static_cast<size_t>(j);
                if (mark[at] == i) {
                    continue;
                }
                // A stop the tree cannot reach (legs missing) is no candidate.
                beta[at] = parent_[at] < 0 ? kInfinity
                                           : std::max(beta[static_cast<size_t>(parent_[at])],
                                                      treeWeight_[at]);
            }
        }
        alpha.clear();
        for (int32_t j = 0; j < n; ++j) {
            const double c = Lifted(i, j);
            if (j == i || std::isnan(c)) {
                continue;
            }
            double a = 0.0;
            if (i == 0 || j == 0) {
                const int32_t other = i == 0 ? j : i;
                a = other == special_[0] || other == special_[1] ? 0.0 : c - secondOfZero;
            } else {
                a = c - beta[static_cast<size_t>(j)];
            }
            alpha.emplace_back(a, j);
        }
        // Ties go to the lighter leg, then to the lower stop.
        const size_t keep = std::min(alpha.size(), kCandidates);
        std::partial_sort(alpha.begin(), alpha.begin() + static_cast<ptrdiff_t>(keep), alpha.end(),
                          [&](const auto& x, const auto& y) {
                              const double cx = ring_.D(i, x.second), cy = ring_.D(i, y.second);
                              return x.first < y.first ||
                                     (x.first == y.first &&
                                      (cx < cy || (cx == cy && x.second < y.second)));
                          });
        for (size_t k = 0; k < keep; ++k) {
            lists_[static_cast<size_t>(i) * kCandidates + k] = alpha[k].second;
        }
        counts_[static_cast<size_t>(i)] = static_cast<int32_t>(keep);
    }
}

// The ring under local search: tour_ lists the stops around the ring, pos_ gives each stop's
// index in it. A stretch is reversed by turning whichever side of the ring is shorter, so the
// ring's direction in the array may change with any move; moves are therefore stated as the
// legs they open and close. Every reversal is journalled until the next Keep, so that a kick
// that made the ring heavier can be undone.
class RingSearch {
public:
    RingSearch(const Ring& ring, const Candidates& candidates, double bar);

    // Takes improving moves until no stop waiting in the queue has one.
    void Descend();
    // Swaps two neighbouring stretches of up to kLongestMoved stops at a random place and
    // queues the stops beside the new legs; false when a leg needed is missing or the ring is
    // too short (nothing changes then).
    bool Kick(SplitMix64& random);
    // What the ring weighs more than at the last Keep or Undo.
    double change() const { return change_; }
    void Keep() {
        journal_.clear();
        change_ = 0.0;
    }
    void Undo();
    // The stops from the first, the ring travelled away from the closing leg.
    std::vector<int32_t> Order() const;

private:
    int32_t Next(int32_t a) const {
        const int32_t p = pos_[static_cast<size_t>(a)] + 1;
        return tour_[static_cast<size_t>(p == n_ ? 0 : p)];
    }
    int32_t Prev(int32_t a) const {
        const int32_t p = pos_[static_cast<size_t>(a)];
        return tour_[static_cast<size_t>(p == 0 ? n_ - 1 : p - 1)];
    }
    // The neighbours in a chosen direction of travel.
    int32_t Suc(int32_t a, bool forward) const { return forward ? Next(a) : Prev(a); }
    int32_t Pre(int32_t a, bool forward) const { return forward ? Prev(a) : Next(a); }
    // Whether b lies on the way from a to c travelling in the direction given (a, c included).
    bool Between(int32_t a, int32_t b, int32_t c, bool forward) const {
        if (!forward) {
            std::swap(a, c);
        }
        const int32_t pa = pos_[static_cast<size_t>(a)];
        const auto ahead = [&](int32_t x) { return (pos_[static_cast<size_t>(x)] - pa + n_) % n_; };
        return ahead(b) <= ahead(c);
    }
    double D(int32_t a, int32_t b) const { return ring_.D(a, b); }
    void Queue(int32_t stop);
    // Reverses the stretch from `from` to `to` along Next, or the rest of the ring instead
    // when that is shorter (the same ring, travelled the other way).
    void Reverse(int32_t from, int32_t to);
    // Turns `length` entries of tour_ from index i on, around the end of the array.
    void Turn(int32_t i, int32_t length);
    // Opens the legs t1 - t2 and t3 - t4 and closes t2 - t3 and t4 - t1; t2 and t4 lie on the
    // same side of t1 and t3.
    void Swap(int32_t t1, int32_t t2, int32_t t3, int32_t t4);
    // A move from t1: the legs t1 - t2 and t3 - t4 opened and t2 - t3 closed, then for a
    // 3-opt move t4 - t5 closed and t5 - t6 opened; the ring is closed again by the leg from
    // the last stop to t1. Chain is two 2-opt moves in a row. Carry swaps the stretches t2 ...
    // t5 and t6 ... t3, each the way round it was; CarryTurned turns both stretches t2 ... t6
    // and t5 ... t3 where they are.
    struct Step {
        enum class Kind { TwoOpt, Chain, Carry, CarryTurned } kind;
        int32_t t3, t4, t5, t6;  // t5 and t6 -1 for a 2-opt move
        int32_t last() const { return kind == Kind::TwoOpt ? t4 : t6; }
    };
    // The first move from t1 that opens the leg to its neighbour t2 and gains; taken, with the
    // stops it touched queued. False when there is none.
    bool ImproveFrom(int32_t t1, int32_t t2);
    void Make(int32_t t1, int32_t t2, const Step& step);

    const Ring& ring_;
    const Candidates& candidates_;
    const int32_t n_;
    const double bar_;  // the least gain taken, far above rounding noise
    std::vector<int32_t> tour_, pos_;
    std::vector<int32_t> queue_;  // stops waiting to be searched from, first in first out
    size_t head_ = 0;
    std::vector<bool> queued_;
    std::vector<std::pair<int32_t, int32_t>> journal_;  // Turn's arguments since the last Keep
    double change_ = 0.0;
};

RingSearch::RingSearch(const Ring& ring, const Candidates& candidates, double bar)
    : ring_(ring),
      candidates_(candidates),
      n_(ring.count()),
      bar_(bar),
      tour_(static_cast<size_t>(ring.count())),
      pos_(static_cast<size_t>(ring.count())),
      queued_(static_cast<size_t>(ring.count()), false) {
    for (int32_t i = 0; i < n_; ++i) {
        tour_[static_cast<size_t>(i)] = i;
        pos_[static_cast<size_t>(i)] = i;
    }
    for (int32_t i = 0; i < n_; ++i) {
        Queue(i);
    }
}

void RingSearch::Queue(int32_t stop) {
    if (!queued_[static_cast<size_t>(stop)]) {
        queued_[static_cast<size_t>(stop)] = true;
        queue_.push_back(stop);
    }
}

void RingSearch::Turn(int32_t i, int32_t length) {
    int32_t j = (i + length - 1) % n_;
    for (int32_t s = 0; s < length / 2; ++s) {
        std::swap(tour_[static_cast<size_t>(i)], tour_[static_cast<size_t>(j)]);
        pos_[static_cast<size_t>(tour_[static_cast<size_t>(i)])] = i;
        pos_[static_cast<size_t>(tour_[static_cast<size_t>(j)])] = j;
        i = i + 1 == n_ ? 0 : i + 1;
        j = j == 0 ? n_ - 1 : j - 1;
    }
}

void RingSearch::Reverse(int32_t from, int32_t to) {
    int32_t i = pos_[static_cast<size_t>(from)];
    int32_t length = (pos_[static_cast<size_t>(to)] - i + n_) % n_ + 1;
    if (2 * length > n_) {
        i = (pos_[static_cast<size_t>(to)] + 1) % n_;
        length = n_ - length;
    }
    if (length > 1) {
        Turn(i, length);
        journal_.emplace_back(i, length);
    }
}

void RingSearch::Swap(int32_t t1, int32_t t2, [[maybe_unused]] int32_t t3, int32_t t4) {
    if (Next(t1) == t2) {
        assert(Prev(t3) == t4);
        Reverse(t2, t4);
    } else {
        assert(Prev(t1) == t2 && Next(t3) == t4);
        Reverse(t4, t2);
    }
}

void RingSearch::Undo() {
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
        Turn(it->first, it->second);
    }
    Keep();
}

// t2 follows t1 in the direction of travel. The first new leg t2 - t3 goes to a candidate of
// t2; the leg t3 - t4 opened next decides the case:
// - t4 before t3: closing t4 - t1 is a 2-opt move. Beyond it, t4 - t5 to a candidate of t4,
//   and the one neighbour t6 of t5 that leaves a ring when t6 - t1 closes it.
// - t4 after t3: closing t4 - t1 would split the ring in two, so t5 must lie between t2 and
//   t3; either neighbour t6 there joins the parts again (a stretch carried elsewhere, turned
//   or not).
// A step is followed only while the legs opened outweigh the legs closed.
bool RingSearch::ImproveFrom(int32_t t1, int32_t t2) {
    const bool forward = Next(t1) == t2;
    // Takes the step when closing it at t1 gains.
    const auto gains = [&](const Step& step, double open) {
        const double gain = open - D(step.last(), t1);
        if (!(gain > bar_)) {
            return false;
        }
        Make(t1, t2, step);
        change_ -= gain;
        for (int32_t t : {t1, t2, step.t3, step.t4, step.t5, step.t6}) {
            if (t >= 0) {
                Queue(t);
            }
        }
        return true;
    };
    const double g0 = D(t1, t2);
    for (int32_t t3 : candidates_.Of(t2)) {
        if (t3 == t1 || t3 == Suc(t2, forward)) {
            continue;
        }
        const double g1 = g0 - D(t2, t3);
        if (!(g1 > bar_)) {
            continue;
        }
        for (const bool twoOpt : {true, false}) {
            const int32_t t4 = twoOpt ? Pre(t3, forward) : Suc(t3, forward);
            if (ring_.Fixed(t3, t4) || (!twoOpt && t4 == t1)) {
                continue;
            }
            const double g2 = g1 + D(t3, t4);
            if (twoOpt && gains({Step::Kind::TwoOpt, t3, t4, -1, -1}, g2)) {
                return true;
            }
            for (int32_t t5 : candidates_.Of(t4)) {
                if (t5 == t1 || t5 == t2 || t5 == t3 || t5 == Suc(t4, forward) ||
                    t5 == Pre(t4, forward)) {
                    continue;
                }
                const double g3 = g2 - D(t4, t5);
                if (!(g3 > bar_)) {
                    continue;
                }
                const bool inside = Between(t2, t5, twoOpt ? t4 : t3, forward);
                if (!twoOpt && !inside) {
                    continue;
                }
                for (const bool after : {true, false}) {
                    if (twoOpt && after != inside) {
                        continue;  // the other neighbour leaves two rings
                    }
                    const Step::Kind kind = twoOpt  ? Step::Kind::Chain
                                            : after ? Step::Kind::Carry
                                                    : Step::Kind::CarryTurned;
                    const Step step{kind, t3, t4, t5, after ? Suc(t5, forward) : Pre(t5, forward)};
                    if (!ring_.Fixed(t5, step.t6) && gains(step, g3 + D(t5, step.t6))) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

void RingSearch::Make(int32_t t1, int32_t t2, const Step& step) {
    const int32_t t3 = step.t3, t4 = step.t4, t5 = step.t5, t6 = step.t6;
    switch (step.kind) {
        case Step::Kind::TwoOpt:
            Swap(t1, t2, t3, t4);
            break;
        case Step::Kind::Chain:
            Swap(t1, t2, t3, t4);
            Swap(t1, t4, t5, t6);
            break;
        case Step::Kind::Carry:  // t6 follows t5
            Swap(t1, t2, t6, t5);
            Swap(t1, t5, t4, t3);
            Swap(t1, t3, t2, t6);
            break;
        case Step::Kind::CarryTurned:  // t6 comes before t5
            Swap(t1, t2, t5, t6);
            Swap(t2, t5, t4, t3);
            break;
    }
}

void RingSearch::Descend() {
    while (head_ < queue_.size()) {
        const int32_t t1 = queue_[head_++];
        queued_[static_cast<size_t>(t1)] = false;
        for (const bool forward : {true, false}) {
            const int32_t t2 = Suc(t1, forward);
            if (!ring_.Fixed(t1, t2) && ImproveFrom(t1, t2)) {
                break;  // t1 is queued again
            }
        }
        if (head_ == queue_.size()) {
            queue_.clear();
            head_ = 0;
        }
    }
}

bool RingSearch::Kick(SplitMix64& random) {
    const int32_t longest = std::min(kLongestMoved, (n_ - 2) / 3);
    if (longest < 1) {
        return false;
    }
    // a B C D e becomes a D C B e, the stretches b1 ... b2, c1 ... c2 and d1 ... d2 each
    // travelled the same way as before: four legs change, and no single 3-opt move undoes it.
    const int32_t p = random.Below(n_);
    const int32_t lb = 1 + random.Below(longest), lc = 1 + random.Below(longest),
                  ld = 1 + random.Below(longest);
    const auto at = [&](int32_t offset) { return tour_[static_cast<size_t>((p + offset) % n_)]; };
    const int32_t a = at(0), b1 = at(1), b2 = at(lb), c1 = at(lb + 1), c2 = at(lb + lc),
                  d1 = at(lb + lc + 1), d2 = at(lb + lc + ld), e = at(lb + lc + ld + 1);
    if (ring_.Fixed(a, b1) || ring_.Fixed(b2, c1) || ring_.Fixed(c2, d1) || ring_.Fixed(d2, e)) {
        return false;
    }
    const double added = D(a, d1) + D(d2, c1) + D(c2, b1) + D(b2, e);
    if (std::isnan(added)) {
        return false;
    }
    change_ += added - D(a, b1) - D(b2, c1) - D(c2, d1) - D(d2, e);
    Swap(a, b1, e, d2);   // a D' C' B' e, each turned
    Swap(a, d2, c2, d1);  // a D C' B' e
    Swap(d2, c2, b2, c1); // a D C B' e
    Swap(c2, b2, e, b1);  // a D C B e
    for (int32_t t : {a, b1, b2, c1, c2, d1, d2, e}) {
        Queue(t);
    }
    return true;
}

std::vector<int32_t> RingSearch::Order() const {
    const int32_t last = n_ - 1;
    const bool forward = !(ring_.Fixed(0, last) && Next(0) == last);
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(n_) + 1);
    int32_t stop = 0;
    for (int32_t i = 0; i < n_; ++i) {
        order.push_back(ring_.Slot(stop));
        stop = Suc(stop, forward);
    }
    if (!ring_.Fixed(0, last)) {
        order.push_back(ring_.Slot(0));  // a tour ends where it began
    }
    return order;
}

}  // namespace

std::vector<int32_t> ImproveSymmetricOrder(const StopWeights& weights,
                                           const std::vector<int32_t>& order, int64_t kicks,
                                           const OrderStep& step) {
    const Ring ring(weights, order);
    assert(static_cast<size_t>(ring.count()) >= kSymmetricSearchLeast);
    const double weight = OrderWeight(weights, order);
    const Candidates candidates(ring, weight);
    RingSearch search(ring, candidates, 1e-9 * std::max(1.0, std::abs(weight)));
    search.Descend();
    search.Keep();
    SplitMix64 random(0x7269'6E67'7365'6172ull ^ static_cast<uint64_t>(ring.count()));
    for (int64_t kick = 0; kick < kicks && step(kick, kicks); ++kick) {
        if (!search.Kick(random)) {
            continue;
        }
        search.Descend();
        if (search.change() <= 0.0) {
            search.Keep();
        } else {
            search.Undo();
        }
    }
    return search.Order();
}

}  // namespace trovik
