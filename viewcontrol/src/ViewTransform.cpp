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
bool HasFit(const CMapScene& s) {
    return s.mapWidth > 0 && s.mapHeight > 0 && s.viewport.windowWidth > 0 && s.viewport.windowHeight > 0;
}

// True when the map, scaled to the window's width, is taller than the window.
bool FitsByHeight(const CMapScene& s) {
    return HasFit(s) &&
           s.viewport.windowHeight - static_cast<double>(s.viewport.windowWidth) / s.mapWidth * s.mapHeight < 0;
}

void ApplyFitRule(CMapScene& s) {
    if (!HasFit(s)) {
        s.viewport.fitScale = 1.0;
        return;
    }
    s.viewport.fitScale = FitsByHeight(s) ? static_cast<double>(s.viewport.windowHeight) / s.mapHeight
                                 : static_cast<double>(s.viewport.windowWidth) / s.mapWidth;
}

void ApplyScrollableRule(CMapScene& s) {
    s.viewport.scrollableX = 2 * int64_t{s.mapWidth} > s.viewport.windowWidth;
    s.viewport.scrollableY = 2 * int64_t{s.mapHeight} > s.viewport.windowHeight;
}

void ApplyFitPins(CMapScene& s) {
    s.viewport.pinnedBottom = FitsByHeight(s);
    s.viewport.pinnedRight = !s.viewport.pinnedBottom;
}

