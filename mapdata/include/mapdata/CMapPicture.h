#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace trovik::mapdata {

// The map's background picture as 24-bit pixel rows from the top row down: blue, green, red per
// pixel, each row padded with zero bytes to Stride(width). This is the row layout of map arrays,
// so pictures pass between arrays and the widget without conversion.
class CMapPicture {
public:
    // Largest width and height accepted from callers and from map arrays. Keeps the largest
    // picture (16384 x 16384, 768 MiB of rows) within what a map array can unpack to.
    static constexpr int32_t kMaxSide = 16384;

    // Bytes per row: three per pixel, rounded up to a multiple of four.
    static size_t Stride(int32_t width);

    // Throws platform::FormatError unless both sides lie in 1 ... kMaxSide.
    static void CheckSize(int32_t width, int32_t height);

    // A picture of width x height filled from the first Stride(width) * height bytes of rows.
    // Throws platform::FormatError when a side is not in 1 ... kMaxSide or rows is shorter.
    // Padding bytes are stored as zero whatever rows holds there.
    static CMapPicture FromRows(int32_t width, int32_t height, std::span<const uint8_t> rows);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    size_t stride() const { return Stride(width_); }
    std::span<const uint8_t> rows() const { return rows_; }

    friend bool operator==(const CMapPicture&, const CMapPicture&) = default;

private:
    CMapPicture(int32_t width, int32_t height, std::vector<uint8_t> rows)
        : width_(width), height_(height), rows_(std::move(rows)) {}

    int32_t width_;
    int32_t height_;
    std::vector<uint8_t> rows_;
};

}  // namespace trovik::mapdata
