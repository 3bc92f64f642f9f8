// The view's frames, painted with the kept graph layer, label pictures and fills straight into
// the pixels, against the straightforward painter: every pixel the same on a table of maps and
// zooms.
#include "FrameLayers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fonts.h"
#include "GraphPainter.h"
#include "PlotaraView.h"
#include "TestApplication.h"
#include "Thumbnail.h"
#include "ViewTransform.h"

namespace trovik::plotara {
namespace {

constexpr int kMapWidth = 640;
constexpr int kMapHeight = 420;
constexpr int kWindowWidth = 360;
constexpr int kWindowHeight = 260;

// A picture with a gradient in each channel, so that scaling shows in every pixel.
std::vector<uint8_t> PictureRows() {
    const int stride = (kMapWidth * 3 + 3) / 4 * 4;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * kMapHeight);
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            uint8_t* pixel = &rows[static_cast<size_t>(y) * stride + x * 3];
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            pixel[2] = static_cast<uint8_t>(x + y);
        }
    }
    return rows;
}

// Every kind of element and status: a grid of named nodes (one of another type), two-way and
// one-way edges with weights, a key edge, a selected edge, marks with one selected, and the
// start, finish, visit and selected statuses.
void BuildMap(PlotaraView& view) {
    view.BeginUpdate();
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 9; ++c) {
            const int i = r * 9 + c;
            view.AddNode(40 + c * 70 - (r % 2) * 9, 35 + r * 65 + (c % 3) * 4, i == 13 ? 5 : 0,
                         u"Node " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        }
    }
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 9; ++c) {
            const int i = r * 9 + c;
            if (c + 1 < 9) {
                view.AddEdge(i, i + 1, 1.5 + i, i % 3 == 0 ? 0 : 1);
            }
            if (r + 1 < 6) {
                view.AddEdge(i, i + 9, 7.25 * (i + 1), i % 4 == 0 ? 0 : 1);
            }
        }
    }
    view.AddMark(300, 200, 0x00336699, u"pin");
    view.AddMark(500, 90, 0x000000FF, u"");
    view.EndUpdate();
    view.setKeyEdge(5);
    view.setSelectedEdge(9);
    view.setSelectedMark(0);
    view.setStartNode(10);
    view.setFinishNode(30);
    const int32_t visits[] = {20, 21};
    view.SetVisiteNodes(visits);
    view.setSelectedNode(40);
}

SceneFonts FontsOf(const PlotaraView& view) {
    const FontCatalog catalog;
    return {catalog.Build(view.style().nodeFont), catalog.Build(view.style().edgeFont)};
}

// The frame as the straightforward painter paints it, without the panels (the cases hide
// them): background, picture, frame line, graph and fades.
QImage ReferenceFrame(const PlotaraView& view, const QImage* picture) {
    const SceneView s{view.scene(), view.viewport(), view.style(), view.editing()};
    const SceneFonts fonts = FontsOf(view);
    TextCache texts;
    QImage frame(view.backBuffer().size(), kFrameFormat);
    Canvas canvas(frame, &texts);
    const Argb back = mapdata::ArgbFromOleColor(view.mapBackColor());
    canvas.Clear(back);
    const QRect mapRect = MapRect(s.viewport, s.map(), true);
    if (mapRect.width() > 0 && mapRect.height() > 0) {
        if (picture != nullptr) {
            canvas.Picture(*picture, mapRect);
        }
        canvas.Outline(mapRect, Pen{mapdata::ArgbFromOleColor(view.frameColor()), 1, true});
        DrawGraph(canvas, s, fonts);
        DrawEdgeFades(canvas, s, picture != nullptr, false);
    }
    return frame;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const QImage& frame, const QImage& reference) {
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if ((frame.pixel(x, y) | 0xFF000000u) != (reference.pixel(x, y) | 0xFF000000u)) {
                return QString::asprintf("(%d, %d): %08X instead of %08X", x, y, frame.pixel(x, y),
                                         reference.pixel(x, y))
                    .toStdString();
            }
        }
    }
    return {};
}

class PaintIdentityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }
};

