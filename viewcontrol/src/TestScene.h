#pragma once

#include <cstdint>

#include "SceneView.h"
#include "ViewTransform.h"

namespace trovik::plotara {

// A scene with a viewport and a style of its own, for painting and hit-testing without a view:
// a width x height map in a window of the same size, at actual size, in the default style.
struct TestScene {
    mapdata::CMapScene scene;
    mapdata::Viewport viewport;
    mapdata::DisplayStyle style;

    TestScene(int32_t width, int32_t height) {
        scene.mapWidth = width;
        scene.mapHeight = height;
        ApplyWindowSize(viewport, SizeOf(scene), width, height, true);
        ApplyMapSize(viewport, SizeOf(scene));
    }
    SceneView view() const { return {scene, viewport, style}; }
};

}  // namespace trovik::plotara
