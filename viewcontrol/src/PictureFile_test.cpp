/*
 * Tests picture loading in CPlotara with real files in a temporary directory. Each format is read
 * and sets the map size, and a refused file leaves the previous picture and size in place.
 * SetMapSize drops the picture, and a saved map loads back into a view whose window is the client
 * area. The widget is shown off screen at 200 × 150, so its back buffer can be read pixel by
 * pixel, with its centre at (100, 75).
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "TestApplication.h"
#include "mapdata/CMapScene.h"
#include "mapdata/Viewport.h"
#include "plotara/CPlotara.h"

namespace trovik::plotara {
namespace {

class LoadImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        // Without a temporary directory every saved path would be useless, so the test stops at
        // once.
        ASSERT_TRUE(dir.isValid());
        // WA_DontShowOnScreen lets show() size and paint the widget without a window appearing.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(200, 150);
        view.show();
        view.setStatusBarStatus(2);
    }

    // A picture of one colour saved in the format; returns its path.
    std::u16string SavePicture(const char* name, QSize size, QRgb colour, const char* format) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = dir.filePath(name);
        // A failed save is reported by EXPECT and the path is still returned. The LoadImage that
        // follows then fails and names the case.
        EXPECT_TRUE(picture.save(path, format)) << name;
        return path.toStdU16String();
    }

    QSize MapSize() const { return {view.scene().mapWidth, view.scene().mapHeight}; }
    QRgb Centre() const { return view.backBuffer().pixel(100, 75); }

    QTemporaryDir dir;
    CPlotara view;
};

TEST_F(LoadImageTest, ReadsPngBmpAndJpegAndTakesTheirSize) {
    // This node lies outside all three pictures. It is still there after the loads, so loading a
    // picture keeps the nodes even where they fall outside the new map size.
    view.AddNode(1000, 900, 0, u"kept");  // outside every picture
    const struct {
        const char* name;
        const char* format;
        QSize size;
    } cases[] = {
        {"a.png", "PNG", {80, 60}}, {"b.bmp", "BMP", {30, 20}}, {"c.jpg", "JPEG", {64, 48}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(view.LoadImage(SavePicture(c.name, c.size, 0xFF2080C0, c.format))) << c.name;
        EXPECT_EQ(MapSize(), c.size) << c.name;
        // Shown at actual size in the middle of the window.
        const QRgb centre = Centre();
        // JPEG is lossy, so the channels are compared within 4 rather than exactly.
        EXPECT_NEAR(qRed(centre), 0x20, 4) << c.name;
        EXPECT_NEAR(qBlue(centre), 0xC0, 4) << c.name;
    }
    EXPECT_EQ(view.nodeCount(), 1);
    EXPECT_EQ(view.GetNodeX(0), 1000);
}

TEST_F(LoadImageTest, UnreadableFileKeepsThePreviousPictureAndMapSize) {
    ASSERT_TRUE(view.LoadImage(SavePicture("good.png", {80, 60}, 0xFF00FF00, "PNG")));
    QFile garbage(dir.filePath("garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is not a picture");
    garbage.close();
    // Three refusals: a file that is not there, text saved under a .png name, and a picture one
    // pixel wider than the largest side. Each must leave the 80 × 60 green picture untouched.
    const std::u16string refused[] = {
        dir.filePath("missing.png").toStdU16String(),
        garbage.fileName().toStdU16String(),
        // One pixel wider than the largest side.
        SavePicture("wide.png", {CPlotara::kMaxPictureSide + 1, 1}, 0xFF000000, "PNG"),
    };
    for (const std::u16string& path : refused) {
        const std::string shown = QString::fromStdU16String(path).toStdString();
        EXPECT_FALSE(view.LoadImage(path)) << shown;
        EXPECT_EQ(MapSize(), QSize(80, 60)) << shown;
        EXPECT_EQ(Centre(), 0xFF00FF00u) << shown;
    }
}

TEST_F(LoadImageTest, SetMapSizeRemovesThePicture) {
    ASSERT_TRUE(view.LoadImage(SavePicture("good.png", {80, 60}, 0xFF00FF00, "PNG")));
    view.SetMapSize(100, 50);
    EXPECT_EQ(MapSize(), QSize(100, 50));
    // After SetMapSize, the centre shows the white background, not the green picture.
    EXPECT_EQ(Centre(), 0xFFFFFFFFu);
}

TEST_F(LoadImageTest, LoadedMapIsViewedInTheClientArea) {
    view.SetMapSize(800, 600);
    view.AddNode(10, 10, 0, u"a");
    const std::u16string file = dir.filePath("map.qmx").toStdU16String();
    ASSERT_TRUE(view.SaveMap(file));
    view.Clear();
    // A failed load of a missing file must not disturb the later load.
    EXPECT_FALSE(view.LoadMap(dir.filePath("missing.qmx").toStdU16String()));
    ASSERT_TRUE(view.LoadMap(file));
    EXPECT_EQ(view.nodeCount(), 1);
    // The view's window is the 200 x 150 client area, so the fitted map ends on its last
    // pixel and its frame line stays visible there.
    EXPECT_EQ(view.viewport().windowWidth, 200);
    EXPECT_EQ(view.viewport().windowHeight, 150);
    view.ZoomToFit();
    // fitScale is min(200 / 800, 150 / 600) = 0.25, so the fitted map is exactly 200 × 150 and its
    // right edge is column 199.
    EXPECT_EQ(view.viewport().fitScale, 0.25);
    int dashes = 0;  // three of every four pixels of a frame line are drawn
    // Rows 72 … 75 of column 199 lie on the frame's right line. At least 2 of these 4 rows must be
    // non-white, wherever the dash pattern starts.
    for (int y = 72; y < 76; ++y) {
        dashes += view.backBuffer().pixel(199, y) != 0xFFFFFFFFu ? 1 : 0;
    }
    EXPECT_GE(dashes, 2);
}

}  // namespace
}  // namespace trovik::plotara
