#pragma once

#include "ViewTransform.h"
#include "mapdata/CMapScene.h"
#include "mapdata/DisplayStyle.h"
#include "mapdata/Viewport.h"

namespace trovik::plotara {

// What painting and hit-testing read of one view: the map model with its solution and editing
// marks, where the view shows it and how it draws it. It only refers to them; whoever makes one
// keeps all three alive and unchanged while it is used.
struct SceneView {
    const mapdata::CMapScene& scene;
    const mapdata::Viewport& viewport;
    const mapdata::DisplayStyle& style;

    MapSize map() const { return SizeOf(scene); }
};

}  // namespace trovik::plotara
