#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "Canvas.h"
#include "GraphPainter.h"
#include "mapdata/CMapPicture.h"

namespace trovik::plotara {

// The whole map at actual size, one picture pixel per map pixel, whatever the view's zoom and
// scroll position: the background, then (only when there is a node) the map picture and the
// graph as the frame draws them, without frame line, fades and panels. Null for a map with a
// side of 0.
QImage PaintExportPicture(const SceneView& view, const mapdata::CMapPicture* picture,
                          const SceneFonts& fonts);

// Writes the picture with the image plugin that reports `mimeType`, beside the file and then
// renamed over it, so that a failed or interrupted write leaves an existing file as it was.
// `quality` is the encoder's quality, -1 for its default. False when there is no picture, no
// plugin writes the type or the file cannot be written; `whyNot`, when given, then says what is
// wrong, naming the file where it is the file.
bool WritePictureFile(const QImage& picture, const QString& fileName, const QByteArray& mimeType,
                      int quality, QString* whyNot = nullptr);

// The picture as a device-independent bitmap: a 40-byte header (width, positive height, one
// plane, 24 bits, no compression, the image size) and the rows bottom-up in blue, green, red,
// each padded to a multiple of 4 bytes.
QByteArray DeviceIndependentBitmap(const QImage& picture);

// Puts the picture on the system clipboard, offered as a picture (PNG and others) and as a
// BMP file built from the device-independent bitmap. Nothing changes without a clipboard.
void CopyToClipboard(const QImage& picture);

}  // namespace trovik::plotara
