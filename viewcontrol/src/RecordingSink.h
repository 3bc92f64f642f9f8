/*
 * Turns each event the view fires into one text entry, so tests can check which events came, with
 * which argument, and in what order. Every override goes through Note to Record, which appends the
 * entry before running the hook, so a hook that calls the view back finds its own event already
 * logged.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plotara/IPlotara.h"

namespace trovik::plotara {

// A test sink that writes every event as "Name(argument)" into its log, and then runs an
// optional hook with that entry (a handler that calls the widget back).
class RecordingSink : public _IPlotaraEvents {
public:
    // Entries in firing order; nothing here clears it.
    std::vector<std::string> log;
    // Runs inside the firing call, so events the hook itself causes are logged before that call
    // returns.
    std::function<void(const std::string&)> hook;

    // Only the entries that start with `name`.
    std::vector<std::string> Only(const std::string& name) const {
        std::vector<std::string> entries;
        for (const std::string& entry : log) {
            // rfind from position 0 can only match at the start, so this is a prefix test:
            // "OnNode" keeps "OnNodeAdded(3)" and "OnNodeMove(0)", and an empty name keeps every
            // entry.
            if (entry.rfind(name, 0) == 0) {
                entries.push_back(entry);
            }
        }
        return entries;
    }

    void OnMiniMapChangeStatus(int32_t s) override { Note("OnMiniMapChangeStatus", s); }
    void OnStatusBarChangeStatus(int32_t s) override { Note("OnStatusBarChangeStatus", s); }
    void OnNodeAdded(int32_t i) override { Note("OnNodeAdded", i); }
    void OnNodeSelected(int32_t i) override { Note("OnNodeSelected", i); }
    void OnNodeMove(int32_t i) override { Note("OnNodeMove", i); }
    void OnNodeRemoved() override { Note("OnNodeRemoved"); }
    void OnEdgeAdded(int32_t i) override { Note("OnEdgeAdded", i); }
    void OnEdgeSelected(int32_t i) override { Note("OnEdgeSelected", i); }
    void OnEdgeRemoved() override { Note("OnEdgeRemoved"); }
    void OnMarkAdded(int32_t i) override { Note("OnMarkAdded", i); }
    void OnMarkSelected(int32_t i) override { Note("OnMarkSelected", i); }
    void OnMarkMove(int32_t i) override { Note("OnMarkMove", i); }
    void OnMarkRemoved() override { Note("OnMarkRemoved"); }
    void OnStartNodeSelected(int32_t i) override { Note("OnStartNodeSelected", i); }
    void OnFinishNodeSelected(int32_t i) override { Note("OnFinishNodeSelected", i); }
    void OnVisiteNodeSelected() override { Note("OnVisiteNodeSelected"); }
    void OnUndoEnable() override { Note("OnUndoEnable"); }
    void OnUndoDisable() override { Note("OnUndoDisable"); }
    void OnRedoEnable() override { Note("OnRedoEnable"); }
    void OnRedoDisable() override { Note("OnRedoDisable"); }
    void OnMapModeChanged(int32_t m) override { Note("OnMapModeChanged", m); }

private:
    void Note(const std::string& name) { Record(name + "()"); }
    // Note("OnNodeAdded", 3) records "OnNodeAdded(3)"; events without an argument record "Name()".
    void Note(const std::string& name, int32_t value) {
        Record(name + "(" + std::to_string(value) + ")");
    }
    void Record(const std::string& entry) {
        log.push_back(entry);
        // An empty hook is skipped, so a sink without one only logs.
        if (hook) {
            hook(entry);
        }
    }
};

}  // namespace trovik::plotara
