#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CRoute.h"

namespace trovik {

class CPathGraph;

// The routes between every ordered pair of a run's stops, each found once: as ShortestRoute
// finds it, with at most one search per stop. Stops are numbered by slot in ascending order
// of node index, so comparing slots compares node indexes.
class LegTable {
public:
    // `stops` may repeat nodes; each distinct node gets one slot.
    LegTable(CPathGraph& graph, std::span<const int32_t> stops);

    size_t stopCount() const { return stops_.size(); }
    // The slot of a node given as a stop.
    int32_t Slot(int32_t node) const;
    int32_t Node(int32_t slot) const { return stops_[static_cast<size_t>(slot)]; }

    bool Exists(int32_t from, int32_t to) const { return start_[Pair(from, to)] != end(from, to); }
    double Weight(int32_t from, int32_t to) const { return weight_[Pair(from, to)]; }
    std::span<const int32_t> Nodes(int32_t from, int32_t to) const {
        return {nodes_.data() + start_[Pair(from, to)], nodes_.data() + end(from, to)};
    }
    // Appends the leg to `route`, which ends where the leg starts: every node but the first,
    // and the leg's weight added.
    void Append(int32_t from, int32_t to, CRoute& route) const;

private:
    size_t Pair(int32_t from, int32_t to) const {
        return static_cast<size_t>(from) * stops_.size() + static_cast<size_t>(to);
    }
    size_t end(int32_t from, int32_t to) const { return start_[Pair(from, to) + 1]; }

    std::vector<int32_t> stops_;  // distinct, ascending
    std::vector<double> weight_;  // per pair from * stopCount + to
    std::vector<size_t> start_;   // the pair's nodes at start_[p] ... start_[p + 1] - 1
    std::vector<int32_t> nodes_;
};

}  // namespace trovik
