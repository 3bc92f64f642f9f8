#include "ViewTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trovik::plotara {

namespace {

constexpr double kZoomStep = 1.1;
constexpr double kZoomOutFactor = 0.9090909090909091;  // 1 / 1.1

// A map or window without area has no fit scale; treating it as 1 keeps every zoom and pan
// rule away from dividing by zero or shrinking toward it.
bool HasFit(const Viewport& v, MapSize m) {
    return m.width > 0 && m.height > 0 && v.windowWidth > 0 && v.windowHeight > 0;
}

// True when the map, scaled to the window's width, is taller than the window.
bool FitsByHeight(const Viewport& v, MapSize m) {
    return HasFit(v, m) &&
           v.windowHeight - static_cast<double>(v.windowWidth) / m.width * m.height < 0;
}

void ApplyFitRule(Viewport& v, MapSize m) {
    if (!HasFit(v, m)) {
        v.fitScale = 1.0;
        return;
    }
    v.fitScale = FitsByHeight(v, m) ? static_cast<double>(v.windowHeight) / m.height
                                    : static_cast<double>(v.windowWidth) / m.width;
}

void ApplyScrollableRule(Viewport& v, MapSize m) {
    v.scrollableX = 2 * int64_t{m.width} > v.windowWidth;
    v.scrollableY = 2 * int64_t{m.height} > v.windowHeight;
}

void ApplyFitPins(Viewport& v, MapSize m) {
    v.pinnedBottom = FitsByHeight(v, m);
    v.pinnedRight = !v.pinnedBottom;
}

void CenterInWindow(Viewport& v) {
    v.centerX = v.windowWidth / 2;
    v.centerY = v.windowHeight / 2;
}

// Left (or top) edge of a map side of `size` map pixels centred at `center`.
int32_t LeadingEdge(int32_t center, int32_t size, double scale) {
    return Trunc(center - size * scale * 0.5);
}

// Panning along one axis: the map side stays centred when it fits the window, otherwise it
// may not uncover the window on either side; reaching the far edge pins it there.
void PanAxis(int32_t& center, bool& pinned, int32_t delta, int32_t mapSize, int32_t window,
             double scale) {
    center = Trunc(static_cast<double>(center) + delta);
    pinned = false;
    const int32_t scaled = Trunc(mapSize * scale);
    const int64_t leading = LeadingEdge(center, mapSize, scale);
    if (scaled <= window) {
        center = window / 2;
    } else if (leading > 0) {
        center = scaled / 2;
    } else if (leading + scaled <= window) {
        center = window - scaled / 2;
        pinned = true;
    }
}

// A side of the map rectangle from `start`: never negative (a map of negative size shows
// nothing), and short enough that the rectangle's far edge and its size stay in the 32-bit
// range.
int32_t SideLength(int32_t start, int64_t length) {
    const int64_t longest = std::numeric_limits<int32_t>::max() - int64_t{std::max(start, 0)};
    return static_cast<int32_t>(std::clamp<int64_t>(length, 0, longest));
}

void KeepMapPointAtCenter(Viewport& v, MapSize m, QPoint mapPoint) {
    const QPoint now = MapToWindow(v, m, mapPoint.x(), mapPoint.y());
    Pan(v, m, v.windowWidth / 2 - now.x(), v.windowHeight / 2 - now.y());
}

}  // namespace

int32_t Trunc(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(v, lo, hi));
}

int32_t Round(double v) {
    // Beyond the 32-bit range the result saturates anyway; within it, integer arithmetic.
    if (!(std::abs(v) < 2e9)) {
        return Trunc(v);
    }
    const auto whole = static_cast<int32_t>(v);
    const auto tenths = static_cast<int64_t>(v * 10);
    return tenths % 10 >= 5 ? whole + 1 : whole;
}

MapSize SizeOf(const CMapScene& scene) {
    return {scene.mapWidth, scene.mapHeight};
}

QPoint MapToWindow(const Viewport& v, MapSize m, int32_t x, int32_t y) {
    return QPoint(Round((static_cast<double>(x) - m.width / 2) * v.scale + v.centerX),
                  Round((static_cast<double>(y) - m.height / 2) * v.scale + v.centerY));
}

QPoint WindowToMap(const Viewport& v, MapSize m, int32_t x, int32_t y) {
    return QPoint(Round((static_cast<double>(x) - v.centerX) / v.scale + m.width / 2),
                  Round((static_cast<double>(y) - v.centerY) / v.scale + m.height / 2));
}

QRect MapRect(const Viewport& v, MapSize m, bool clamp) {
    const int32_t left = LeadingEdge(v.centerX, m.width, v.scale);
    const int32_t top = LeadingEdge(v.centerY, m.height, v.scale);
    int64_t w = Trunc(m.width * v.scale);
    int64_t h = Trunc(m.height * v.scale);
    if (clamp && v.pinnedRight) {
        w = std::min<int64_t>(w, int64_t{v.windowWidth} - 1 - left);
    }
    if (clamp && v.pinnedBottom) {
        h = std::min<int64_t>(h, int64_t{v.windowHeight} - 1 - top);
    }
    return QRect(left, top, SideLength(left, w), SideLength(top, h));
}

