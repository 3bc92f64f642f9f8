/*
 * Passes each event of the map control and of the route engine on to the edit or view tab
 * controller of the owning window. Every event method wraps one controller call in a lambda and
 * gives it to Forward, which hands it to the window's RunHandler, the same runner the window uses
 * for its keys and dropped files. The lambdas capture the event's argument by reference, so no
 * lambda may be kept beyond the event method that built it.
 */
#include "EventSinks.h"

#include "CTrovikDemoDlg.h"
#include "EditTabController.h"
#include "ViewTabController.h"

namespace trovik::demo {

void COVPlotaraEvents::OnMiniMapChangeStatus(int32_t status) {
    Forward([&] { owner_.viewTab().MiniMapStatusChanged(status); });
}
void COVPlotaraEvents::OnStatusBarChangeStatus(int32_t status) {
    Forward([&] { owner_.viewTab().StatusBarStatusChanged(status); });
}
void COVPlotaraEvents::OnNodeAdded(int32_t index) {
    Forward([&] { owner_.editTab().NodeAdded(index); });
}
void COVPlotaraEvents::OnNodeSelected(int32_t index) {
    Forward([&] { owner_.editTab().NodeSelected(index); });
}
void COVPlotaraEvents::OnNodeMove(int32_t index) {
    Forward([&] { owner_.editTab().NodeMove(index); });
}
// Node, edge and mark removal all go to ElementRemoved, because a removal renumbers the later
// elements and any index a panel holds may then point at the wrong element.
void COVPlotaraEvents::OnNodeRemoved() {
    Forward([&] { owner_.editTab().ElementRemoved(); });
}
void COVPlotaraEvents::OnEdgeAdded(int32_t index) {
    Forward([&] { owner_.editTab().EdgeAdded(index); });
}
void COVPlotaraEvents::OnEdgeSelected(int32_t index) {
    Forward([&] { owner_.editTab().EdgeSelected(index); });
}
void COVPlotaraEvents::OnEdgeRemoved() {
    Forward([&] { owner_.editTab().ElementRemoved(); });
}
void COVPlotaraEvents::OnMarkAdded(int32_t index) {
    Forward([&] { owner_.editTab().MarkAdded(index); });
}
void COVPlotaraEvents::OnMarkSelected(int32_t index) {
    Forward([&] { owner_.editTab().MarkSelected(index); });
}
void COVPlotaraEvents::OnMarkMove(int32_t index) {
    Forward([&] { owner_.editTab().MarkMove(index); });
}
void COVPlotaraEvents::OnMarkRemoved() {
    Forward([&] { owner_.editTab().ElementRemoved(); });
}
// Start, finish and visit nodes are read from the control when a route command runs, and the
// control's own map mode changes need no answer.
void COVPlotaraEvents::OnStartNodeSelected(int32_t) {}
void COVPlotaraEvents::OnFinishNodeSelected(int32_t) {}
void COVPlotaraEvents::OnVisiteNodeSelected() {}
void COVPlotaraEvents::OnMapModeChanged(int32_t) {}
// Each enable and disable pair of the history events becomes one controller call with a flag, so
// the controller sees a single on or off state per button.
void COVPlotaraEvents::OnUndoEnable() {
    Forward([&] { owner_.editTab().UndoEnabled(true); });
}
void COVPlotaraEvents::OnUndoDisable() {
    Forward([&] { owner_.editTab().UndoEnabled(false); });
}
void COVPlotaraEvents::OnRedoEnable() {
    Forward([&] { owner_.editTab().RedoEnabled(true); });
}
void COVPlotaraEvents::OnRedoDisable() {
    Forward([&] { owner_.editTab().RedoEnabled(false); });
}
// The engine's two events, a finished solution and progress, belong to the view tab.
void COVTrovikEvents::OnSolutionIsReady() {
    Forward([&] { owner_.viewTab().SolutionReady(); });
}
void COVTrovikEvents::OnProgress(int32_t Progress) {
    Forward([&] { owner_.viewTab().Progress(Progress); });
}

// Both sinks forward alike, so neither calls a controller directly.
void COVPlotaraEvents::Forward(const std::function<void()>& handler) {
    owner_.RunHandler(handler);
}

void COVTrovikEvents::Forward(const std::function<void()>& handler) {
    owner_.RunHandler(handler);
}

}  // namespace trovik::demo
