#include "MouseInput.h"

#include "HitTest.h"
#include "PlotaraState.h"
#include "ViewTransform.h"

namespace trovik::plotara {

namespace {

// Interaction modes (mapMode); any other value acts like the view mode.
enum Mode : int32_t {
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

// Nodes and marks made with the mouse are called so.
constexpr char16_t kNewName[] = u"Untitled";

QString NameText(const mapdata::Name& name) {
    return QString::fromStdU16String(name.value_or(std::u16string()));
}

QString PlaceText(const QString& kind, const mapdata::Name& name, int32_t x, int32_t y) {
    return kind + " : " + NameText(name) + QString::asprintf(" (%d, %d)", x, y);
}

bool Within(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

}  // namespace

void MouseInput::Press(QPoint p) {
    last_ = p;
    drag_ = DragState::None;
    if (!PressPanel(p)) {
        PressMap(p);
    }
}

// Presses on the panels take precedence over the map; true when a panel took this one.
bool MouseInput::PressPanel(QPoint p) {
    PlotaraState& d = state_;
    if (d.waitPanel.status == kPanelShown && d.waitPanel.rect().contains(p)) {
        return true;
    }
    if (d.statusBar.status == kPanelShown && d.statusBar.closeButton().contains(p)) {
        drag_ = DragState::StatusBarClose;
        return true;
    }
    if (!d.MiniMapNeeded()) {
        return false;
    }
    CMiniWindow& mini = d.miniMap;
    if (mini.status == kPanelShown && mini.frame().contains(p)) {
        if (mini.thumbnailRect().contains(p)) {
            if (mini.viewRect().contains(p)) {
                drag_ = DragState::MiniMapView;
            } else {
                mini.CenterViewOn(p.x(), p.y());
                d.ApplyMiniMapView();
                d.Redraw();
            }
        } else if (mini.closeButton().contains(p)) {
            drag_ = DragState::MiniMapClose;
        } else if (mini.toggleButton().contains(p)) {
            drag_ = DragState::MiniMapToggle;
        }
        return true;
    }
    if (mini.status == kPanelCollapsed && mini.headerBar().contains(p)) {
        if (mini.closeButton().contains(p)) {
            drag_ = DragState::MiniMapClose;
        } else if (mini.toggleButton().contains(p)) {
            drag_ = DragState::MiniMapToggle;
        }
        return true;
    }
    return false;
}

void MouseInput::PressMap(QPoint p) {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    switch (d.mapMode) {
        case kStart:
        case kFinish: {
            const bool start = d.mapMode == kStart;
            if (PickNode(p, start ? Pick::Start : Pick::Finish) < 0) {
                break;
            }
            const int32_t holder =
                d.FindNodeWithStatus(start ? mapdata::kStatusStart : mapdata::kStatusFinish);
            d.Fire(start ? &_IPlotaraEvents::OnStartNodeSelected
                         : &_IPlotaraEvents::OnFinishNodeSelected,
                   holder);
            RefreshThumbnail();
            d.Redraw();
            return;
        }
        case kVisit:
            if (PickNode(p, Pick::Visit) < 0) {
                break;
            }
            d.Fire(&_IPlotaraEvents::OnVisiteNodeSelected);
            RefreshThumbnail();
            d.Redraw();
            return;
        case kNodes:
            PressNodeMode(p);
            return;
        case kRemoveNode: {
            const int32_t n = HitTestNode(s, p.x(), p.y());
            if (n < 0) {
                break;
            }
            d.document.RemoveNode(n);
            d.Fire(&_IPlotaraEvents::OnNodeRemoved);
            RefreshThumbnail();
            d.Redraw();
            return;
        }
        case kEdges:
            PressEdgeMode(p);
            return;
        case kRemoveEdge: {
            const int32_t e = HitTestEdge(s, p.x(), p.y());
            if (e < 0) {
                break;
            }
            d.document.RemoveEdge1(e);
            d.Fire(&_IPlotaraEvents::OnEdgeRemoved);
            RefreshThumbnail();
            d.Redraw();
            return;
        }
        case kMarks:
            PressMarkMode(p);
            return;
        case kRemoveMark: {
            const int32_t k = HitTestMark(s, p.x(), p.y());
            if (k < 0) {
                break;
            }
            d.document.RecordUndoStep(true);
            const size_t marks = s.marks.size();
            // Told while the mark still exists; a host that changed the marks meanwhile has
            // taken the removal into its own hands.
            d.Fire(&_IPlotaraEvents::OnMarkRemoved);
            if (s.marks.size() == marks && Within(k, marks)) {
                s.marks.erase(s.marks.begin() + k);
            }
            d.Redraw();
            return;
        }
        default:
            break;
    }
    drag_ = DragState::Pan;
}

int32_t MouseInput::PickNode(QPoint p, Pick action) {
    PlotaraState& d = state_;
    const int32_t n = HitTestNode(d.scene(), p.x(), p.y());
    if (n < 0) {
        return n;
    }
    int32_t& status = d.scene().nodes[static_cast<size_t>(n)].status;
    switch (action) {
        case Pick::Start:
            d.SetNodeStatus(n, mapdata::kStatusStart);
            break;
        case Pick::Finish:
            d.SetNodeStatus(n, mapdata::kStatusFinish);
            break;
        case Pick::Visit:
            status = status == mapdata::kStatusVisit ? mapdata::kStatusNone : mapdata::kStatusVisit;
            break;
        case Pick::Select:
            // A node that is already selected stays selected.
            if (status != mapdata::kStatusSelected) {
                d.SetNodeStatus(n, mapdata::kStatusSelected);
            }
            break;
    }
    return n;
}

void MouseInput::PressNodeMode(QPoint p) {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    if (PickNode(p, Pick::Select) >= 0) {
        d.document.RecordUndoStep(true);
        // A hidden node is selected all the same, but not dragged.
        if (s.nodeVisible) {
            drag_ = DragState::Node;
            d.Fire(&_IPlotaraEvents::OnNodeSelected,
                   d.FindNodeWithStatus(mapdata::kStatusSelected));
        }
    } else {
        const QPoint m = WindowToMap(s, p.x(), p.y());
        d.document.AddNode(m.x(), m.y(), s.defaultNodeType, mapdata::Name(kNewName));
        d.Fire(&_IPlotaraEvents::OnNodeAdded, d.document.nodeCount() - 1);
    }
    RefreshThumbnail();
    d.Redraw();
}

void MouseInput::PressEdgeMode(QPoint p) {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    const int32_t n = HitTestNode(s, p.x(), p.y());
    if (n >= 0) {
        // Drawing an edge begins; the band shows at the first move.
        s.rubberStart = n;
        s.rubberEnd = -1;
        s.selectedEdge = -1;
        return;
    }
    const int32_t e = HitTestEdge(s, p.x(), p.y());
    if (e < 0) {
        drag_ = DragState::Pan;
        return;
    }
    s.selectedEdge = e;
    s.rubberStart = s.rubberEnd = -1;
    if (!s.edgeVisible) {
        s.selectedEdge = -1;
        return;
    }
    d.Fire(&_IPlotaraEvents::OnEdgeSelected, e);
    RefreshThumbnail();
    d.Redraw();
}

void MouseInput::PressMarkMode(QPoint p) {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    d.document.RecordUndoStep(true);
    const QPoint m = WindowToMap(s, p.x(), p.y());
    const int32_t k = HitTestMark(s, p.x(), p.y());
    if (k >= 0) {
        const mapdata::CMark& mark = s.marks[static_cast<size_t>(k)];
        s.selectedMark = k;
        s.markGrabX = m.x() - mark.x;
        s.markGrabY = m.y() - mark.y;
        if (s.markVisible) {
            drag_ = DragState::Mark;
            draggedMark_ = mark;
            d.Fire(&_IPlotaraEvents::OnMarkSelected, k);
        } else {
            s.selectedMark = -1;
        }
    } else {
        s.markGrabX = s.markGrabY = 0;
        s.marks.emplace_back(m.x(), m.y(), mapdata::ArgbFromOleColor(s.defaultMarkColor),
                             mapdata::Name(kNewName));
        d.Fire(&_IPlotaraEvents::OnMarkAdded, static_cast<int32_t>(s.marks.size()) - 1);
    }
    d.Redraw();
}

void MouseInput::Move(QPoint p, bool buttonHeld) {
    if (p == last_) {
        return;
    }
    PlotaraState& d = state_;
    if (!buttonHeld) {
        Hover(p);
    } else if (drag_ == DragState::Pan) {
        if (Pan(d.scene(), p.x() - last_.x(), p.y() - last_.y())) {
            d.SyncMiniMapView();
            d.Redraw();
        }
    } else if (drag_ == DragState::MiniMapView) {
        if (d.miniMap.viewRect().contains(p)) {
            d.miniMap.MoveViewBy(p.x() - last_.x(), p.y() - last_.y());
            d.ApplyMiniMapView();
            d.Redraw();
        }
    } else if (drag_ == DragState::Node) {
        DragNode(p);
    } else if (d.mapMode == kEdges) {
        StretchRubberBand(p);
    } else if (drag_ == DragState::Mark) {
        DragMark(p);
    }
    last_ = p;
}

void MouseInput::DragNode(QPoint p) {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    const int32_t n = d.FindNodeWithStatus(mapdata::kStatusSelected);
    if (n < 0 || !s.nodeVisible) {
        // The host took the node away from the drag, which ends here.
        drag_ = DragState::None;
        d.statusBar.text.clear();
        d.Redraw();
        return;
    }
    mapdata::CNode& node = s.nodes[static_cast<size_t>(n)];
    const QPoint m = WindowToMap(s, p.x(), p.y());
    node.x = m.x();
    node.y = m.y();
    s.FollowKeyEdgeAfterMove(n);
    RefreshThumbnail();
    d.Fire(&_IPlotaraEvents::OnNodeMove, n);
    if (Within(n, s.nodes.size())) {
        const mapdata::CNode& moved = s.nodes[static_cast<size_t>(n)];
        d.statusBar.text = PlaceText("Node", moved.name, moved.x, moved.y);
    }
    hoverNode_ = hoverEdge_ = hoverMark_ = -1;
    d.Redraw();
}

void MouseInput::DragMark(QPoint p) {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    const int32_t k = s.selectedMark;
    if (!Within(k, s.marks.size()) || !(s.marks[static_cast<size_t>(k)] == draggedMark_)) {
        // The host removed, changed or deselected the mark: the drag ends.
        drag_ = DragState::None;
        return;
    }
    const QPoint m = WindowToMap(s, p.x(), p.y());
    mapdata::CMark& mark = s.marks[static_cast<size_t>(k)];
    mark.x = m.x() - s.markGrabX;
    mark.y = m.y() - s.markGrabY;
    draggedMark_ = mark;
    if (s.markVisible) {
        d.Fire(&_IPlotaraEvents::OnMarkMove, k);
        if (Within(k, s.marks.size())) {
            const mapdata::CMark& moved = s.marks[static_cast<size_t>(k)];
            d.statusBar.text = PlaceText("Mark", moved.name, moved.x, moved.y);
        }
    }
    hoverNode_ = hoverEdge_ = hoverMark_ = -1;
    d.Redraw();
}

void MouseInput::StretchRubberBand(QPoint p) {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    const int32_t u = HitTestNode(s, p.x(), p.y());
    // Only an existing edge keeps the band from snapping, so it may snap back to its start.
    if (u < 0 || s.FindEdge(s.rubberStart, u) >= 0) {
        s.rubberEnd = -1;
        const QPoint m = WindowToMap(s, p.x(), p.y());
        s.rubberNode.x = m.x();
        s.rubberNode.y = m.y();
    } else {
        s.rubberEnd = u;
    }
    d.Redraw();
}

void MouseInput::Hover(QPoint p) {
    PlotaraState& d = state_;
    const mapdata::CMapScene& s = d.scene();
    if (d.waitPanel.status == kPanelShown && d.waitPanel.rect().contains(p)) {
        return;
    }
    if (HoverOverMiniMap(p) || d.statusBar.status != kPanelShown) {
        return;
    }
    const int32_t u = HitTestNode(s, p.x(), p.y());
    if (u != hoverNode_) {
        hoverNode_ = u;
        if (u >= 0 && s.nodeVisible) {
            const mapdata::CNode& node = s.nodes[static_cast<size_t>(u)];
            hoverEdge_ = hoverMark_ = -1;
            ShowHover(PlaceText("Node", node.name, node.x, node.y));
        } else {
            ShowHover(QString());
        }
        return;
    }
    const int32_t v = HitTestMark(s, p.x(), p.y());
    if (v != hoverMark_) {
        hoverMark_ = v;
        if (v >= 0 && s.markVisible) {
            const mapdata::CMark& mark = s.marks[static_cast<size_t>(v)];
            hoverNode_ = hoverEdge_ = -1;
            ShowHover(PlaceText("Mark", mark.name, mark.x, mark.y));
        } else {
            ShowHover(QString());
        }
        return;
    }
    const int32_t w = HitTestEdge(s, p.x(), p.y());
    if (w != hoverEdge_) {
        hoverEdge_ = w;
        if (w >= 0 && s.edgeVisible) {
            const mapdata::CEdge& edge = s.edges[static_cast<size_t>(w)];
            hoverNode_ = hoverMark_ = -1;
            ShowHover("Edge : " + NameText(s.nodes[static_cast<size_t>(edge.node1)].name) +
                      (edge.type == mapdata::kEdgeTwoWay ? " - " : " -> ") +
                      NameText(s.nodes[static_cast<size_t>(edge.node2)].name) +
                      QString::asprintf(" : Weight %.1f", edge.weight));
        } else {
            ShowHover(QString());
        }
    }
}

// Over the minimap nothing of the map is hovered; true when the point is on it.
bool MouseInput::HoverOverMiniMap(QPoint p) {
    PlotaraState& d = state_;
    const CMiniWindow& mini = d.miniMap;
    const bool over =
        d.MiniMapNeeded() && ((mini.status == kPanelShown && mini.frame().contains(p)) ||
                              (mini.status == kPanelCollapsed && mini.headerBar().contains(p)));
    if (!over) {
        return false;
    }
    const bool cleared = hoverNode_ >= 0 || hoverEdge_ >= 0 || hoverMark_ >= 0;
    ForgetHover();
    if (cleared) {
        d.statusBar.text.clear();
        d.Redraw();
    }
    return true;
}

void MouseInput::ShowHover(const QString& text) {
    state_.statusBar.text = text;
    state_.Redraw();
}

void MouseInput::Release() {
    PlotaraState& d = state_;
    switch (drag_) {
        case DragState::MiniMapClose:
            SetMiniMapStatus(kPanelHidden);
            break;
        case DragState::MiniMapToggle:
            SetMiniMapStatus(d.miniMap.status == kPanelShown ? kPanelCollapsed : kPanelShown);
            break;
        case DragState::StatusBarClose:
            d.statusBar.status = kPanelHidden;
            ForgetHover();
            d.Fire(&_IPlotaraEvents::OnStatusBarChangeStatus, kPanelHidden);
            break;
        default:
            if (d.mapMode != kEdges) {
                drag_ = DragState::None;
                return;
            }
            EndRubberBand();
            break;
    }
    d.Redraw();
    drag_ = DragState::None;
}

void MouseInput::EndRubberBand() {
    PlotaraState& d = state_;
    mapdata::CMapScene& s = d.scene();
    const int32_t a = s.rubberStart;
    const int32_t b = s.rubberEnd;
    s.rubberStart = s.rubberEnd = -1;
    const size_t nodes = s.nodes.size();
    if (Within(a, nodes) && Within(b, nodes) && s.FindEdge(a, b) < 0) {
        d.document.AddEdge(a, b, 1.0, s.defaultEdgeType);
        RefreshThumbnail();
        d.Fire(&_IPlotaraEvents::OnEdgeAdded, d.document.edgeCount() - 1);
    }
}

void MouseInput::DoubleClick(QPoint p) {
    PlotaraState& d = state_;
    if (!d.MiniMapNeeded()) {
        return;
    }
    const CMiniWindow& mini = d.miniMap;
    if (mini.status == kPanelShown && mini.frame().contains(p) &&
        !mini.thumbnailRect().contains(p) && !mini.closeButton().contains(p)) {
        SetMiniMapStatus(kPanelCollapsed);
        d.Redraw();
    } else if (mini.status == kPanelCollapsed && mini.headerBar().contains(p) &&
               !mini.closeButton().contains(p)) {
        SetMiniMapStatus(kPanelShown);
        d.Redraw();
    }
}

void MouseInput::Leave() {
    ForgetHover();
    state_.statusBar.text.clear();
    state_.Redraw();
}

void MouseInput::ForgetHover() {
    hoverNode_ = hoverEdge_ = hoverMark_ = -1;
}

// The mouse always tells the host, whether or not the status changed.
void MouseInput::SetMiniMapStatus(int32_t status) {
    state_.miniMap.status = status;
    state_.Fire(&_IPlotaraEvents::OnMiniMapChangeStatus, status);
}

void MouseInput::RefreshThumbnail() {
    state_.RebuildThumbnail();
}

}  // namespace trovik::plotara
