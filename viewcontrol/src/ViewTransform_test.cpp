/*
 * Checks the viewport rules against hand-worked numbers. Most tests build a map and window pair
 * through View, which leaves the viewport at actual size and centred, then call the zoom, pan and
 * centre functions in order and read back scales, pins, centres and map rectangles. The sizes are
 * picked so that each case takes a known branch: a map wider than the window, one taller, one
 * smaller, one exactly window-sized, and empty, negative or 32-bit-extreme sizes.
 */
#include "ViewTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace trovik::plotara {
namespace {

// A map of mapW x mapH and the viewport showing it in a window of winW x winH.
struct Shown {
    Viewport viewport;
    MapSize map;
};

// The map at actual size.
Shown View(int32_t mapW, int32_t mapH, int32_t winW, int32_t winH) {
    Shown s{{}, {mapW, mapH}};
    // The window size must be stored first, because ApplyMapSize works out the fit and scrollable
    // rules against it.
    ApplyWindowSize(s.viewport, s.map, winW, winH, true);
    ApplyMapSize(s.viewport, s.map);
    return s;
}

TEST(ViewTransform, RoundsHalfUpOnTheFirstDecimalAndTruncatesNegatives) {
    const struct {
        double v;
        int32_t expected;
    } cases[] = {{2.5, 3},  {2.45, 2},  {2.0, 2},   {0.5, 1},
                 {0.49, 0}, {-2.7, -2}, {-2.5, -2}, {1e12, std::numeric_limits<int32_t>::max()},
                 {NAN, 0}};
    // 2.45 gives tenths 24, last digit 4, so 2. -2.7 gives tenths -27, whose remainder -7 never
    // reaches 5, so negatives truncate. 1e12 and NaN go through Trunc.
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.v), c.expected) << c.v;
    }
}

TEST(ViewTransform, MapLargerThanWindowFitsAtHalfScalePinnedRight) {
    Shown s = View(800, 600, 400, 300);
    // Scaled to the window's width, the map is 300 high, exactly the window's height. FitsByHeight
    // is false, so the fit scale is 400 / 800.
    EXPECT_EQ(s.viewport.fitScale, 0.5);
    EXPECT_TRUE(s.viewport.scrollableX);
    EXPECT_TRUE(s.viewport.scrollableY);
    // Centred on (200, 150) at scale 1, the 800 x 600 map starts 400 and 300 pixels before the
    // centre.
    EXPECT_EQ(MapRect(s.viewport, s.map, true), QRect(-200, -150, 800, 600));

    ZoomToFit(s.viewport, s.map);
    EXPECT_EQ(s.viewport.scale, 0.5);
    EXPECT_TRUE(s.viewport.pinnedRight);
    EXPECT_FALSE(s.viewport.pinnedBottom);
    // The frame line on the pinned side stays inside the window.
    EXPECT_EQ(MapRect(s.viewport, s.map, true), QRect(0, 0, 399, 300));
    EXPECT_EQ(MapRect(s.viewport, s.map, false), QRect(0, 0, 400, 300));
    EXPECT_EQ(MapToWindow(s.viewport, s.map, 800, 600), QPoint(400, 300));
    EXPECT_EQ(WindowToMap(s.viewport, s.map, 400, 300), QPoint(800, 600));
    // At half scale, each window pixel from the centre is two map pixels: (101 - 200) / 0.5 + 400
    // = 202.
    EXPECT_EQ(WindowToMap(s.viewport, s.map, 101, 51), QPoint(202, 102));
}

TEST(ViewTransform, TallMapFitsByHeightAndPinsTheBottom) {
    Shown s = View(300, 1200, 400, 300);
    // Scaled to the window's width, the map would be 1600 high, so the height decides: 300 / 1200.
    EXPECT_EQ(s.viewport.fitScale, 0.25);
    ZoomToFit(s.viewport, s.map);
    EXPECT_FALSE(s.viewport.pinnedRight);
    EXPECT_TRUE(s.viewport.pinnedBottom);
    // Left is 200 - 300 * 0.25 / 2 = 162.5, truncated to 162. The bottom pin cuts the 300-pixel
    // height to 299.
    EXPECT_EQ(MapRect(s.viewport, s.map, true), QRect(162, 0, 75, 299));
}

