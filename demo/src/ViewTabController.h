#pragma once

// The View map tab and the view settings under the map: the zoom buttons, the Visible boxes and
// the minimap list, the Select node list, and the Solution group's route commands, with the
// engine's answers shown on the map, in the hint line and in the result list.

#include <array>
#include <cstdint>
#include <functional>

#include "WindowParts.h"

namespace trovik::demo {

class ViewTabController {
public:
    // Connects the tab's and the view settings' controls; the boxes show the control's start.
    explicit ViewTabController(WindowParts parts);

    // The View map tab is selected: view mode, its hint, "View" in the Select node list, and
    // the map to the engine.
    void Enter();

    // The tab control and the View map tab's route controls (not Break, not the view settings).
    void SetRouteControlsEnabled(bool enabled);
    // Path Start -> Finish and Path Start -> Start.
    void PathStartFinish();
    void PathStartStart();
    void ShowSkeleton();
    // Ends a route run and shows the engine's route, on the map, in the hint and the list.
    void ShowSolution();
    void ResetSolutionView();
    // An asynchronous route run is under way: Break is shown until its result arrives.
    bool RunInProgress() const;

    // The view boxes as the person left them, and shown again.
    void StoreBoundValues();
    void ShowBoundValues();

    // The control's events this part answers.
    void MiniMapStatusChanged(int32_t status);
    void StatusBarStatusChanged(int32_t status);
    // The engine's.
    void SolutionReady() { ShowSolution(); }
    void Progress(int32_t progress) { parts_.control.setProgress(progress); }

private:
    void SetViewFlag(int32_t box);
    void ChooseSelectNode(int32_t entry);
    void ClearResults();
    // Starts a route run with `count` visit nodes: synchronous calls end with ShowSolution,
    // asynchronous ones show Break and the wait panel and end on OnSolutionIsReady.
    void RunRoute(size_t count, const std::function<void(bool async)>& call);
    void EndRunControls();

    WindowParts parts_;
    // Bound values: stored from the screen by StoreBoundValues, shown by ShowBoundValues.
    std::array<bool, 6> viewFlags_{};  // Nodes, Edges, Marks, Weight, Shadow, Status bar
};

}  // namespace trovik::demo
