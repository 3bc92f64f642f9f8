#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "mapdata/CMapScene.h"
#include "mapdata/DisplayStyle.h"
#include "mapdata/Viewport.h"

namespace trovik::mapdata {

// Callbacks for the moments undo or redo become possible or impossible. Any may be empty.
struct UndoEvents {
    std::function<void()> OnUndoEnable;
    std::function<void()> OnUndoDisable;
    std::function<void()> OnRedoEnable;
    std::function<void()> OnRedoDisable;
};

// What a view keeps of its own besides the document: where it shows the map and how it draws
// it. An undo step carries it with the model.
struct ViewSettings {
    Viewport viewport;
    DisplayStyle style;
};

// A short history of snapshots of the whole scene with the view's settings. Snapshots carry no node
// status; restoring one keeps the view's current fonts, background colour and edge, mark and node
// visibility. Everything runs on the widget's thread, and events fire synchronously inside the
// calls.
class CUndoHistory {
public:
    // Most undo steps kept; recording one more forgets the oldest.
    static constexpr size_t kDepth = 3;

    void SetEvents(UndoEvents events) { events_ = std::move(events); }

    // Called before each edit. Inside an update bracket it only notes that something changed.
    void RecordUndoStep(const CMapScene& scene, const ViewSettings& view, bool fireEvents);
    // Each returns whether a snapshot was restored (the widget then refreshes and repaints).
    bool Undo(CMapScene& scene, ViewSettings& view);
    bool Redo(CMapScene& scene, ViewSettings& view);
    // Forgets both stacks and fires OnUndoDisable, then OnRedoDisable, even when they were empty.
    void ResetUndoRedoSession();

    // Bracket many edits into one step. Brackets do not nest: the first EndUpdate unlocks. An
    // EndUpdate with no step recorded since the previous one returns the scene to the newest
    // snapshot and keeps the current state as a redo step, without events; it returns whether it
    // did so.
    void BeginUpdate(const CMapScene& scene, const ViewSettings& view);
    bool EndUpdate(CMapScene& scene, ViewSettings& view);
    // Set inside a bracket; the widget holds back repainting while it is set.
    bool updateLock() const { return updateLock_; }

    size_t undoCount() const { return undoStack_.size(); }
    size_t redoCount() const { return redoStack_.size(); }

private:
    struct Snapshot {
        CMapScene scene;
        ViewSettings view;
    };
    // A copy of the scene without node statuses, with the view's settings.
    static Snapshot Prepared(const CMapScene& scene, const ViewSettings& view);
    // Copies the newest snapshot of `stack` into the scene and the view's settings and removes
    // it from the stack.
    static void RestoreNewest(CMapScene& scene, ViewSettings& view, std::deque<Snapshot>& stack);
    static void Fire(const std::function<void()>& event);

    UndoEvents events_;
    std::deque<Snapshot> undoStack_;  // newest at the back
    std::deque<Snapshot> redoStack_;  // newest at the back
    bool modifiedInUpdate_ = false;
    bool updateLock_ = false;
};

}  // namespace trovik::mapdata
