#include "SegmentClip.h"

#include <gtest/gtest.h>

#include <limits>

namespace trovik::plotara {
namespace {

constexpr double kMin = std::numeric_limits<int32_t>::min();
constexpr double kMax = std::numeric_limits<int32_t>::max();

TEST(StretchInside, KeepsThePartOfALineInTheBox) {
    const QRectF box(0, 0, 100, 50);
    const struct {
        QPointF from, to;
        double first, last;  // first > last: nothing inside
    } cases[] = {
        {{10, 10}, {90, 40}, 0, 1},           // wholly inside
        {{-100, 25}, {100, 25}, 0.5, 1},      // enters on the left
        {{50, 25}, {50, 75}, 0, 0.5},         // leaves at the bottom
        {{-50, -50}, {150, 150}, 0.25, 0.5},  // through a corner region
        {{-10, 60}, {110, 60}, 1, 0},         // parallel to a side, outside it
        {{200, 0}, {300, 50}, 1, 0},          // beside the box
        {{kMin, 25}, {kMax, 25}, -kMin / (kMax - kMin), (100 - kMin) / (kMax - kMin)},
    };
    for (const auto& c : cases) {
        const Stretch s = StretchInside(c.from, c.to, box);
        if (c.first > c.last) {
            EXPECT_TRUE(s.IsEmpty()) << c.from.x() << "," << c.from.y();
        } else {
            EXPECT_DOUBLE_EQ(s.first, c.first) << c.from.x() << "," << c.from.y();
            EXPECT_DOUBLE_EQ(s.last, c.last) << c.from.x() << "," << c.from.y();
        }
    }
    EXPECT_TRUE(StretchInside({10, 10}, {90, 40}, box).IsWhole());
}

TEST(MarksWithin, TakesOnlyTheMarksInTheStretch) {
    // Ten marks at 0.045, 0.145, ... 0.945 of the line.
    EXPECT_EQ(MarksWithin({0, 1}, 10, 0.45).first, 1);
    EXPECT_EQ(MarksWithin({0, 1}, 10, 0.45).last, 10);
    EXPECT_EQ(MarksWithin({0.1, 0.3}, 10, 0.45).first, 2);
    EXPECT_EQ(MarksWithin({0.1, 0.3}, 10, 0.45).last, 3);
    const MarkRange none = MarksWithin({0.05, 0.14}, 10, 0.45);
    EXPECT_GT(none.first, none.last);
    const MarkRange empty = MarksWithin({1, 0}, 10, 0.45);
    EXPECT_GT(empty.first, empty.last);

    // A line across the whole 32-bit range seen through a window 400 pixels wide: a handful
    // of its eighteen million marks.
    const Stretch seen = StretchInside({kMin, 0}, {kMax, 0}, QRectF(0, -1, 400, 2));
    const MarkRange few = MarksWithin(seen, 35'791'394, 0.45);
    EXPECT_GE(few.last - few.first + 1, 3);
    EXPECT_LE(few.last - few.first + 1, 4);
}

}  // namespace
}  // namespace trovik::plotara
