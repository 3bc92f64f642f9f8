#pragma once

#include <QFont>
#include <QString>

#include "Canvas.h"
#include "SceneView.h"

namespace trovik::plotara {

// The two fonts a scene's settings describe, built by the control.
struct SceneFonts {
    QFont node;
    QFont edge;
};

// Paints the scene's graph in the scene's window coordinates: shadows, edges, the edge being
// drawn, nodes and marks; or, while a solution is highlighted, the graph under a white veil
// with the solution on top. The frame, the minimap thumbnail and exported pictures all use it.
void DrawGraph(Canvas& canvas, const SceneView& view, const SceneFonts& fonts);

// A node's label: its status or order number in front of its name.
QString NodeLabel(const mapdata::CNode& node);

}  // namespace trovik::plotara
