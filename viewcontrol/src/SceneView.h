#pragma once

#include "EditingState.h"
#include "ViewTransform.h"
#include "mapdata/CMapScene.h"
#include "mapdata/DisplayStyle.h"
#include "mapdata/Viewport.h"

namespace trovik::plotara {

// What painting and hit-testing read of one view: the map model with its solution, where the
// view shows it, how it draws it, and what its mouse is editing (nothing unless given). It only
// refers to them; whoever makes one keeps them alive and unchanged while it is used.
struct SceneView {
    const mapdata::CMapScene& scene;
    const mapdata::Viewport& viewport;
    const mapdata::DisplayStyle& style;
    const EditingState& editing = EditingState::None();

    MapSize map() const { return SizeOf(scene); }
};

}  // namespace trovik::plotara
