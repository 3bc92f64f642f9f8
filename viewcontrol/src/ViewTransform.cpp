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
    return s.mapWidth > 0 && s.mapHeight > 0 && s.windowWidth > 0 && s.windowHeight > 0;
}

// True when the map, scaled to the window's width, is taller than the window.
bool FitsByHeight(const CMapScene& s) {
    return HasFit(s) &&
           s.windowHeight - static_cast<double>(s.windowWidth) / s.mapWidth * s.mapHeight < 0;
}

void ApplyFitRule(CMapScene& s) {
    if (!HasFit(s)) {
        s.fitScale = 1.0;
        return;
    }
    s.fitScale = FitsByHeight(s) ? static_cast<double>(s.windowHeight) / s.mapHeight
                                 : static_cast<double>(s.windowWidth) / s.mapWidth;
}

void ApplyScrollableRule(CMapScene& s) {
    s.scrollableX = 2 * int64_t{s.mapWidth} > s.windowWidth;
    s.scrollableY = 2 * int64_t{s.mapHeight} > s.windowHeight;
}

void ApplyFitPins(CMapScene& s) {
    s.pinnedBottom = FitsByHeight(s);
    s.pinnedRight = !s.pinnedBottom;
}

void CenterInWindow(CMapScene& s) {
    s.centerX = s.windowWidth / 2;
    s.centerY = s.windowHeight / 2;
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
    Pan(s, s.windowWidth / 2 - now.x(), s.windowHeight / 2 - now.y());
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
    return QPoint(Round((static_cast<double>(x) - s.mapWidth / 2) * s.scale + s.centerX),
                  Round((static_cast<double>(y) - s.mapHeight / 2) * s.scale + s.centerY));
}

QPoint WindowToMap(const CMapScene& s, int32_t x, int32_t y) {
    return QPoint(Round((static_cast<double>(x) - s.centerX) / s.scale + s.mapWidth / 2),
                  Round((static_cast<double>(y) - s.centerY) / s.scale + s.mapHeight / 2));
}

QRect MapRect(const CMapScene& s, bool clamp) {
    const int32_t left = LeadingEdge(s.centerX, s.mapWidth, s.scale);
    const int32_t top = LeadingEdge(s.centerY, s.mapHeight, s.scale);
    int64_t w = Trunc(s.mapWidth * s.scale);
    int64_t h = Trunc(s.mapHeight * s.scale);
    if (clamp && s.pinnedRight) {
        w = std::min<int64_t>(w, int64_t{s.windowWidth} - 1 - left);
    }
    if (clamp && s.pinnedBottom) {
        h = std::min<int64_t>(h, int64_t{s.windowHeight} - 1 - top);
    }
    return QRect(left, top, SideLength(left, w), SideLength(top, h));
}

void ApplyWindowSize(CMapScene& s, int32_t width, int32_t height, bool reset) {
    s.windowWidth = width;
    s.windowHeight = height;
    if (reset) {
        s.scale = 1.0;
        CenterInWindow(s);
        ApplyScrollableRule(s);
        s.pinnedRight = s.pinnedBottom = false;
        ApplyFitRule(s);
    }
}

void ApplyMapSize(CMapScene& s, int32_t width, int32_t height) {
    s.scale = 1.0;
    CenterInWindow(s);
    s.pinnedRight = s.pinnedBottom = false;
    s.mapWidth = width;
    s.mapHeight = height;
    ApplyScrollableRule(s);
    ApplyFitRule(s);
}

void ActualSize(CMapScene& s) {
    s.scale = 1.0;
    CenterInWindow(s);
    s.pinnedRight = s.pinnedBottom = false;
}

void ZoomToFit(CMapScene& s) {
    if (s.scrollableX || s.scrollableY) {
        s.scale = s.fitScale;
        CenterInWindow(s);
        ApplyFitPins(s);
    }
}