TEST_F(PaintIdentityTest, FramesEqualTheStraightforwardPaintersOnMapsAndZooms) {
    const std::vector<uint8_t> rows = PictureRows();
    const QImage picture(rows.data(), kMapWidth, kMapHeight, (kMapWidth * 3 + 3) / 4 * 4,
                         QImage::Format_BGR888);
    const struct {
        const char* map;
        bool withPicture;
        std::function<void(PlotaraView&)> style;
    } maps[] = {
        {"plain", false, [](PlotaraView&) {}},
        {"over a picture", true, [](PlotaraView&) {}},
        {"coloured, thin edges, big figures", false,
         [](PlotaraView& v) {
             v.setMapBackColor(0x00E0F0F8);
             v.setGraphColor(0x00208040);
             v.setFontNodeColor(0x00400080);
             v.setEdgeWidth(1);
             v.setNodeFigureSize(7);
         }},
        {"without anti-aliasing, names or shadows", false,
         [](PlotaraView& v) {
             v.setEdgeRenderQuality(0);
             v.setNameVisible(false);
             v.setShadowVisible(false);
         }},
        {"with a path", true,
         [](PlotaraView& v) {
             const int32_t path[] = {0, 1, 10, 19, 20, 29};
             v.SetPath(path);
         }},
        {"crowded: figures, labels and edges under later ones", false,
         [](PlotaraView& v) {
             // A dense block over the grid, a status among it and a node of the other type:
             // at every zoom most of it lies under the labels and figures painted after it.
             v.BeginUpdate();
             const int32_t first = v.nodeCount();
             for (int32_t i = 0; i < 16 * 10; ++i) {
                 const QString name = "n" + QString(1 + i % 5, QChar('0' + i % 10));
                 v.AddNode(120 + (i % 16) * 9 + (i / 16) % 2 * 3, 90 + (i / 16) * 7,
                           i == 77 ? 5 : 0, name.toStdU16String());
             }
             for (int32_t i = 0; i + 1 < 16 * 10; ++i) {
                 v.AddEdge(first + i, first + i + 1, i % 7 + 0.5, i % 3 == 0 ? 0 : 1);
                 if (i + 16 < 16 * 10) {
                     v.AddEdge(first + i, first + i + 16, 2.0, 1);
                 }
             }
             v.EndUpdate();
             v.setStartNode(first + 40);
         }},
        {"with a skeleton", false,
         [](PlotaraView& v) {
             const int32_t edges[] = {0, 1, 2, 3, 5, 8, 13};
             v.SetSkeleton(edges);
         }},
    };
    const struct {
        const char* zoom;
        std::function<void(PlotaraView&)> apply;
    } zooms[] = {
        {"actual size", [](PlotaraView&) {}},
        {"fit", [](PlotaraView& v) { v.ZoomToFit(); }},
        {"zoomed in",
         [](PlotaraView& v) {
             for (int i = 0; i < 5; ++i) {
                 v.ZoomIn();
             }
         }},
        {"zoomed in and panned",
         [](PlotaraView& v) {
             v.ZoomIn();
             v.ZoomIn();
             v.setMapMode(0);
             v.Press({200, 150});
             v.Move({133, 101}, true);
             v.Release();
         }},
    };
    for (const auto& map : maps) {
        for (const auto& zoom : zooms) {
            SCOPED_TRACE(std::string(map.map) + ", " + zoom.zoom);
            PlotaraView view;
            view.Resize(kWindowWidth, kWindowHeight);
            view.setStatusBarStatus(2);
            view.setMiniMapStatus(2);
            if (map.withPicture) {
                ASSERT_TRUE(view.LoadImageFromArray(kMapWidth, kMapHeight, rows));
            } else {
                view.SetMapSize(kMapWidth, kMapHeight);
            }
            BuildMap(view);
            map.style(view);
            zoom.apply(view);
            const QImage reference = ReferenceFrame(view, map.withPicture ? &picture : nullptr);
            EXPECT_EQ(FirstDifference(view.backBuffer(), reference), "") << "painted";
            // The graph painted again with the label pictures kept from the first frame.
            view.setFrameColor(view.frameColor());
            EXPECT_EQ(FirstDifference(view.backBuffer(), reference), "") << "labels kept";
            // The kept graph layer copied.
            view.Redraw();
            EXPECT_EQ(FirstDifference(view.backBuffer(), reference), "") << "layer kept";
            if (!map.withPicture) {
                // The minimap's picture, its squares filled straight into the pixels.
                view.RefreshMiniMap();
                const QRect inner = view.miniMap().innerRect();
                double k = static_cast<double>(inner.width()) / kMapWidth;
                if (k * kMapHeight > inner.height()) {
                    k = static_cast<double>(inner.height()) / kMapHeight;
                }
                const QImage thumbnail =
                    PaintThumbnail({view.scene(), view.viewport(), view.style(), view.editing()},
                                   nullptr, FontsOf(view), view.thumbnail().size(), k);
                EXPECT_EQ(FirstDifference(view.thumbnail(), thumbnail), "") << "thumbnail";
            }
        }
    }
}

}  // namespace
}  // namespace trovik::plotara
