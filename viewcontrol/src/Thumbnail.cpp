/*
 * Paints the minimap by copying the scene, viewport and style, rewriting the copies so that the
 * thumbnail is a map of its own, shown at actual size in a window of the same size, and passing
 * them to DrawGraph. The picture is stretched over the whole image before the graph is drawn, so
 * the graph lies on top of it.
 */
#include "Thumbnail.h"

#include "ViewTransform.h"

namespace trovik::plotara {

namespace {

// Nodes at thumbnail positions, all drawn as small squares.
void Shrink(std::vector<mapdata::CNode>& nodes, double k) {
    for (mapdata::CNode& node : nodes) {
        // Round rounds half up on the first decimal: with k = 0.25, x = 250 gives 62.5 and lands
        // on 63.
        node.x = Round(node.x * k);
        node.y = Round(node.y * k);
        node.type = 1;
    }
}

}  // namespace

QImage PictureImage(const mapdata::CMapPicture& picture) {
    return QImage(picture.rows().data(), picture.width(), picture.height(),
                  static_cast<qsizetype>(picture.stride()), QImage::Format_BGR888);
}

QImage PaintThumbnail(const SceneView& view, const mapdata::CMapPicture* picture,
                      const SceneFonts& fonts, QSize size, double k, PaintCache* cache) {
    mapdata::CMapScene small = view.scene;
    small.mapWidth = size.width();
    small.mapHeight = size.height();
    mapdata::Viewport whole = view.viewport;
    // Without reset this only stores the window size. ApplyMapSize then sets scale 1.0 and centres
    // the map against the thumbnail's size, which equals the window's. A 200 x 150 thumbnail
    // therefore gets the map rectangle (0, 0, 200, 150).
    ApplyWindowSize(whole, SizeOf(view.scene), size.width(), size.height(), false);
    ApplyMapSize(whole, SizeOf(small));
    Shrink(small.nodes, k);
    Shrink(small.routeNodes, k);
    for (mapdata::CEdge& edge : small.routeEdges) {
        edge.type = mapdata::kEdgeTwoWay;
    }
    small.marks.clear();
    mapdata::DisplayStyle style = view.style;
    style.nameVisible = style.edgeWeightVisible = style.shadowVisible = false;
    style.edgeWidth = 1;
    style.smallNodeHalfSize = 2;

    QImage thumbnail(size, kFrameFormat);
    Canvas canvas(thumbnail, cache);
    canvas.Clear(style.mapBackColor);
    if (picture != nullptr) {
        canvas.Picture(PictureImage(*picture), QRect(QPoint(0, 0), size));
    }
    DrawGraph(canvas, SceneView{small, whole, style, view.editing}, fonts);
    return thumbnail;
}

}  // namespace trovik::plotara
