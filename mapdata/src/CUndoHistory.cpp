/*
 * Keeps undo and redo stacks of snapshots, each holding a scene with its view settings. Recording
 * pushes the current state onto the undo stack and empties the redo stack. Undo and Redo move the
 * current state to the opposite stack before restoring the newest entry. Enable and disable events
 * fire only when a stack changes between empty and non-empty. BeginUpdate and EndUpdate group the
 * edits between them into one step, and drop that step when nothing was changed.
 */
#include "mapdata/CUndoHistory.h"

#include <utility>

namespace trovik::mapdata {

CUndoHistory::Snapshot CUndoHistory::Prepared(const CMapScene& scene, const ViewSettings& view) {
    Snapshot snapshot{scene, view};
    // Node statuses such as start, finish or selected are cleared, so undo never brings back a
    // highlight.
    for (CNode& node : snapshot.scene.nodes) {
        node.status = kStatusNone;
    }
    return snapshot;
}

// The stack must not be empty; its newest entry is moved out and removed.
void CUndoHistory::RestoreNewest(CMapScene& scene, ViewSettings& view,
                                 std::deque<Snapshot>& stack) {
    // The fonts and the background belong to the widget's current settings and the three
    // switches to what the user sees now; none comes back with a snapshot.
    const FontSetting nodeFont = view.style.nodeFont;
    const FontSetting edgeFont = view.style.edgeFont;
    const Argb mapBackColor = view.style.mapBackColor;
    const bool edgeVisible = view.style.edgeVisible;
    const bool markVisible = view.style.markVisible;
    const bool nodeVisible = view.style.nodeVisible;
    scene = std::move(stack.back().scene);
    view = stack.back().view;
    stack.pop_back();
    view.style.nodeFont = nodeFont;
    view.style.edgeFont = edgeFont;
    view.style.mapBackColor = mapBackColor;
    view.style.edgeVisible = edgeVisible;
    view.style.markVisible = markVisible;
    view.style.nodeVisible = nodeVisible;
}

void CUndoHistory::Fire(const std::function<void()>& event) {
    if (event) {
        event();
    }
}

void CUndoHistory::RecordUndoStep(const CMapScene& scene, const ViewSettings& view,
                                  bool fireEvents) {
    // Set even while locked, so that EndUpdate can tell whether the update changed anything.
    modifiedInUpdate_ = true;
    if (updateLock_) {
        return;
    }
    if (undoStack_.size() >= kDepth) {
        // At full depth the oldest step is dropped; the size stays at kDepth, so no enable event
        // is needed.
        undoStack_.pop_front();
        undoStack_.push_back(Prepared(scene, view));
    } else {
        undoStack_.push_back(Prepared(scene, view));
        // Enable fires only on the change from empty to one entry.
        if (undoStack_.size() == 1 && fireEvents) {
            Fire(events_.OnUndoEnable);
        }
    }
    redoStack_.clear();
    if (fireEvents) {
        Fire(events_.OnRedoDisable);
    }
}

bool CUndoHistory::Undo(CMapScene& scene, ViewSettings& view) {
    if (undoStack_.empty()) {
        return false;
    }
    // The current state goes to redo before the undo snapshot replaces it.
    redoStack_.push_back(Prepared(scene, view));
    if (redoStack_.size() == 1) {
        Fire(events_.OnRedoEnable);
    }
    RestoreNewest(scene, view, undoStack_);
    if (undoStack_.empty()) {
        Fire(events_.OnUndoDisable);
    }
    return true;
}

bool CUndoHistory::Redo(CMapScene& scene, ViewSettings& view) {
    if (redoStack_.empty()) {
        return false;
    }
    undoStack_.push_back(Prepared(scene, view));
    if (undoStack_.size() == 1) {
        Fire(events_.OnUndoEnable);
    }
    RestoreNewest(scene, view, redoStack_);
    if (redoStack_.empty()) {
        Fire(events_.OnRedoDisable);
    }
    return true;
}

void CUndoHistory::ResetUndoRedoSession() {
    redoStack_.clear();
    undoStack_.clear();
    // Both disable events fire even when the stacks were already empty.
    Fire(events_.OnUndoDisable);
    Fire(events_.OnRedoDisable);
}

void CUndoHistory::BeginUpdate(const CMapScene& scene, const ViewSettings& view) {
    modifiedInUpdate_ = false;
    // The state before the update is recorded without events; the lock then turns every inner
    // RecordUndoStep into a mere change mark.
    RecordUndoStep(scene, view, false);
    updateLock_ = true;
}

bool CUndoHistory::EndUpdate(CMapScene& scene, ViewSettings& view) {
    updateLock_ = false;
    bool restored = false;
    if (modifiedInUpdate_) {
        // Events that BeginUpdate held back fire now, the enable event only if this step is the
        // sole entry.
        if (undoStack_.size() == 1) {
            Fire(events_.OnUndoEnable);
        }
        Fire(events_.OnRedoDisable);
    } else if (!undoStack_.empty()) {
        // With no change, the snapshot BeginUpdate pushed is restored off the undo stack and the
        // current state goes to redo; a true result tells the caller the scene and view were
        // replaced.
        redoStack_.push_back(Prepared(scene, view));
        RestoreNewest(scene, view, undoStack_);
        restored = true;
    }
    modifiedInUpdate_ = false;
    return restored;
}

}  // namespace trovik::mapdata
