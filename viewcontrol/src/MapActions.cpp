/*
 * Builds the context menu for whatever lies under the pointer, checks that a remembered target
 * still matches the scene, and carries out the menu's actions through map_. Every action runs the
 * same sequence: record an undo step when it edits the scene, change the scene, fire the matching
 * event, then refresh the thumbnail and repaint. Picks change node status without recording an
 * undo step.
 */
#include "MapActions.h"

#include <cmath>

namespace trovik::plotara {

namespace {

// The left button's edit modes (mapMode): nodes, remove node, edges, remove edge, marks, remove
// mark. Any other value picks or pans.
constexpr int32_t kEditModes[] = {1, 3, 5, 7, 9, 11};

// The sign check comes before the cast, so -1 cannot wrap to a huge size_t that would pass the
// bound.
bool Within(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

// Pick entries are checkable and show whether the node already has that status; edit entries are
// never checked.
MenuEntry PickEntry(MapAction action, const char* text, bool enabled, bool checked) {
    return {action, text, enabled, true, checked, false};
}

MenuEntry EditEntry(MapAction action, const char* text, bool enabled, bool separatorBefore) {
    return {action, text, enabled, false, false, separatorBefore};
}

}  // namespace

bool IsEditMode(int32_t mapMode) {
    for (int32_t mode : kEditModes) {
        if (mode == mapMode) {
            return true;
        }
    }
    return false;
}

std::vector<MenuEntry> ContextMenuFor(const SceneView& view, int32_t mapMode,
                                      const MapTarget& target) {
    const mapdata::CMapScene& s = view.scene;
    const bool edit = IsEditMode(mapMode);
    // A node target takes precedence over an edge target. Status picks are enabled only outside
    // the edit modes, and rename and delete only inside them.
    if (view.style.nodeVisible && Within(target.node, s.nodes.size())) {
        const int32_t status = s.nodes[static_cast<size_t>(target.node)].status;
        return {
            PickEntry(MapAction::SetStart, "Set as start", !edit, status == mapdata::kStatusStart),
            PickEntry(MapAction::SetFinish, "Set as finish", !edit,
                      status == mapdata::kStatusFinish),
            PickEntry(MapAction::SetVisit, "Set as visit", !edit, status == mapdata::kStatusVisit),
            EditEntry(MapAction::RenameNode, "Rename...", edit, true),
            EditEntry(MapAction::DeleteNode, "Delete", edit, false)};
    }
    if (view.style.edgeVisible && Within(target.edge, s.edges.size())) {
        return {EditEntry(MapAction::EditWeight, "Edit weight...", edit, false),
                EditEntry(MapAction::DeleteEdge, "Delete", edit, false)};
    }
    // An empty spot offers "Add node here" only in an edit mode; otherwise the menu is empty.
    if (edit) {
        return {EditEntry(MapAction::AddNode, "Add node here", true, false)};
    }
    return {};
}

// A negative index means there is no target of that kind, so it holds trivially. Otherwise the
// element at that index must still equal the copy taken when the menu opened, so a deletion or
// shift invalidates it.
bool TargetStillHolds(const mapdata::CMapScene& s, const MapTarget& target) {
    const bool nodeHolds =
        target.node < 0 || (Within(target.node, s.nodes.size()) &&
                            s.nodes[static_cast<size_t>(target.node)] == target.nodeSeen);
    const bool edgeHolds =
        target.edge < 0 || (Within(target.edge, s.edges.size()) &&
                            s.edges[static_cast<size_t>(target.edge)] == target.edgeSeen);
    return nodeHolds && edgeHolds;
}

void MapActions::Pick(int32_t node, plotara::Pick action) {
    map_.PickNode(node, action);
    // The visit event carries no index, while start and finish report the node that now holds the
    // status.
    if (action == Pick::Visit) {
        map_.Fire(Event(&_IPlotaraEvents::OnVisiteNodeSelected));
    } else {
        const bool start = action == Pick::Start;
        // -1 when the pick took the status away.
        const int32_t holder =
            map_.scene().NodeWithStatus(start ? mapdata::kStatusStart : mapdata::kStatusFinish);
        map_.Fire(Event(
            start ? &_IPlotaraEvents::OnStartNodeSelected : &_IPlotaraEvents::OnFinishNodeSelected,
            holder));
    }
    map_.RefreshThumbnail();
    map_.Repaint();
}

void MapActions::AddNode(QPoint p) {
    map_.RecordUndoStep();
    // The undo step is recorded first so that undo restores the scene as it was before the add.
    // The new node is appended, so its index is size - 1.
    map_.AppendNode(map_.ToMap(p));
    map_.Fire(
        Event(&_IPlotaraEvents::OnNodeAdded, static_cast<int32_t>(map_.scene().nodes.size()) - 1));
    map_.RefreshThumbnail();
    map_.Repaint();
}

void MapActions::RemoveNode(int32_t node) {
    map_.RecordUndoStep();
    map_.DeleteNode(node);
    map_.Fire(Event(&_IPlotaraEvents::OnNodeRemoved));
    map_.RefreshThumbnail();
    map_.Repaint();
}

void MapActions::RemoveEdge(int32_t edge) {
    map_.RecordUndoStep();
    map_.DeleteEdge(edge);
    map_.Fire(Event(&_IPlotaraEvents::OnEdgeRemoved));
    map_.RefreshThumbnail();
    map_.Repaint();
}

void MapActions::RenameNode(int32_t node, const std::u16string& name) {
    map_.RecordUndoStep();
    map_.RenameNode(node, name);
    // After a rename the node becomes the selection, and the event reports it.
    map_.PickNode(node, Pick::Select);
    map_.Fire(Event(&_IPlotaraEvents::OnNodeSelected,
                    map_.scene().NodeWithStatus(mapdata::kStatusSelected)));
    map_.RefreshThumbnail();
    map_.Repaint();
}

void MapActions::EditWeight(int32_t edge, double weight) {
    // The negated comparison also rejects NaN, because NaN > 0 is false; isfinite rejects
    // infinity. A rejected weight leaves no undo step.
    if (!(weight > 0) || !std::isfinite(weight)) {
        return;
    }
    map_.RecordUndoStep();
    map_.ReweighEdge(edge, weight);
    map_.SelectEdge(edge);
    map_.Fire(Event(&_IPlotaraEvents::OnEdgeSelected, edge));
    map_.RefreshThumbnail();
    map_.Repaint();
}

}  // namespace trovik::plotara
