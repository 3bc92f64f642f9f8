#include "HitTest.h"

#include <QPoint>

#include <array>
#include <cmath>

#include "ViewTransform.h"

namespace trovik::plotara {

namespace {

// Edges shorter than this cannot be hit.
constexpr double kShortestHitEdge = 0.01;
// How near an edge's line a click must be, in window pixels.
constexpr double kEdgeReach = 4.0;

// Whether v lies in the k-wide run centred like a figure of extent e starting at `start`.
// In 64 bits: a node may lie at either end of the 32-bit range.
bool InCentredRun(int64_t v, int64_t start, int64_t e, int64_t k) {
    const int64_t first = start + e / 2 - k / 2;
    return first <= v && v < first + k;
}

// Even-odd rule with half-open crossings: a ray toward growing x crosses an edge whose ends
// lie on different sides of it, so a corner that only touches the ray counts twice or never.
bool InsidePolygon(const std::array<QPoint, 3>& corners, int32_t x, int32_t y) {
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const QPoint& a = corners[i];
        const QPoint& b = corners[j];
        if ((a.y() > y) != (b.y() > y)) {
            const double ax = a.x(), ay = a.y();
            const double crossX = ax + (b.x() - ax) * (y - ay) / (b.y() - ay);
            if (x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
}

bool IsNode(const mapdata::CMapScene& scene, int32_t n) {
    return n >= 0 && static_cast<size_t>(n) < scene.nodes.size();
}

}  // namespace

int32_t HitTestNode(const SceneView& view, int32_t x, int32_t y) {
    const QPoint m = WindowToMap(view.viewport, view.map(), x, y);
    for (size_t i = 0; i < view.scene.nodes.size(); ++i) {
        const mapdata::CNode& node = view.scene.nodes[i];
        const bool large = node.type == 0;
        const int32_t half = large ? view.style.nodeFigureSize + 2 : view.style.smallNodeHalfSize;
        const int32_t e =
            large ? 2 * view.style.nodeFigureSize + 5 : 2 * view.style.smallNodeHalfSize + 1;
        const int32_t k = Trunc(e / view.viewport.scale);
        if (InCentredRun(m.x(), int64_t{node.x} - half, e, k) &&
            InCentredRun(m.y(), int64_t{node.y} - half, e, k)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t HitTestEdge(const SceneView& view, int32_t x, int32_t y) {
    const QPoint m = WindowToMap(view.viewport, view.map(), x, y);
    for (size_t i = 0; i < view.scene.edges.size(); ++i) {
        const mapdata::CEdge& edge = view.scene.edges[i];
        if (!IsNode(view.scene, edge.node1) || !IsNode(view.scene, edge.node2)) {
            continue;
        }
        const mapdata::CNode& p1 = view.scene.nodes[static_cast<size_t>(edge.node1)];
        const mapdata::CNode& p2 = view.scene.nodes[static_cast<size_t>(edge.node2)];
        const double dx = static_cast<double>(p2.x) - p1.x;
        const double dy = static_cast<double>(p2.y) - p1.y;
        const double length = std::hypot(dx, dy);
        if (length < kShortestHitEdge) {
            continue;
        }
        const double mx = static_cast<double>(m.x()) - p1.x;
        const double my = static_cast<double>(m.y()) - p1.y;
        const double distance = std::abs(mx * dy - my * dx) / length;
        const double t = (mx * dx + my * dy) / (length * length);
        // The node figures at both ends take their clicks for themselves.
        const double margin = ((2 * view.style.nodeFigureSize + 5) / view.viewport.scale) / length;
        if (distance < kEdgeReach / view.viewport.scale && margin < t && t < 1 - margin) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t HitTestMark(const SceneView& view, int32_t x, int32_t y) {
    const QPoint m = WindowToMap(view.viewport, view.map(), x, y);
    const int32_t s = view.style.markFigureSize;
    for (size_t i = 0; i < view.scene.marks.size(); ++i) {
        const mapdata::CMark& mark = view.scene.marks[i];
        // The triangle keeps its screen size at any zoom.
        auto corner = [&](int32_t dx, int32_t dy) {
            return QPoint(Round(mark.x + dx / view.viewport.scale),
                          Round(mark.y + dy / view.viewport.scale));
        };
        if (InsidePolygon({corner(-s, -s), corner(s, -s), corner(0, 0)}, m.x(), m.y())) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace trovik::plotara
