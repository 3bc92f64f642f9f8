#include "CoverMask.h"

#include <gtest/gtest.h>

namespace trovik::plotara {
namespace {

TEST(CoverMask, CoversOnlyRectanglesWhoseEveryPixelWasAdded) {
    // 150 pixels wide: rows span three words, so rectangles cross word borders.
    CoverMask mask(150, 40);
    mask.Add(QRect(10, 5, 120, 10));  // x 10 ... 129, y 5 ... 14
    mask.Add(QRect(60, 15, 10, 5));   // joins below it
    const struct {
        QRect rect;
        bool covered;
    } cases[] = {
        {QRect(10, 5, 120, 10), true},    // exactly what was added
        {QRect(63, 6, 2, 2), true},       // across the first word border
        {QRect(60, 10, 10, 10), true},    // over both added rectangles
        {QRect(9, 5, 10, 10), false},     // one column left of it
        {QRect(120, 5, 11, 1), false},    // one pixel right of it
        {QRect(60, 10, 11, 10), false},   // below, one column too wide
        {QRect(10, 4, 1, 1), false},      // the row above
        {QRect(-20, -20, 10, 10), true},  // wholly outside the picture: nothing shows
        {QRect(140, 30, 20, 20), false},  // partly outside, the inside part uncovered
        {QRect(120, 0, 40, 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mask.Covers(c.rect), c.covered)
            << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x" << c.rect.height();
    }
}

TEST(CoverMask, CountsPixelsOutsideThePictureAsCovered) {
    CoverMask mask(64, 8);
    mask.Add(QRect(-5, -5, 200, 9));  // rows 0 ... 3, every column
    EXPECT_TRUE(mask.Covers(QRect(-10, -10, 300, 14)));
    EXPECT_FALSE(mask.Covers(QRect(-10, -10, 300, 15)));
    EXPECT_TRUE(mask.Covers(QRect(63, 0, 5, 4)));
}

}  // namespace
}  // namespace trovik::plotara
