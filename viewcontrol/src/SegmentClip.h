#pragma once

#include <QPointF>
#include <QRectF>

#include <cstdint>

namespace trovik::plotara {

// The part of a straight line from `from` to `to` that lies in a box, as shares of the way from
// `from`: the points from + t (to - from) with first <= t <= last. Worked out in doubles, so
// that window points of any size, however far apart, give a part inside the box or none.
struct Stretch {
    double first = 0;
    double last = 1;

    bool IsEmpty() const { return first > last; }
    bool IsWhole() const { return first == 0 && last == 1; }
};

Stretch StretchInside(QPointF from, QPointF to, const QRectF& box);

// Marks k = 1 ... count spread along a line, mark k at share (k - 1 + at) / count of it: the
// first and the last of them inside the stretch, first > last when none is. Painting only these
// costs what shows, not what the whole line would.
struct MarkRange {
    int64_t first;
    int64_t last;
};

MarkRange MarksWithin(const Stretch& stretch, int64_t count, double at);

}  // namespace trovik::plotara