TEST(ViewTransform, SmallMapZoomsInEightStepsToTwoAndBackToExactlyOne) {
    Shown s = View(100, 100, 400, 300);
    // The map is 100 x 100. Twice its size is narrower than both window sides, so nothing scrolls,
    // ZoomToFit does nothing and ZoomOut finds no room below 1.0.
    EXPECT_EQ(s.viewport.fitScale, 3.0);
    EXPECT_FALSE(s.viewport.scrollableX);
    EXPECT_FALSE(s.viewport.scrollableY);
    ZoomToFit(s.viewport, s.map);
    ZoomOut(s.viewport, s.map);
    EXPECT_EQ(s.viewport.scale, 1.0);

    double expected = 1.0;
    for (int step = 1; step <= 7; ++step) {
        ZoomIn(s.viewport, s.map);
        expected *= 1.1;
        EXPECT_DOUBLE_EQ(s.viewport.scale, expected) << step;
    }
    ZoomIn(s.viewport, s.map);  // 1.9487171 x 1.1 is capped
    EXPECT_EQ(s.viewport.scale, 2.0);
    ZoomIn(s.viewport, s.map);
    EXPECT_EQ(s.viewport.scale, 2.0);

    // From 2.0, zooming out gives 1.818, 1.653 and so on down to 1.026 in seven steps. The eighth
    // step, 0.933, falls under 1.0 and is snapped to exactly 1.0.
    int steps = 0;
    while (s.viewport.scale > 1.0 && steps < 20) {
        const double before = s.viewport.scale;
        ZoomOut(s.viewport, s.map);
        ++steps;
        EXPECT_LT(s.viewport.scale, before);
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(s.viewport.scale, 1.0);
    // At every scale up to 2, the map stayed smaller than the window, so each step recentred it.
    EXPECT_EQ(QPoint(s.viewport.centerX, s.viewport.centerY), QPoint(200, 150));
}

TEST(ViewTransform, MapOfTheWindowsSizeNeverZoomsOut) {
    // The fit scale is exactly 1.0, so after one zoom in neither ZoomOut guard holds: the fit is
    // neither below 1 nor above it.
    Shown s = View(400, 300, 400, 300);
    EXPECT_EQ(s.viewport.fitScale, 1.0);
    ZoomIn(s.viewport, s.map);
    ZoomOut(s.viewport, s.map);
    EXPECT_DOUBLE_EQ(s.viewport.scale, 1.1);
}

TEST(ViewTransform, LargeMapZoomsOutToTheFitWithItsPins) {
    Shown s = View(800, 600, 400, 300);
    // After seven more steps the scale is 0.513. The next would be 0.467, at or below the fit, so
    // it lands on 0.5 with the fit pins, and the remaining calls return at once.
    ZoomOut(s.viewport, s.map);
    EXPECT_DOUBLE_EQ(s.viewport.scale, 1.0 / 1.1);
    for (int i = 0; i < 10; ++i) {
        ZoomOut(s.viewport, s.map);
    }
    EXPECT_EQ(s.viewport.scale, 0.5);
    EXPECT_TRUE(s.viewport.pinnedRight);
    EXPECT_EQ(MapRect(s.viewport, s.map, true), QRect(0, 0, 399, 300));
}

TEST(ViewTransform, PanStopsAtTheMapEdgesAndPinsTheRightEdge) {
    // The fit scale is 500 / 2000 = 0.25. At scale 1 the centre 250 puts the left edge at 250 -
    // 1000.
    Shown s = View(2000, 1000, 500, 500);
    EXPECT_EQ(MapRect(s.viewport, s.map, true).left(), -750);

    int moves = 0;
    // Each move adds 100 to centreX. The eighth reaches 1050, leading edge 50, and is pulled back
    // to 1000, so the left edge is 0. The ninth changes nothing, and Pan answers false.
    while (Pan(s.viewport, s.map, 100, 0)) {
        ++moves;
        ASSERT_LT(moves, 100);
    }
    EXPECT_EQ(moves, 8);
    EXPECT_EQ(MapRect(s.viewport, s.map, true).left(), 0);
    EXPECT_EQ(s.viewport.centerY, 250);  // no vertical move was asked for

    // Moving left, the centre stops at 500 - 2000 / 2 = -500, where the map's right edge meets the
    // window's and PanAxis pins it.
    while (Pan(s.viewport, s.map, -100, 0)) {
        ASSERT_LT(++moves, 100);
    }
    EXPECT_TRUE(s.viewport.pinnedRight);
    EXPECT_EQ(s.viewport.centerX, -500);
    // The map's right edge is at the window's, its frame line one pixel inside.
    EXPECT_EQ(MapRect(s.viewport, s.map, false).right() + 1, 500);
    // Clamped, the width is 500 - 1 + 1500 = 1999. The height is not pinned and stays 1000.
    EXPECT_EQ(MapRect(s.viewport, s.map, true), QRect(-1500, -250, 1999, 1000));

    SetCenter(s.viewport, -400, 250);  // moving right keeps the pin
    EXPECT_TRUE(s.viewport.pinnedRight);
    // -450 is left of the current centre -400, which lets go of the pin, although it is still
    // right of the pinned -500.
    SetCenter(s.viewport, -450, 250);
    EXPECT_FALSE(s.viewport.pinnedRight);
}

TEST(ViewTransform, PanBelowTheFitScaleMovesNothing) {
    Shown s = View(100, 100, 400, 300);
    // The fit scale of 3 is above the scale of 1, so Pan returns before touching the centre.
    EXPECT_FALSE(Pan(s.viewport, s.map, 50, 50));
    EXPECT_EQ(QPoint(s.viewport.centerX, s.viewport.centerY), QPoint(200, 150));
}

TEST(ViewTransform, ZoomInKeepsTheCentredMapPointAtTheCentre) {
    Shown s = View(2000, 1000, 500, 500);
    // After the pan, the window centre shows map point (700, 500). ZoomIn brings it to window x
    // 220 at scale 1.1, then pans 30 back.
    Pan(s.viewport, s.map, 300, 0);
    const QPoint before = WindowToMap(s.viewport, s.map, 250, 250);
    ZoomIn(s.viewport, s.map);
    EXPECT_EQ(WindowToMap(s.viewport, s.map, 250, 250), before);
    ActualSize(s.viewport);
    EXPECT_EQ(s.viewport.scale, 1.0);
    EXPECT_EQ(WindowToMap(s.viewport, s.map, 250, 250), QPoint(1000, 500));
}

TEST(ViewTransform, EmptyMapsAndWindowsNeverDivideByZero) {
    const struct {
        int32_t mapW, mapH, winW, winH;
    } cases[] = {
        {0, 0, 400, 300},
        {800, 600, 0, 0},
        {-50, 20, 400, 300},
        {std::numeric_limits<int32_t>::max(), 10, 400, 300},
        {400, std::numeric_limits<int32_t>::min(), 400, 300},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 400, 300},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 400, 300}};
    for (const auto& c : cases) {
        // Where a side has no area, HasFit gives fit scale 1. Huge sizes give a tiny positive fit
        // instead.
        Shown s = View(c.mapW, c.mapH, c.winW, c.winH);
        EXPECT_TRUE(std::isfinite(s.viewport.fitScale) && s.viewport.fitScale > 0)
            << c.mapW << " " << c.winW;
        for (int i = 0; i < 30; ++i) {
            ZoomOut(s.viewport, s.map);
        }
        EXPECT_GE(s.viewport.scale, std::min(1.0, s.viewport.fitScale));
        ZoomIn(s.viewport, s.map);
        ZoomToFit(s.viewport, s.map);
        // The new centres saturate in Trunc rather than wrapping.
        Pan(s.viewport, s.map, 1'000'000'000, -1'000'000'000);
        // Never of negative size, and its size and far edge are numbers (the sanitizer
        // builds check that).
        for (const bool clamp : {true, false}) {
            const QRect r = MapRect(s.viewport, s.map, clamp);
            EXPECT_GE(r.width(), 0) << c.mapW << " " << c.mapH;
            EXPECT_GE(r.height(), 0) << c.mapW << " " << c.mapH;
            // right() is left + width - 1, so this holds only if SideLength kept that sum in
            // range.
            EXPECT_GE(r.right(), r.left() - 1);
            EXPECT_GE(r.bottom(), r.top() - 1);
        }
        WindowToMap(s.viewport, s.map, 10, 10);
    }
    const Shown none = View(0, 0, 400, 300);
    const QRect empty = MapRect(none.viewport, none.map, true);
    // A 0 x 0 map has sides Trunc(0 * scale) = 0.
    EXPECT_TRUE(empty.width() <= 0 || empty.height() <= 0);
}

