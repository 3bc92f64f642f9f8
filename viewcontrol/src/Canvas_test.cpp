#include "Canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include "TestApplication.h"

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

// The label cache answers whether a label's text fits without keeping its picture, paints the
// picture once it is asked for, and never paints a label twice for the same answer.
TEST(LabelCache, KeepsPicturesOnlyOfLabelsAskedForThem) {
    EnsureTestApplication();
    const QFont font;
    LabelCache cache;
    int painted = 0;
    auto paintFitting = [&](const LabelCache::Key& key) {
        ++painted;
        QImage picture(key.box, QImage::Format_RGB32);
        picture.fill(kWhite);
        return picture;
    };
    auto paintSpilling = [&](const LabelCache::Key&) {
        ++painted;
        return QImage();  // the text left its box
    };
    const LabelCache::Key fitting{"fits", 0xFF000000, kWhite, 0, QSize(20, 10), QPoint()};
    const LabelCache::Key spilling{"spills", 0xFF000000, kWhite, 0, QSize(20, 10), QPoint()};
    const struct {
        const LabelCache::Key& key;
        bool withPicture;
        int paintedAfter;
        bool fits;
        bool hasPicture;
    } steps[] = {
        {fitting, false, 1, true, false},   // only the answer is kept
        {fitting, false, 1, true, false},   // and given again without painting
        {fitting, true, 2, true, true},     // the picture is painted when asked for
        {fitting, true, 2, true, true},     // and kept
        {spilling, true, 3, false, false},  // a label whose text spills has no picture
        {spilling, true, 3, false, false},  // and is not painted again
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key.text.toStdString() + (step.withPicture ? " with picture" : ""));
        const LabelCache::Label* label =
            cache.Find(step.key, font, step.withPicture,
                       step.key.text == "fits" ? std::function<QImage(const LabelCache::Key&)>(
                                                     paintFitting)
                                               : paintSpilling);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(painted, step.paintedAfter);
        EXPECT_EQ(label->fits, step.fits);
        EXPECT_EQ(!label->picture.isNull(), step.hasPicture);
    }
}

}  // namespace
}  // namespace trovik::plotara
