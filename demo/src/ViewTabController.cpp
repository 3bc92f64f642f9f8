/*
 * Drives the View map tab and the view settings under the map. The constructor wires each button
 * and drop list to a handler through parts_, so every handler runs inside the window's handler
 * runner. The six Visible boxes are mirrored into viewFlags_, and only the box that changed is
 * applied to the control. Route commands check the selected nodes, then RunRoute disables the
 * route controls and calls the engine. A short run ends at once in ShowSolution; a longer one
 * shows Break and the wait panel and ends when the engine's SolutionReady calls ShowSolution. The
 * visibility of Break is the run-in-progress state.
 */
#include "ViewTabController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabBar>

#include "DemoLayout.h"

namespace trovik::demo {
namespace {

// From this many visit nodes a route runs on the engine's worker with the wait panel and
// Break; below it the window waits for the answer.
constexpr size_t kFirstAsyncVisitCount = 8;

// Entries are indexed by their position in the Select node list; each one gives the map mode
// passed to the control and the hint shown.
struct SelectNodeEntry {
    int32_t mapMode;
    const char* hint;
};
const SelectNodeEntry kSelectNodeEntries[] = {
    {0, "View mode"},
    {2, "Click left mouse button and select start node"},
    {6, "Click left mouse button and select node for visit"},
    {4, "Click left mouse button and select finish node"},
};

// Formats with %f, so there are always six decimals: a weight of 12.5 shows as "Weight:
// 12.500000".
QString WeightText(double weight) {
    return QStringLiteral("Weight: ") + QString::asprintf("%f", weight);
}

// The view check boxes in the order of the view flags, with the property each one sets.
struct ViewBox {
    int32_t id;
    void (*apply)(plotara::IPlotara&, bool);
};
// Must keep the order of viewFlags_ and kStartViewFlags, because StoreBoundValues and
// ShowBoundValues pair boxes and flags by position; a checked Status bar box sends status 0 and an
// unchecked one sends 2.
const ViewBox kViewBoxes[] = {
    {kNodesBox, [](plotara::IPlotara& c, bool on) { c.setNodeVisible(on); }},
    {kEdgesBox, [](plotara::IPlotara& c, bool on) { c.setEdgeVisible(on); }},
    {kMarksBox, [](plotara::IPlotara& c, bool on) { c.setMarkVisible(on); }},
    {kWeightBox, [](plotara::IPlotara& c, bool on) { c.setEdgeWeightVisible(on); }},
    {kShadowBox, [](plotara::IPlotara& c, bool on) { c.setShadowVisible(on); }},
    {kStatusBarBox, [](plotara::IPlotara& c, bool on) { c.setStatusBarStatus(on ? 0 : 2); }},
};
// Everything starts visible except Weight, at index 3.
constexpr std::array<bool, 6> kStartViewFlags = {true, true, true, false, true, true};

}  // namespace

// The handlers capture `this` and a reference to the control, so both must outlive the window's
// connections.
ViewTabController::ViewTabController(WindowParts parts)
    : parts_(std::move(parts)), viewFlags_(kStartViewFlags) {
    plotara::IPlotara& control = parts_.control;
    parts_.Connect(kActualSize, [&control] { control.ActualSize(); });
    parts_.Connect(kZoomToFit, [&control] { control.ZoomToFit(); });
    parts_.Connect(kZoomIn, [&control] { control.ZoomIn(); });
    parts_.Connect(kZoomOut, [&control] { control.ZoomOut(); });
    for (const ViewBox& box : kViewBoxes) {
        // Each box passes its own id, so SetViewFlag applies only that box's property.
        parts_.Connect(box.id, [this, id = box.id] { SetViewFlag(id); });
    }
    parts_.ConnectChoice(kMiniMapList,
                         [&control](int32_t entry) { control.setMiniMapStatus(entry); });
    parts_.ConnectChoice(kSelectNodeList, [this](int32_t entry) { ChooseSelectNode(entry); });
    parts_.Connect(kPathStartFinish, [this] { PathStartFinish(); });
    parts_.Connect(kPathStartStart, [this] { PathStartStart(); });
    parts_.Connect(kSkeletonButton, [this] { ShowSkeleton(); });
    parts_.Connect(kResetButton, [this] { ResetSolutionView(); });
    // Break goes straight to the engine; the route controls stay disabled until EndRunControls
    // hides Break again.
    parts_.Connect(kBreakButton, [this] { parts_.engine.Break(); });
}

// setCurrentIndex does not emit activated, so ChooseSelectNode does not run here and node status
// is not reset. Handing the map over means later route queries see the current edits.
void ViewTabController::Enter() {
    parts_.control.setMapMode(0);
    parts_.ShowHint(QStringLiteral("View mode"));
    static_cast<QComboBox*>(parts_.Control(kSelectNodeList))->setCurrentIndex(0);
    parts_.HandMapToEngine();
}

// Reads all six boxes, pairing each with kViewBoxes by index.
void ViewTabController::StoreBoundValues() {
    for (size_t i = 0; i < viewFlags_.size(); ++i) {
        viewFlags_[i] = static_cast<QCheckBox*>(parts_.Control(kViewBoxes[i].id))->isChecked();
    }
}

void ViewTabController::ShowBoundValues() {
    for (size_t i = 0; i < viewFlags_.size(); ++i) {
        static_cast<QCheckBox*>(parts_.Control(kViewBoxes[i].id))->setChecked(viewFlags_[i]);
    }
}

// Stores every box first, then applies only the clicked one: unchecking Edges sets viewFlags_[1]
// to false and calls setEdgeVisible(false).
void ViewTabController::SetViewFlag(int32_t box) {
    StoreBoundValues();
    for (size_t i = 0; i < viewFlags_.size(); ++i) {
        if (kViewBoxes[i].id == box) {
            kViewBoxes[i].apply(parts_.control, viewFlags_[i]);
        }
    }
}

// Out-of-range statuses, such as -1 or the list's count, leave the selection unchanged.
void ViewTabController::MiniMapStatusChanged(int32_t status) {
    auto* list = static_cast<QComboBox*>(parts_.Control(kMiniMapList));
    if (status >= 0 && status < list->count()) {
        list->setCurrentIndex(status);
    }
}

void ViewTabController::StatusBarStatusChanged(int32_t status) {
    // Index 5 is Status bar: only status 0 counts as shown, matching the 0 and 2 that kViewBoxes
    // sends.
    viewFlags_[5] = status == 0;
    ShowBoundValues();
}

// Disabling the tab control keeps a run from switching tabs; every id from kFirstRouteControl to
// kLastRouteControl inclusive must name an existing control.
void ViewTabController::SetRouteControlsEnabled(bool enabled) {
    parts_.Control(kTabs)->setEnabled(enabled);
    for (int32_t id = kFirstRouteControl; id <= kLastRouteControl; ++id) {
        parts_.Control(id)->setEnabled(enabled);
    }
}

void ViewTabController::ClearResults() {
    static_cast<QListWidget*>(parts_.Control(kResultList))->clear();
}

void ViewTabController::ChooseSelectNode(int32_t entry) {
    // Indexes outside the four entries, such as -1, are ignored.
    if (entry < 0 || entry >= static_cast<int32_t>(std::size(kSelectNodeEntries))) {
        return;
    }
    const SelectNodeEntry& chosen = kSelectNodeEntries[entry];
    // View mode also clears node status, inside one update batch, so the control repaints once and
    // records a single undo step.
    if (chosen.mapMode == 0) {
        parts_.InUpdateBatch([this] {
            parts_.control.setMapMode(0);
            parts_.control.ResetNodeStatus();
        });
    } else {
        parts_.control.setMapMode(chosen.mapMode);
    }
    parts_.ShowHint(QString::fromUtf8(chosen.hint));
    ShowBoundValues();
}

// The result list is cleared before the checks, so a refused command also empties it. A negative
// node means the node is not selected.
void ViewTabController::PathStartFinish() {
    ClearResults();
    const int32_t start = parts_.control.startNode();
    const int32_t finish = parts_.control.finishNode();
    if (start < 0) {
        parts_.ShowMessage(QStringLiteral("Start node is not selected."));
        return;
    }
    if (finish < 0) {
        parts_.ShowMessage(QStringLiteral("Finish node is not selected."));
        return;
    }
    const std::vector<int32_t> visits = parts_.control.GetVisiteNodes();
    // The lambda captures locals by reference; RunRoute calls it before it returns, while they
    // still exist.
    RunRoute(visits.size(), [&](bool async) {
        if (visits.empty()) {
            parts_.engine.GetPath1(start, finish, async);
        } else {
            parts_.engine.GetPath2(start, finish, visits, async);
        }
    });
}

// A start-to-start route needs at least one visit node; otherwise nothing reaches the engine.
void ViewTabController::PathStartStart() {
    ClearResults();
    const int32_t start = parts_.control.startNode();
    if (start < 0) {
        parts_.ShowMessage(QStringLiteral("Start node is not selected."));
        return;
    }
    const std::vector<int32_t> visits = parts_.control.GetVisiteNodes();
    if (visits.empty()) {
        parts_.ShowMessage(QStringLiteral("Nodes for visit are not selected."));
        return;
    }
    RunRoute(visits.size(), [&](bool async) { parts_.engine.GetPath4(start, visits, async); });
}

// With 7 visits the call is synchronous and ShowSolution follows at once. With 8 or more, Break
// and the wait panel appear, and the controls stay disabled until SolutionReady. Any throw
// re-enables the controls before it propagates to the handler runner.
void ViewTabController::RunRoute(size_t count, const std::function<void(bool async)>& call) {
    SetRouteControlsEnabled(false);
    try {
        if (count >= kFirstAsyncVisitCount) {
            parts_.Control(kBreakButton)->show();
            parts_.control.StartWaitWindow();
            call(true);  // OnSolutionIsReady brings the result
        } else {
            call(false);
            ShowSolution();
        }
    } catch (...) {
        EndRunControls();  // a refused run leaves the window usable
        throw;
    }
}

// Only the asynchronous branch of RunRoute shows Break, and EndRunControls hides it.
bool ViewTabController::RunInProgress() const {
    return !parts_.Control(kBreakButton)->isHidden();
}

// Also runs after synchronous runs, where StopWaitWindow follows no StartWaitWindow.
void ViewTabController::EndRunControls() {
    parts_.Control(kBreakButton)->hide();
    SetRouteControlsEnabled(true);
    parts_.control.StopWaitWindow();
}

// Controls are restored before GetSolution, so a throwing GetSolution still leaves the window
// usable. A path counts only with at least two nodes and a positive weight: a single-node path, or
// a weight of 0, is reported as not found.
void ViewTabController::ShowSolution() {
    EndRunControls();
    const Solution solution = parts_.engine.GetSolution();
    if (solution.Path.size() > 1 && solution.Weight > 0) {
        parts_.control.SetPath(solution.Path);
        parts_.ShowHint(WeightText(solution.Weight));
        auto* results = static_cast<QListWidget*>(parts_.Control(kResultList));
        for (size_t i = 0; i < solution.Path.size(); ++i) {
            // The list was cleared beforehand, so inserting at index i keeps the path order.
            results->insertItem(
                static_cast<int>(i),
                QString::fromStdU16String(parts_.control.GetNodeName(solution.Path[i])));
        }
    } else {
        parts_.ShowHint(QStringLiteral("Weight: 0"));
        parts_.ShowMessage(QStringLiteral("Path is not found."));
    }
    ShowBoundValues();
}

// Runs synchronously and needs a non-empty edge list with a positive weight. Each edge is listed
// as "first end - second end", using the node names of its two ends.
void ViewTabController::ShowSkeleton() {
    ClearResults();
    const SkeletonTree tree = parts_.engine.Skeleton();
    if (!tree.Skeleton.empty() && tree.Weight > 0) {
        parts_.control.SetSkeleton(tree.Skeleton);
        parts_.ShowHint(WeightText(tree.Weight));
        auto* results = static_cast<QListWidget*>(parts_.Control(kResultList));
        for (size_t i = 0; i < tree.Skeleton.size(); ++i) {
            const int32_t edge = tree.Skeleton[i];
            const auto name = [this](int32_t node) {
                return QString::fromStdU16String(parts_.control.GetNodeName(node));
            };
            results->insertItem(static_cast<int>(i),
                                name(parts_.control.GetEdgeRefNode1(edge)) + QStringLiteral(" - ") +
                                    name(parts_.control.GetEdgeRefNode2(edge)));
        }
    } else {
        parts_.ShowHint(QStringLiteral("Weight: 0"));
        parts_.ShowMessage(QStringLiteral("Cannot build skeleton."));
    }
    ShowBoundValues();
}

// Puts the list back on View without firing activated, so it relies on its own ResetNodeStatus
// call.
void ViewTabController::ResetSolutionView() {
    ClearResults();
    parts_.control.ResetSolution();
    parts_.control.ResetNodeStatus();
    static_cast<QComboBox*>(parts_.Control(kSelectNodeList))->setCurrentIndex(0);
    parts_.ShowHint(QStringLiteral("View mode"));
    ShowBoundValues();
}

}  // namespace trovik::demo
