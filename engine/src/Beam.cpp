// The beam search through many via nodes, from each end. Routes of the beam are not copied:
// each keeps its weight, its last stop, a link to the route it grew from and the set of via
// entries whose node it has passed.
#include <algorithm>
#include <bit>

#include "RunLegs.h"

namespace trovik {

namespace {

// The beam's routes, level by level.
class BeamLevels {
public:
    BeamLevels(const LegTable& legs, int32_t nodeCount, int32_t a, std::span<const int32_t> via);

    // Grows every route of the beam by each via entry it has not passed, in the order the
    // entries are listed, and keeps the `width` lightest; equally heavy routes keep the order
    // they were made in. False when `broken` answers true before a route is grown.
    template <class Broken>
    bool Extend(int32_t width, Broken broken);
    // The lightest route of the beam finished by its leg to b (the first of equally light
    // ones); none when no route of the beam has a leg to b.
    void Finish(int32_t a, int32_t b, CRoute& out) const;

private:
    struct Route {
        double weight;
        int32_t lastSlot;
    };
    struct Candidate {
        double weight;
        uint64_t order;  // production order within the level
        int32_t route;
        int32_t entry;
    };
    // Heaviest first, and of equally heavy ones the latest made.
    struct Lighter {
        bool operator()(const Candidate& x, const Candidate& y) const {
            return x.weight < y.weight || (x.weight == y.weight && x.order < y.order);
        }
    };
    struct Step {
        int32_t parent;  // the route grown, in the level before
        int32_t entry;   // the via entry it was grown to
    };

    // Marks every via entry whose node lies on the leg as passed.
    void Pass(int32_t from, int32_t to, uint64_t* bits) const;
    void Keep(std::vector<Candidate>& kept, uint64_t produced, size_t cap);

