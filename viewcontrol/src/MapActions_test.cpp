// The right button's menu: which entries a node, an edge or the empty map gets in which mode,
// and what each entry does to the map, its history and the host's events.
#include "MapActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlotaraView.h"
#include "RecordingSink.h"
#include "TestApplication.h"
#include "TestMap.h"

namespace trovik::plotara {
namespace {

using Log = std::vector<std::string>;

// A 400 x 300 map in a 400 x 300 window, so window and map pixels agree: nodes A (100,100),
// B (200,100) and C (300,200), the two-way edge A - B of weight 2.
class MapActionsTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test's view is built after
    // EnsureTestApplication has run.
    static void SetUpTestSuite() { EnsureTestApplication(); }

    // Extended input is on for every test; PicksShowTheNodesStatusAndHiddenElementsGetNoMenu turns
    // it off to show that the menu is then empty.
    void SetUp() override {
        view.Resize(400, 300);
        view.setExtendedInput(true);
        Reset();
    }

    // Each test case can return to the same start: nodes A, B and C with edge A - B, an empty
    // history, mode 0, and a sink whose log holds only what comes after this call.
    void Reset() {
        // A cookie of 0 means no sink has been advised yet; otherwise the old connection is
        // dropped, so the fixture keeps at most one.
        if (cookie > 0) {
            view.Unadvise(cookie);
        }
        LoadTestMap(view);
        // This makes undoCount start at zero after the load, which every case's expected undo step
        // count relies on.
        view.ResetUndoRedoSession();
        view.setMapMode(0);
        cookie = view.Advise(&sink);
        // Events from loading and from the mode change are cleared, so each case compares only
        // what its own action fired.
        sink.log.clear();
    }

    // The entries' texts, each followed by "-" when disabled and "*" when checked.
    std::vector<std::string> Shown(const std::vector<MenuEntry>& entries) const {
        std::vector<std::string> texts;
        for (const MenuEntry& e : entries) {
            // For example, a disabled, unchecked "Delete" gives "Delete-", and an enabled, checked
            // "Set as start" gives "Set as start*".
            texts.push_back(std::string(e.text) + (e.enabled ? "" : "-") + (e.checked ? "*" : ""));
        }
        return texts;
    }

    std::vector<std::string> MenuAt(QPoint p) const {
        // The window point is hit-tested into a MapTarget, and the view is asked for that target's
        // menu.
        return Shown(view.ContextMenu(view.TargetAt(p)));
    }

    PlotaraView view;
    RecordingSink sink;
    int32_t cookie = 0;
};

// kA is node A's position; kEdgeAB is halfway between A (100,100) and B (200,100), on the edge but
// off both nodes; kEmpty lies off every node and the edge.
const QPoint kA{100, 100}, kEdgeAB{150, 100}, kEmpty{250, 260};

TEST_F(MapActionsTest, TheMenuOffersPicksInTheViewModesAndEditsInTheEditModes) {
    using Texts = std::vector<std::string>;
    const Texts nodeToPick = {"Set as start", "Set as finish", "Set as visit", "Rename...-",
                              "Delete-"};
    const Texts nodeToEdit = {"Set as start-", "Set as finish-", "Set as visit-", "Rename...",
                              "Delete"};
    // Node menus keep all five entries in every mode and only change which ones are enabled. Edge
    // menus have two entries. The empty map gets none in mode 0 and "Add node here" in modes 1 and
    // 9.
    const struct {
        int32_t mode;
        QPoint at;
        Texts entries;
    } cases[] = {
        {0, kA, nodeToPick},
        {2, kA, nodeToPick},
        {6, kA, nodeToPick},
        {13, kA, nodeToPick},  // not an edit mode: the left button pans there
        {1, kA, nodeToEdit},
        {11, kA, nodeToEdit},
        {0, kEdgeAB, {"Edit weight...-", "Delete-"}},
        {5, kEdgeAB, {"Edit weight...", "Delete"}},
        {0, kEmpty, {}},
        {1, kEmpty, {"Add node here"}},
        {9, kEmpty, {"Add node here"}},
    };
    for (const auto& c : cases) {
        // The mode and x alone tell the cases apart, because no two cases share both.
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.at.x()));
        view.setMapMode(c.mode);
        EXPECT_EQ(MenuAt(c.at), c.entries);
    }
}

