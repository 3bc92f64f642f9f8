#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>

#include "mapdata/MapElements.h"

namespace trovik::plotara {

class PlotaraState;

// What the last button press started; it lasts until the release.
enum class DragState {
    None,
    Pan,             // empty map, or a miss in a picking or removing mode
    MiniMapView,     // the minimap's view rectangle follows the pointer
    MiniMapToggle,   // the minimap's minimize or restore button, acted on at the release
    MiniMapClose,    // the minimap's close button
    StatusBarClose,  // the status bar's close button
    Node,            // the selected node follows the pointer
    Mark,            // the selected mark follows the pointer
};

// The left mouse button and the pointer on the widget, in window pixels. The widget hands it
// plain points; it edits the map by the interaction mode, fires the element events before its
// own repaint, and keeps the hover texts of the status bar.
//
// A host may change the map from inside an event. A drag whose element the host removed or
// deselected ends there: nothing moves afterwards and no stale index is used.
class MouseInput {
public:
    explicit MouseInput(PlotaraState& state) : state_(state) {}

    void Press(QPoint p);
    // `buttonHeld` tells a drag from hovering.
    void Move(QPoint p, bool buttonHeld);
    void Release();
    void DoubleClick(QPoint p);
    void Leave();
    // The status bar was hidden: nothing is hovered any more.
    void ForgetHover();

    DragState dragState() const { return drag_; }

private:
    enum class Pick { Start, Finish, Visit, Select };

    bool PressPanel(QPoint p);
    void PressMap(QPoint p);
    int32_t PickNode(QPoint p, Pick action);
    void PressNodeMode(QPoint p);
    void PressEdgeMode(QPoint p);
    void PressMarkMode(QPoint p);
    void DragNode(QPoint p);
    void DragMark(QPoint p);
    void StretchRubberBand(QPoint p);
    void Hover(QPoint p);
    bool HoverOverMiniMap(QPoint p);
    void ShowHover(const QString& text);
    void EndRubberBand();
    void SetMiniMapStatus(int32_t status);
    // Rebuilds the thumbnail whatever the update lock says, after a mouse edit.
    void RefreshThumbnail();

    PlotaraState& state_;
    DragState drag_ = DragState::None;
    QPoint last_{0, 0};       // where the pointer was last seen
    mapdata::CMark draggedMark_;  // the dragged mark as the drag last left it
    int32_t hoverNode_ = -1;  // what the status bar's text names
    int32_t hoverEdge_ = -1;
    int32_t hoverMark_ = -1;
};

}  // namespace trovik::plotara