void ApplyWindowSize(Viewport& v, MapSize m, int32_t width, int32_t height, bool reset) {
    v.windowWidth = width;
    v.windowHeight = height;
    if (reset) {
        v.scale = 1.0;
        CenterInWindow(v);
        ApplyScrollableRule(v, m);
        v.pinnedRight = v.pinnedBottom = false;
        ApplyFitRule(v, m);
    }
}

void ApplyMapSize(Viewport& v, MapSize m) {
    v.scale = 1.0;
    CenterInWindow(v);
    v.pinnedRight = v.pinnedBottom = false;
    ApplyScrollableRule(v, m);
    ApplyFitRule(v, m);
}

void ActualSize(Viewport& v) {
    v.scale = 1.0;
    CenterInWindow(v);
    v.pinnedRight = v.pinnedBottom = false;
}

void ZoomToFit(Viewport& v, MapSize m) {
    if (v.scrollableX || v.scrollableY) {
        v.scale = v.fitScale;
        CenterInWindow(v);
        ApplyFitPins(v, m);
    }
}

void ZoomIn(Viewport& v, MapSize m) {
    if (v.scale >= kMaxScale) {
        return;
    }
    const QPoint center = WindowToMap(v, m, v.windowWidth / 2, v.windowHeight / 2);
    v.scale = std::min(v.scale * kZoomStep, kMaxScale);
    KeepMapPointAtCenter(v, m, center);
}

void ZoomOut(Viewport& v, MapSize m) {
    const double f = v.fitScale;
    const bool largerThanWindow = f < v.scale && f < 1;
    if (!largerThanWindow && !(f > 1 && v.scale > 1)) {
        return;
    }
    const QPoint center = WindowToMap(v, m, v.windowWidth / 2, v.windowHeight / 2);
    bool keepCenter = true;
    const double next = v.scale * kZoomOutFactor;
    if (largerThanWindow && next <= f) {
        v.scale = f;
        CenterInWindow(v);
        ApplyFitPins(v, m);
        keepCenter = false;
    } else if (!largerThanWindow && next < 1) {
        v.scale = 1.0;
        CenterInWindow(v);
        keepCenter = false;
    } else {
        v.scale = next;
    }
    if (Trunc(m.width * v.scale) < v.windowWidth && Trunc(m.height * v.scale) < v.windowHeight) {
        CenterInWindow(v);
    } else if (keepCenter) {
        KeepMapPointAtCenter(v, m, center);
    }
}

bool ZoomAt(Viewport& v, MapSize m, QPoint anchor, double factor) {
    if (!HasFit(v, m) || !(factor > 0)) {
        return false;
    }
    const double lowest = std::min(v.fitScale, 1.0);
    const double next = std::clamp(v.scale * factor, lowest, kMaxScale);
    if (next == v.scale) {
        return false;
    }
    // The anchor's map point before the change, unrounded, so that it comes back within half a
    // pixel.
    const double mx = (anchor.x() - v.centerX) / v.scale + m.width / 2;
    const double my = (anchor.y() - v.centerY) / v.scale + m.height / 2;
    v.scale = next;
    v.pinnedRight = v.pinnedBottom = false;
    if (next <= v.fitScale) {
        // The whole map shows: nothing to pan, the view is the fitted or centred one.
        CenterInWindow(v);
        if (next == v.fitScale && (v.scrollableX || v.scrollableY)) {
            ApplyFitPins(v, m);
        }
        return true;
    }
    v.centerX = v.scrollableX ? Trunc(std::round(anchor.x() - (mx - m.width / 2) * next))
                              : v.windowWidth / 2;
    v.centerY = v.scrollableY ? Trunc(std::round(anchor.y() - (my - m.height / 2) * next))
                              : v.windowHeight / 2;
    Pan(v, m, 0, 0);
    return true;
}

bool Pan(Viewport& v, MapSize m, int32_t dx, int32_t dy) {
    if (v.fitScale > v.scale) {
        return false;
    }
    const int32_t left0 = LeadingEdge(v.centerX, m.width, v.scale);
    const int32_t top0 = LeadingEdge(v.centerY, m.height, v.scale);
    const bool right0 = v.pinnedRight, bottom0 = v.pinnedBottom;
    if (v.scrollableX) {
        PanAxis(v.centerX, v.pinnedRight, dx, m.width, v.windowWidth, v.scale);
    }
    if (v.scrollableY) {
        PanAxis(v.centerY, v.pinnedBottom, dy, m.height, v.windowHeight, v.scale);
    }
    if (v.fitScale == v.scale) {
        v.pinnedRight = right0;
        v.pinnedBottom = bottom0;
    }
    return LeadingEdge(v.centerX, m.width, v.scale) != left0 ||
           LeadingEdge(v.centerY, m.height, v.scale) != top0 || v.pinnedRight != right0 ||
           v.pinnedBottom != bottom0;
}

void SetCenter(Viewport& v, int32_t x, int32_t y) {
    if (x < v.centerX) {
        v.pinnedRight = false;
    }
    if (y < v.centerY) {
        v.pinnedBottom = false;
    }
    v.centerX = x;
    v.centerY = y;
}

}  // namespace trovik::plotara
