// Picture rows given to a map document: the first 8 bytes are the width and height (32-bit,
// little-endian), the rest the rows. Sides outside 1 ... kMaxSide or too few bytes are refused
// and change nothing; accepted rows are kept pixel for pixel with zero padding, set the map
// size, and pass through a map array unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "mapdata/CMapDocument.h"
#include "mapdata/testing/SampleMap.h"
#include "platform/ByteReader.h"

namespace {

using trovik::mapdata::CMapDocument;
using trovik::mapdata::CMapPicture;

bool Acceptable(int32_t width, int32_t height, size_t rowBytes) {
    return width >= 1 && width <= CMapPicture::kMaxSide && height >= 1 &&
           height <= CMapPicture::kMaxSide &&
           rowBytes >= CMapPicture::Stride(width) * static_cast<size_t>(height);
}

// Every pixel byte as given, every padding byte zero.
bool KeptPixelForPixel(const CMapPicture& picture, std::span<const uint8_t> rows) {
    const size_t stride = picture.stride();
    const size_t pixelBytes = 3 * static_cast<size_t>(picture.width());
    const auto kept = picture.rows();
    if (kept.size() != stride * static_cast<size_t>(picture.height())) {
        return false;
    }
    for (size_t at = 0; at < kept.size(); ++at) {
        const uint8_t expected = at % stride < pixelBytes ? rows[at] : 0;
        if (kept[at] != expected) {
            return false;
        }
    }
    return true;
}

void CheckAccepted(const CMapDocument& document, int32_t width, int32_t height,
                   std::span<const uint8_t> rows) {
    const CMapPicture* picture = document.mapPicture();
    if (picture == nullptr || picture->width() != width || picture->height() != height ||
        document.scene().mapWidth != width || document.scene().mapHeight != height ||
        !KeptPixelForPixel(*picture, rows)) {
        std::abort();
    }
    CMapDocument reloaded;
    reloaded.LoadFromMapArray(document.GetMapArray());
    if (reloaded.mapPicture() == nullptr || !(*reloaded.mapPicture() == *picture)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> sample = trovik::mapdata::testing::SampleMapArray();
    if (size < 8) {
        return 0;
    }
    trovik::platform::ByteReader reader({data, size});
    const int32_t width = reader.I32("width");
    const int32_t height = reader.I32("height");
    const auto rows = reader.Bytes(reader.remaining(), "rows");
    CMapDocument document = trovik::mapdata::testing::SampleMap();
    const bool accepted = document.LoadImageFromArray(width, height, rows);
    if (accepted != Acceptable(width, height, rows.size())) {
        std::abort();
    }
    if (accepted) {
        CheckAccepted(document, width, height, rows);
    } else if (document.GetMapArray() != sample) {
        std::abort();
    }
    return 0;
}
