#pragma once

#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

#include "MapEditing.h"
#include "SceneView.h"
#include "mapdata/CMapScene.h"

namespace trovik::plotara {

// What one gesture does to one element, whether it came from a press in the matching mode or
// from the right button's menu: the change, its undo step, its events, then the minimap and
// the frame.
enum class MapAction {
    SetStart,    // as a press in the start mode
    SetFinish,   // as a press in the finish mode
    SetVisit,    // as a press in the visit mode
    RenameNode,  // an undo step, the name, then the node selected as a press in the node mode
    DeleteNode,  // as a press in the remove-node mode
    EditWeight,  // an undo step, the weight, then the edge selected as a press in the edge mode
    DeleteEdge,  // as a press in the remove-edge mode
    AddNode,     // as a press on empty map in the node mode
};

// What lies under a window point: the first node and the first edge there, each -1 when there
// is none, with the elements as they were then so that a menu answered later can tell whether
// they are still the same.
struct MapTarget {
    QPoint point;
    int32_t node = -1;
    int32_t edge = -1;
    mapdata::CNode nodeSeen;
    mapdata::CEdge edgeSeen;
};

// One entry of the right button's menu.
struct MenuEntry {
    MapAction action;
    const char* text;
    bool enabled;
    bool checkable;
    bool checked;
    bool separatorBefore;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// What the user typed for an entry that asks: the new name or the new weight.
struct MapActionInput {
    std::u16string name;
    double weight = 0;
};

// Whether mapMode is one in which the left button edits the map.
bool IsEditMode(int32_t mapMode);

// The menu for what lies under the pointer, empty when there is nothing to offer. A visible node
// comes first, then a visible edge, then the empty map. The route picks act in the view and
// route modes and edits in the edit modes, as the left button does; entries of the other kind
// are listed but disabled, so that the menu keeps its shape.
std::vector<MenuEntry> ContextMenuFor(const SceneView& view, int32_t mapMode,
                                      const MapTarget& target);

// Whether the target's elements are still where and what they were.
bool TargetStillHolds(const mapdata::CMapScene& scene, const MapTarget& target);

// The actions on the map behind MapEditing. Indices are the caller's hit-test results of this
// step, which it has checked.
class MapActions {
public:
    explicit MapActions(MapEditing& map) : map_(map) {}

    // A start, finish or visit pick with its event. Statuses are not part of the map, so a
    // pick records no undo step.
    void Pick(int32_t node, plotara::Pick action);
    // A node named "Untitled" at the map point under the window point.
    void AddNode(QPoint p);
    void RemoveNode(int32_t node);
    void RemoveEdge(int32_t edge);
    void RenameNode(int32_t node, const std::u16string& name);
    // Nothing for a weight that is not positive and finite.
    void EditWeight(int32_t edge, double weight);

private:
    MapEditing& map_;
};

}  // namespace trovik::plotara
