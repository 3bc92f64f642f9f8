// The beam search through many via nodes, from each end. Routes of the beam are not copied:
// each keeps its weight, its last stop, a link to the route it grew from and the set of via
// entries whose node it has passed. A level keeps the `width` lightest candidates, ties going
// to the one made first, which is what a stable sort of all candidates by weight would keep.
// Before a level grows, each route's nearest candidates set a bar that the rest must beat, so
// that a route stops looking as soon as its next candidate is too heavy.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "RunLegs.h"

namespace trovik {

namespace {

// A route tries its open via entries in list order when they are fewer than the legs from its
// last stop that could still make a candidate, divided by this; otherwise nearest first.
constexpr size_t kScanShare = 4;
// Before a level is grown, each route offers its first few candidates, nearest first, looking
// at this many legs at most; when there are as many as the width, the first bar is set so that
// the width of them are no heavier, counting them in this many buckets of weight.
constexpr size_t kProbesPerRoute = 2;
constexpr size_t kProbeLegs = 64;
constexpr size_t kBarBuckets = 256;
// The beam looks for a Break before the extension steps of every this many routes: the lock
// costs more than a route's steps, and a Break is seen within microseconds all the same.
constexpr size_t kRoutesPerBreakCheck = 16;

// How each route of each level grew: the route it grew from, in the level before, and the via
// entry it was grown to. Kept level after level in blocks of many MiB advised onto huge pages:
// every step is written once, and where page faults are dear they cost more than the writes.
class StepLog {
public:
    struct Step {
        int32_t parent;
        int32_t entry;
    };

    // Forgets every step and keeps the blocks for the next beam.
    void Clear() {
        for (std::vector<Step>& block : blocks_) {
            block.clear();
        }
        levelStart_.clear();
        size_ = 0;
    }
    void StartLevel() { levelStart_.push_back(size_); }
    void Add(Step step) {
        const size_t block = size_ / kBlockSteps;
        if (block == blocks_.size()) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlockSteps);
            AdviseHugePages(blocks_.back().data(), kBlockSteps * sizeof(Step));
        }
        blocks_[block].push_back(step);
        ++size_;
    }
    size_t levels() const { return levelStart_.size(); }
    size_t LevelSize(size_t level) const {
        return (level + 1 < levelStart_.size() ? levelStart_[level + 1] : size_) -
               levelStart_[level];
    }
    const Step& At(size_t level, size_t index) const {
        const size_t at = levelStart_[level] + index;
        return blocks_[at / kBlockSteps][at % kBlockSteps];
    }

private:
    static constexpr size_t kBlockSteps = size_t{1} << 21;  // 16 MiB, 7 huge pages at least

    std::vector<std::vector<Step>> blocks_;
    std::vector<size_t> levelStart_;
    size_t size_ = 0;
};

// The beam's routes, level by level.
class BeamLevels {
public:
    BeamLevels(const LegTable& legs, int32_t nodeCount, std::span<const int32_t> via);

    // Makes the beam the one route [a]; the tables of the legs stay, and so does the memory.
    void Start(int32_t a);
    bool On(const LegTable& legs) const { return &legs == &legs_; }

