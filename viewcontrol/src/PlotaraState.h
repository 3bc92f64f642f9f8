#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

#include "Canvas.h"
#include "Fonts.h"
#include "GraphPainter.h"
#include "MouseInput.h"
#include "Panels.h"
#include "mapdata/CMapDocument.h"
#include "plotara/CPlotara.h"
#include "trovik/automation/ConnectionPoint.h"

namespace trovik::plotara {

// Everything a CPlotara owns, and the operations its members share. Lives and runs on the
// widget's thread, except while a frame or thumbnail is painted: then a thread of Qt's pool
// writes the back buffer or thumbnail, the panels' texts and buttons and the text cache, and
// the widget's thread waits for it.
class PlotaraState {
public:
    explicit PlotaraState(QWidget& widget);

    mapdata::CMapScene& scene() { return document.scene(); }
    const mapdata::CMapScene& scene() const { return document.scene(); }

    // Paints a frame into the back buffer and shows it; nothing while an update bracket is open
    // or before the widget has a size.
    void Redraw();
    // Rebuilds the minimap thumbnail unless an update bracket is open.
    void RefreshMiniMap();
    // Rebuilds it in any case.
    void RebuildThumbnail();
    // The minimap's view rectangle and zoom text from the main view.
    void SyncMiniMapView();
    // Moves the main view to what the minimap's view rectangle covers.
    void ApplyMiniMapView();
    // The map rectangle does not fit the window, so the minimap is drawn and hit.
    bool MiniMapNeeded() const;

    // A new client size: new back buffer, actual size, panels laid out, minimap rebuilt.
    void Resize(int32_t width, int32_t height);
    // After a new map size or a loaded map: actual size centred, minimap rebuilt, repainted.
    void ResetViewToMap();

    void RebuildFonts();
    // The whole map at actual size; null for a map with a side of 0.
    QImage ExportPicture() const;
    // Gives node `node` the status, taking it from the node that had it; nothing for an index
    // outside the nodes.
    bool SetNodeStatus(int32_t node, int32_t status);
    int32_t FindNodeWithStatus(int32_t status) const;
    // Ends the interaction mode after a solution changed and tells the host.
    void LeaveModeForSolution();

    // Fires one event at every connected sink, in cookie order.
    template <class... Params, class... Args>
    void Fire(void (_IPlotaraEvents::*event)(Params...), Args... args) {
        sinks.Fire([&](_IPlotaraEvents& sink) { (sink.*event)(args...); });
    }

    QWidget& widget;
    mapdata::CMapDocument document;
    FontCatalog fontCatalog;
    SceneFonts fonts;
    TextCache texts;  // the frame's labels; used by the painting only
    automation::ConnectionPoint<_IPlotaraEvents> sinks;  // the host's, connected by Advise

    QImage backBuffer;  // client-sized; null until the first resize
    QImage thumbnail;   // the minimap's picture; null for an empty map
    Argb mapBackColor = 0xFFFFFFFF;
    Argb frameColor = 0xFF000000;
    int32_t mapMode = 0;

    MouseInput mouse{*this};  // the pointer's gestures and hover texts
    CMiniWindow miniMap;
    CMyStatusBar statusBar;
    CWaitWindow waitPanel;
    int waitTimerId = 0;  // 0 while the wait panel's timer is not running

private:
    void PaintFrame();
    void DrawEdgeFades(Canvas& canvas) const;
    void LayoutPanels(int32_t width, int32_t height);
};

}  // namespace trovik::plotara