void CenterInWindow(CMapScene& s) {
    s.viewport.centerX = s.viewport.windowWidth / 2;
    s.viewport.centerY = s.viewport.windowHeight / 2;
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

void KeepMapPointAtCenter(CMapScene& s, QPoint mapPoint) {
    const QPoint now = MapToWindow(s, mapPoint.x(), mapPoint.y());
    Pan(s, s.viewport.windowWidth / 2 - now.x(), s.viewport.windowHeight / 2 - now.y());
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

QPoint MapToWindow(const CMapScene& s, int32_t x, int32_t y) {
    return QPoint(Round((static_cast<double>(x) - s.mapWidth / 2) * s.viewport.scale + s.viewport.centerX),
                  Round((static_cast<double>(y) - s.mapHeight / 2) * s.viewport.scale + s.viewport.centerY));
}

QPoint WindowToMap(const CMapScene& s, int32_t x, int32_t y) {
    return QPoint(Round((static_cast<double>(x) - s.viewport.centerX) / s.viewport.scale + s.mapWidth / 2),
                  Round((static_cast<double>(y) - s.viewport.centerY) / s.viewport.scale + s.mapHeight / 2));
}

QRect MapRect(const CMapScene& s, bool clamp) {
    const int32_t left = LeadingEdge(s.viewport.centerX, s.mapWidth, s.viewport.scale);
    const int32_t top = LeadingEdge(s.viewport.centerY, s.mapHeight, s.viewport.scale);
    int64_t w = Trunc(s.mapWidth * s.viewport.scale);
    int64_t h = Trunc(s.mapHeight * s.viewport.scale);
    if (clamp && s.viewport.pinnedRight) {
        w = std::min<int64_t>(w, int64_t{s.viewport.windowWidth} - 1 - left);
    }
    if (clamp && s.viewport.pinnedBottom) {
        h = std::min<int64_t>(h, int64_t{s.viewport.windowHeight} - 1 - top);
    }
    return QRect(left, top, SideLength(left, w), SideLength(top, h));
}

void ApplyWindowSize(CMapScene& s, int32_t width, int32_t height, bool reset) {
    s.viewport.windowWidth = width;
    s.viewport.windowHeight = height;
    if (reset) {
        s.viewport.scale = 1.0;
        CenterInWindow(s);
        ApplyScrollableRule(s);
        s.viewport.pinnedRight = s.viewport.pinnedBottom = false;
        ApplyFitRule(s);
    }
}

void ApplyMapSize(CMapScene& s, int32_t width, int32_t height) {
    s.viewport.scale = 1.0;
    CenterInWindow(s);
    s.viewport.pinnedRight = s.viewport.pinnedBottom = false;
    s.mapWidth = width;
    s.mapHeight = height;
    ApplyScrollableRule(s);
    ApplyFitRule(s);
}

void ActualSize(CMapScene& s) {
    s.viewport.scale = 1.0;
    CenterInWindow(s);
    s.viewport.pinnedRight = s.viewport.pinnedBottom = false;
}

void ZoomToFit(CMapScene& s) {
    if (s.viewport.scrollableX || s.viewport.scrollableY) {
        s.viewport.scale = s.viewport.fitScale;
        CenterInWindow(s);
        ApplyFitPins(s);
    }
}

void ZoomIn(CMapScene& s) {
    if (s.viewport.scale >= kMaxScale) {
        return;
    }
    const QPoint center = WindowToMap(s, s.viewport.windowWidth / 2, s.viewport.windowHeight / 2);
    s.viewport.scale = std::min(s.viewport.scale * kZoomStep, kMaxScale);
    KeepMapPointAtCenter(s, center);
}

void ZoomOut(CMapScene& s) {
    const double f = s.viewport.fitScale;
    const bool largerThanWindow = f < s.viewport.scale && f < 1;
    if (!largerThanWindow && !(f > 1 && s.viewport.scale > 1)) {
        return;
    }
    const QPoint center = WindowToMap(s, s.viewport.windowWidth / 2, s.viewport.windowHeight / 2);
    bool keepCenter = true;
    const double next = s.viewport.scale * kZoomOutFactor;
    if (largerThanWindow && next <= f) {
        s.viewport.scale = f;
        CenterInWindow(s);
        ApplyFitPins(s);
        keepCenter = false;
    } else if (!largerThanWindow && next < 1) {
        s.viewport.scale = 1.0;
        CenterInWindow(s);
        keepCenter = false;
    } else {
        s.viewport.scale = next;
    }
    if (Trunc(s.mapWidth * s.viewport.scale) < s.viewport.windowWidth &&
        Trunc(s.mapHeight * s.viewport.scale) < s.viewport.windowHeight) {
        CenterInWindow(s);
    } else if (keepCenter) {
        KeepMapPointAtCenter(s, center);
    }
}

bool ZoomAt(CMapScene& s, QPoint anchor, double factor) {
    if (!HasFit(s) || !(factor > 0)) {
        return false;
    }
    const double lowest = std::min(s.viewport.fitScale, 1.0);
    const double next = std::clamp(s.viewport.scale * factor, lowest, kMaxScale);
    if (next == s.viewport.scale) {
        return false;
    }
    // The anchor's map point before the change, unrounded, so that it comes back within half a
    // pixel.
    const double mx = (anchor.x() - s.viewport.centerX) / s.viewport.scale + s.mapWidth / 2;
    const double my = (anchor.y() - s.viewport.centerY) / s.viewport.scale + s.mapHeight / 2;
    s.viewport.scale = next;
    s.viewport.pinnedRight = s.viewport.pinnedBottom = false;
    if (next <= s.viewport.fitScale) {
        // The whole map shows: nothing to pan, the view is the fitted or centred one.
        CenterInWindow(s);
        if (next == s.viewport.fitScale && (s.viewport.scrollableX || s.viewport.scrollableY)) {
            ApplyFitPins(s);
        }
        return true;
    }
    s.viewport.centerX = s.viewport.scrollableX ? Trunc(std::round(anchor.x() - (mx - s.mapWidth / 2) * next))
                              : s.viewport.windowWidth / 2;
    s.viewport.centerY = s.viewport.scrollableY ? Trunc(std::round(anchor.y() - (my - s.mapHeight / 2) * next))
                              : s.viewport.windowHeight / 2;
    Pan(s, 0, 0);
    return true;
}

bool Pan(CMapScene& s, int32_t dx, int32_t dy) {
    if (s.viewport.fitScale > s.viewport.scale) {
        return false;
    }
    const int32_t left0 = LeadingEdge(s.viewport.centerX, s.mapWidth, s.viewport.scale);
    const int32_t top0 = LeadingEdge(s.viewport.centerY, s.mapHeight, s.viewport.scale);
    const bool right0 = s.viewport.pinnedRight, bottom0 = s.viewport.pinnedBottom;
    if (s.viewport.scrollableX) {
        PanAxis(s.viewport.centerX, s.viewport.pinnedRight, dx, s.mapWidth, s.viewport.windowWidth, s.viewport.scale);
    }
    if (s.viewport.scrollableY) {
        PanAxis(s.viewport.centerY, s.viewport.pinnedBottom, dy, s.mapHeight, s.viewport.windowHeight, s.viewport.scale);
    }
    if (s.viewport.fitScale == s.viewport.scale) {
        s.viewport.pinnedRight = right0;
        s.viewport.pinnedBottom = bottom0;
    }
    return LeadingEdge(s.viewport.centerX, s.mapWidth, s.viewport.scale) != left0 ||
           LeadingEdge(s.viewport.centerY, s.mapHeight, s.viewport.scale) != top0 || s.viewport.pinnedRight != right0 ||
           s.viewport.pinnedBottom != bottom0;
}

void SetCenter(CMapScene& s, int32_t x, int32_t y) {
    if (x < s.viewport.centerX) {
        s.viewport.pinnedRight = false;
    }
    if (y < s.viewport.centerY) {
        s.viewport.pinnedBottom = false;
    }
    s.viewport.centerX = x;
    s.viewport.centerY = y;
}

}  // namespace trovik::plotara