TEST_F(MapActionsTest, PicksShowTheNodesStatusAndHiddenElementsGetNoMenu) {
    view.setStartNode(0);
    // The start status shows as a check on the first entry only.
    EXPECT_EQ(MenuAt(kA), (std::vector<std::string>{"Set as start*", "Set as finish",
                                                    "Set as visit", "Rename...-", "Delete-"}));
    const int32_t visit[] = {0};
    view.SetVisiteNodes(visit);
    EXPECT_EQ(MenuAt(kA)[2], "Set as visit*");

    view.setMapMode(1);
    view.setNodeVisible(false);
    // With nodes hidden, the point over A counts as empty map, so only the empty map's entry
    // remains.
    EXPECT_EQ(MenuAt(kA), std::vector<std::string>{"Add node here"});
    view.setEdgeVisible(false);
    EXPECT_EQ(MenuAt(kEdgeAB), std::vector<std::string>{"Add node here"});

    // Nothing while the host computes, nor with the property off.
    view.setNodeVisible(true);
    // While the wait window runs, a visible node gets no menu at all.
    view.StartWaitWindow();
    EXPECT_TRUE(MenuAt(kA).empty());
    view.StopWaitWindow();
    view.setExtendedInput(false);
    EXPECT_TRUE(MenuAt(kA).empty());
}

