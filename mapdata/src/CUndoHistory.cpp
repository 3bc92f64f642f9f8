#include "mapdata/CUndoHistory.h"

#include <utility>

namespace trovik::mapdata {

CMapScene CUndoHistory::Prepared(const CMapScene& scene) {
    CMapScene snapshot = scene;
    for (CNode& node : snapshot.nodes) {
        node.status = kStatusNone;
    }
    snapshot.selectedMark = -1;
    snapshot.selectedEdge = -1;
    return snapshot;
}

void CUndoHistory::RestoreNewest(CMapScene& scene, std::deque<CMapScene>& stack) {
    // The fonts belong to the widget's current settings and the three switches to what the user
    // sees now; neither comes back with a snapshot.
    const FontSetting nodeFont = scene.style.nodeFont;
    const FontSetting edgeFont = scene.style.edgeFont;
    const bool edgeVisible = scene.style.edgeVisible;
    const bool markVisible = scene.style.markVisible;
    const bool nodeVisible = scene.style.nodeVisible;
    scene = std::move(stack.back());
    stack.pop_back();
    scene.style.nodeFont = nodeFont;
    scene.style.edgeFont = edgeFont;
    scene.style.edgeVisible = edgeVisible;
    scene.style.markVisible = markVisible;
    scene.style.nodeVisible = nodeVisible;
    scene.rubberStart = -1;
    scene.rubberEnd = -1;
}

void CUndoHistory::Fire(const std::function<void()>& event) {
    if (event) {
        event();
    }
}

void CUndoHistory::RecordUndoStep(const CMapScene& scene, bool fireEvents) {
    modifiedInUpdate_ = true;
    if (updateLock_) {
        return;
    }
    if (undoStack_.size() >= kDepth) {
        undoStack_.pop_front();
        undoStack_.push_back(Prepared(scene));
    } else {
        undoStack_.push_back(Prepared(scene));
        if (undoStack_.size() == 1 && fireEvents) {
            Fire(events_.OnUndoEnable);
        }
    }
    redoStack_.clear();
    if (fireEvents) {
        Fire(events_.OnRedoDisable);
    }
}

bool CUndoHistory::Undo(CMapScene& scene) {
    if (undoStack_.empty()) {
        return false;
    }
    redoStack_.push_back(Prepared(scene));
    if (redoStack_.size() == 1) {
        Fire(events_.OnRedoEnable);
    }
    RestoreNewest(scene, undoStack_);
    if (undoStack_.empty()) {
        Fire(events_.OnUndoDisable);
    }
    return true;
}

bool CUndoHistory::Redo(CMapScene& scene) {
    if (redoStack_.empty()) {
        return false;
    }
    undoStack_.push_back(Prepared(scene));
    if (undoStack_.size() == 1) {
        Fire(events_.OnUndoEnable);
    }
    RestoreNewest(scene, redoStack_);
    if (redoStack_.empty()) {
        Fire(events_.OnRedoDisable);
    }
    return true;
}

void CUndoHistory::ResetUndoRedoSession() {
    redoStack_.clear();
    undoStack_.clear();
    Fire(events_.OnUndoDisable);
    Fire(events_.OnRedoDisable);
}

void CUndoHistory::BeginUpdate(const CMapScene& scene) {
    modifiedInUpdate_ = false;
    RecordUndoStep(scene, false);
    updateLock_ = true;
}

void CUndoHistory::EndUpdate(CMapScene& scene) {
    updateLock_ = false;
    if (modifiedInUpdate_) {
        if (undoStack_.size() == 1) {
            Fire(events_.OnUndoEnable);
        }
        Fire(events_.OnRedoDisable);
    } else if (!undoStack_.empty()) {
        redoStack_.push_back(Prepared(scene));
        RestoreNewest(scene, undoStack_);
    }
    modifiedInUpdate_ = false;
}

}  // namespace trovik::mapdata
