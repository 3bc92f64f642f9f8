/*
 * Declares the two sinks as final implementations of the libraries' event interfaces. Each holds
 * only a reference to the window and defines every override out of line, routing it through its
 * private Forward. The window must therefore outlive any sink built on it.
 */
#pragma once

// The two event sinks: each receives one object's events and hands each one, through the
// window's handler runner, to the controller that owns it.

#include <functional>

#include "plotara/IPlotara.h"
#include "trovik/ITrovik.h"

namespace trovik::demo {

// A forward declaration is enough here, since the sinks hold only a reference; the .cpp file
// includes the full window header.
class CTrovikDemoDlg;

class COVPlotaraEvents final : public plotara::_IPlotaraEvents {
public:
    explicit COVPlotaraEvents(CTrovikDemoDlg& owner) : owner_(owner) {}
    void OnMiniMapChangeStatus(int32_t status) override;
    void OnStatusBarChangeStatus(int32_t status) override;
    void OnNodeAdded(int32_t index) override;
    void OnNodeSelected(int32_t index) override;
    void OnNodeMove(int32_t index) override;
    void OnNodeRemoved() override;
    void OnEdgeAdded(int32_t index) override;
    void OnEdgeSelected(int32_t index) override;
    void OnEdgeRemoved() override;
    void OnMarkAdded(int32_t index) override;
    void OnMarkSelected(int32_t index) override;
    void OnMarkMove(int32_t index) override;
    void OnMarkRemoved() override;
    void OnStartNodeSelected(int32_t index) override;
    void OnFinishNodeSelected(int32_t index) override;
    void OnVisiteNodeSelected() override;
    void OnUndoEnable() override;
    void OnUndoDisable() override;
    void OnRedoEnable() override;
    void OnRedoDisable() override;
    void OnMapModeChanged(int32_t mapMode) override;

private:
    void Forward(const std::function<void()>& handler);
    // Not owned, and a reference member makes the sink non copy-assignable.
    CTrovikDemoDlg& owner_;
};

class COVTrovikEvents final : public _ITrovikEvents {
public:
    explicit COVTrovikEvents(CTrovikDemoDlg& owner) : owner_(owner) {}
    void OnSolutionIsReady() override;
    void OnProgress(int32_t Progress) override;

private:
    void Forward(const std::function<void()>& handler);
    CTrovikDemoDlg& owner_;
};

}  // namespace trovik::demo