void ZoomIn(CMapScene& s) {
    if (s.scale >= kMaxScale) {
        return;
    }
    const QPoint center = WindowToMap(s, s.windowWidth / 2, s.windowHeight / 2);
    s.scale = std::min(s.scale * kZoomStep, kMaxScale);
    KeepMapPointAtCenter(s, center);
}

void ZoomOut(CMapScene& s) {
    const double f = s.fitScale;
    const bool largerThanWindow = f < s.scale && f < 1;
    if (!largerThanWindow && !(f > 1 && s.scale > 1)) {
        return;
    }
    const QPoint center = WindowToMap(s, s.windowWidth / 2, s.windowHeight / 2);
    bool keepCenter = true;
    const double next = s.scale * kZoomOutFactor;
    if (largerThanWindow && next <= f) {
        s.scale = f;
        CenterInWindow(s);
        ApplyFitPins(s);
        keepCenter = false;
    } else if (!largerThanWindow && next < 1) {
        s.scale = 1.0;
        CenterInWindow(s);
        keepCenter = false;
    } else {
        s.scale = next;
    }
    if (Trunc(s.mapWidth * s.scale) < s.windowWidth &&
        Trunc(s.mapHeight * s.scale) < s.windowHeight) {
        CenterInWindow(s);
    } else if (keepCenter) {
        KeepMapPointAtCenter(s, center);
    }
}

bool ZoomAt(CMapScene& s, QPoint anchor, double factor) {
    if (!HasFit(s) || !(factor > 0)) {
        return false;
    }
    const double lowest = std::min(s.fitScale, 1.0);
    const double next = std::clamp(s.scale * factor, lowest, kMaxScale);
    if (next == s.scale) {
        return false;
    }
    // The anchor's map point before the change, unrounded, so that it comes back within half a
    // pixel.
    const double mx = (anchor.x() - s.centerX) / s.scale + s.mapWidth / 2;
    const double my = (anchor.y() - s.centerY) / s.scale + s.mapHeight / 2;
    s.scale = next;
    s.pinnedRight = s.pinnedBottom = false;
    if (next <= s.fitScale) {
        // The whole map shows: nothing to pan, the view is the fitted or centred one.
        CenterInWindow(s);
        if (next == s.fitScale && (s.scrollableX || s.scrollableY)) {
            ApplyFitPins(s);
        }
        return true;
    }
    s.centerX = s.scrollableX ? Trunc(std::round(anchor.x() - (mx - s.mapWidth / 2) * next))
                              : s.windowWidth / 2;
    s.centerY = s.scrollableY ? Trunc(std::round(anchor.y() - (my - s.mapHeight / 2) * next))
                              : s.windowHeight / 2;
    Pan(s, 0, 0);
    return true;
}

bool Pan(CMapScene& s, int32_t dx, int32_t dy) {
    if (s.fitScale > s.scale) {
        return false;
    }
    const int32_t left0 = LeadingEdge(s.centerX, s.mapWidth, s.scale);
    const int32_t top0 = LeadingEdge(s.centerY, s.mapHeight, s.scale);
    const bool right0 = s.pinnedRight, bottom0 = s.pinnedBottom;
    if (s.scrollableX) {
        PanAxis(s.centerX, s.pinnedRight, dx, s.mapWidth, s.windowWidth, s.scale);
    }
    if (s.scrollableY) {
        PanAxis(s.centerY, s.pinnedBottom, dy, s.mapHeight, s.windowHeight, s.scale);
    }
    if (s.fitScale == s.scale) {
        s.pinnedRight = right0;
        s.pinnedBottom = bottom0;
    }
    return LeadingEdge(s.centerX, s.mapWidth, s.scale) != left0 ||
           LeadingEdge(s.centerY, s.mapHeight, s.scale) != top0 || s.pinnedRight != right0 ||
           s.pinnedBottom != bottom0;
}

void SetCenter(CMapScene& s, int32_t x, int32_t y) {
    if (x < s.centerX) {
        s.pinnedRight = false;
    }
    if (y < s.centerY) {
        s.pinnedBottom = false;
    }
    s.centerX = x;
    s.centerY = y;
}

}  // namespace trovik::plotara