    const LegTable& legs_;
    size_t words_;
    std::vector<int32_t> entrySlot_;    // slot of each via entry's node
    std::vector<int32_t> slotOfNode_;   // -1 for nodes that are no stop
    std::vector<size_t> entriesStart_;  // via entries at slot s: entries_[entriesStart_[s] ...]
    std::vector<int32_t> entries_;
    std::vector<Route> routes_;
    std::vector<uint64_t> passed_;  // words_ per route: the via entries it has passed
    std::vector<std::vector<Step>> history_;
};

BeamLevels::BeamLevels(const LegTable& legs, int32_t nodeCount, int32_t a,
                       std::span<const int32_t> via)
    : legs_(legs),
      words_((via.size() + 63) / 64),
      slotOfNode_(static_cast<size_t>(nodeCount), -1),
      entriesStart_(legs.stopCount() + 1, 0) {
    for (size_t s = 0; s < legs.stopCount(); ++s) {
        slotOfNode_[static_cast<size_t>(legs.Node(static_cast<int32_t>(s)))] =
            static_cast<int32_t>(s);
    }
    for (int32_t v : via) {
        entrySlot_.push_back(legs.Slot(v));
        ++entriesStart_[static_cast<size_t>(entrySlot_.back()) + 1];
    }
    for (size_t s = 1; s < entriesStart_.size(); ++s) {
        entriesStart_[s] += entriesStart_[s - 1];
    }
    entries_.resize(via.size());
    std::vector<size_t> fill(entriesStart_.begin(), entriesStart_.end() - 1);
    for (size_t j = 0; j < via.size(); ++j) {
        entries_[fill[static_cast<size_t>(entrySlot_[j])]++] = static_cast<int32_t>(j);
    }
    // The first route is [a] alone; a via entry at a counts as passed.
    const int32_t start = legs.Slot(a);
    routes_.push_back(Route{0.0, start});
    passed_.assign(words_, 0);
    for (size_t i = entriesStart_[static_cast<size_t>(start)];
         i < entriesStart_[static_cast<size_t>(start) + 1]; ++i) {
        passed_[static_cast<size_t>(entries_[i]) / 64] |= uint64_t{1} << (entries_[i] % 64);
    }
}

void BeamLevels::Pass(int32_t from, int32_t to, uint64_t* bits) const {
    for (int32_t node : legs_.Nodes(from, to)) {
        const int32_t slot = slotOfNode_[static_cast<size_t>(node)];
        if (slot < 0) {
            continue;
        }
        for (size_t i = entriesStart_[static_cast<size_t>(slot)];
             i < entriesStart_[static_cast<size_t>(slot) + 1]; ++i) {
            bits[static_cast<size_t>(entries_[i]) / 64] |= uint64_t{1} << (entries_[i] % 64);
        }
    }
}

template <class Broken>
bool BeamLevels::Extend(int32_t width, Broken broken) {
    // A negative width keeps every candidate, as an unsigned comparison would.
    const size_t cap = static_cast<size_t>(width);
    const size_t k = entrySlot_.size();
    std::vector<Candidate> kept;
    uint64_t produced = 0;
    for (size_t r = 0; r < routes_.size(); ++r) {
        if (broken()) {
            return false;
        }
        const Route& route = routes_[r];
        const uint64_t* passed = &passed_[r * words_];
        for (size_t w = 0; w < words_; ++w) {
            uint64_t open = ~passed[w];
            if (w + 1 == words_ && k % 64 != 0) {
                open &= (uint64_t{1} << (k % 64)) - 1;
            }
            for (; open != 0; open &= open - 1) {
                const size_t j = w * 64 + static_cast<size_t>(std::countr_zero(open));
                const int32_t to = entrySlot_[j];
                // A via node this route cannot reach gives no candidate.
                if (!legs_.Exists(route.lastSlot, to)) {
                    continue;
                }
                const Candidate c{route.weight + legs_.Weight(route.lastSlot, to), produced++,
                                  static_cast<int32_t>(r), static_cast<int32_t>(j)};
                // A full beam takes a candidate only when it is lighter than its heaviest:
                // an equally heavy one was made later and loses the tie.
                if (kept.size() < cap) {
                    kept.push_back(c);
                    std::push_heap(kept.begin(), kept.end(), Lighter{});
                } else if (!kept.empty() && c.weight < kept.front().weight) {
                    std::pop_heap(kept.begin(), kept.end(), Lighter{});
                    kept.back() = c;
                    std::push_heap(kept.begin(), kept.end(), Lighter{});
                }
            }
        }
    }
    Keep(kept, produced, cap);
    return true;
}

void BeamLevels::Keep(std::vector<Candidate>& kept, uint64_t produced, size_t cap) {
    if (produced > cap) {
        std::sort(kept.begin(), kept.end(), Lighter{});
    } else {
        std::sort(kept.begin(), kept.end(),
                  [](const Candidate& x, const Candidate& y) { return x.order < y.order; });
    }
    std::vector<Route> routes;
    std::vector<uint64_t> passed(kept.size() * words_);
    std::vector<Step> steps;
    routes.reserve(kept.size());
    steps.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const Candidate& c = kept[i];
        const int32_t from = routes_[static_cast<size_t>(c.route)].lastSlot;
        const int32_t to = entrySlot_[static_cast<size_t>(c.entry)];
        routes.push_back(Route{c.weight, to});
        std::copy_n(&passed_[static_cast<size_t>(c.route) * words_], words_, &passed[i * words_]);
        Pass(from, to, &passed[i * words_]);
        steps.push_back(Step{c.route, c.entry});
    }
    routes_ = std::move(routes);
    passed_ = std::move(passed);
    history_.push_back(std::move(steps));
}

void BeamLevels::Finish(int32_t a, int32_t b, CRoute& out) const {
    out.Clear();
    const int32_t end = legs_.Slot(b);
    int32_t best = -1;
    double bestWeight = 0.0;
    for (size_t r = 0; r < routes_.size(); ++r) {
        const int32_t last = routes_[r].lastSlot;
        if (!legs_.Exists(last, end)) {
            continue;
        }
        const double weight = routes_[r].weight + legs_.Weight(last, end);
        if (best < 0 || weight < bestWeight) {
            best = static_cast<int32_t>(r);
            bestWeight = weight;
        }
    }
    if (best < 0) {
        return;
    }
    std::vector<int32_t> entries;
    for (size_t level = history_.size(); level-- > 0;) {
        const Step& step = history_[level][static_cast<size_t>(best)];
        entries.push_back(step.entry);
        best = step.parent;
    }
    // Rebuilt leg by leg in the order it grew, so its weight is the one compared.
    out.nodes.push_back(a);
    int32_t from = legs_.Slot(a);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const int32_t to = entrySlot_[static_cast<size_t>(*entry)];
        legs_.Append(from, to, out);
        from = to;
    }
    legs_.Append(from, end, out);
}

}  // namespace

void CPathGraph::BeamRoute(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                           CRoute& out) {
    Beam(LegTable(*this, Stops(a, b, via)), a, b, via, width, out);
}

void CPathGraph::BeamBothWays(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                              CRoute& out) {
    BeamBothWays(LegsOfRun(a, b, via), a, b, via, width, out);
}

void CPathGraph::Beam(const LegTable& legs, int32_t a, int32_t b, std::span<const int32_t> via,
                      int32_t width, CRoute& out) {
    out.Clear();
    const size_t f = via.size();
    BeamLevels beam(legs, nodeCount_, a, via);
    const auto broken = [this] { return IsAsynchronous() && BreakRequested(); };
    for (size_t i = 0; i < f; ++i) {
        run_->ReportPosition(static_cast<int64_t>(i), static_cast<int64_t>(f) - 1);
        if (!beam.Extend(width, broken)) {
            return;
        }
    }
    beam.Finish(a, b, out);
}

void CPathGraph::BeamBothWays(const RunLegs& legs, int32_t a, int32_t b,
                              std::span<const int32_t> via, int32_t width, CRoute& out) {
    const int32_t low = run_->progressLow;
    const int32_t high = run_->progressHigh;
    const int32_t mid = (low + high) / 2;
    CRoute fromA, backwards;
    SetProgressRange(low, mid);
    Beam(legs.fromA, a, b, via, width, fromA);
    SetProgressRange(mid, high);
    legs.fromBGraph.Beam(legs.fromB(), b, a, via, width, backwards);
    SetProgressRange(low, high);
    out = StrictlyLighter(fromA, backwards) ? fromA : Reversed(backwards);
}

}  // namespace trovik