// Each entry against the left button's press in the matching mode: the same change, the same
// events, the same undo steps.
TEST_F(MapActionsTest, EachEntryDoesWhatThePressOfItsModeDoes) {
    // In the pick cases, SetFinish runs in mode 2 and SetVisit in mode 4, neither of which is its
    // own mode. So a pick entry acts in any mode that is not an edit mode.
    const struct {
        MapAction action;
        int32_t mode;
        QPoint at;
        const char16_t* name;  // what the user typed, for the entries that ask
        double weight;
        Log events;
        size_t undoSteps;
        std::function<void(PlotaraView&)> check;
    } cases[] = {
        {MapAction::SetStart,
         0,
         kA,
         u"",
         0,
         {"OnStartNodeSelected(0)"},
         0,
         [](PlotaraView& v) { EXPECT_EQ(v.startNode(), 0); }},
        {MapAction::SetFinish,
         2,
         kA,
         u"",
         0,
         {"OnFinishNodeSelected(0)"},
         0,
         [](PlotaraView& v) { EXPECT_EQ(v.finishNode(), 0); }},
        {MapAction::SetVisit,
         4,
         kA,
         u"",
         0,
         {"OnVisiteNodeSelected()"},
         0,
         [](PlotaraView& v) { EXPECT_EQ(v.GetVisiteNodes(), std::vector<int32_t>{0}); }},
        {MapAction::RenameNode,
         1,
         kA,
         u"Harbour",
         0,
         {"OnUndoEnable()", "OnRedoDisable()", "OnNodeSelected(0)"},
         1,
         [](PlotaraView& v) {
             // The events show the order: the undo step's two history events come first, then the
             // node is selected.
             EXPECT_EQ(v.GetNodeName(0), u"Harbour");
             EXPECT_EQ(v.selectedNode(), 0);
         }},
        {MapAction::DeleteNode,
         3,
         kA,
         u"",
         0,
         {"OnUndoEnable()", "OnRedoDisable()", "OnNodeRemoved()"},
         1,
         [](PlotaraView& v) {
             EXPECT_EQ(v.nodeCount(), 2);
             EXPECT_EQ(v.edgeCount(), 0);  // the node's edge went with it
         }},
        {MapAction::EditWeight,
         5,
         kEdgeAB,
         u"",
         3.5,
         {"OnUndoEnable()", "OnRedoDisable()", "OnEdgeSelected(0)"},
         1,
         [](PlotaraView& v) {
             EXPECT_EQ(v.GetEdgeWeight1(0), 3.5);
             // Changing the weight leaves the edge's type at 1.
             EXPECT_EQ(v.GetEdgeType1(0), 1);
             EXPECT_EQ(v.selectedEdge(), 0);
         }},
        {MapAction::DeleteEdge,
         7,
         kEdgeAB,
         u"",
         0,
         {"OnUndoEnable()", "OnRedoDisable()", "OnEdgeRemoved()"},
         1,
         [](PlotaraView& v) { EXPECT_EQ(v.edgeCount(), 0); }},
        {MapAction::AddNode,
         9,
         kEmpty,
         u"",
         0,
         {"OnUndoEnable()", "OnRedoDisable()", "OnNodeAdded(3)"},
         1,
         [](PlotaraView& v) {
             ASSERT_EQ(v.nodeCount(), 4);
             // The new node lands at the window point (250,260), because window and map pixels
             // agree in this fixture.
             EXPECT_EQ(std::pair(v.GetNodeX(3), v.GetNodeY(3)), std::pair(250, 260));
             EXPECT_EQ(v.GetNodeName(3), u"Untitled");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("action " + std::to_string(static_cast<int>(c.action)) + " in mode " +
                     std::to_string(c.mode));
        // Each case starts from the loaded map with an empty log and history, so the counts below
        // are for this action alone.
        Reset();
        view.setMapMode(c.mode);
        const uint64_t frames = view.framesPainted();
        view.RunMapAction(c.action, view.TargetAt(c.at), {c.name, c.weight});
        EXPECT_EQ(sink.log, c.events);
        EXPECT_EQ(view.undoCount(), c.undoSteps);
        // Each action paints exactly one frame: framesPainted goes up by 1.
        EXPECT_EQ(view.framesPainted() - frames, 1u);
        c.check(view);
        // The pick cases record no undo step, so only edits are undone. A single Undo must bring
        // back the loaded map: three nodes, A's name, and one edge of weight 2.
        if (c.undoSteps > 0) {
            view.Undo();
            EXPECT_EQ(view.nodeCount(), 3);
            EXPECT_EQ(view.GetNodeName(0), u"A");
            EXPECT_EQ(view.edgeCount(), 1);
            EXPECT_EQ(view.GetEdgeWeight1(0), 2.0);
        }
    }
}

// An entry acts only while its mode still offers it and the target's elements match what was seen
// when the menu was built.
TEST_F(MapActionsTest, AnEntryNoLongerOfferedOrForAChangedElementDoesNothing) {
    const auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(sink.log.empty());
        EXPECT_EQ(view.undoCount(), 0u);
        EXPECT_EQ(view.edgeCount(), 1);
    };
    view.setMapMode(7);
    // The target is taken in a removing mode, but the entry runs in mode 0, where Delete is
    // disabled.
    const MapTarget edge = view.TargetAt(kEdgeAB);
    view.setMapMode(0);  // the host left the edit mode while the menu was open
    view.RunMapAction(MapAction::DeleteEdge, edge);
    unchanged("mode left");

    view.setMapMode(7);
    // The weight changes to 4.0, so the edge no longer matches edgeSeen. The history and the log
    // are then reset, so `unchanged` sees only what the entry does.
    view.EditEdge1(0, 4.0, 1);  // the host changed the edge meanwhile
    view.ResetUndoRedoSession();
    sink.log.clear();
    view.RunMapAction(MapAction::DeleteEdge, edge);
    unchanged("edge changed");

    // Both calls do nothing: a target over the edge has no node, and -1 is not a positive weight.
    view.RunMapAction(MapAction::DeleteNode, view.TargetAt(kEdgeAB));  // not on a node
    view.RunMapAction(MapAction::EditWeight, view.TargetAt(kEdgeAB), {u"", -1.0});
    unchanged("no node, no weight");
    // The weight set by EditEdge1 survives the rejected weight of -1.
    EXPECT_EQ(view.GetEdgeWeight1(0), 4.0);

    view.setMapMode(3);
    const MapTarget a = view.TargetAt(kA);
    // After A is removed, index 0 is B, which does not match the target's nodeSeen. So the stale
    // entry removes nothing, and B stays first.
    view.RemoveNode(0);  // now node B has index 0
    view.RunMapAction(MapAction::DeleteNode, a);
    EXPECT_EQ(view.nodeCount(), 2);
    EXPECT_EQ(view.GetNodeName(0), u"B");
}

// The same after a member removes an element: the text may name it, or name by index what
// moved down.
TEST_F(MapActionsTest, AfterARemovalTheStatusBarNamesNothingUntilThePointerMoves) {
    // Each member removal must clear the status bar, even the mark removal that never touched node
    // A.
    const std::function<void(PlotaraView&)> removals[] = {
        [](PlotaraView& v) { v.RemoveNode(0); },
        [](PlotaraView& v) { v.RemoveEdge1(0); },
        [](PlotaraView& v) { v.RemoveEdge2(0, 1); },
        [](PlotaraView& v) { v.RemoveMark(0); },
    };
    for (const auto& remove : removals) {
        Reset();
        // A mark is added so that RemoveMark(0) has something to remove.
        view.AddMark(50, 50, 0x000000FF, u"m");
        view.setMapMode(1);
        // Moving over empty map first makes the move to A a change of the hovered node, so A's
        // text is shown.
        view.Move(kEmpty, false);
        view.Move(kA, false);
        ASSERT_EQ(view.statusBarText(), "Node : A (100, 100)");
        remove(view);
        EXPECT_EQ(view.statusBarText(), "");
    }
}

TEST_F(MapActionsTest, AfterAnEntryTheStatusBarNamesNothingGoneUntilThePointerMoves) {
    view.setMapMode(1);
    view.Move(kA, false);
    EXPECT_EQ(view.statusBarText(), "Node : A (100, 100)");
    view.RunMapAction(MapAction::RenameNode, view.TargetAt(kA), {u"Harbour", 0});
    EXPECT_EQ(view.statusBarText(), "");
    // The one-pixel move still hits A, and the text comes back with the new name, so the hover
    // state no longer held A after the entry.
    view.Move(kA + QPoint(1, 0), false);
    EXPECT_EQ(view.statusBarText(), "Node : Harbour (100, 100)");
}

}  // namespace
}  // namespace trovik::plotara
