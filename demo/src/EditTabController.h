#pragma once

// The Edit map tab: the edit modes, the map name field, the three selection panels filled from
// the control's element events with their Apply buttons, Undo, Redo and Reset all change, and
// the keys that edit: Delete, Undo and Redo.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QPoint>
#include <QString>

#include "WindowParts.h"

namespace trovik::demo {

class EditTabController {
public:
    // `mayDiscardMap` asks before unsaved edits would be lost (Reset all change).
    EditTabController(WindowParts parts, std::function<bool()> mayDiscardMap);

    // The Edit map tab is selected: the map as it is now is kept for Reset all change, the
    // mode is "Add and Edit node" and the history starts anew.
    void Enter();
    // The map array Enter kept; none before the tab was first entered.
    const std::optional<std::vector<uint8_t>>& mapSnapshot() const { return mapSnapshot_; }

    void HideSelectionPanels();
    // Each shows its own group and hides the other two, whose indexes become -1.
    void ShowNodePanel();
    void ShowMarkPanel();
    void ShowEdgePanel();

    // Delete: the selected node, edge or mark goes in one undo step, as in a remove mode.
    void DeleteSelection();
    // Undo and Redo keys: as their buttons, on this tab only.
    void UndoKey();
    void RedoKey();

    // The panels' fields as the person left them, and shown again.
    void StoreBoundValues();
    void ShowBoundValues();

    // The control's element and history events.
    void NodeAdded(int32_t index);
    void NodeSelected(int32_t index);
    void NodeMove(int32_t index);
    void MarkAdded(int32_t index);
    void MarkSelected(int32_t index);
    void MarkMove(int32_t index);
    void EdgeAdded(int32_t index);
    void EdgeSelected(int32_t index);
    // Removal renumbers the later elements: no panel may show or apply to one that is gone or
    // moved.
    void ElementRemoved() { HideSelectionPanels(); }
    void UndoEnabled(bool enabled);
    void RedoEnabled(bool enabled);

private:
    bool Shown() const;
    // Selects an entry of the Edit mode list with its map mode and hint.
    void SelectEditMode(int32_t entry);
    void ChooseEditMode(int32_t entry);
    void RenameMap();
    void ShowPanel(int32_t panel);
    void FillNodePanel(int32_t node);
    void FillMarkPanel(int32_t mark);
    void FillEdgePanel(int32_t edge);
    // Refreshes a panel's X and Y fields alone.
    void ShowPlace(int32_t xField, int32_t yField, int32_t x, int32_t y);
    void ChooseMarkColor();
    // The panel's X and Y fields as whole numbers; a message for the first that is not one.
    std::optional<QPoint> ReadPlace(int32_t xField, int32_t yField);
    void ApplyNode();
    void ApplyMark();
    void ApplyEdge();
    void ResetAllChanges();
    // "Weights from drawn length": ticked while a key edge is set, or until the next edge is
    // drawn, which then becomes the key edge.
    void ChooseWeightsFromLength();
    void ShowWeightsFromLength();
    // The history buttons: the step, then the panels go and the box follows the key edge.
    void StepHistory(void (plotara::IPlotara::*step)());
    // The edit fields bound to text values, with their values.
    std::array<std::pair<int32_t, QString*>, 7> BoundTexts();

    WindowParts parts_;
    std::function<bool()> mayDiscardMap_;

    // Bound values: stored from the screen by StoreBoundValues, shown by ShowBoundValues. The
    // map name field follows the control's map name (WindowParts::UpdateCaption).
    QString nodeXText_, nodeYText_, nodeNameText_;  // Selected node panel
    QString markXText_, markYText_, markNameText_;  // Selected mark panel
    QString edgeWeightText_;                        // Selected edge panel
    bool keyEdge_ = false;                          // its Key edge box
    uint32_t markColor_ = 0xFFFFFF;  // the mark panel's colour, 0x00BBGGRR; white at start

    int32_t nodeIndex_ = -1;  // element shown in the selection panels; -1 none
    int32_t markIndex_ = -1;
    int32_t edgeIndex_ = -1;
    std::optional<std::vector<uint8_t>> mapSnapshot_;  // the map as the tab found it
};

}  // namespace trovik::demo
