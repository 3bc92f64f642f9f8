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
    int measured = 0;
    auto measure = [&] {
        ++measured;
        return QSizeF(18, 9);
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key.text.toStdString() + (step.withPicture ? " with picture" : ""));
        LabelCache::Entry* entry = cache.Lookup(step.key.text, font, measure);
        ASSERT_NE(entry, nullptr);
        const LabelCache::Label* label =
            cache.Find(*entry, step.key, step.withPicture,
                       step.key.text == "fits" ? std::function<QImage(const LabelCache::Key&)>(
                                                     paintFitting)
                                               : paintSpilling);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(painted, step.paintedAfter);
        EXPECT_EQ(label->fits, step.fits);
        EXPECT_EQ(!label->picture.isNull(), step.hasPicture);
    }
    EXPECT_EQ(measured, 2) << "each text is measured once";
}

// One entry holds a text's size and its labels: labels of the same text in other boxes or
// colours are told apart, while the text is measured once and its entry stays where it is.
TEST(LabelCache, OneEntryPerTextHoldsItsSizeAndEveryLabelOfIt) {
    EnsureTestApplication();
    const QFont font;
    LabelCache cache;
    int measured = 0;
    auto measure = [&] {
        ++measured;
        return QSizeF(18, 9);
    };
    LabelCache::Entry* entry = cache.Lookup("name", font, measure);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size, QSizeF(18, 9));
    // Many other texts and fonts later, the entry is still found in the same place.
    for (int i = 0; i < 1000; ++i) {
        QFont other;
        other.setPixelSize(5 + i % 20);
        cache.Lookup(QString::number(i), i < 500 ? font : other, measure);
    }
    EXPECT_EQ(entry->size, QSizeF(18, 9));
    EXPECT_EQ(cache.Lookup("name", font, measure), entry);
    EXPECT_EQ(measured, 1001);

    const LabelCache::Key base{"name", 0xFF000000, kWhite, 0, QSize(20, 10), QPoint()};
    LabelCache::Key outlined = base, wider = base, shifted = base, coloured = base;
    outlined.outline = 0xFF000000;
    wider.box = QSize(21, 10);
    shifted.textOffset = QPoint(1, 0);
    coloured.textColour = 0xFF0000FF;
    // Each shape fits or not by its own paint; asked again, each keeps its own answer.
    const struct {
        const LabelCache::Key& key;
        bool fits;
    } shapes[] = {{base, true}, {outlined, false}, {wider, true}, {shifted, false}, {coloured, true}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& shape : shapes) {
            const LabelCache::Label* label =
                cache.Find(*entry, shape.key, false, [&](const LabelCache::Key& key) {
                    EXPECT_EQ(round, 0) << "painted again";
                    return shape.fits ? QImage(key.box, QImage::Format_RGB32) : QImage();
                });
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->fits, shape.fits) << "round " << round;
        }
    }
    EXPECT_EQ(entry->labels.size(), std::size(shapes));
}

// A canvas's label text carries the size MeasureText gives, and the answers and pictures
// reached through its entry are those reached by looking the text up.
TEST(LabelCache, MeasuredLabelTextAnswersAsALookUpDoes) {
    EnsureTestApplication();
    QFont font;
    font.setPixelSize(11);
    const QString texts[] = {"Start: Pine Lake", "x", "a rather longer name for a node", "12.5"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        PaintCache cache, other;
        QImage viaEntry(260, 30, QImage::Format_RGB32);
        viaEntry.fill(kWhite);
        QImage viaLookUp = viaEntry.copy();
        LabelCache::Entry* entry = nullptr;
        bool fits = false;
        {
            Canvas canvas(viaEntry, &cache);
            const Canvas::LabelText measured = canvas.MeasureLabelText(text, font);
            ASSERT_NE(measured.entry, nullptr);
            EXPECT_EQ(measured.size, canvas.MeasureText(text, font));
            entry = measured.entry;
            const QRect box(QPoint(3, 4), measured.size.toSize() + QSize(2, 2));
            fits = canvas.BoxedTextStaysInside(box, kWhite, 0xFF000000, text, font, QPoint(4, 4),
                                               0xFF000000, entry);
            canvas.BoxedText(box, kWhite, 0xFF000000, text, font, QPoint(4, 4), 0xFF000000, entry);
            Canvas looking(viaLookUp, &other);
            EXPECT_EQ(looking.BoxedTextStaysInside(box, kWhite, 0xFF000000, text, font,
                                                   QPoint(4, 4), 0xFF000000),
                      fits);
            looking.BoxedText(box, kWhite, 0xFF000000, text, font, QPoint(4, 4), 0xFF000000);
        }
        EXPECT_EQ(viaEntry, viaLookUp);
        EXPECT_EQ(entry->labels.size(), 1u);
    }
}

}  // namespace
}  // namespace trovik::plotara
