#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

#include "mapdata/CMapScene.h"
#include "mapdata/Viewport.h"

// Where the map lies in the window, and how zooming and panning move it. The state is a
// viewport (scale, centre, fit scale, scrollable flags, pins, window size), measured against
// the size of the map it shows; the map's size belongs to the model and is only read here.
namespace trovik::plotara {

using mapdata::CMapScene;
using mapdata::Viewport;

// A map's size in map pixels.
struct MapSize {
    int32_t width = 0;
    int32_t height = 0;
};
MapSize SizeOf(const CMapScene& scene);

// Largest zoom factor.
inline constexpr double kMaxScale = 2.0;

// trunc(v) saturated to the 32-bit range (0 for NaN), so that no map or window size can make
// a conversion overflow.
int32_t Trunc(double v);
// Rounds half up on the first decimal for positive values and truncates negative ones toward
// zero: 2.5 gives 3, 2.45 gives 2, -2.7 gives -2.
int32_t Round(double v);

QPoint MapToWindow(const Viewport& viewport, MapSize map, int32_t x, int32_t y);
QPoint WindowToMap(const Viewport& viewport, MapSize map, int32_t x, int32_t y);
// The map's rectangle in the window. With clamp, a side held at the right or bottom window
// edge (a pin) is shortened so that its frame line stays inside the window.
QRect MapRect(const Viewport& viewport, MapSize map, bool clamp);

// Stores the window size; with reset also returns to actual size, centred, and recomputes
// the scrollable and fit rules.
void ApplyWindowSize(Viewport& viewport, MapSize map, int32_t width, int32_t height, bool reset);
// After the map took a new size: actual size, centred, with the scrollable and fit rules for
// that size.
void ApplyMapSize(Viewport& viewport, MapSize map);

// Scale 1.0, centred, no pins.
void ActualSize(Viewport& viewport);
// The fit scale, centred, pinned on the side the map touches; only for a map that can scroll.
void ZoomToFit(Viewport& viewport, MapSize map);
// One step of x 1.1 up to kMaxScale, keeping the map point at the window centre there as far
// as panning allows.
void ZoomIn(Viewport& viewport, MapSize map);
// One step of / 1.1 down to the fit scale (a map larger than the window) or 1.0 (a smaller
// one).
void ZoomOut(Viewport& viewport, MapSize map);
// Multiplies the scale by `factor` within the zoom bounds: kMaxScale above; below, the fit
// scale for a map larger than the window, 1.0 for a smaller one. The map point under the window
// point `anchor` stays under it as far as panning allows; a side narrower than the window is
// centred, and the lower bound of a large map is its fitted view. Answers whether the scale
// changed.
bool ZoomAt(Viewport& viewport, MapSize map, QPoint anchor, double factor);
// Moves the view by (dx, dy) window pixels within the panning limits; answers whether the map
// rectangle or a pin changed.
bool Pan(Viewport& viewport, MapSize map, int32_t dx, int32_t dy);
// Puts the map centre at (x, y); moving it left or up lets go of the right or bottom pin.
void SetCenter(Viewport& viewport, int32_t x, int32_t y);

}  // namespace trovik::plotara
