#include "EventSinks.h"

#include "CTrovikDemoDlg.h"

namespace trovik::demo {

using plotara::PlotaraEventDispId;

void COVPlotaraEvents::OnMiniMapChangeStatus(int32_t status) {
    Forward(PlotaraEventDispId::OnMiniMapChangeStatus, status);
}
void COVPlotaraEvents::OnStatusBarChangeStatus(int32_t status) {
    Forward(PlotaraEventDispId::OnStatusBarChangeStatus, status);
}
void COVPlotaraEvents::OnNodeAdded(int32_t index) {
    Forward(PlotaraEventDispId::OnNodeAdded, index);
}
void COVPlotaraEvents::OnNodeSelected(int32_t index) {
    Forward(PlotaraEventDispId::OnNodeSelected, index);
}
void COVPlotaraEvents::OnNodeMove(int32_t index) {
    Forward(PlotaraEventDispId::OnNodeMove, index);
}
void COVPlotaraEvents::OnNodeRemoved() {
    Forward(PlotaraEventDispId::OnNodeRemoved);
}
void COVPlotaraEvents::OnEdgeAdded(int32_t index) {
    Forward(PlotaraEventDispId::OnEdgeAdded, index);
}
void COVPlotaraEvents::OnEdgeSelected(int32_t index) {
    Forward(PlotaraEventDispId::OnEdgeSelected, index);
}
void COVPlotaraEvents::OnEdgeRemoved() {
    Forward(PlotaraEventDispId::OnEdgeRemoved);
}
void COVPlotaraEvents::OnMarkAdded(int32_t index) {
    Forward(PlotaraEventDispId::OnMarkAdded, index);
}
void COVPlotaraEvents::OnMarkSelected(int32_t index) {
    Forward(PlotaraEventDispId::OnMarkSelected, index);
}
void COVPlotaraEvents::OnMarkMove(int32_t index) {
    Forward(PlotaraEventDispId::OnMarkMove, index);
}
void COVPlotaraEvents::OnMarkRemoved() {
    Forward(PlotaraEventDispId::OnMarkRemoved);
}
void COVPlotaraEvents::OnStartNodeSelected(int32_t index) {
    Forward(PlotaraEventDispId::OnStartNodeSelected, index);
}
void COVPlotaraEvents::OnFinishNodeSelected(int32_t index) {
    Forward(PlotaraEventDispId::OnFinishNodeSelected, index);
}
void COVPlotaraEvents::OnVisiteNodeSelected() {
    Forward(PlotaraEventDispId::OnVisiteNodeSelected);
}
void COVPlotaraEvents::OnUndoEnable() {
    Forward(PlotaraEventDispId::OnUndoEnable);
}
void COVPlotaraEvents::OnUndoDisable() {
    Forward(PlotaraEventDispId::OnUndoDisable);
}
void COVPlotaraEvents::OnRedoEnable() {
    Forward(PlotaraEventDispId::OnRedoEnable);
}
void COVPlotaraEvents::OnRedoDisable() {
    Forward(PlotaraEventDispId::OnRedoDisable);
}
void COVPlotaraEvents::OnMapModeChanged(int32_t mapMode) {
    Forward(PlotaraEventDispId::OnMapModeChanged, mapMode);
}
void COVTrovikEvents::OnSolutionIsReady() {
    Forward(TrovikEventDispId::OnSolutionIsReady);
}
void COVTrovikEvents::OnProgress(int32_t Progress) {
    Forward(TrovikEventDispId::OnProgress, Progress);
}

void COVPlotaraEvents::Forward(PlotaraEventDispId event, int32_t argument) {
    owner_.RunHandler([&] { owner_.HandleControlEvent(event, argument); });
}

void COVTrovikEvents::Forward(TrovikEventDispId event, int32_t argument) {
    owner_.RunHandler([&] { owner_.HandleEngineEvent(event, argument); });
}

}  // namespace trovik::demo
