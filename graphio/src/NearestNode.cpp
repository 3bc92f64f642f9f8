/*
 * Indexes a span of geographic points in a uniform grid to answer nearest-node queries. The
 * constructor projects each point to metres east and north of the bounding box's south-west corner
 * and sizes cells to hold about two nodes each. It then files node indices by cell in a
 * counting-sort layout: members_ holds the indices grouped by cell, and cellStart_ the offset
 * where each cell's group begins. Find walks square rings of cells outward from the query's cell
 * and measures candidates by haversine distance. It stops once LeastMetres shows that no farther
 * ring can hold a closer node. nodes_ is a span, so the points must outlive the index.
 */
#include "trovik/graphio/NearestNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trovik::graphio {
namespace {

// About this many nodes share a cell.
constexpr double kNodesPerCell = 2;
// Caps the grid at 4096 by 4096 cells, however many nodes there are.
constexpr int64_t kMostCellsPerSide = 4096;

}  // namespace

NearestNode::NearestNode(std::span<const GeoPoint> nodes) : nodes_(nodes), box_(BoundsOf(nodes)) {
    metresPerLat_ = kEarthRadius * std::numbers::pi / 180;
    // A degree of longitude shrinks with the cosine of latitude; the box's middle latitude serves
    // the whole plane.
    metresPerLon_ = metresPerLat_ * std::cos((box_.north + box_.south) / 2 * std::numbers::pi / 180);
    const Plane extent = ToPlane({box_.north, box_.east});
    // Each side is floored at 1 m, so a single node or a straight line of nodes still gives a
    // positive area.
    const double area = std::max(1.0, extent.x) * std::max(1.0, extent.y);
    // Example: a 1000 m square with 500 nodes gives sqrt(1e6 * 2 / 500) ≈ 63.2 m cells, then 16
    // columns and 16 rows.
    cellMetres_ = std::max(1.0, std::sqrt(area * kNodesPerCell / std::max<double>(1, nodes.size())));
    columns_ = std::clamp<int64_t>(static_cast<int64_t>(extent.x / cellMetres_) + 1, 1, kMostCellsPerSide);
    rows_ = std::clamp<int64_t>(static_cast<int64_t>(extent.y / cellMetres_) + 1, 1, kMostCellsPerSide);
    // When a side was capped at kMostCellsPerSide, cells are widened so the grid still spans the
    // extent: a width of 10,000 km gives 4096 columns of about 2441 m.
    cellMetres_ = std::max({cellMetres_, extent.x / static_cast<double>(columns_),
                            extent.y / static_cast<double>(rows_)});
    std::vector<size_t> cellOf(nodes.size());
    cellStart_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Plane p = ToPlane(nodes[i]);
        // CellOf clamps, so a node exactly on the north or east edge lands in the last row or
        // column.
        cellOf[i] = CellOf(static_cast<int64_t>(p.x / cellMetres_), static_cast<int64_t>(p.y / cellMetres_));
        // Counts are stored one slot ahead; the prefix sum below turns them into each cell's
        // start, and the final slot ends up equal to the node count.
        ++cellStart_[cellOf[i] + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) {
        cellStart_[c] += cellStart_[c - 1];
    }
    members_.resize(nodes.size());
    // fill holds each cell's next free slot. Nodes are placed in index order, so each cell lists
    // its members in ascending order.
    std::vector<size_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        members_[fill[cellOf[i]]++] = static_cast<int32_t>(i);
    }
}

NearestNode::Plane NearestNode::ToPlane(GeoPoint p) const {
    // Points outside the box give negative coordinates or coordinates beyond the extent; callers
    // clamp them.
    return {(p.lon - box_.west) * metresPerLon_, (p.lat - box_.south) * metresPerLat_};
}

size_t NearestNode::CellOf(int64_t column, int64_t row) const {
    return static_cast<size_t>(std::clamp<int64_t>(row, 0, rows_ - 1) * columns_ +
                               std::clamp<int64_t>(column, 0, columns_ - 1));
}