// Zooming at a point, over a grid of points, scales and both directions, for a map larger than
// the window, one taller than it and one smaller: the scale stays within its bounds; a side
// larger than the window covers it and a narrower one is centred; and wherever those rules
// leave room, the map point under the point comes back within half a pixel.
TEST(ViewTransform, ZoomAtKeepsThePointsMapPointWithinTheViewsRules) {
    const struct {
        int32_t mapW, mapH, winW, winH;
    } maps[] = {{2000, 1000, 500, 500}, {300, 1200, 400, 300}, {100, 100, 400, 300}};
    for (const auto& m : maps) {
        // Each factor comes with its reciprocal. 1.5625 and 0.64 are two steps of 1.25 and 0.8 at
        // once.
        for (const double factor : {1.25, 0.8, 1.5625, 0.64}) {
            for (int step = 0; step < 6; ++step) {
                for (int x = 0; x < m.winW; x += 37) {
                    for (int y = 0; y < m.winH; y += 41) {
                        // Each point gets a fresh view, zoomed in 0 to 5 steps first, so one
                        // point's zoom does not carry over to the next.
                        Shown s = View(m.mapW, m.mapH, m.winW, m.winH);
                        for (int k = 0; k < step; ++k) {
                            ZoomIn(s.viewport, s.map);
                        }
                        SCOPED_TRACE(std::to_string(m.mapW) + "x" + std::to_string(m.mapH) +
                                     " from " + std::to_string(s.viewport.scale) + " by " +
                                     std::to_string(factor) + " at " + std::to_string(x) + "," +
                                     std::to_string(y));
                        // This is the map point under (x, y) before the zoom, worked out by the
                        // same unrounded formula ZoomAt uses, with the same integer halving of the
                        // map size.
                        const double mx =
                            (x - s.viewport.centerX) / s.viewport.scale + s.map.width / 2;
                        const double my =
                            (y - s.viewport.centerY) / s.viewport.scale + s.map.height / 2;
                        ZoomAt(s.viewport, s.map, {x, y}, factor);
                        // The lower bound is 0.25 for the first two maps and 1.0 for the 100 x 100
                        // one, whose fit is 3.
                        ASSERT_GE(s.viewport.scale, std::min(s.viewport.fitScale, 1.0));
                        ASSERT_LE(s.viewport.scale, kMaxScale);
                        const QRect r = MapRect(s.viewport, s.map, false);
                        const auto side = [](int32_t lead, int32_t size, int32_t window,
                                             int32_t center, double unclamped) {
                            if (size <= window) {
                                EXPECT_EQ(center, window / 2);
                            } else {
                                EXPECT_LE(lead, 0);
                                EXPECT_GE(lead + size, window);
                                // The side is free when the centre that keeps the point in place
                                // would still leave the window covered. Only then is the
                                // half-pixel rule checked; otherwise a panning limit moved the
                                // centre.
                                const bool free =
                                    unclamped - size / 2.0 <= 0 && unclamped + size / 2.0 >= window;
                                if (free) {
                                    EXPECT_LE(std::abs(center - unclamped), 0.5);
                                }
                            }
                        };
                        // x - (mx - width / 2) * scale is the centre that would put mx back under
                        // x at the new scale.
                        side(r.left(), r.width(), s.viewport.windowWidth, s.viewport.centerX,
                             x - (mx - s.map.width / 2) * s.viewport.scale);
                        side(r.top(), r.height(), s.viewport.windowHeight, s.viewport.centerY,
                             y - (my - s.map.height / 2) * s.viewport.scale);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace trovik::plotara
