/*
 * Provides spherical geometry on a sphere of radius kEarthRadius and a Web-Mercator projection to
 * pixels. HaversineMetres measures great-circle distance, PointBetween moves a given fraction
 * along the great circle, and BoundsOf gives the box a MapProjection is built from. MapProjection
 * scales the box so its longer Mercator side fills longerSide pixels less a margin on each side.
 * Project then maps any point with the same offset and scale.
 */
#include "trovik/graphio/Projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trovik::graphio {
namespace {

// Latitudes are clamped to this limit so tan and 1/cos stay finite near the poles.
constexpr double kMaxMercatorLat = 85.0511287798066;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Web-Mercator coordinates in units of the world's width, x east, y south, both 0 ... 1.
double MercatorX(double lon) { return (lon + 180.0) / 360.0; }
double MercatorY(double lat) {
    const double phi = Radians(std::clamp(lat, -kMaxMercatorLat, kMaxMercatorLat));
    // The equator gives 0.5, and latitudes further north give smaller y, so north is at the top.
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
}

}  // namespace

double HaversineMetres(GeoPoint a, GeoPoint b) {
    const double dLat = Radians(b.lat - a.lat);
    const double dLon = Radians(b.lon - a.lon);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(Radians(a.lat)) * std::cos(Radians(b.lat)) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    // Rounding can push sqrt(h) slightly above 1 for nearly antipodal points; the min keeps asin
    // defined.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

GeoPoint PointBetween(GeoPoint a, GeoPoint b, double t) {
    const double angle = HaversineMetres(a, b) / kEarthRadius;
    // Points closer than this count as one place; returning a avoids dividing by sin of a zero
    // angle.
    if (angle < 1e-12) {
        return a;
    }
    // Spherical interpolation between the two points as unit vectors.
    const double wa = std::sin((1 - t) * angle) / std::sin(angle);
    const double wb = std::sin(t * angle) / std::sin(angle);
    const double x = wa * std::cos(Radians(a.lat)) * std::cos(Radians(a.lon)) +
                     wb * std::cos(Radians(b.lat)) * std::cos(Radians(b.lon));
    const double y = wa * std::cos(Radians(a.lat)) * std::sin(Radians(a.lon)) +
                     wb * std::cos(Radians(b.lat)) * std::sin(Radians(b.lon));
    const double z = wa * std::sin(Radians(a.lat)) + wb * std::sin(Radians(b.lat));
    constexpr double kDegrees = 180 / std::numbers::pi;
    // Converts the interpolated vector back to latitude and longitude in degrees; t=0 gives a and
    // t=1 gives b.
    return {std::atan2(z, std::hypot(x, y)) * kDegrees, std::atan2(y, x) * kDegrees};
}

GeoBox BoundsOf(std::span<const GeoPoint> points) {
    if (points.empty()) {
        return {};
    }
    // Starts from the first point, so no sentinel extremes are needed.
    GeoBox box{points[0].lon, points[0].lat, points[0].lon, points[0].lat};
    for (const GeoPoint& p : points) {
        box.west = std::min(box.west, p.lon);
        box.east = std::max(box.east, p.lon);
        box.south = std::min(box.south, p.lat);
        box.north = std::max(box.north, p.lat);
    }
    return box;
}

MapProjection::MapProjection(const GeoBox& box, int32_t longerSide) {
    left_ = MercatorX(box.west);
    top_ = MercatorY(box.north);
    const double extentX = MercatorX(box.east) - left_;
    const double extentY = MercatorY(box.south) - top_;
    const double inner = longerSide - 2.0 * kMargin;
    // A single place has no extent: it sits in the middle of the smallest map.
    const double longer = std::max(extentX, extentY);
    // A box with no extent in either direction gets scale 0. Every point then projects to
    // (kMargin, kMargin), and the map is 2*kMargin+1 pixels on each side.
    scale_ = longer > 0 ? inner / longer : 0.0;
    // The longer side comes out at inner plus both margins, that is longerSide; the shorter side
    // is proportionally smaller.
    width_ = std::max(2 * kMargin + 1, static_cast<int32_t>(std::ceil(extentX * scale_)) + 2 * kMargin);
    height_ = std::max(2 * kMargin + 1, static_cast<int32_t>(std::ceil(extentY * scale_)) + 2 * kMargin);
    const double middleLat = (box.north + box.south) / 2;
    const double worldMetres = 2 * std::numbers::pi * kEarthRadius * std::cos(Radians(middleLat));
    // scale_ is pixels per world width, so the circumference at the box's middle latitude divided
    // by it gives metres per pixel there.
    metresPerPixel_ = scale_ > 0 ? worldMetres / scale_ : 1.0;
}

PixelPoint MapProjection::Project(GeoPoint p) const {
    return {kMargin + (MercatorX(p.lon) - left_) * scale_,
            kMargin + (MercatorY(p.lat) - top_) * scale_};
}

}  // namespace trovik::graphio
