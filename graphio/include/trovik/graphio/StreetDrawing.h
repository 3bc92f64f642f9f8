#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "trovik/graphio/OsmRoads.h"
#include "trovik/graphio/Projection.h"

namespace trovik::graphio {

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture in the map array's row layout (blue, green, red per pixel, rows padded to a
// multiple of four bytes, top row first) that lines and text are drawn on, anti-aliased.
class StreetCanvas {
public:
    // The caller keeps both sides within 1 ... MapProjection::kLargestSide.
    StreetCanvas(int32_t width, int32_t height, Rgb background);

    // A polyline of the given width in pixels with round ends and joints.
    void DrawLine(std::span<const PixelPoint> points, double width, Rgb colour);
    // Printable ASCII and the copyright sign (UTF-8) in a 5 x 7 pixel font, each font pixel
    // `scale` pixels wide, on a white box in the bottom right corner.
    void DrawCornerText(std::string_view utf8, int32_t scale);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    Rgb Pixel(int32_t x, int32_t y) const;
    const std::vector<uint8_t>& rows() const { return rows_; }

private:
    void Blend(int32_t x, int32_t y, Rgb colour, double coverage);
    void DrawSegment(PixelPoint p, PixelPoint q, double radius, Rgb colour);
    void FillBox(int32_t x, int32_t y, int32_t w, int32_t h, Rgb colour);

    int32_t width_;
    int32_t height_;
    size_t stride_;
    std::vector<uint8_t> rows_;
};

// The attribution that every picture drawn from OpenStreetMap data carries.
inline constexpr std::string_view kOsmAttribution = "\u00a9 OpenStreetMap contributors";

// Draws the network's edges along their lines: road classes by width and colour, wider roads
// over narrower ones, and `attribution` (when not empty) in the bottom right corner.
StreetCanvas DrawRoadNetwork(const RoadNetwork& network, const MapProjection& projection,
                             std::string_view attribution);

}  // namespace trovik::graphio
