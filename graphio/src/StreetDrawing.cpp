/*
 * Renders a road network into an in-memory 24-bit image. StreetCanvas keeps rows of blue, green
 * and red bytes, each row padded to a multiple of four bytes, and every drawing call goes through
 * Blend, which either overwrites a pixel or mixes it toward a colour by a coverage fraction.
 * DrawRoadNetwork projects each edge to pixel points. It then draws grey casings for every road
 * wide enough in one pass and the fills in a second pass, and finally puts attribution text in a
 * white box at the lower right. Roads are round-ended strokes whose soft edge comes from each
 * pixel centre's distance to the segment, and text comes from a small bitmap font of 5 by 7 cells.
 */
#include "trovik/graphio/StreetDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace trovik::graphio {
namespace {

// One character of the bitmap font, looked up by its code point.
struct Glyph {
    char32_t code;
    std::array<uint8_t, 7> rows;  // five bits per row, the leftmost pixel in bit 4
};

// Only the characters the attributions need; others are drawn as a space.
constexpr Glyph kFont[] = {
    {U'\u00a9', {0x0E, 0x11, 0x17, 0x19, 0x17, 0x11, 0x0E}},
    {U'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {U'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {U'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {U'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {U'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}},
    {U'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}},
    {U'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {U'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {U'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {U'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {U'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {U'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {U's', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}},
    {U't', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {U'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
};
constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 7;
// Each character takes its glyph width plus one blank column, so characters sit 6 cells apart
// before scaling.
constexpr int32_t kAdvance = kGlyphWidth + 1;

// Linear search of the font table; it returns null for any code point the table lacks, and
// DrawCornerText leaves a blank cell for those.
const Glyph* FindGlyph(char32_t code) {
    for (const Glyph& g : kFont) {
        if (g.code == code) {
            return &g;
        }
    }
    return nullptr;
}

// Code points of UTF-8 text of one- and two-byte characters; longer ones become spaces.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    // Continuation bytes met on their own are dropped by the last branch, so a character of three
    // or four bytes yields exactly one space.
    std::vector<char32_t> codes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            codes.push_back(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins the low five bits of the lead byte with the low six of the next byte. Example:
            // bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
            codes.push_back(char32_t{c & 0x1Fu} << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu));
        } else if ((c & 0xC0) != 0x80) {
            // A lead byte of a longer character, or a two-byte lead with nothing after it, becomes
            // one space.
            codes.push_back(U' ');
        }
    }
    return codes;
}

// How one RoadClass is drawn: its fill colour, its width on the ground, the least pixel width it
// keeps when zoomed out, and whether it gets a casing.
struct RoadStyle {
    Rgb fill;
    double metres;     // drawn width on the ground
    // Lower bound of the drawn width in pixels, so that roads stay visible at small scales.
    double leastPixels;
    bool cased;        // a grey outline, where the road is wide enough to show one
};

// Plain, and any value not listed, falls through to a style with no ground width, so it is always
// drawn at its least width of 1.5 pixels and is never cased.
RoadStyle StyleOf(RoadClass roadClass) {
    switch (roadClass) {
        case RoadClass::Motorway: return {{226, 122, 143}, 16, 2.0, true};
        case RoadClass::Trunk: return {{249, 178, 156}, 14, 2.0, true};
        case RoadClass::Primary: return {{252, 214, 164}, 12, 1.8, true};
        case RoadClass::Secondary: return {{246, 250, 187}, 11, 1.6, true};
        case RoadClass::Tertiary: return {{255, 255, 255}, 10, 1.4, true};
        case RoadClass::Minor: return {{255, 255, 255}, 8, 1.2, true};
        case RoadClass::LivingStreet: return {{237, 237, 237}, 7, 1.0, true};
        case RoadClass::Service: return {{255, 255, 255}, 5, 1.0, true};
        case RoadClass::Path: return {{250, 128, 114}, 2, 1.0, false};
        case RoadClass::Plain: break;
    }
    return {{70, 90, 160}, 0, 1.5, false};
}

constexpr Rgb kLand{242, 239, 233};
constexpr Rgb kCasing{150, 150, 150};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kText{40, 40, 40};
// Upper bound of any road's drawn width in pixels, whatever the zoom.
constexpr double kLargestRoadPixels = 40;
// Casings need room inside them for the road.
constexpr double kLeastCasedPixels = 3;
// Casing shown on each side of the fill; the casing line is the fill width plus twice this.
constexpr double kCasingPixels = 1.5;

}  // namespace

// Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, which round up to 16. The
// first row is painted pixel by pixel and then copied into every other row, which saves blending
// each pixel.
StreetCanvas::StreetCanvas(int32_t width, int32_t height, Rgb background)
    : width_(width), height_(height), stride_((static_cast<size_t>(width) * 3 + 3) / 4 * 4),
      rows_(stride_ * static_cast<size_t>(height), 0) {
    for (int32_t x = 0; x < width_; ++x) {
        Blend(x, 0, background, 1.0);
    }
    for (int32_t y = 1; y < height_; ++y) {
        std::copy_n(rows_.begin(), stride_, rows_.begin() + static_cast<ptrdiff_t>(stride_) * y);
    }
}

// Bytes are stored blue, green, red, so the byte at offset 2 fills the r field.
Rgb StreetCanvas::Pixel(int32_t x, int32_t y) const {
    const size_t at = static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 3;
    return {rows_[at + 2], rows_[at + 1], rows_[at]};
}

// Coverage of 1 or more overwrites the pixel; below that, each channel moves toward the colour in
// steps of 1/256. Example: dst 100, src 200 and coverage 0.5 give weight 128, and 100 + (100 * 128
// >> 8) = 150.
void StreetCanvas::Blend(int32_t x, int32_t y, Rgb colour, double coverage) {
    uint8_t* pixel = rows_.data() + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 3;
    if (coverage >= 1.0) {
        pixel[0] = colour.b;
        pixel[1] = colour.g;
        pixel[2] = colour.r;
        return;
    }
    const int weight = static_cast<int>(coverage * 256);
    const auto mix = [weight](uint8_t& dst, uint8_t src) {
        dst = static_cast<uint8_t>(dst + (((src - dst) * weight) >> 8));
    };
    mix(pixel[0], colour.b);
    mix(pixel[1], colour.g);
    mix(pixel[2], colour.r);
}

// Walks the segment along its longer axis and looks only at the pixels across it that the
// round-ended stroke can reach.
void StreetCanvas::DrawSegment(PixelPoint p, PixelPoint q, double radius, Rgb colour) {
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double lengthSquared = dx * dx + dy * dy;
    // Pixel centres at least radius + 0.5 from the segment get no coverage.
    const double outer = (radius + 0.5) * (radius + 0.5);
    // Measures the distance from a pixel centre to the nearest point of the segment, with t
    // clamped to the segment's ends so that those points form the round caps. Coverage falls off
    // linearly over the last pixel: radius 2 and distance 2.2 give 0.3. A zero-length segment uses
    // t = 0 and draws a dot around p.
    const auto coverageAt = [&](double cx, double cy) {
        double t = lengthSquared > 0 ? ((cx - p.x) * dx + (cy - p.y) * dy) / lengthSquared : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = cx - (p.x + t * dx);
        const double ey = cy - (p.y + t * dy);
        const double squared = ex * ex + ey * ey;
        return squared >= outer ? 0.0 : std::min(1.0, radius + 0.5 - std::sqrt(squared));
    };
    // Stepping along the longer axis keeps |slope| at 1 or less. When y is the longer axis, dy is
    // non-zero, so dx / dy cannot divide by zero.
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const double slope = alongX ? (dx != 0 ? dy / dx : 0.0) : dx / dy;
    // A band of half-width r measured at right angles spans r * sqrt(1 + slope^2) along the cross
    // axis; one extra pixel is added each way. Example: radius 2 at slope 1 gives 3 * 1.414 + 1,
    // about 5.24.
    const double reach = (radius + 1) * std::sqrt(1 + slope * slope) + 1;
    // The main range reaches radius + 1 past both ends to take in the caps. first and last are
    // clamped into the canvas, so parts off the canvas cost no work.
    const double mainFrom = (alongX ? std::min(p.x, q.x) : std::min(p.y, q.y)) - radius - 1;
    const double mainTo = (alongX ? std::max(p.x, q.x) : std::max(p.y, q.y)) + radius + 1;
    const int32_t mainLimit = alongX ? width_ : height_;
    const int32_t crossLimit = alongX ? height_ : width_;
    const auto first = static_cast<int32_t>(std::clamp(std::floor(mainFrom), 0.0, double(mainLimit)));
    const auto last = static_cast<int32_t>(std::clamp(std::ceil(mainTo), 0.0, double(mainLimit)));
    for (int32_t m = first; m < last; ++m) {
        const double centre = m + 0.5;
        // Beyond the segment's ends the centre is held at the end point, so the cross window stays
        // on the cap.
        const double along = alongX ? std::clamp(centre, std::min(p.x, q.x), std::max(p.x, q.x))
                                    : std::clamp(centre, std::min(p.y, q.y), std::max(p.y, q.y));
        const double cross = alongX ? p.y + (along - p.x) * slope : p.x + (along - p.y) * slope;
        const auto from = static_cast<int32_t>(std::clamp(std::floor(cross - reach), 0.0, double(crossLimit)));
        const auto to = static_cast<int32_t>(std::clamp(std::ceil(cross + reach), 0.0, double(crossLimit)));
        for (int32_t c = from; c < to; ++c) {
            const int32_t x = alongX ? m : c;
            const int32_t y = alongX ? c : m;
            const double coverage = coverageAt(x + 0.5, y + 0.5);
            if (coverage > 0) {
                Blend(x, y, colour, coverage);
            }
        }
    }
}

// Each pair of neighbouring points becomes one round-capped segment, which also rounds the joins;
// fewer than two points draw nothing.
void StreetCanvas::DrawLine(std::span<const PixelPoint> points, double width, Rgb colour) {
    for (size_t i = 1; i < points.size(); ++i) {
        DrawSegment(points[i - 1], points[i], width / 2, colour);
    }
}

// Clips the box to the canvas and paints it opaque. Boxes partly outside draw only their inside
// part, and empty or negative sizes draw nothing.
void StreetCanvas::FillBox(int32_t x, int32_t y, int32_t w, int32_t h, Rgb colour) {
    for (int32_t row = std::max(0, y); row < std::min(height_, y + h); ++row) {
        for (int32_t col = std::max(0, x); col < std::min(width_, x + w); ++col) {
            Blend(col, row, colour, 1.0);
        }
    }
}

// Draws the text in a white box flush with the lower right corner, each font cell as a
// scale-by-scale square. Width is one advance per character, less the trailing blank column: 3
// characters at scale 2 give 3 * 6 * 2 - 2 = 34 pixels, plus a pad of 4 on each side, so the box
// is 42 by 22.
void StreetCanvas::DrawCornerText(std::string_view utf8, int32_t scale) {
    const std::vector<char32_t> codes = CodePoints(utf8);
    const int32_t pad = 2 * scale;
    const int32_t textWidth = static_cast<int32_t>(codes.size()) * kAdvance * scale - scale;
    const int32_t boxWidth = textWidth + 2 * pad;
    const int32_t boxHeight = kGlyphHeight * scale + 2 * pad;
    const int32_t left = width_ - boxWidth;
    const int32_t top = height_ - boxHeight;
    FillBox(left, top, boxWidth, boxHeight, kWhite);
    for (size_t i = 0; i < codes.size(); ++i) {
        const Glyph* glyph = FindGlyph(codes[i]);
        if (glyph == nullptr) {
            continue;
        }
        const int32_t glyphLeft = left + pad + static_cast<int32_t>(i) * kAdvance * scale;
        for (int32_t row = 0; row < kGlyphHeight; ++row) {
            for (int32_t col = 0; col < kGlyphWidth; ++col) {
                // Column 0 reads bit 4 and column 4 reads bit 0.
                if ((glyph->rows[static_cast<size_t>(row)] >> (kGlyphWidth - 1 - col) & 1) != 0) {
                    FillBox(glyphLeft + col * scale, top + pad + row * scale, scale, scale, kText);
                }
            }
        }
    }
}

StreetCanvas DrawRoadNetwork(const RoadNetwork& network, const MapProjection& projection,
                             std::string_view attribution) {
    // The canvas size comes from the projection, and the canvas starts filled with the land
    // colour.
    StreetCanvas canvas(projection.width(), projection.height(), kLand);
    // Minor roads first, so that the major ones cross over them.
    std::vector<size_t> order(network.edges.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sorting by descending RoadClass draws greater enum values first; stable_sort keeps edges of
    // equal class in edge order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return network.edges[a].roadClass > network.edges[b].roadClass;
    });
    std::vector<std::vector<PixelPoint>> lines(network.edges.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const RoadEdge& e = network.edges[i];
        // An edge with no line of its own is drawn straight between its end nodes. Otherwise only
        // its line points are projected, and the end nodes are not added.
        if (e.line.empty()) {
            lines[i] = {projection.Project(network.nodes[static_cast<size_t>(e.from)]),
                        projection.Project(network.nodes[static_cast<size_t>(e.to)])};
        }
        for (const GeoPoint& p : e.line) {
            lines[i].push_back(projection.Project(p));
        }
    }
    // Divides the ground width by metres per pixel, then clamps between the style's least width
    // and 40 pixels. Example: 12 m at 2 m per pixel gives 6 pixels; at 20 m per pixel, 0.6 rises
    // to 1.8.
    const auto widthOf = [&](const RoadStyle& style) {
        return std::clamp(style.metres / projection.metresPerPixel(), style.leastPixels,
                          kLargestRoadPixels);
    };
    // All casings go down before any fill, so a fill is never covered by another road's casing,
    // and crossings read as one surface.
    for (size_t i : order) {
        const RoadStyle style = StyleOf(network.edges[i].roadClass);
        // widthOf gives the same value in both passes, so a road is cased exactly when its fill is
        // 3 pixels or wider.
        if (style.cased && widthOf(style) >= kLeastCasedPixels) {
            canvas.DrawLine(lines[i], widthOf(style) + 2 * kCasingPixels, kCasing);
        }
    }
    for (size_t i : order) {
        const RoadStyle style = StyleOf(network.edges[i].roadClass);
        canvas.DrawLine(lines[i], widthOf(style), style.fill);
    }
    if (!attribution.empty()) {
        // The text scale grows with the image, one font pixel per 2048 pixels of the longer side,
        // kept between 1 and 8; a 5000-pixel side gives scale 2.
        const int32_t longer = std::max(canvas.width(), canvas.height());
        canvas.DrawCornerText(attribution, std::clamp(longer / 2048, 1, 8));
    }
    return canvas;
}

}  // namespace trovik::graphio
