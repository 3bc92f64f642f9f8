#include "PictureFile.h"

#include <QImage>
#include <QImageReader>

#include <span>

#include "platform/ByteReader.h"

namespace trovik::plotara {

namespace {

using mapdata::CMapPicture;

// The decoder's allocation limit in MiB: a picture of the largest side at 32 bits a pixel,
// the widest format decoders produce.
constexpr int kAllocationLimitMiB =
    static_cast<int>(int64_t{CMapPicture::kMaxSide} * CMapPicture::kMaxSide * 4 >> 20);

bool SideFits(int side) {
    return side >= 1 && side <= CMapPicture::kMaxSide;
}

}  // namespace

std::optional<CMapPicture> DecodePictureFile(const QString& fileName) {
    QImageReader reader(fileName);
    reader.setAllocationLimit(kAllocationLimitMiB);
    // The header's size, where the format tells it, refuses an oversized picture before any
    // pixel is decoded.
    const QSize announced = reader.size();
    if (announced.isValid() && !(SideFits(announced.width()) && SideFits(announced.height()))) {
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull() || !SideFits(image.width()) || !SideFits(image.height())) {
        return std::nullopt;
    }
    image = std::move(image).convertToFormat(QImage::Format_BGR888);
    if (image.isNull()) {
        return std::nullopt;
    }
    try {
        return CMapPicture::FromRows(
            image.width(), image.height(),
            std::span<const uint8_t>(image.constBits(), static_cast<size_t>(image.sizeInBytes())));
    } catch (const platform::FormatError&) {
        return std::nullopt;
    }
}

}  // namespace trovik::plotara
