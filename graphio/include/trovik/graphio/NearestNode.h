#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "trovik/graphio/Projection.h"

namespace trovik::graphio {

// Finds the node nearest to a place along the great circle through a grid of cells over the
// nodes' box, laid out on a plane of metres at the box's middle latitude. The engine's grid
// (ITrovik::Nearest) answers on a plane; this one ranks nodes on the sphere and knows how far
// outside the extract a place may lie, so every command snaps places through it.
class NearestNode {
public:
    // Places farther than this outside the nodes' box are not in the extract.
    static constexpr double kReachMetres = 1000;

    // Reads `nodes` in place: they must outlive the index.
    explicit NearestNode(std::span<const GeoPoint> nodes);

    struct Hit {
        int32_t node;
        double metres;  // along the great circle
    };
    // The nearest node (the lowest index of equally near ones); none when there are no nodes
    // or the place lies outside the extract.
    std::optional<Hit> Find(GeoPoint place) const;
    // The smallest box around the nodes.
    const GeoBox& bounds() const { return box_; }

private:
    struct Plane {
        double x;
        double y;
    };
    Plane ToPlane(GeoPoint p) const;
    size_t CellOf(int64_t column, int64_t row) const;
    // Great-circle metres that a node at least `span` plane metres away from the place, across
    // the rows or across the columns, lies away at the least.
    double LeastMetres(double span, double placeLat) const;

    std::span<const GeoPoint> nodes_;
    GeoBox box_;
    double metresPerLon_ = 0;
    double metresPerLat_ = 0;
    double cellMetres_ = 1;
    int64_t columns_ = 1;
    int64_t rows_ = 1;
    std::vector<size_t> cellStart_;  // nodes of cell c: members_[cellStart_[c] ... cellStart_[c + 1])
    std::vector<int32_t> members_;
};

}  // namespace trovik::graphio
