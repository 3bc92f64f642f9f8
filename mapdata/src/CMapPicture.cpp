/*
 * Builds validated pictures from rows of 24-bit pixels, each row padded to a multiple of 4 bytes.
 * FromRows checks the size, copies exactly the bytes the rows need and zeroes each row's padding.
 * The picture's stored bytes therefore depend only on the pixels.
 */
#include "mapdata/CMapPicture.h"

#include <algorithm>
#include <string>

#include "platform/ByteReader.h"
#include "platform/LargeBlocks.h"

namespace trovik::mapdata {

size_t CMapPicture::Stride(int32_t width) {
    // Three bytes per pixel, rounded up to a multiple of 4; for width 5, (120 + 31) / 32 * 4 = 16
    // bytes, 15 of pixels and 1 of padding.
    return (static_cast<size_t>(width) * 24 + 31) / 32 * 4;
}

void CMapPicture::CheckSize(int32_t width, int32_t height) {
    // Both sides are bounded before any size is computed from them.
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
        throw platform::FormatError("picture size " + std::to_string(width) + " x " +
                                    std::to_string(height) + ": each side must lie in 1 ... " +
                                    std::to_string(kMaxSide));
    }
}

CMapPicture CMapPicture::FromRows(int32_t width, int32_t height, std::span<const uint8_t> rows) {
    CheckSize(width, height);
    const size_t stride = Stride(width);
    const size_t bytes = stride * static_cast<size_t>(height);
    // Bytes beyond the picture's rows are accepted and ignored.
    if (rows.size() < bytes) {
        throw platform::FormatError("picture rows of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " need " + std::to_string(bytes) +
                                    " bytes, " + std::to_string(rows.size()) + " given");
    }
    std::vector<uint8_t> copy = platform::ReservedBytes(bytes);
    copy.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(bytes));
    const size_t pixelBytes = static_cast<size_t>(width) * 3;
    // When width * 3 is already a multiple of 4, no row has padding to clear.
    if (pixelBytes != stride) {
        for (size_t row = 0; row < bytes; row += stride) {
            // Padding that came in with the caller's rows is replaced by zeros.
            std::fill(copy.begin() + static_cast<std::ptrdiff_t>(row + pixelBytes),
                      copy.begin() + static_cast<std::ptrdiff_t>(row + stride), uint8_t{0});
        }
    }
    return CMapPicture(width, height, std::move(copy));
}

}  // namespace trovik::mapdata
