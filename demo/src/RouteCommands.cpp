// The Solution group's commands: routes through the engine, the skeleton, Reset and the
// Select node list, and how a result comes back to the control, the hint line and the list.
#include <QComboBox>
#include <QListWidget>

#include "CTrovikDemoDlg.h"
#include "DemoLayout.h"

namespace trovik::demo {
namespace {

// From this many visit nodes a route runs on the engine's worker with the wait panel and
// Break; below it the window waits for the answer.
constexpr size_t kFirstAsyncVisitCount = 8;

// Pairs the map mode handed to the control with the hint line shown while that mode is active.
struct SelectNodeEntry {
    int32_t mapMode;
    const char* hint;
};
// Indexed by the Select node list's position, not by mode: positions 0 to 3 carry modes 0, 2, 6
// and 4.
const SelectNodeEntry kSelectNodeEntries[] = {
    {0, "View mode"},
    {2, "Click left mouse button and select start node"},
    {6, "Click left mouse button and select node for visit"},
    {4, "Click left mouse button and select finish node"},
};

QString WeightText(double weight) {
    // "%f" always prints six decimals: 12.5 becomes "Weight: 12.500000".
    return QStringLiteral("Weight: ") + QString::asprintf("%f", weight);
}

}  // namespace

void CTrovikDemoDlg::ClearResults() {
    static_cast<QListWidget*>(Control(kResultList))->clear();
}

void CTrovikDemoDlg::ChooseSelectNode(int32_t entry) {
    // Positions outside the table, −1 among them, are ignored and change neither the mode nor the
    // hint.
    if (entry < 0 || entry >= static_cast<int32_t>(std::size(kSelectNodeEntries))) {
        return;
    }
    const SelectNodeEntry& chosen = kSelectNodeEntries[entry];
    // Back to view mode also clears the nodes' status, so both changes go inside one update batch;
    // the other modes only switch.
    if (chosen.mapMode == 0) {
        InUpdateBatch([this] {
            m_control->setMapMode(0);
            m_control->ResetNodeStatus();
        });
    } else {
        m_control->setMapMode(chosen.mapMode);
    }
    m_hint = QString::fromUtf8(chosen.hint);
    ShowBoundValues();
}

// Both ends must be chosen before anything runs. With no visit nodes the route goes through
// GetPath1; otherwise GetPath2 carries the visits too.
void CTrovikDemoDlg::PathStartFinish() {
    ClearResults();
    const int32_t start = m_control->startNode();
    const int32_t finish = m_control->finishNode();
    if (start < 0) {
        ShowMessage(QStringLiteral("Start node is not selected."));
        return;
    }
    if (finish < 0) {
        ShowMessage(QStringLiteral("Finish node is not selected."));
        return;
    }
    const std::vector<int32_t> visits = m_control->GetVisiteNodes();
    // Capturing locals by reference is sound because RunRoute calls the lambda before it returns.
    RunRoute(visits.size(), [&](bool async) {
        if (visits.empty()) {
            m_engine->GetPath1(start, finish, async);
        } else {
            m_engine->GetPath2(start, finish, visits, async);
        }
    });
}

// A round trip from the start node back to itself needs at least one visit node, or there is
// nothing to route through.
void CTrovikDemoDlg::PathStartStart() {
    ClearResults();
    const int32_t start = m_control->startNode();
    if (start < 0) {
        ShowMessage(QStringLiteral("Start node is not selected."));
        return;
    }
    const std::vector<int32_t> visits = m_control->GetVisiteNodes();
    if (visits.empty()) {
        ShowMessage(QStringLiteral("Nodes for visit are not selected."));
        return;
    }
    RunRoute(visits.size(), [&](bool async) { m_engine->GetPath4(start, visits, async); });
}

void CTrovikDemoDlg::RunRoute(size_t count, const std::function<void(bool async)>& call) {
    SetRouteControlsEnabled(false);
    try {
        // The threshold counts visit nodes: 7 waits for the answer and shows it through
        // ShowSolution, while 8 shows Break and the wait panel and leaves the controls disabled
        // until the result arrives.
        if (count >= kFirstAsyncVisitCount) {
            Control(kBreakButton)->show();
            m_control->StartWaitWindow();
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

// Break is shown only while an asynchronous run is under way and hidden by EndRunControls, so its
// visibility serves as the running flag.
bool CTrovikDemoDlg::RunInProgress() const {
    return !Control(kBreakButton)->isHidden();
}

void CTrovikDemoDlg::EndRunControls() {
    Control(kBreakButton)->hide();
    SetRouteControlsEnabled(true);
    m_control->StopWaitWindow();
}

void CTrovikDemoDlg::ShowSolution() {
    EndRunControls();
    const Solution solution = m_engine->GetSolution();
    // A result counts only with at least two nodes and a positive weight. The list then gets the
    // node names in route order, and m_hint is set in both branches before ShowBoundValues.
    if (solution.Path.size() > 1 && solution.Weight > 0) {
        m_control->SetPath(solution.Path);
        m_hint = WeightText(solution.Weight);
        auto* results = static_cast<QListWidget*>(Control(kResultList));
        for (size_t i = 0; i < solution.Path.size(); ++i) {
            results->insertItem(static_cast<int>(i), QString::fromStdU16String(
                                                         m_control->GetNodeName(solution.Path[i])));
        }
    } else {
        m_hint = QStringLiteral("Weight: 0");
        ShowMessage(QStringLiteral("Path is not found."));
    }
    ShowBoundValues();
}

void CTrovikDemoDlg::ShowSkeleton() {
    ClearResults();
    const SkeletonTree tree = m_engine->Skeleton();
    // Skeleton entries are edge indices, and each list row names the edge's two end nodes, as in
    // "A - B".
    if (!tree.Skeleton.empty() && tree.Weight > 0) {
        m_control->SetSkeleton(tree.Skeleton);
        m_hint = WeightText(tree.Weight);
        auto* results = static_cast<QListWidget*>(Control(kResultList));
        for (size_t i = 0; i < tree.Skeleton.size(); ++i) {
            const int32_t edge = tree.Skeleton[i];
            const auto name = [this](int32_t node) {
                return QString::fromStdU16String(m_control->GetNodeName(node));
            };
            results->insertItem(static_cast<int>(i), name(m_control->GetEdgeRefNode1(edge)) +
                                                         QStringLiteral(" - ") +
                                                         name(m_control->GetEdgeRefNode2(edge)));
        }
    } else {
        m_hint = QStringLiteral("Weight: 0");
        ShowMessage(QStringLiteral("Cannot build skeleton."));
    }
    ShowBoundValues();
}

void CTrovikDemoDlg::ResetSolutionView() {
    ClearResults();
    m_control->ResetSolution();
    m_control->ResetNodeStatus();
    // Position 0 of the Select node list is view mode, the same mode the hint names.
    static_cast<QComboBox*>(Control(kSelectNodeList))->setCurrentIndex(0);
    m_hint = QStringLiteral("View mode");
    ShowBoundValues();
}

}  // namespace trovik::demo
