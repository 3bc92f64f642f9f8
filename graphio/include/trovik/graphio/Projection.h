#pragma once

#include <cstdint>
#include <span>

namespace trovik::graphio {

// A place on the earth in degrees: latitude north, longitude east.
struct GeoPoint {
    double lat = 0;
    double lon = 0;
    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// Radius of the sphere distances are measured on, in metres (the mean earth radius).
inline constexpr double kEarthRadius = 6371008.8;

// Great-circle distance in metres (haversine formula).
double HaversineMetres(GeoPoint a, GeoPoint b);

// The point a share `t` (0 ... 1) of the way from `a` to `b` along the great circle, so that
// HaversineMetres(a, PointBetween(a, b, t)) is t times HaversineMetres(a, b).
GeoPoint PointBetween(GeoPoint a, GeoPoint b, double t);

// A longitude and latitude rectangle; west > east never happens (no box crosses 180 degrees).
struct GeoBox {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
    bool Contains(GeoPoint p) const {
        return p.lon >= west && p.lon <= east && p.lat >= south && p.lat <= north;
    }
};

// The smallest box around the points; all zero for none.
GeoBox BoundsOf(std::span<const GeoPoint> points);

// A point on the map in pixels: x to the right, y downwards.
struct PixelPoint {
    double x = 0;
    double y = 0;
};

// Web-Mercator projection of a box onto a map whose longer side has a given number of pixels,
// with a margin on every side. Latitudes beyond +-85.0511 degrees are held at that limit.
class MapProjection {
public:
    // Empty space around the projected box, in pixels.
    static constexpr int32_t kMargin = 30;
    // Longer sides accepted: room for the margins, and no more than a map picture holds.
    static constexpr int32_t kSmallestSide = 4 * kMargin;
    static constexpr int32_t kLargestSide = 16384;

    // The caller keeps longerSide within kSmallestSide ... kLargestSide.
    MapProjection(const GeoBox& box, int32_t longerSide);

    PixelPoint Project(GeoPoint p) const;
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Ground metres one pixel spans in the middle of the box.
    double metresPerPixel() const { return metresPerPixel_; }

private:
    double left_ = 0;   // Mercator x of the box's west side, in units of the world's width
    double top_ = 0;    // Mercator y of its north side
    double scale_ = 0;  // pixels per unit
    int32_t width_ = 0;
    int32_t height_ = 0;
    double metresPerPixel_ = 0;
};

}  // namespace trovik::graphio
