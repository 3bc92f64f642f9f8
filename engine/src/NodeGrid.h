#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace trovik {

// Coordinates of node places and of points asked about stay within this magnitude, so that
// squared distances between them are exact enough to compare and never overflow.
inline constexpr double kLargestCoordinate = 1e15;

// The nodes' places in map coordinates, filed in a uniform grid of about one node per cell, so
// that the node nearest a point is found by looking at the cells around it, ring by ring.
class NodeGrid {
public:
    // Files the places of nodes 0 ... x.size() - 1; callers pass equally long lists of finite
    // coordinates within kLargestCoordinate. Empty lists leave no grid.
    void Build(std::span<const double> x, std::span<const double> y);
    bool empty() const { return x_.empty(); }
    // The node nearest (px, py); ties go to the lowest node index. -1 when the grid is empty.
    int32_t Nearest(double px, double py) const;

private:
    // The cell column or row of a coordinate, clamped into the grid.
    int32_t Cell(double value, double low, int32_t cells) const;
    void SearchCell(int32_t column, int32_t row, double px, double py, int32_t& best,
                    double& bestSquared) const;

    std::vector<double> x_, y_;
    double left_ = 0.0, top_ = 0.0, cellSize_ = 1.0;
    int32_t columns_ = 0, rows_ = 0;
    std::vector<uint32_t> cellStart_;  // nodes of cell c at cellStart_[c] ... cellStart_[c + 1] - 1
    std::vector<int32_t> cellNodes_;   // in index order within each cell
};

}  // namespace trovik
