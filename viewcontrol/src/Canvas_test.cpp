#include "Canvas.h"

#include <gtest/gtest.h>

#include <QImage>

namespace trovik::plotara {
namespace {

constexpr Argb kWhite = 0xFFFFFFFF;

QImage WhitePicture() {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(kWhite);
    return picture;
}

// A smooth line of width 3 along y = 10 covers rows 9 and 10 fully and half of 8 and 11,
// between its flat ends and nowhere else.
TEST(SmoothLine, CoversThePenWidthBetweenFlatEnds) {
    QImage picture = WhitePicture();
    {
        Canvas canvas(picture);
        AntialiasingScope smooth(canvas, true);
        canvas.Line(QPoint(5, 10), QPoint(30, 10), Pen{0xFFFF0000, 3});
    }
    EXPECT_EQ(picture.pixel(15, 9), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(15, 10), 0xFFFF0000u);
    // Half covered: half way from white to red.
    EXPECT_EQ(picture.pixel(15, 8), 0xFFFF7F7Fu);
    EXPECT_EQ(picture.pixel(15, 11), 0xFFFF7F7Fu);
    EXPECT_EQ(picture.pixel(15, 7), kWhite);
    EXPECT_EQ(picture.pixel(15, 12), kWhite);
    EXPECT_EQ(picture.pixel(5, 10), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(29, 10), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(4, 10), kWhite);
    EXPECT_EQ(picture.pixel(30, 10), kWhite);
}

// Translucent lines add up where they overlap, as shadows drawn twice do.
TEST(SmoothLine, TranslucentLinesDarkenWhereTheyOverlap) {
    QImage picture = WhitePicture();
    {
        Canvas canvas(picture);
        AntialiasingScope smooth(canvas, true);
        canvas.Line(QPoint(0, 5), QPoint(40, 5), Pen{0x18000000, 6});  // rows 2 ... 7
        canvas.Line(QPoint(0, 5), QPoint(40, 5), Pen{0x18000000, 2});  // rows 4 and 5
    }
    const QRgb once = picture.pixel(20, 2), twice = picture.pixel(20, 5);
    EXPECT_EQ(qRed(once), 255 - 0x18);
    EXPECT_LT(qRed(twice), qRed(once));
    EXPECT_EQ(qRed(twice), qGreen(twice));
    EXPECT_EQ(picture.pixel(20, 15), kWhite);
}

// Lines far outside the picture, or without length, leave every pixel as it was.
TEST(SmoothLine, LinesOutsideThePictureOrWithoutLengthDrawNothing) {
    const QPoint ends[][2] = {
        {{2'000'000'000, 10}, {2'100'000'000, 10}},
        {{-2'000'000'000, -2'000'000'000}, {-1'000'000'000, 5}},
        {{20, 2'000'000'000}, {21, -2'000'000'000}},
        {{10, 10}, {10, 10}},
    };
    for (const auto& line : ends) {
        QImage picture = WhitePicture();
        {
            Canvas canvas(picture);
            AntialiasingScope smooth(canvas, true);
            canvas.Line(line[0], line[1], Pen{0xFF000000, 4});
        }
        const bool crossesThePicture = line[0].x() == 20;
        if (!crossesThePicture) {
            EXPECT_EQ(picture, WhitePicture()) << line[0].x() << ", " << line[0].y();
        }
    }
}

}  // namespace
}  // namespace trovik::plotara
