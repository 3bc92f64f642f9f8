/*
 * Tests the export helpers through a CPlotara view shown in a hidden window. They cover the
 * bitmap's bytes and row stride, whole-map saves in each format whatever the zoom, the plain
 * background of a map without nodes, a map of size 0, a write cut short by a file size limit, and
 * the clipboard. Each fixture test gets a fresh temporary directory, so listing it shows exactly
 * what a save left behind.
 */
#include "ExportPicture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include "TestApplication.h"
#include "mapdata/testing/FileSizeLimit.h"
#include "plotara/CPlotara.h"

namespace trovik::plotara {
namespace {

// Reads the little-endian 32-bit field at byte `at`; offset 20 is the header's image size, after
// 4+4+4+2+2+4 bytes of earlier fields.
uint32_t Le32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<uint32_t>(bytes.constData() + at);
}

// The header fields and every byte of the rows: bottom-up, blue-green-red, padded to 4.
TEST(DeviceIndependentBitmap, HoldsTheHeaderAndTheRowsBottomUpPadded) {
    // Three pixels wide gives 9 colour bytes per row, padded to 12, so the image size is 2 × 12 =
    // 24.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, 0xFF010203);
    picture.setPixel(1, 0, 0xFF040506);
    picture.setPixel(2, 0, 0xFF070809);
    picture.setPixel(0, 1, 0xFF0A0B0C);
    picture.setPixel(1, 1, 0xFF0D0E0F);
    picture.setPixel(2, 1, 0xFF101112);
    const QByteArray dib = DeviceIndependentBitmap(picture);
    const QByteArray header = QByteArray::fromHex(
        "28000000"
        "03000000"
        "02000000"
        "0100"
        "1800"
        "00000000"
        "18000000"
        "00000000"
        "00000000"
        "00000000"
        "00000000");
    // The bottom row (y = 1) comes first, as the bitmap stores rows bottom-up, and each row ends
    // in three zero bytes.
    const QByteArray rows = QByteArray::fromHex(
        "0c0b0a"
        "0f0e0d"
        "121110"
        "000000"
        "030201"
        "060504"
        "090807"
        "000000");
    EXPECT_EQ(dib, header + rows);

    // The stride is 3 bytes per pixel rounded up to 4: width 5 gives 15, padded to 16; width 101
    // gives 303, padded to 304.
    const struct {
        int width;
        uint32_t stride;
    } widths[] = {{1, 4}, {4, 12}, {5, 16}, {101, 304}};
    for (const auto& w : widths) {
        QImage wide(w.width, 3, QImage::Format_RGB32);
        wide.fill(0xFF808080);
        const QByteArray bits = DeviceIndependentBitmap(wide);
        EXPECT_EQ(bits.size(), 40 + 3 * qsizetype{w.stride}) << w.width;
        EXPECT_EQ(Le32(bits, 20), 3 * w.stride) << w.width;
    }
}

class ExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(300, 200);
        view.show();
        // A white background makes the node marks measurable against it.
        view.setMapBackColor(0x00FFFFFF);
    }

    std::u16string File(const char* name) const { return dir.filePath(name).toStdU16String(); }

    QTemporaryDir dir;
    CPlotara view;
};

// Whatever the view's zoom and scroll, the picture is the whole map at actual size.
TEST_F(ExportTest, SavesTheWholeMapAtActualSizeInEachFormat) {
    view.SetMapSize(640, 480);
    view.AddNode(20, 30, 0, u"corner");
    view.AddNode(600, 450, 0, u"far");
    // Zoom and map mode change what the frame shows; the saved files must not depend on either.
    view.ZoomIn();
    view.ZoomIn();
    view.setMapMode(0);
    const struct {
        const char* name;
        bool (CPlotara::*save)(const std::u16string&);
        int tolerance;
    } formats[] = {{"a.png", &CPlotara::SaveAsPNG, 0},
                   {"a.bmp", &CPlotara::SaveAsBMP, 0},
                   {"a.jpg", &CPlotara::SaveAsJPG, 40}};
    for (const auto& f : formats) {
        ASSERT_TRUE((view.*f.save)(File(f.name))) << f.name;
        const QImage saved(dir.filePath(f.name));
        ASSERT_EQ(saved.size(), QSize(640, 480)) << f.name;
        for (const QPoint node : {QPoint(20, 30), QPoint(600, 450)}) {
            // Each node's pixel must be more than 40 grey levels darker than white; the centre,
            // far from both nodes, stays white, exactly when lossless and within 40 for JPEG.
            EXPECT_GT(qGray(0xFFFFFFFF) - qGray(saved.pixel(node)), 40) << f.name;
        }
        EXPECT_NEAR(qGray(saved.pixel(320, 240)), 255, f.tolerance) << f.name;
    }
}

