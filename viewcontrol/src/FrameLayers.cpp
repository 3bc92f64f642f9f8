/*
 * Paints the soft fades laid over the graph, and keeps one painted graph layer that each frame
 * copies whole. The layer is repainted through the caller's paint callback only after Invalidate
 * or when the frame's size or pixel ratio no longer matches.
 */
#include "FrameLayers.h"

#include <cstring>

namespace trovik::plotara {

namespace {

// Width of the soft fades at the window borders.
constexpr int32_t kFadeWidth = 8;

}  // namespace

void DrawEdgeFades(Canvas& canvas, const SceneView& view, bool hasPicture, bool statusBarShown) {
    // Written as a negated comparison, so a view at or below the fit scale gets no fades; a scene
    // of fewer than two nodes gets none either.
    if (hasPicture || !(view.viewport.fitScale < view.viewport.scale) ||
        view.scene.nodes.size() < 2) {
        return;
    }
    const int32_t w = canvas.width(), h = canvas.height(), f = kFadeWidth;
    const Argb solid = view.style.mapBackColor, clear = Transparent(solid);
    auto fade = [&](QRect rect, Argb from, Argb to, GradientDirection direction) {
        canvas.Fill(rect, Gradient{rect, from, to, direction});
    };
    fade(QRect(0, 0, f, h), solid, clear, GradientDirection::Horizontal);
    fade(QRect(w - f, 0, f, h), clear, solid, GradientDirection::Horizontal);
    if (!statusBarShown) {
        // The top and bottom strips run between the side fades: in a 360-pixel window they are 344
        // wide.
        fade(QRect(f, 0, w - 2 * f, f), solid, clear, GradientDirection::Vertical);
    }
    fade(QRect(f, h - f, w - 2 * f, f), clear, solid, GradientDirection::Vertical);
}

void FrameLayers::CopyGraphLayer(QImage& frame, const std::function<void(Canvas&)>& paint) {
    if (!layerValid_ || layer_.size() != frame.size() ||
        layer_.devicePixelRatio() != frame.devicePixelRatio()) {
        // A new pixel ratio alone repaints into the same image; only a new size allocates one, in
        // the frame's format.
        if (layer_.size() != frame.size()) {
            layer_ = QImage(frame.size(), frame.format());
        }
        layer_.setDevicePixelRatio(frame.devicePixelRatio());
        Canvas canvas(layer_, &cache_);
        paint(canvas);
        layerValid_ = true;
    }
    // Same size and format: one copy of the whole picture.
    std::memcpy(frame.bits(), layer_.constBits(), static_cast<size_t>(layer_.sizeInBytes()));
}

}  // namespace trovik::plotara
