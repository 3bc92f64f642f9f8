/*
 * Renders the whole map at actual size into an image and hands it out, either encoded to a file
 * through Qt's image writers or put on the clipboard. PaintExportPicture gives the image, or a
 * null one when there is none. WritePictureFile and CopyToClipboard both take that image. The
 * clipboard gets it both as an image and as a BMP built by hand, a device-independent bitmap with
 * a file header in front.
 */
#include "ExportPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QtEndian>

#include <cstring>
#include <span>

#include "Thumbnail.h"
#include "ViewTransform.h"
#include "mapdata/MapArray.h"
#include "mapdata/MapFile.h"

namespace trovik::plotara {

namespace {

// The sizes of the BMP info header and file header, in bytes.
constexpr int kBitmapInfoHeaderSize = 40;
constexpr int kBitmapFileHeaderSize = 14;

// The first image format whose plugin reports exactly this MIME type.
QByteArray FormatForMimeType(const QByteArray& mimeType) {
    const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mimeType);
    // Empty when no plugin writes the type, which WritePictureFile reports.
    return formats.isEmpty() ? QByteArray() : formats.front();
}

void PutLe32(char* at, uint32_t value) {
    qToLittleEndian(value, at);
}

void PutLe16(char* at, uint16_t value) {
    qToLittleEndian(value, at);
}

}  // namespace

QImage PaintExportPicture(const SceneView& view, const mapdata::CMapPicture* picture,
                          const SceneFonts& fonts) {
    const mapdata::CMapScene& scene = view.scene;
    // A map without width or height gives a null picture, which WritePictureFile refuses and
    // CopyToClipboard ignores.
    if (scene.mapWidth <= 0 || scene.mapHeight <= 0) {
        return {};
    }
    // With scale 1 and the centre in the middle, map and picture coordinates are the same.
    mapdata::Viewport actual = view.viewport;
    actual.scale = 1.0;
    ApplyWindowSize(actual, view.map(), scene.mapWidth, scene.mapHeight, false);
    actual.centerX = scene.mapWidth / 2;
    actual.centerY = scene.mapHeight / 2;

    QImage image(scene.mapWidth, scene.mapHeight, kFrameFormat);
    // QImage is null when its pixels cannot be allocated, as for a map too large.
    if (image.isNull()) {
        return {};
    }
    Canvas canvas(image);
    canvas.Clear(view.style.mapBackColor);
    // With no nodes only the background is painted, without the map's picture.
    if (scene.nodes.empty()) {
        return image;
    }
    if (picture != nullptr) {
        canvas.Picture(PictureImage(*picture), MapRect(actual, view.map(), false));
    }
    DrawGraph(canvas, SceneView{scene, actual, view.style, view.editing}, fonts);
    return image;
}

bool WritePictureFile(const QImage& picture, const QString& fileName, const QByteArray& mimeType,
                      int quality, QString* whyNot) {
    // Stores the message only when the caller asked for one, and always returns false.
    auto fail = [whyNot](const QString& message) {
        if (whyNot != nullptr) {
            *whyNot = message;
        }
        return false;
    };
    const QString cannot = "cannot write picture file " + fileName + ": ";
    if (picture.isNull()) {
        return fail(cannot + "there is no picture, the map has no size or one too large to hold");
    }
    const QByteArray format = FormatForMimeType(mimeType);
    if (format.isEmpty()) {
        return fail(cannot + "no image plugin writes " + QString::fromLatin1(mimeType));
    }
    // Encoded whole before the file is touched: the encoders take a write cut short by a full
    // disk for a whole one, or fail without saying why; the map file writer tells both.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        return fail(cannot + "the picture cannot be encoded: " + writer.errorString());
    }
    try {
        // encodeName gives the file name in the encoding the file system expects.
        mapdata::WriteWholeFile(QFile::encodeName(fileName).toStdString(),
                                std::span(reinterpret_cast<const uint8_t*>(encoded.constData()),
                                          static_cast<size_t>(encoded.size())),
                                "picture file");
    } catch (const mapdata::MapDataError& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

QByteArray DeviceIndependentBitmap(const QImage& picture) {
    const int width = picture.width();
    const int height = picture.height();
    // Each row is padded to whole 4-byte units: width 10 takes 30 bytes, rounded up to 32.
    const qsizetype stride = ((qsizetype{width} * 24 + 31) / 32) * 4;
    QByteArray bitmap(kBitmapInfoHeaderSize + stride * height, '\0');
    char* header = bitmap.data();
    PutLe32(header + 0, kBitmapInfoHeaderSize);
    PutLe32(header + 4, static_cast<uint32_t>(width));
    // A positive height marks rows stored bottom-up; compression and the other header fields stay
    // zero, meaning uncompressed.
    PutLe32(header + 8, static_cast<uint32_t>(height));
    PutLe16(header + 12, 1);   // planes
    PutLe16(header + 14, 24);  // bits per pixel
    PutLe32(header + 20, static_cast<uint32_t>(stride * height));
    // BGR888 puts each pixel's bytes in the blue, green, red order the bitmap wants; padding bytes
    // stay zero from the fill.
    const QImage rgb = picture.convertToFormat(QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        // The last picture row comes first.
        std::memcpy(header + kBitmapInfoHeaderSize + stride * (height - 1 - y),
                    rgb.constScanLine(y), static_cast<size_t>(width) * 3);
    }
    return bitmap;
}

void CopyToClipboard(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (picture.isNull() || clipboard == nullptr) {
        return;
    }
    const QByteArray dib = DeviceIndependentBitmap(picture);
    QByteArray bmp(kBitmapFileHeaderSize, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLe32(bmp.data() + 2, static_cast<uint32_t>(kBitmapFileHeaderSize + dib.size()));
    // The pixels start right after both headers, at 14 + 40 = 54 bytes.
    PutLe32(bmp.data() + 10, kBitmapFileHeaderSize + kBitmapInfoHeaderSize);
    bmp.append(dib);

    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setData("image/bmp", bmp);
    // The clipboard takes ownership of the MIME data.
    clipboard->setMimeData(data);
}

}  // namespace trovik::plotara
