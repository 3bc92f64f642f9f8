#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>

#include "MapActions.h"
#include "MapEditing.h"
#include "mapdata/MapElements.h"

namespace trovik::plotara {

// What the last press on the map started; it lasts until the release.
enum class MapGesture {
    None,
    Pan,   // empty map, or a miss in a picking or removing mode
    Node,  // the selected node follows the pointer
    Mark,  // the selected mark follows the pointer
};

// The left mouse button and the pointer on the map, in window pixels, by the interaction mode:
// it picks, adds, drags and removes elements through MapEditing, fires the element events
// before the step's frame is painted, and keeps the hover texts of the status bar. Presses on
// the panels never reach it; the view takes them first.
//
// A host may change the map from inside an event. A drag whose element the host removed or
// deselected ends there: nothing moves afterwards and no stale index is used.
class MouseInput {
public:
    explicit MouseInput(MapEditing& map) : map_(map), actions_(map) {}

    // A press that no panel took.
    void Press(QPoint p);
    // A move with the button held; `delta` is the move since the last point seen.
    void Drag(QPoint p, QPoint delta);
    // A move without a button, over the map while the status bar shows hover texts.
    void Hover(QPoint p);
    void Release();
    // The press went to a panel: no map gesture runs until the next press.
    void Cancel() { gesture_ = MapGesture::None; }
    // Nothing is hovered any more; whether something was.
    bool ForgetHover();

    MapGesture gesture() const { return gesture_; }

private:
    void PressPickingMode(QPoint p, Pick action);
    void PressNodeMode(QPoint p);
    void PressEdgeMode(QPoint p);
    void PressMarkMode(QPoint p);
    // Removes what is under the point in a removing mode; false on a miss.
    bool PressRemovingMode(QPoint p);
    void DragNode(QPoint p);
    void DragMark(QPoint p);
    void StretchRubberBand(QPoint p);
    void EndRubberBand();
    void ShowHover(const QString& text);

    MapEditing& map_;
    MapActions actions_;  // what a press on an element does
    MapGesture gesture_ = MapGesture::None;
    mapdata::CMark draggedMark_;  // the dragged mark as the drag last left it
    int32_t hoverNode_ = -1;      // what the status bar's text names
    int32_t hoverEdge_ = -1;
    int32_t hoverMark_ = -1;
};

}  // namespace trovik::plotara