    // Grows every route of the beam by each via entry it has not passed and keeps the `width`
    // lightest candidates. False when `broken` answers true before a route is grown.
    template <class Broken>
    bool Extend(int32_t width, Broken broken);
    // How many levels grew from at least one route: the first always, a later one when the
    // level before kept any. Only those looked for a Break.
    size_t LevelsWithRoutes() const {
        size_t levels = 1;
        while (levels <= history_.levels() && history_.LevelSize(levels - 1) > 0) {
            ++levels;
        }
        return levels;
    }
    // The lightest route of the beam finished by its leg to b (the first of equally light
    // ones); none when no route of the beam has a leg to b.
    void Finish(int32_t a, int32_t b, CRoute& out) const;

private:
    struct Route {
        double weight;
        int32_t lastSlot;
        int32_t open;  // via entries not passed yet
    };
    struct Candidate {
        double weight;
        // Where the candidate comes in the order of making: route, then via entry.
        uint64_t order;
    };
    struct Lighter {
        bool operator()(const Candidate& x, const Candidate& y) const {
            return x.weight < y.weight || (x.weight == y.weight && x.order < y.order);
        }
    };
    static uint64_t Order(size_t route, int32_t entry) {
        return (static_cast<uint64_t>(route) << 32) | static_cast<uint32_t>(entry);
    }
    static size_t RouteOf(uint64_t order) { return static_cast<size_t>(order >> 32); }
    static int32_t Entry(uint64_t order) { return static_cast<int32_t>(order & 0xFFFFFFFFu); }
    // The bits of word w that stand for via entries.
    uint64_t OpenMask(size_t w) const {
        const size_t k = entrySlot_.size();
        return w + 1 == words_ && k % 64 != 0 ? (uint64_t{1} << (k % 64)) - 1 : ~uint64_t{0};
    }
    bool Open(const uint64_t* passed, int32_t entry) const {
        return (passed[static_cast<size_t>(entry) / 64] >> (entry % 64) & 1) == 0;
    }
    std::span<const int32_t> EntriesAt(int32_t slot) const {
        return {entries_.data() + entriesStart_[static_cast<size_t>(slot)],
                entries_.data() + entriesStart_[static_cast<size_t>(slot) + 1]};
    }
    // Marks the via entries at `node`, or at a stop's slot, as passed; returns how many were
    // open.
    int32_t Pass(int32_t node, uint64_t* passed) const;
    int32_t PassSlot(int32_t slot, uint64_t* passed) const;
    // Marks every via entry whose node lies on the leg after its first as passed (a route
    // has passed the stop it ends at); returns how many were open.
    int32_t PassLeg(int32_t from, int32_t to, uint64_t* passed) const;
    // How many legs from `from`, nearest first, give a candidate no heavier than `limit` when
    // added to `weight`.
    size_t LegsWithin(size_t from, double weight, double limit) const;
    // Sorts candidates lightest first, ties in the order they were made.
    void SortLightestFirst(std::vector<Candidate>& candidates);
    // Finds each route's first few candidates, nearest first.
    void Probe();
    // A bar that at least `cap` candidates of the level are lighter than, from the probes;
    // false when they are too few.
    bool FirstBar(size_t cap, Candidate& bar);
    // Makes the kept candidates the beam: lightest first when more were made than kept,
    // otherwise in the order they were made.
    void Keep(std::vector<Candidate>& kept, bool overflowed);

    const LegTable& legs_;
    size_t words_;
    std::vector<int32_t> entrySlot_;    // slot of each via entry's node
    std::vector<int32_t> slotOfNode_;   // -1 for nodes that are no stop
    std::vector<size_t> entriesStart_;  // via entries at each slot, in list order
    std::vector<int32_t> entries_;
    // From each stop, the via entries at other stops it has a leg to, lightest leg first, ties
    // to the lower slot, then in list order.
    std::vector<size_t> nearestStart_;
    std::vector<int32_t> nearest_;
    std::vector<double> nearestLeg_;  // the weight of each of those legs
    double lightest_ = kInfinity;  // the lightest of all those legs
    // The leg weights between stops, row by row; NaN where there is no leg, which no real leg
    // weighs, since neither a search nor the direct-edge shortcut takes a NaN weight.
    std::vector<double> weights_;
    // One bit per pair, as weights_: set where the leg goes straight to the other stop, passing
    // no node between. Most legs of a dense graph do, and a route then passes the entries at
    // that stop without the leg's nodes being read.
    std::vector<uint64_t> plainLeg_;

    std::vector<Route> routes_;
    std::vector<uint64_t> passed_;  // words_ per route: the via entries it has passed
    bool lightestFirst_ = true;     // whether routes_ come in ascending weight
    StepLog history_;
    // Working space of a level, kept from level to level so that its memory is reused.
    std::vector<Candidate> kept_;
    struct SortKey {
        uint64_t order;
        uint64_t weight;  // sorts as the weights do
    };
    std::vector<SortKey> sortKeys_, sortBuffer_;
    // Each route's probes at probeStart_[r] ... probeStart_[r + 1] - 1 of probes_, and where in
    // its nearest list the probe stopped.
    std::vector<Candidate> probes_;
    std::vector<size_t> probeStart_, probeEnd_;
    std::vector<Route> nextRoutes_;
    std::vector<uint64_t> nextPassed_;
};