// Returns a lower bound on the great-circle metres to anything that lies span plane metres away
// along the rows or the columns; a span of zero or less gives 0.
double NearestNode::LeastMetres(double span, double placeLat) const {
    if (span <= 0) {
        return 0;
    }
    // Across the rows: at least the difference of latitude. Across the columns: a difference of
    // longitude, which spans the fewest metres at the latitude farthest from the equator.
    const double farthestLat =
        std::max({std::abs(box_.south), std::abs(box_.north), std::abs(placeLat)});
    const double narrowest = std::cos(std::min(90.0, farthestLat) * std::numbers::pi / 180);
    // Half the longitude difference in radians, capped at a quarter turn, feeds a same-latitude
    // haversine. It is taken at the latitude farthest from the equator among the box and the
    // place; min(1.0) keeps asin in range.
    const double halfLon =
        std::min(std::numbers::pi / 2, span / metresPerLon_ * std::numbers::pi / 360);
    const double acrossColumns =
        2 * kEarthRadius * std::asin(std::min(1.0, narrowest * std::sin(halfLon)));
    // A ring cell may be offset along the rows or the columns, so only the smaller bound holds for
    // both.
    return std::min(span, acrossColumns);
}

std::optional<NearestNode::Hit> NearestNode::Find(GeoPoint place) const {
    // An empty index or non-finite coordinates give no hit.
    if (nodes_.empty() || !std::isfinite(place.lat) || !std::isfinite(place.lon)) {
        return std::nullopt;
    }
    const Plane p = ToPlane(place);
    const Plane extent = ToPlane({box_.north, box_.east});
    // Places more than kReachMetres outside the box, in plane metres, give no hit.
    if (p.x < -kReachMetres || p.y < -kReachMetres || p.x > extent.x + kReachMetres ||
        p.y > extent.y + kReachMetres) {
        return std::nullopt;
    }
    const auto column = std::clamp<int64_t>(static_cast<int64_t>(std::floor(p.x / cellMetres_)), 0, columns_ - 1);
    const auto row = std::clamp<int64_t>(static_cast<int64_t>(std::floor(p.y / cellMetres_)), 0, rows_ - 1);
    // The plane only files the nodes: they are compared along the great circle, as the plane's
    // metres east and west hold only at its middle latitude.
    int32_t best = -1;
    double bestMetres = 0;
    const auto consider = [&](int64_t c, int64_t r) {
        if (c < 0 || r < 0 || c >= columns_ || r >= rows_) {
            return;
        }
        const size_t cell = CellOf(c, r);
        for (size_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            const int32_t node = members_[k];
            const double metres = HaversineMetres(place, nodes_[static_cast<size_t>(node)]);
            // Equal distances go to the lower node index, so the result does not depend on the
            // order in which cells are visited.
            if (best < 0 || metres < bestMetres || (metres == bestMetres && node < best)) {
                best = node;
                bestMetres = metres;
            }
        }
    };
    const int64_t widest = std::max(columns_, rows_);
    // Ring number widest reaches every cell from any start, so if no bound stops the loop earlier,
    // every node gets considered.
    for (int64_t ring = 0; ring <= widest; ++ring) {
        // Every cell of this ring lies at least ring - 1 cells away from the place's cell,
        // across the rows or across the columns.
        const double span = static_cast<double>(std::max<int64_t>(0, ring - 1)) * cellMetres_;
        // Rings 0 and 1 give a span of 0 and never stop the search. Example: with 63 m cells, a
        // best of 40 m after ring 1 stops the search before ring 2, whose bound is about 63 m in a
        // small box.
        if (best >= 0 && LeastMetres(span, place.lat) > bestMetres) {
            break;
        }
        // Top and bottom edges of the ring, corners included; ring 0 visits only its own cell,
        // once.
        for (int64_t c = column - ring; c <= column + ring; ++c) {
            consider(c, row - ring);
            if (ring > 0) {
                consider(c, row + ring);
            }
        }
        // Left and right edges, leaving out the corners already visited.
        for (int64_t r = row - ring + 1; r <= row + ring - 1; ++r) {
            consider(column - ring, r);
            consider(column + ring, r);
        }
    }
    return Hit{best, bestMetres};
}

}  // namespace trovik::graphio
