#include "SegmentClip.h"

#include <algorithm>
#include <cmath>

namespace trovik::plotara {

// Liang and Barsky's clipping: each side of the box keeps the shares t with p t <= q.
Stretch StretchInside(QPointF from, QPointF to, const QRectF& box) {
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    Stretch s;
    auto keep = [&s](double p, double q) {
        if (p == 0) {
            if (q < 0) {
                s.first = 1;
                s.last = 0;  // parallel to this side and outside it
            }
        } else if (p < 0) {
            s.first = std::max(s.first, q / p);
        } else {
            s.last = std::min(s.last, q / p);
        }
    };
    keep(-dx, from.x() - box.left());
    keep(dx, box.right() - from.x());
    keep(-dy, from.y() - box.top());
    keep(dy, box.bottom() - from.y());
    return s;
}

MarkRange MarksWithin(const Stretch& stretch, int64_t count, double at) {
    if (stretch.IsEmpty() || count < 1) {
        return {1, 0};
    }
    const double n = static_cast<double>(count);
    const double lowest = std::ceil(stretch.first * n + 1 - at);
    const double highest = std::floor(stretch.last * n + 1 - at);
    return {static_cast<int64_t>(std::max(lowest, 1.0)),
            static_cast<int64_t>(std::min(highest, n))};
}

}  // namespace trovik::plotara
