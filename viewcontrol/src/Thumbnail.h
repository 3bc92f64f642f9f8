#pragma once

#include <QImage>
#include <QSize>

#include "Canvas.h"
#include "GraphPainter.h"
#include "mapdata/CMapPicture.h"

namespace trovik::plotara {

// A read-only image over the picture's rows; valid while the picture lives.
QImage PictureImage(const mapdata::CMapPicture& picture);

// The minimap's picture of the whole map at `size` pixels, k thumbnail pixels per map pixel:
// the map picture and the graph reduced to small squares and thin lines, without names,
// weights, shadows and marks. Painted with the frame's cache, its squares are filled straight
// into the pixels.
QImage PaintThumbnail(const SceneView& view, const mapdata::CMapPicture* picture,
                      const SceneFonts& fonts, QSize size, double k, PaintCache* cache = nullptr);

}  // namespace trovik::plotara
