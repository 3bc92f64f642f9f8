/*
 * Turns left-button presses, held moves, releases and bare pointer moves on the map into work done
 * through MapEditing, chosen by mapMode. Press sets gesture_, which Drag reads until Release or
 * the next Press clears it. Picks, node adding, and node and edge removal go through MapActions;
 * selection, marks and the rubber-band edge are handled here. Hover keeps the indices the status
 * bar text names, and ForgetHover clears them so the next Hover writes the text again. Host events
 * may change the map, so indices are re-read or bounds-checked after an event fires.
 */
#include "MouseInput.h"

namespace trovik::plotara {

namespace {

// Interaction modes (mapMode); any other value acts like the view mode.
enum Mode : int32_t {
    // Any other value, 0 included, takes Press's default branch and pans.
    kNodes = 1,
    kStart = 2,
    kRemoveNode = 3,
    kFinish = 4,
    kEdges = 5,
    kVisit = 6,
    kRemoveEdge = 7,
    kMarks = 9,
    kRemoveMark = 11,
};

// An unnamed element shows an empty name.
QString NameText(const mapdata::Name& name) {
    return QString::fromStdU16String(name.value_or(std::u16string()));
}

// For example, "Node" with name A at (100,100) gives "Node : A (100, 100)".
QString PlaceText(const QString& kind, const mapdata::Name& name, int32_t x, int32_t y) {
    return kind + " : " + NameText(name) + QString::asprintf(" (%d, %d)", x, y);
}

// Where the free end of the edge being drawn lies, in map pixels.
QPoint RubberEnd(const EditingState& editing) {
    // This is passed wherever a call must leave the free end where it was.
    return {editing.rubberNode().x, editing.rubberNode().y};
}

// The sign is checked before the cast, so a negative index never wraps into a large size_t.
bool Within(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

}  // namespace

void MouseInput::Press(QPoint p) {
    // This is cleared first, so a gesture whose release never came does not carry into this press;
    // each branch sets it only when a gesture starts.
    gesture_ = MapGesture::None;
    switch (map_.mapMode()) {
        case kStart:
            PressPickingMode(p, Pick::Start);
            return;
        case kFinish:
            PressPickingMode(p, Pick::Finish);
            return;
        case kVisit:
            PressPickingMode(p, Pick::Visit);
            return;
        case kNodes:
            PressNodeMode(p);
            return;
        case kEdges:
            PressEdgeMode(p);
            return;
        case kMarks:
            PressMarkMode(p);
            return;
        case kRemoveNode:
        case kRemoveEdge:
        case kRemoveMark:
            if (!PressRemovingMode(p)) {
                gesture_ = MapGesture::Pan;
            }
            return;
        default:
            gesture_ = MapGesture::Pan;
            return;
    }
}

void MouseInput::PressPickingMode(QPoint p, Pick action) {
    const int32_t n = map_.HitNode(p);
    // A miss in a picking mode pans instead.
    if (n < 0) {
        gesture_ = MapGesture::Pan;
        return;
    }
    // The pick records no undo step.
    actions_.Pick(n, action);
}

bool MouseInput::PressRemovingMode(QPoint p) {
    switch (map_.mapMode()) {
        case kRemoveNode: {
            const int32_t n = map_.HitNode(p);
            if (n >= 0) {
                actions_.RemoveNode(n);
            }
            return n >= 0;
        }
        case kRemoveEdge: {
            const int32_t e = map_.HitEdge(p);
            if (e >= 0) {
                actions_.RemoveEdge(e);
            }
            return e >= 0;
        }
        // This is reached only in kRemoveMark, since Press sends just the three removing modes
        // here.
        default: {
            const int32_t k = map_.HitMark(p);
            if (k < 0) {
                return false;
            }
            // The undo step is taken before the event, and the mark count is kept. For example,
            // with 3 marks, a host that deletes one in OnMarkRemoved leaves 2, and the deletion
            // here is skipped.
            map_.RecordUndoStep();
            const size_t marks = map_.scene().marks.size();
            // Told while the mark still exists; a host that changed the marks meanwhile has
            // taken the removal into its own hands.
            map_.Fire(Event(&_IPlotaraEvents::OnMarkRemoved));
            if (map_.scene().marks.size() == marks && Within(k, marks)) {
                map_.DeleteMark(k);
            }
            // The frame is painted whether or not the mark was deleted here.
            map_.Repaint();
            return true;
        }
    }
}

void MouseInput::PressNodeMode(QPoint p) {
    const int32_t n = map_.HitNode(p);
    if (n >= 0) {
        map_.PickNode(n, Pick::Select);
        // The snapshot is taken after selecting and before any drag. MoveNode records no step, so
        // this one step covers the whole drag.
        map_.RecordUndoStep();
        // A hidden node is selected all the same, but not dragged.
        if (map_.style().nodeVisible) {
            gesture_ = MapGesture::Node;
            // The event names the node that now has the selected status, read back from the scene,
            // rather than n.
            map_.Fire(Event(&_IPlotaraEvents::OnNodeSelected,
                            map_.scene().NodeWithStatus(mapdata::kStatusSelected)));
        }
        map_.RefreshThumbnail();
        map_.Repaint();
    } else {
        // A miss adds a node at the point.
        actions_.AddNode(p);
    }
}

void MouseInput::PressEdgeMode(QPoint p) {
    const int32_t n = map_.HitNode(p);
    if (n >= 0) {
        // Drawing an edge begins; the band shows at the first move.
        map_.SetRubberBand(n, -1, RubberEnd(map_.editing()));
        map_.SelectEdge(-1);
        return;
    }
    const int32_t e = map_.HitEdge(p);
    if (e < 0) {
        gesture_ = MapGesture::Pan;
        return;
    }
    // Pressing an edge ends any band. A hidden edge clears the selection and fires nothing.
    map_.SetRubberBand(-1, -1, RubberEnd(map_.editing()));
    if (!map_.style().edgeVisible) {
        map_.SelectEdge(-1);
        return;
    }
    map_.SelectEdge(e);
    map_.Fire(Event(&_IPlotaraEvents::OnEdgeSelected, e));
    map_.RefreshThumbnail();
    map_.Repaint();
}

void MouseInput::PressMarkMode(QPoint p) {
    // An undo step is recorded on every press in this mode, before a drag's moves or a new mark,
    // so one step covers either.
    map_.RecordUndoStep();
    const QPoint m = map_.ToMap(p);
    const int32_t k = map_.HitMark(p);
    if (k >= 0) {
        const mapdata::CMark& mark = map_.scene().marks[static_cast<size_t>(k)];
        if (map_.style().markVisible) {
            // The grab offset keeps the mark from jumping. A press at map (55,52) on a mark at
            // (50,50) gives (5,2), and DragMark places the mark at the pointer minus (5,2).
            map_.SelectMark(k, m - QPoint(mark.x, mark.y));
            gesture_ = MapGesture::Mark;
            // DragMark compares against this copy to tell whether the host changed the mark.
            draggedMark_ = mark;
            map_.Fire(Event(&_IPlotaraEvents::OnMarkSelected, k));
        } else {
            map_.SelectMark(-1, m - QPoint(mark.x, mark.y));
        }
    } else {
        // The selection stays as it was, the grab resets, and the new mark is appended last, at
        // index size - 1.
        map_.SelectMark(map_.editing().selectedMark(), QPoint(0, 0));
        map_.AppendMark(m);
        map_.Fire(Event(&_IPlotaraEvents::OnMarkAdded,
                        static_cast<int32_t>(map_.scene().marks.size()) - 1));
    }
    map_.Repaint();
}

void MouseInput::Drag(QPoint p, QPoint delta) {
    if (gesture_ == MapGesture::Pan) {
        // The frame is repainted only when the pan changed something visible.
        if (map_.Pan(delta)) {
            map_.Repaint();
        }
    } else if (gesture_ == MapGesture::Node) {
        DragNode(p);
    } else if (map_.mapMode() == kEdges) {
        StretchRubberBand(p);
    } else if (gesture_ == MapGesture::Mark) {
        DragMark(p);
    }
}

void MouseInput::DragNode(QPoint p) {
    // The selected node is found again on each step instead of being kept, because a host event
    // may have changed the map.
    const int32_t n = map_.scene().NodeWithStatus(mapdata::kStatusSelected);
    if (n < 0 || !map_.style().nodeVisible) {
        // The host took the node away from the drag, which ends here.
        gesture_ = MapGesture::None;
        map_.ShowStatusText(QString());
        map_.Repaint();
        return;
    }
    map_.MoveNode(n, map_.ToMap(p));
    map_.RefreshThumbnail();
    // The event fires after the move and may change the map, so the node is bounds-checked again
    // before its text is read.
    map_.Fire(Event(&_IPlotaraEvents::OnNodeMove, n));
    const auto& nodes = map_.scene().nodes;
    if (Within(n, nodes.size())) {
        const mapdata::CNode& moved = nodes[static_cast<size_t>(n)];
        map_.ShowStatusText(PlaceText("Node", moved.name, moved.x, moved.y));
    }
    // Clearing the hover indices makes the next Hover rewrite the status text.
    ForgetHover();
    map_.Repaint();
}

void MouseInput::DragMark(QPoint p) {
    const mapdata::CMapScene& s = map_.scene();
    const int32_t k = map_.editing().selectedMark();
    // This compares against the copy the previous step left. Any change to the mark's fields by
    // the host ends the drag.
    if (!Within(k, s.marks.size()) || !(s.marks[static_cast<size_t>(k)] == draggedMark_)) {
        // The host removed, changed or deselected the mark: the drag ends.
        gesture_ = MapGesture::None;
        return;
    }
    map_.MoveMark(k, map_.ToMap(p) - map_.editing().markGrab());
    // The copy is refreshed so that the next step expects this step's own move.
    draggedMark_ = s.marks[static_cast<size_t>(k)];
    // A hidden mark still moves, but fires no event and shows no text.
    if (map_.style().markVisible) {
        map_.Fire(Event(&_IPlotaraEvents::OnMarkMove, k));
        if (Within(k, s.marks.size())) {
            const mapdata::CMark& moved = s.marks[static_cast<size_t>(k)];
            map_.ShowStatusText(PlaceText("Mark", moved.name, moved.x, moved.y));
        }
    }
    ForgetHover();
    map_.Repaint();
}

void MouseInput::StretchRubberBand(QPoint p) {
    const EditingState& band = map_.editing();
    const int32_t u = map_.HitNode(p);
    // Only an existing edge keeps the band from snapping, so it may snap back to its start.
    if (u < 0 || map_.scene().FindEdge(band.rubberStart(), u) >= 0) {
        map_.SetRubberBand(band.rubberStart(), -1, map_.ToMap(p));
    } else {
        map_.SetRubberBand(band.rubberStart(), u, RubberEnd(band));
    }
    map_.Repaint();
}

void MouseInput::Hover(QPoint p) {
    const mapdata::CMapScene& s = map_.scene();
    const int32_t u = map_.HitNode(p);
    // Only one text is written per move: the node under the pointer is tried first, then the mark,
    // then the edge, each only when its hit changed. The others are reset to -1, so a later hit on
    // them counts as a change.
    if (u != hoverNode_) {
        hoverNode_ = u;
        if (u >= 0 && map_.style().nodeVisible) {
            const mapdata::CNode& node = s.nodes[static_cast<size_t>(u)];
            hoverEdge_ = hoverMark_ = -1;
            ShowHover(PlaceText("Node", node.name, node.x, node.y));
        } else {
            ShowHover(QString());
        }
        return;
    }
    const int32_t v = map_.HitMark(p);
    if (v != hoverMark_) {
        hoverMark_ = v;
        if (v >= 0 && map_.style().markVisible) {
            const mapdata::CMark& mark = s.marks[static_cast<size_t>(v)];
            hoverNode_ = hoverEdge_ = -1;
            ShowHover(PlaceText("Mark", mark.name, mark.x, mark.y));
        } else {
            ShowHover(QString());
        }
        return;
    }
    const int32_t w = map_.HitEdge(p);
    if (w != hoverEdge_) {
        hoverEdge_ = w;
        if (w >= 0 && map_.style().edgeVisible) {
            const mapdata::CEdge& edge = s.edges[static_cast<size_t>(w)];
            hoverNode_ = hoverMark_ = -1;
            // For example, two-way A - B of weight 2 gives "Edge : A - B : Weight 2.0"; a one-way
            // edge shows " -> ".
            ShowHover("Edge : " + NameText(s.nodes[static_cast<size_t>(edge.node1)].name) +
                      (edge.type == mapdata::kEdgeTwoWay ? " - " : " -> ") +
                      NameText(s.nodes[static_cast<size_t>(edge.node2)].name) +
                      QString::asprintf(" : Weight %.1f", edge.weight));
        } else {
            ShowHover(QString());
        }
    }
}

void MouseInput::ShowHover(const QString& text) {
    map_.ShowStatusText(text);
    map_.Repaint();
}

void MouseInput::Release() {
    // Only edge mode has a band to end.
    if (map_.mapMode() != kEdges) {
        gesture_ = MapGesture::None;
        return;
    }
    EndRubberBand();
    map_.Repaint();
    gesture_ = MapGesture::None;
}

void MouseInput::EndRubberBand() {
    const mapdata::CMapScene& s = map_.scene();
    const int32_t a = map_.editing().rubberStart();
    const int32_t b = map_.editing().rubberEnd();
    // The band is cleared before the checks, so every release in edge mode ends the drawing, even
    // when no edge is added.
    map_.SetRubberBand(-1, -1, RubberEnd(map_.editing()));
    const size_t nodes = s.nodes.size();
    // An unsnapped band has rubberEnd -1, which fails Within, so no edge is added. The new edge is
    // appended last, and its index is edges.size() - 1.
    if (Within(a, nodes) && Within(b, nodes) && s.FindEdge(a, b) < 0) {
        map_.RecordUndoStep();
        map_.AppendEdge(a, b);
        map_.RefreshThumbnail();
        map_.Fire(Event(&_IPlotaraEvents::OnEdgeAdded, static_cast<int32_t>(s.edges.size()) - 1));
    }
}

bool MouseInput::ForgetHover() {
    // The return value reports whether anything was hovered before the indices are cleared.
    const bool hovered = hoverNode_ >= 0 || hoverEdge_ >= 0 || hoverMark_ >= 0;
    hoverNode_ = hoverEdge_ = hoverMark_ = -1;
    return hovered;
}

}  // namespace trovik::plotara