BeamLevels::BeamLevels(const LegTable& legs, int32_t nodeCount, std::span<const int32_t> via)
    : legs_(legs),
      words_((via.size() + 63) / 64),
      slotOfNode_(static_cast<size_t>(nodeCount), -1),
      entriesStart_(legs.stopCount() + 1, 0) {
    const auto stops = static_cast<int32_t>(legs.stopCount());
    for (int32_t s = 0; s < stops; ++s) {
        slotOfNode_[static_cast<size_t>(legs.Node(s))] = s;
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

    AssignLarge(weights_, legs.stopCount() * legs.stopCount(),
                std::numeric_limits<double>::quiet_NaN());
    plainLeg_.assign((weights_.size() + 63) / 64, 0);
    // Every stop may list every via entry.
    ReserveLarge(nearest_, legs.stopCount() * via.size());
    ReserveLarge(nearestLeg_, legs.stopCount() * via.size());
    nearestStart_.push_back(0);
    for (int32_t from = 0; from < stops; ++from) {
        for (int32_t to = 0; to < stops; ++to) {
            if (legs.Exists(from, to)) {
                const size_t pair =
                    static_cast<size_t>(from) * legs.stopCount() + static_cast<size_t>(to);
                weights_[pair] = legs.Weight(from, to);
                if (from != to && legs.Nodes(from, to).size() == 2) {
                    plainLeg_[pair / 64] |= uint64_t{1} << (pair % 64);
                }
            }
        }
        const size_t first = nearest_.size();
        for (int32_t to = 0; to < stops; ++to) {
            if (to != from && legs.Exists(from, to)) {
                for (int32_t entry : EntriesAt(to)) {
                    nearest_.push_back(entry);
                    lightest_ = std::min(lightest_, legs.Weight(from, to));
                }
            }
        }
        const auto leg = [&](int32_t entry) {
            return legs.Weight(from, entrySlot_[static_cast<size_t>(entry)]);
        };
        std::stable_sort(nearest_.begin() + static_cast<ptrdiff_t>(first), nearest_.end(),
                         [&](int32_t x, int32_t y) { return leg(x) < leg(y); });
        for (size_t i = first; i < nearest_.size(); ++i) {
            nearestLeg_.push_back(leg(nearest_[i]));
        }
        nearestStart_.push_back(nearest_.size());
    }
}

void BeamLevels::Start(int32_t a) {
    // A via entry at a counts as passed.
    routes_.assign(1, Route{0.0, legs_.Slot(a), static_cast<int32_t>(entrySlot_.size())});
    passed_.assign(words_, 0);
    routes_[0].open -= Pass(a, passed_.data());
    lightestFirst_ = true;
    history_.Clear();
}

int32_t BeamLevels::Pass(int32_t node, uint64_t* passed) const {
    const int32_t slot = slotOfNode_[static_cast<size_t>(node)];
    return slot < 0 ? 0 : PassSlot(slot, passed);
}

int32_t BeamLevels::PassSlot(int32_t slot, uint64_t* passed) const {
    int32_t newlyPassed = 0;
    for (int32_t entry : EntriesAt(slot)) {
        uint64_t& word = passed[static_cast<size_t>(entry) / 64];
        const uint64_t bit = uint64_t{1} << (entry % 64);
        newlyPassed += (word & bit) == 0 ? 1 : 0;
        word |= bit;
    }
    return newlyPassed;
}

int32_t BeamLevels::PassLeg(int32_t from, int32_t to, uint64_t* passed) const {
    const size_t pair = static_cast<size_t>(from) * legs_.stopCount() + static_cast<size_t>(to);
    if ((plainLeg_[pair / 64] >> (pair % 64) & 1) != 0) {
        return PassSlot(to, passed);
    }
    const std::span<const int32_t> leg = legs_.Nodes(from, to);
    int32_t newlyPassed = 0;
    for (size_t i = 1; i < leg.size(); ++i) {
        newlyPassed += Pass(leg[i], passed);
    }
    return newlyPassed;
}

size_t BeamLevels::LegsWithin(size_t from, double weight, double limit) const {
    // A candidate's weight only grows with its leg's, rounding included.
    const auto first = nearestLeg_.begin() + static_cast<ptrdiff_t>(nearestStart_[from]);
    const auto last = nearestLeg_.begin() + static_cast<ptrdiff_t>(nearestStart_[from + 1]);
    return static_cast<size_t>(
        std::partition_point(first, last, [&](double leg) { return weight + leg <= limit; }) -
        first);
}

template <class Broken>
bool BeamLevels::Extend(int32_t width, Broken broken) {
    // A negative width keeps every candidate, as an unsigned comparison would.
    const size_t cap = static_cast<size_t>(width);
    // Candidates gather up to twice the width; then only the `cap` lightest stay, and the
    // heaviest of those becomes the bar a later candidate must pass.
    const size_t limit = cap > SIZE_MAX / 2 ? SIZE_MAX : 2 * cap;
    std::vector<Candidate>& kept = kept_;
    kept.clear();
    Candidate bar{-std::numeric_limits<double>::infinity(), 0};
    Probe();
    const bool probed = cap > 0 && FirstBar(cap, bar);
    // More candidates were made than the beam keeps.
    bool overflowed = probed && probes_.size() > cap;
    // Once trimmed, a candidate that is not lighter than the bar cannot be kept.
    bool trimmed = cap == 0 || probed;
    const auto trim = [&] {
        std::nth_element(kept.begin(), kept.begin() + static_cast<ptrdiff_t>(cap - 1), kept.end(),
                         Lighter{});
        kept.resize(cap);
        bar = kept.back();
        trimmed = overflowed = true;
    };
    for (size_t r = 0; r < routes_.size(); ++r) {
        if (r % kRoutesPerBreakCheck == 0 && broken()) {
            return false;
        }
        const Route& route = routes_[r];
        const double least = route.weight + lightest_;
        if (trimmed && lightestFirst_ &&
            (least > bar.weight || (least == bar.weight && r > RouteOf(bar.order)))) {
            // Neither this route nor any heavier one after it can make a candidate lighter
            // than the bar: their candidates are heavier or, as heavy, come later. Their
            // extension steps would only have looked for a Break.
            if (broken()) {
                return false;
            }
            break;
        }
        const uint64_t* passed = &passed_[r * words_];
        const auto from = static_cast<size_t>(route.lastSlot);
        // Offers a candidate; false when it and every heavier one would be turned down.
        const auto offer = [&](double weight, int32_t entry) {
            const Candidate c{weight, Order(r, entry)};
            if (trimmed && !Lighter{}(c, bar)) {
                overflowed = true;
                return !(weight > bar.weight);
            }
            kept.push_back(c);
            if (kept.size() > limit) {
                trim();
            }
            return true;
        };
        const size_t legs = nearestStart_[from + 1] - nearestStart_[from];
        const size_t scanned = static_cast<size_t>(route.open) * kScanShare;
        if (scanned < legs && (!trimmed || scanned < LegsWithin(from, route.weight, bar.weight))) {
            // Few via entries are left: try them in list order.
            const double* row = &weights_[from * legs_.stopCount()];
            for (size_t w = 0; w < words_; ++w) {
                for (uint64_t bits = ~passed[w] & OpenMask(w); bits != 0; bits &= bits - 1) {
                    const auto entry = static_cast<int32_t>(w * 64 + std::countr_zero(bits));
                    const double leg =
                        row[static_cast<size_t>(entrySlot_[static_cast<size_t>(entry)])];
                    if (!std::isnan(leg)) {
                        offer(route.weight + leg, entry);
                    }
                }
            }
            continue;
        }
        // Many are left: try the nearest first, and stop where the rest are too heavy. The
        // probe has found the first of them already.
        bool going = true;
        for (size_t p = probeStart_[r]; p < probeStart_[r + 1] && going; ++p) {
            going = offer(probes_[p].weight, Entry(probes_[p].order));
        }
        for (size_t i = probeEnd_[r]; i < nearestStart_[from + 1] && going; ++i) {
            going = !Open(passed, nearest_[i]) || offer(route.weight + nearestLeg_[i], nearest_[i]);
        }
    }
    if (kept.size() > cap) {
        trim();
    }
    Keep(kept, overflowed);
    return true;
}

void BeamLevels::Probe() {
    probes_.clear();
    probeStart_.assign(1, 0);
    probeEnd_.clear();
    for (size_t r = 0; r < routes_.size(); ++r) {
        const Route& route = routes_[r];
        const uint64_t* passed = &passed_[r * words_];
        const auto from = static_cast<size_t>(route.lastSlot);
        const size_t last = std::min(nearestStart_[from + 1], nearestStart_[from] + kProbeLegs);
        size_t found = 0;
        size_t i = nearestStart_[from];
        for (; i < last && found < kProbesPerRoute; ++i) {
            if (Open(passed, nearest_[i])) {
                probes_.push_back(Candidate{route.weight + nearestLeg_[i], Order(r, nearest_[i])});
                ++found;
            }
        }
        probeStart_.push_back(probes_.size());
        probeEnd_.push_back(i);
    }
}

bool BeamLevels::FirstBar(size_t cap, Candidate& bar) {
    if (probes_.size() < cap) {
        return false;
    }
    // At least `cap` probes are no heavier than the bar, and it comes after every candidate as
    // heavy as itself. The probes are counted in buckets of equal width: a bar a bucket too
    // heavy only lets a few more candidates in, and costs far less than a selection.
    double lightest = kInfinity, heaviest = -kInfinity;
    for (const Candidate& probe : probes_) {
        lightest = std::min(lightest, probe.weight);
        heaviest = std::max(heaviest, probe.weight);
    }
    if (!std::isfinite(lightest) || !std::isfinite(heaviest - lightest)) {
        return false;  // no width to count by
    }
    std::array<size_t, kBarBuckets> count{};
    std::array<double, kBarBuckets> heaviestIn{};
    const double scale = heaviest > lightest ? kBarBuckets / (heaviest - lightest) : 0.0;
    for (const Candidate& probe : probes_) {
        // Buckets follow the weights: a lighter probe never lands in a later bucket.
        const auto b = std::min(kBarBuckets - 1,
                                static_cast<size_t>((probe.weight - lightest) * scale));
        heaviestIn[b] = count[b]++ == 0 ? probe.weight : std::max(heaviestIn[b], probe.weight);
    }
    size_t noHeavier = 0;
    for (size_t b = 0;; ++b) {
        noHeavier += count[b];
        if (noHeavier >= cap) {
            bar = Candidate{heaviestIn[b], UINT64_MAX};
            return true;
        }
    }
}

void BeamLevels::SortLightestFirst(std::vector<Candidate>& candidates) {
    // A radix sort, least significant byte first: the order of making, then the weight as an
    // unsigned key that sorts as the weights do (a beam's weights are never -0, which would
    // come back as 0). Bytes that all candidates share are skipped.
    const size_t n = candidates.size();
    sortKeys_.resize(n);
    uint64_t anyOrder = 0, everyOrder = ~uint64_t{0}, anyWeight = 0, everyWeight = ~uint64_t{0};
    for (size_t i = 0; i < n; ++i) {
        const uint64_t bits = std::bit_cast<uint64_t>(candidates[i].weight + 0.0);
        const uint64_t key = bits >> 63 != 0 ? ~bits : bits | (uint64_t{1} << 63);
        sortKeys_[i] = SortKey{candidates[i].order, key};
        anyOrder |= candidates[i].order;
        everyOrder &= candidates[i].order;
        anyWeight |= key;
        everyWeight &= key;
    }
    sortBuffer_.resize(n);
    for (int half = 0; half < 2; ++half) {
        const uint64_t varying = half == 0 ? anyOrder ^ everyOrder : anyWeight ^ everyWeight;
        for (int shift = 0; shift < 64; shift += 8) {
            if ((varying >> shift & 0xFF) == 0) {
                continue;
            }
            const auto digit = [&](const SortKey& k) {
                return static_cast<size_t>((half == 0 ? k.order : k.weight) >> shift & 0xFF);
            };
            std::array<size_t, 257> next{};
            for (const SortKey& k : sortKeys_) {
                ++next[digit(k) + 1];
            }
            for (size_t v = 1; v < 256; ++v) {
                next[v] += next[v - 1];
            }
            for (const SortKey& k : sortKeys_) {
                sortBuffer_[next[digit(k)]++] = k;
            }
            sortKeys_.swap(sortBuffer_);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const uint64_t key = sortKeys_[i].weight;
        const uint64_t bits = key >> 63 != 0 ? key ^ (uint64_t{1} << 63) : ~key;
        candidates[i] = Candidate{std::bit_cast<double>(bits), sortKeys_[i].order};
    }
}

void BeamLevels::Keep(std::vector<Candidate>& kept, bool overflowed) {
    if (overflowed) {
        SortLightestFirst(kept);
    } else {
        std::sort(kept.begin(), kept.end(),
                  [](const Candidate& x, const Candidate& y) { return x.order < y.order; });
    }
    std::vector<Route>& routes = nextRoutes_;
    std::vector<uint64_t>& passed = nextPassed_;
    routes.clear();
    passed.resize(kept.size() * words_);
    routes.reserve(kept.size());
    history_.StartLevel();
    for (size_t i = 0; i < kept.size(); ++i) {
        const auto parent = static_cast<int32_t>(RouteOf(kept[i].order));
        const int32_t entry = Entry(kept[i].order);
        const int32_t from = routes_[static_cast<size_t>(parent)].lastSlot;
        const int32_t to = entrySlot_[static_cast<size_t>(entry)];
        std::copy_n(&passed_[static_cast<size_t>(parent) * words_], words_, &passed[i * words_]);
        const int32_t open = routes_[static_cast<size_t>(parent)].open;
        routes.push_back(Route{kept[i].weight, to, open - PassLeg(from, to, &passed[i * words_])});
        history_.Add(StepLog::Step{parent, entry});
    }
    routes_.swap(routes);
    passed_.swap(passed);
    lightestFirst_ = overflowed;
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
    for (size_t level = history_.levels(); level-- > 0;) {
        const StepLog::Step& step = history_.At(level, static_cast<size_t>(best));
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

// The f levels of a beam as a run sees them: a progress report before each level, which
// `step` grows given the test for a Break. `start` runs once the search is sure to start.
// False when a Break ended it.
template <class Start, class Step>
bool StepLevels(RunControl& run, size_t f, Start start, Step step) {
    const auto broken = [&run] { return run.asynchronous() && run.BreakRequested(); };
    if (f > 0) {
        run.ReportPosition(0, static_cast<int64_t>(f) - 1);
        // A Break that came already would end the first level at its first step: it ends
        // the search before the beam's tables are built.
        if (broken()) {
            return false;
        }
    }
    start();
    for (size_t i = 0; i < f; ++i) {
        if (i > 0) {
            run.ReportPosition(static_cast<int64_t>(i), static_cast<int64_t>(f) - 1);
        }
        if (!step(broken)) {
            return false;
        }
    }
    return true;
}

// The beam from a to b through f via entries, on the levels that `levels` gives once the
// search is sure to start. Empty when a Break ended it.
template <class Levels>
void RunBeam(RunControl& run, Levels levels, int32_t a, int32_t b, size_t f, int32_t width,
             CRoute& out) {
    out.Clear();
    BeamLevels* beam = nullptr;
    const auto start = [&] {
        beam = &levels();
        beam->Start(a);
    };
    const auto extend = [&](const auto& broken) { return beam->Extend(width, broken); };
    if (StepLevels(run, f, start, extend)) {
        beam->Finish(a, b, out);
    }
}

}  // namespace

void CPathGraph::BeamRoute(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                           CRoute& out) {
    const LegTable legs(*this, Stops(a, b, via));
    std::optional<BeamLevels> levels;
    RunBeam(
        *run_, [&]() -> BeamLevels& { return levels.emplace(legs, nodeCount_, via); }, a, b,
        via.size(), width, out);
}

void CPathGraph::BeamBothWays(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                              CRoute& out) {
    BeamBothWays(LegsOfRun(a, b, via), a, b, via, width, out);
}

void CPathGraph::BeamBothWays(const RunLegs& legs, int32_t a, int32_t b,
                              std::span<const int32_t> via, int32_t width, CRoute& out) {
    const int32_t low = run_->progressLow;
    const int32_t high = run_->progressHigh;
    const int32_t mid = (low + high) / 2;
    // Both searches share one set of tables and the memory of the levels when they share their
    // legs; otherwise the second replaces the first, whose answer is out by then.
    std::optional<BeamLevels> levels;
    const auto levelsOn = [&](const LegTable& table) -> BeamLevels& {
        if (!levels || !levels->On(table)) {
            levels.reset();
            levels.emplace(table, nodeCount_, via);
        }
        return *levels;
    };
    CRoute fromA, backwards;
    SetProgressRange(low, mid);
    RunBeam(
        *run_, [&]() -> BeamLevels& { return levelsOn(legs.fromA); }, a, b, via.size(), width,
        fromA);
    SetProgressRange(mid, high);
    if (a == b && &legs.fromB() == &legs.fromA) {
        // A closed run on legs that are the same both ways: the search from B would repeat the
        // search from A level for level. Only its progress reports and its looks for a Break
        // are made, on the levels where it would have had routes to grow, and its answer is
        // the one from A.
        const size_t withRoutes = levels ? levels->LevelsWithRoutes() : 0;
        size_t level = 0;
        const auto look = [&](const auto& broken) {
            return !(level++ < withRoutes && broken());
        };
        if (StepLevels(*run_, via.size(), [] {}, look)) {
            backwards = fromA;
        }
    } else {
        RunBeam(
            *run_, [&]() -> BeamLevels& { return levelsOn(legs.fromB()); }, b, a, via.size(),
            width, backwards);
    }
    SetProgressRange(low, high);
    out = StrictlyLighter(fromA, backwards) ? fromA : Reversed(backwards);
}

}  // namespace trovik
