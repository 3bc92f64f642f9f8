#include "NodeGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trovik {

namespace {

// Keeps the grid at no more than about this many cells per node, however the nodes lie.
constexpr double kCellsPerNode = 1.0;

}  // namespace

void NodeGrid::Build(std::span<const double> x, std::span<const double> y) {
    x_.assign(x.begin(), x.end());
    y_.assign(y.begin(), y.end());
    cellStart_.clear();
    cellNodes_.clear();
    columns_ = rows_ = 0;
    if (x_.empty()) {
        return;
    }
    const auto [minX, maxX] = std::minmax_element(x_.begin(), x_.end());
    const auto [minY, maxY] = std::minmax_element(y_.begin(), y_.end());
    left_ = *minX;
    top_ = *minY;
    const double width = *maxX - left_;
    const double height = *maxY - top_;
    const double n = static_cast<double>(x_.size());
    // Square cells of about one node each over the extent; a line of nodes gets a line of cells.
    cellSize_ = std::max({std::sqrt(width * height / (n * kCellsPerNode)),
                          std::max(width, height) / (n * kCellsPerNode),
                          std::numeric_limits<double>::min()});
    columns_ = static_cast<int32_t>(std::min(std::floor(width / cellSize_) + 1.0, n + 1.0));
    rows_ = static_cast<int32_t>(std::min(std::floor(height / cellSize_) + 1.0, n + 1.0));
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    std::vector<uint32_t> start(cells + 2, 0);
    std::vector<size_t> cellOf(x_.size());
    for (size_t v = 0; v < x_.size(); ++v) {
        cellOf[v] = static_cast<size_t>(Cell(y_[v], top_, rows_)) * static_cast<size_t>(columns_) +
                    static_cast<size_t>(Cell(x_[v], left_, columns_));
        ++start[cellOf[v] + 2];
    }
    for (size_t c = 2; c < start.size(); ++c) {
        start[c] += start[c - 1];
    }
    cellNodes_.resize(x_.size());
    for (size_t v = 0; v < x_.size(); ++v) {
        cellNodes_[start[cellOf[v] + 1]++] = static_cast<int32_t>(v);
    }
    start.pop_back();
    cellStart_ = std::move(start);
}

int32_t NodeGrid::Cell(double value, double low, int32_t cells) const {
    const double cell = std::floor((value - low) / cellSize_);
    return static_cast<int32_t>(std::clamp(cell, 0.0, static_cast<double>(cells - 1)));
}

void NodeGrid::SearchCell(int32_t column, int32_t row, double px, double py, int32_t& best,
                          double& bestSquared) const {
    const size_t c =
        static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    for (uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
        const int32_t v = cellNodes_[i];
        const double dx = x_[static_cast<size_t>(v)] - px;
        const double dy = y_[static_cast<size_t>(v)] - py;
        const double squared = dx * dx + dy * dy;
        if (squared < bestSquared || (squared == bestSquared && v < best)) {
            best = v;
            bestSquared = squared;
        }
    }
}

int32_t NodeGrid::Nearest(double px, double py) const {
    if (empty()) {
        return -1;
    }
    const int32_t column = Cell(px, left_, columns_);
    const int32_t row = Cell(py, top_, rows_);
    int32_t best = -1;
    double bestSquared = std::numeric_limits<double>::infinity();
    const int32_t lastRing = std::max(columns_, rows_);
    for (int32_t ring = 0; ring <= lastRing; ++ring) {
        // Every node of ring r is at least (r - 1) cells away from the point, also from a
        // point outside the grid, whose cell is the nearest one: ring + 1 is not nearer than
        // `ring` cells. A node at exactly that distance may still win a tie on its index.
        for (int32_t r = std::max(row - ring, 0); r <= std::min(row + ring, rows_ - 1); ++r) {
            if (r == row - ring || r == row + ring) {
                for (int32_t c = std::max(column - ring, 0);
                     c <= std::min(column + ring, columns_ - 1); ++c) {
                    SearchCell(c, r, px, py, best, bestSquared);
                }
                continue;
            }
            if (column - ring >= 0) {
                SearchCell(column - ring, r, px, py, best, bestSquared);
            }
            if (ring > 0 && column + ring < columns_) {
                SearchCell(column + ring, r, px, py, best, bestSquared);
            }
        }
        const double reach = static_cast<double>(ring) * cellSize_;
        if (best >= 0 && bestSquared < reach * reach) {
            break;
        }
    }
    return best;
}

}  // namespace trovik
