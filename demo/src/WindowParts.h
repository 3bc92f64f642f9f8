#pragma once

// What the main window's three controllers share: the window's controls, the two objects, the
// person's prompts and the window's way of running a handler. Each controller owns the
// controls of its part of the window and the events of the objects that concern them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "DemoDialog.h"
#include "UserPrompts.h"
#include "plotara/IPlotara.h"
#include "trovik/ITrovik.h"

namespace trovik::demo {

// Runs one handler at the event loop's edge: an error raised by a call on the control or the
// engine is shown in a message box and the window stays usable.
using HandlerRunner = std::function<void(const std::function<void()>&)>;

// The engine receives the control's map array; the only way it gets a graph. Answers the array
// handed over.
std::vector<uint8_t> HandMapToEngineOf(plotara::IPlotara& control, ITrovik& engine);

struct WindowParts {
    DemoDialog& window;  // the controls, by id
    plotara::IPlotara& control;
    ITrovik& engine;
    const std::unique_ptr<IUserPrompts>& prompts;  // the window's, which tests replace
    HandlerRunner run;

    QWidget* Control(int32_t id) const { return window.Control(id); }
    void ShowMessage(const QString& text) const { prompts->ShowMessage(text); }
    // A button's clicks and a drop list's choices run `handler` through `run`.
    void Connect(int32_t id, std::function<void()> handler) const;
    void ConnectChoice(int32_t id, std::function<void(int32_t)> handler) const;
    // Presses a button as the person would, unless it is disabled (during a route run).
    void PressButton(int32_t id) const;
    // The read-only hint line under the map; it also shows route weights.
    void ShowHint(const QString& text) const;
    // Runs a batch of control calls between BeginUpdate and EndUpdate; a batch that fails
    // still ends, so the control repaints and takes its undo step.
    void InUpdateBatch(const std::function<void()>& batch) const;
    std::vector<uint8_t> HandMapToEngine() const { return HandMapToEngineOf(control, engine); }
    // Caption "Trovik Demo: <map name>" and the map name field.
    void UpdateCaption() const;
};

}  // namespace trovik::demo
