/*
 * Paints the widget's frame and keeps the minimap in step with the main view. PaintFrame draws
 * into the back buffer from the bottom up: background, map picture, outline, graph, border fades,
 * minimap, status bar, and the wait panel last. Redraw then shows the frame; both do nothing until
 * Resize has made a back buffer. Resize and ResetViewToMap set the view's geometry first, then the
 * minimap view and thumbnail, and paint last, so the frame sees the new state.
 */
#include "PlotaraState.h"

#include "ExportPicture.h"
#include "Thumbnail.h"
#include "ViewTransform.h"

namespace trovik::plotara {

namespace {

// Width of the soft fades at the window borders.
constexpr int32_t kFadeWidth = 8;
// Panel geometry for a window of w x h.
constexpr int32_t kStatusBarHeight = 22;
constexpr int32_t kWaitPanelWidth = 360;
constexpr int32_t kWaitPanelHeight = 60;
constexpr int32_t kMiniMapSide = 128;
constexpr int32_t kMiniMapInset = 132;  // from the right and bottom window edges

}  // namespace

// The default family index goes into both fonts before RebuildFonts builds them. The document's
// undo and redo availability reaches the host as events fired at every sink.
PlotaraState::PlotaraState(QWidget& owner) : widget(owner) {
    const int32_t family = fontCatalog.IndexOf(kDefaultFamily);
    scene().nodeFont.familyIndex = family;
    scene().edgeFont.familyIndex = family;
    RebuildFonts();
    document.SetUndoEvents({[this] { Fire(&_IPlotaraEvents::OnUndoEnable); },
                            [this] { Fire(&_IPlotaraEvents::OnUndoDisable); },
                            [this] { Fire(&_IPlotaraEvents::OnRedoEnable); },
                            [this] { Fire(&_IPlotaraEvents::OnRedoDisable); }});
}

// widget.update only schedules a repaint of the back buffer painted just before. Inside an update
// bracket nothing is painted.
void PlotaraState::Redraw() {
    if (document.updateLock() || backBuffer.isNull()) {
        return;
    }
    PaintFrame();
    widget.update();
}

// The wait panel is drawn even when the map rectangle is empty, so a host can show progress before
// any map exists. Each later step paints over the earlier ones.
void PlotaraState::PaintFrame() {
    const mapdata::CMapScene& s = scene();
    Canvas canvas(backBuffer, &texts);
    canvas.Clear(mapBackColor);
    const QRect mapRect = MapRect(s, true);
    if (mapRect.width() > 0 && mapRect.height() > 0) {
        if (const mapdata::CMapPicture* picture = document.mapPicture()) {
            canvas.Picture(PictureImage(*picture), mapRect);
        }
        canvas.Outline(mapRect, Pen{frameColor, 1, true});
        DrawGraph(canvas, s, fonts);
        DrawEdgeFades(canvas);
        if (MiniMapNeeded()) {
            miniMap.Draw(canvas);
        }
        statusBar.Draw(canvas);
    }
    waitPanel.Draw(canvas);
}

// Soft borders that show a zoomed-in graph continues beyond the window; not over a picture,
// which shows that by itself.
void PlotaraState::DrawEdgeFades(Canvas& canvas) const {
    const mapdata::CMapScene& s = scene();
    // No fades with a picture, at fit scale or smaller, or with fewer than two nodes. The negated
    // comparison also skips them when either scale is not a number.
    if (document.mapPicture() != nullptr || !(s.fitScale < s.scale) || s.nodes.size() < 2) {
        return;
    }
    const int32_t w = canvas.width(), h = canvas.height(), f = kFadeWidth;
    const Argb solid = mapBackColor, clear = Transparent(mapBackColor);
    auto fade = [&](QRect rect, Argb from, Argb to, GradientDirection direction) {
        canvas.Fill(rect, Gradient{rect, from, to, direction});
    };
    fade(QRect(0, 0, f, h), solid, clear, GradientDirection::Horizontal);
    fade(QRect(w - f, 0, f, h), clear, solid, GradientDirection::Horizontal);
    // The status bar covers the top edge while shown, so the top strip is left out. The side
    // strips span the full height, and the top and bottom strips fill the f-wide gap between them.
    if (statusBar.status != kPanelShown) {
        fade(QRect(f, 0, w - 2 * f, f), solid, clear, GradientDirection::Vertical);
    }
    fade(QRect(f, h - f, w - 2 * f, f), clear, solid, GradientDirection::Vertical);
}

bool PlotaraState::MiniMapNeeded() const {
    const QRect mapRect = MapRect(scene(), true);
    return mapRect.width() > scene().windowWidth || mapRect.height() > scene().windowHeight;
}

void PlotaraState::RefreshMiniMap() {
    if (!document.updateLock()) {
        RebuildThumbnail();
    }
}

void PlotaraState::RebuildThumbnail() {
    const double k = miniMap.LayoutThumbnail(scene().mapWidth, scene().mapHeight);
    const QSize size = miniMap.thumbnailRect().size();
    if (size.isEmpty()) {
        thumbnail = QImage();
        miniMap.SetThumbnail(nullptr);
        return;
    }
    thumbnail = PaintThumbnail(scene(), document.mapPicture(), mapBackColor, fonts, size, k);
    miniMap.SetThumbnail(&thumbnail);
}

void PlotaraState::SyncMiniMapView() {
    const mapdata::CMapScene& s = scene();
    miniMap.LayoutThumbnail(s.mapWidth, s.mapHeight);
    miniMap.SyncView(WindowToMap(s, 0, 0), WindowToMap(s, s.windowWidth - 1, s.windowHeight - 1),
                     s.mapWidth, s.scale);
}

void PlotaraState::ApplyMiniMapView() {
    mapdata::CMapScene& s = scene();
    if (!(s.fitScale < s.scale)) {
        return;
    }
    const QRect& t = miniMap.thumbnailRect();
    const QRect& v = miniMap.viewRect();
    // A view rectangle at the thumbnail's leading edge puts the map's edge at the window's,
    // one at the trailing edge puts the other map edge at the other window edge.
    auto center = [](int32_t current, int32_t mapSize, double scale, int32_t window,
                     int32_t thumbStart, int32_t thumbSize, int32_t viewStart, int32_t viewSize) {
        // A view rectangle as large as the thumbnail means the whole map fits along this axis. The
        // centre is kept, which also avoids dividing by zero below.
        if (thumbSize == viewSize) {
            return current;
        }
        const double scaled = mapSize * scale;
        // The result is a linear blend between scaled/2 (view at the leading edge) and window -
        // scaled/2 (view at the trailing edge). Worked x of the 2000-wide map at scale 1 in a 500
        // window, with the thumbnail at 372 (width 120) and the view at 417 (width 30): -1500 * 45
        // / 90 + 1000 = 250.
        return Trunc((window - scaled) * (viewStart - thumbStart) / (thumbSize - viewSize)) +
               Trunc(scaled * 0.5);
    };
    SetCenter(
        s,
        center(s.centerX, s.mapWidth, s.scale, s.windowWidth, t.x(), t.width(), v.x(), v.width()),
        center(s.centerY, s.mapHeight, s.scale, s.windowHeight, t.y(), t.height(), v.y(),
               v.height()));
}

// A zero or negative side leaves a null buffer, and Redraw then paints nothing.
void PlotaraState::Resize(int32_t width, int32_t height) {
    backBuffer = width > 0 && height > 0 ? QImage(width, height, kFrameFormat) : QImage();
    ApplyWindowSize(scene(), width, height, true);
    LayoutPanels(width, height);
    SyncMiniMapView();
    RebuildThumbnail();
    Redraw();
}

void PlotaraState::LayoutPanels(int32_t w, int32_t h) {
    statusBar.SetRect(0, 0, w - 1, kStatusBarHeight);
    // The wait panel is centred; for a 500 x 500 window it lands at (70, 220). The minimap square
    // starts 132 from the right and bottom edges, so its 128-pixel side leaves a 4-pixel margin.
    waitPanel.SetRect((w - kWaitPanelWidth) / 2, (h - kWaitPanelHeight) / 2, kWaitPanelWidth,
                      kWaitPanelHeight);
    miniMap.SetRect(w - kMiniMapInset, h - kMiniMapInset, kMiniMapSide, kMiniMapSide);
}

void PlotaraState::ResetViewToMap() {
    // The view's window is the client area itself, the size of the back buffer.
    ApplyWindowSize(scene(), backBuffer.width(), backBuffer.height(), false);
    ApplyMapSize(scene(), scene().mapWidth, scene().mapHeight);
    RebuildThumbnail();
    SyncMiniMapView();
    Redraw();
}

void PlotaraState::RebuildFonts() {
    fonts.node = fontCatalog.Build(scene().nodeFont);
    fonts.edge = fontCatalog.Build(scene().edgeFont);
}

QImage PlotaraState::ExportPicture() const {
    return PaintExportPicture(scene(), document.mapPicture(), mapBackColor, fonts);
}

int32_t PlotaraState::FindNodeWithStatus(int32_t status) const {
    const auto& nodes = scene().nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].status == status) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool PlotaraState::SetNodeStatus(int32_t node, int32_t status) {
    auto& nodes = scene().nodes;
    if (node < 0 || static_cast<size_t>(node) >= nodes.size()) {
        return false;
    }
    // A node that already holds the status loses it and does not get it back, so the call toggles.
    // With start on node 3, SetNodeStatus(3, start) leaves no start node, while SetNodeStatus(5,
    // start) moves it from 3 to 5. Both return true.
    const int32_t holder = FindNodeWithStatus(status);
    if (holder >= 0) {
        nodes[holder].status = mapdata::kStatusNone;
    }
    if (holder != node) {
        nodes[node].status = status;
    }
    return true;
}

void PlotaraState::LeaveModeForSolution() {
    mapMode = 0;
    Fire(&_IPlotaraEvents::OnMapModeChanged, 0);
}

}  // namespace trovik::plotara