TEST_F(ExportTest, AMapWithoutNodesSavesThePlainBackground) {
    // An 8 × 4 picture at three bytes per pixel; with no node the export draws no picture or
    // graph, so only the background shows.
    std::vector<uint8_t> red(8 * 3 * 4, 0);
    for (size_t i = 2; i < red.size(); i += 3) {
        red[i] = 0xFF;
    }
    ASSERT_TRUE(view.LoadImageFromArray(8, 4, red));
    view.setMapBackColor(0x00336699);
    ASSERT_TRUE(view.SaveAsPNG(File("plain.png")));
    const QImage saved(dir.filePath("plain.png"));
    ASSERT_EQ(saved.size(), QSize(8, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The background setting 0x00336699 comes back as the opaque pixel 0xFF996633, so the
            // setting's low byte is the red channel.
            EXPECT_EQ(saved.pixel(x, y), 0xFF996633u) << x << "," << y;
        }
    }
}

TEST_F(ExportTest, AMapWithoutSizeSavesNothingAndLeavesTheClipboard) {
    view.SetMapSize(0, 0);
    EXPECT_FALSE(view.SaveAsPNG(File("none.png")));
    EXPECT_FALSE(view.SaveAsBMP(File("none.bmp")));
    EXPECT_FALSE(view.SaveAsJPG(File("none.jpg")));
    // No save may leave a file, not even a partial one beside the target, and Copy must leave the
    // clipboard's text as it was.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    QGuiApplication::clipboard()->setText("kept");
    view.Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

// Pixels that no encoder can squeeze much.
QImage Noise(int width, int height) {
    QImage noise(width, height, QImage::Format_RGB32);
    uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            // A fixed multiply-add step from a fixed seed, so each run gets the same pixels; the
            // upper 24 bits of the state become the colour.
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    }
    return noise;
}

// While a file size limit cuts the write short, as a full disk does, the file that was there
// stays as it was, no partial file is left beside it, and the failure says why.
TEST_F(ExportTest, AFailedWriteLeavesTheOldFileIntact) {
    const QImage noise = Noise(300, 300);
    // Packed at 3 bytes per pixel; 300 × 3 = 900 is a multiple of 4, so the buffer has no row
    // padding.
    const QImage rgb = noise.convertToFormat(QImage::Format_BGR888);
    ASSERT_TRUE(view.LoadImageFromArray(
        300, 300,
        std::span<const uint8_t>(rgb.constBits(), static_cast<size_t>(rgb.sizeInBytes()))));
    view.AddNode(150, 150, 0, u"n");
    const QString target = dir.filePath("old.picture");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old picture");
    old.close();
    using Format = CPlotara::PictureFormat;
    for (const Format format : {Format::Png, Format::Jpeg, Format::Bmp}) {
        QString whyNot;
        {
            // The limit lasts only for this scope, and 4096 bytes is far below what any format
            // makes of 300 × 300 noise, so each save fails part-way.
            const mapdata::testing::FileSizeLimit limit(4096);
            EXPECT_FALSE(view.SavePicture(target.toStdU16String(), format, &whyNot));
        }
        EXPECT_EQ(whyNot, "cannot write picture file " + target + ": File too large");
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the old picture");
        old.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.picture"});
    }

    QString whyNot;
    EXPECT_FALSE(WritePictureFile(noise, target, "image/x-no-such-type", -1, &whyNot));
    EXPECT_EQ(whyNot, "cannot write picture file " + target +
                          ": no image plugin writes image/x-no-such-type");
    EXPECT_TRUE(WritePictureFile(noise, target, "image/bmp", -1));
    // BMP is lossless, so the replacement decodes to the same pixels.
    EXPECT_EQ(QImage(target), noise);
}

TEST_F(ExportTest, CopyOffersThePictureAndItsBitmap) {
    view.SetMapSize(101, 20);
    view.AddNode(50, 10, 0, u"n");
    view.Copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(101, 20));
    const QByteArray bmp = data->data("image/bmp");
    // A 14-byte file header, the 40-byte header, then 20 rows of 101 × 3 = 303 bytes padded to
    // 304.
    ASSERT_EQ(bmp.size(), 14 + 40 + 20 * 304);
    EXPECT_EQ(bmp.left(2), "BM");
    // Past the file header, the clipboard's BMP is the same device-independent bitmap the helper
    // builds.
    EXPECT_EQ(bmp.mid(14), DeviceIndependentBitmap(image));
    EXPECT_EQ(QImage::fromData(bmp, "BMP").pixel(50, 10), image.pixel(50, 10));
}

}  // namespace
}  // namespace trovik::plotara
