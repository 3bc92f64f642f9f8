#include "Thumbnail.h"

#include "ViewTransform.h"

namespace trovik::plotara {

namespace {

// Nodes at thumbnail positions, all drawn as small squares.
void Shrink(std::vector<mapdata::CNode>& nodes, double k) {
    for (mapdata::CNode& node : nodes) {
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

QImage PaintThumbnail(const mapdata::CMapScene& scene, const mapdata::CMapPicture* picture,
                      Argb backColour, const SceneFonts& fonts, QSize size, double k,
                      PaintCache* cache) {
    mapdata::CMapScene small = scene;
    ApplyWindowSize(small, size.width(), size.height(), false);
    ApplyMapSize(small, size.width(), size.height());
    Shrink(small.nodes, k);
    Shrink(small.routeNodes, k);
    for (mapdata::CEdge& edge : small.routeEdges) {
        edge.type = mapdata::kEdgeTwoWay;
    }
    small.marks.clear();
    small.style.nameVisible = small.style.edgeWeightVisible = small.style.shadowVisible = false;
    small.style.edgeWidth = 1;
    small.style.smallNodeHalfSize = 2;

    QImage thumbnail(size, kFrameFormat);
    Canvas canvas(thumbnail, cache);
    canvas.Clear(backColour);
    if (picture != nullptr) {
        canvas.Picture(PictureImage(*picture), QRect(QPoint(0, 0), size));
    }
    DrawGraph(canvas, small, fonts);
    return thumbnail;
}

}  // namespace trovik::plotara
