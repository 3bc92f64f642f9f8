#pragma once

#include <QImage>

#include <functional>

#include "Canvas.h"
#include "SceneView.h"

namespace trovik::plotara {

// Soft borders that show a zoomed-in graph continues beyond the window; not over a map
// picture, which shows that by itself, nor along the top while the status bar is shown.
void DrawEdgeFades(Canvas& canvas, const SceneView& view, bool hasPicture, bool statusBarShown);

// What painting keeps from one frame to the next: the graph layer (the background, the map
// picture, the frame line and the graph as the current view shows them), the laid-out texts
// and the label pictures. A frame that changes only what lies over the graph (the panels, the
// fades) copies the layer instead of painting the graph again.
class FrameLayers {
public:
    // What the layer shows changed: the next frame paints it again.
    void Invalidate() { layerValid_ = false; }
    // The label fonts or colours changed: the kept labels will not be drawn again.
    void ForgetLabels() { cache_.labels.Clear(); }
    // Copies the graph layer into the frame, first painting it with `paint` when it is stale
    // or of another size than the frame.
    void CopyGraphLayer(QImage& frame, const std::function<void(Canvas&)>& paint);
    PaintCache& cache() { return cache_; }

private:
    QImage layer_;
    bool layerValid_ = false;
    PaintCache cache_;
};

}  // namespace trovik::plotara
