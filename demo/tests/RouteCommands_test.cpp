/*
 * Tests the demo window's route commands. It covers refusals for missing marks, the switch from
 * synchronous engine calls to worker runs at eight via nodes, how a route or skeleton is listed
 * and hinted, Break and closing during a run, the Select node list modes, and Reset. Each test
 * marks nodes on the map control with Mark, clears the shared call trace and clicks a command. It
 * then compares the trace filtered by prefix, the prompts' messages, the results list and the
 * hint. Worker runs are finished with WaitForRunEnd before results are read, because they arrive
 * only with the engine's event.
 */
#include <numeric>

#include "DemoTestWindow.h"

namespace trovik::demo::testing {
namespace {

// Consecutive node indexes from first: Nodes(5, 2) gives [5, 6]. A count of 0 gives an empty list,
// which is how cases ask for no visit nodes.
std::vector<int32_t> Nodes(int32_t first, int32_t count) {
    std::vector<int32_t> nodes(static_cast<size_t>(count));
    std::iota(nodes.begin(), nodes.end(), first);
    return nodes;
}

class RouteCommands : public DemoWindowTest {
protected:
    // Marks the nodes as a person would with the Select node list's modes.
    void Mark(int32_t start, int32_t finish, const std::vector<int32_t>& visits) {
        // A negative index leaves that mark as it was, so the loops reset the node status first
        // when a case needs it unset.
        if (start >= 0) {
            Map().setStartNode(start);
        }
        if (finish >= 0) {
            Map().setFinishNode(finish);
        }
        // The visit list is always replaced, even by an empty one.
        Map().SetVisiteNodes(visits);
    }
    std::vector<QString> NamesOf(const std::vector<int32_t>& path) {
        std::vector<QString> names;
        for (int32_t node : path) {
            // Names come from the map control, which is where the window's results list gets them
            // too.
            names.push_back(QString::fromStdU16String(Map().GetNodeName(node)));
        }
        return names;
    }
    bool RouteControlsEnabled() {
        // True only when the tab bar and every control id in the route range are enabled; any
        // single disabled control makes it false.
        bool all = Widget<QTabBar>(kTabs)->isEnabled();
        for (int32_t id = kFirstRouteControl; id <= kLastRouteControl; ++id) {
            all = all && Widget(id)->isEnabled();
        }
        return all;
    }
};

TEST_F(RouteCommands, RefusalsShowTheirMessageAndLeaveTheWindowUsable) {
    const struct {
        int32_t start;
        int32_t finish;
        int32_t visits;
        int32_t command;
        const char* message;
    } cases[] = {
        {-1, 4, 0, kPathStartFinish, "Start node is not selected."},
        {-1, -1, 0, kPathStartFinish, "Start node is not selected."},
        {-1, -1, 2, kPathStartStart, "Start node is not selected."},
        {0, -1, 0, kPathStartFinish, "Finish node is not selected."},
        {0, 4, 0, kPathStartStart, "Nodes for visit are not selected."},
    };
    // The cases fix the order of checks: the start mark is asked for before the finish and before
    // the visit list, so a case missing several marks reports only the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Map().ResetNodeStatus();
        Mark(c.start, c.finish, Nodes(5, c.visits));
        // Messages and trace are cleared for each case, so each case sees only its own refusal.
        prompts_->messages.clear();
        trace_.Clear();
        Click(c.command);
        EXPECT_EQ(prompts_->messages, std::vector<QString>{c.message});
        // A refusal calls no engine member at all.
        EXPECT_TRUE(trace_.Only({"engine."}).empty());
        EXPECT_TRUE(Results().empty());
        EXPECT_TRUE(RouteControlsEnabled());
    }
}

TEST_F(RouteCommands, UpToSevenVisitNodesRunAtOnceAndEightOrMoreOnTheWorker) {
    // Sample 2 has 28 nodes, so 27 is its last node and serves as the finish.
    Choose(kStockMapList, 1);  // Sample 2: 28 nodes
    const struct {
        int32_t command;
        int32_t visits;
        const char* call;
    } cases[] = {
        {kPathStartFinish, 0, "engine.GetPath1(0,27,false)"},
        {kPathStartFinish, 7, "engine.GetPath2(0,27,[1 2 3 4 5 6 7],false)"},
        {kPathStartFinish, 8, "engine.GetPath2(0,27,[1 2 3 4 5 6 7 8],true)"},
        {kPathStartStart, 1, "engine.GetPath4(0,[1],false)"},
        {kPathStartStart, 7, "engine.GetPath4(0,[1 2 3 4 5 6 7],false)"},
        {kPathStartStart, 8, "engine.GetPath4(0,[1 2 3 4 5 6 7 8],true)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Map().ResetNodeStatus();
        // Start-finish cases mark 27 as the finish. Start-start cases leave the finish unset,
        // because the tour returns to node 0.
        Mark(0, c.command == kPathStartFinish ? 27 : -1, Nodes(1, c.visits));
        trace_.Clear();
        Click(c.command);
        // The last argument of each recorded call is AsyncMode: seven via nodes still run
        // synchronously, and eight or more go to the worker.
        EXPECT_EQ(trace_.Only({"engine.GetPath"}), std::vector<std::string>{c.call});
        if (c.visits >= 8) {
            // Nothing is shown before the engine's event; only Break is usable meanwhile.
            EXPECT_TRUE(window_->viewTab().RunInProgress());
            EXPECT_FALSE(Widget(kBreakButton)->isHidden());
            // The wait window is started before the engine call, so it is up before the worker can
            // report.
            EXPECT_EQ(trace_.Only({"control.StartWaitWindow", "engine.GetPath"}).front(),
                      "control.StartWaitWindow()");
            EXPECT_FALSE(Widget<QTabBar>(kTabs)->isEnabled());
            EXPECT_FALSE(Widget(kResetButton)->isEnabled());
            EXPECT_TRUE(Widget(kZoomIn)->isEnabled());
            EXPECT_TRUE(Widget(kCloseButton)->isEnabled());
            EXPECT_TRUE(Results().empty());
            EXPECT_TRUE(trace_.Only({"engine.GetSolution"}).empty());
            // GetSolution can only be read after this: during a run the engine refuses every
            // member except Break and the event ones.
            WaitForRunEnd();
        }
        EXPECT_FALSE(window_->viewTab().RunInProgress());
        EXPECT_TRUE(RouteControlsEnabled());
        const Solution solution = window_->engine().GetSolution();
        ASSERT_GT(solution.Path.size(), 1u);
        EXPECT_EQ(Results(), NamesOf(solution.Path));
        // std::to_string prints a double with six decimals, so a weight of 12.5 reads "Weight:
        // 12.500000".
        EXPECT_EQ(Hint().toStdString(), "Weight: " + std::to_string(solution.Weight));
        EXPECT_TRUE(prompts_->messages.empty());
    }
}

TEST_F(RouteCommands, ShowSolutionEndsTheRunThenHighlightsAndListsTheRoute) {
    Mark(0, 4, {});
    trace_.Clear();
    Click(kPathStartFinish);
    // Only these prefixes are kept. The order shows the wait window closing first, then one
    // GetSolution, one SetPath with the whole route, then one name lookup per node in route order.
    EXPECT_EQ(trace_.Only({"control.StopWaitWindow", "engine.GetSolution", "control.SetPath",
                           "control.GetNodeName"}),
              (std::vector<std::string>{"control.StopWaitWindow()", "engine.GetSolution()",
                                        "control.SetPath([0 2 5 4])", "control.GetNodeName(0)",
                                        "control.GetNodeName(2)", "control.GetNodeName(5)",
                                        "control.GetNodeName(4)"}));
    EXPECT_EQ(Results(), (std::vector<QString>{"Node 0", "Node 2", "Node 5", "Node 4"}));
    EXPECT_EQ(Hint().toStdString(),
              "Weight: " + std::to_string(window_->engine().GetSolution().Weight));
}

TEST_F(RouteCommands, ARouteThatDoesNotExistShowsWeightZeroAndKeepsTheHighlight) {
    Map().BeginUpdate();
    Map().Clear();
    Map().SetMapSize(100, 100);
    // Three nodes sit at x 10, 40 and 70. Only nodes 0 and 1 are joined, by a two-way edge, so
    // node 2 cannot be reached.
    for (int i = 0; i < 3; ++i) {
        Map().AddNode(10 + 30 * i, 50, 0, u"N");
    }
    Map().AddEdge(0, 1, 5.0, 1);
    Map().EndUpdate();
    // The rebuilt map must be handed over explicitly, or the engine still holds the sample.
    window_->HandMapToEngine();
    Mark(0, 2, {});
    trace_.Clear();
    Click(kPathStartFinish);
    EXPECT_EQ(prompts_->messages, std::vector<QString>{"Path is not found."});
    // An empty route shows its weight as a plain "0", unlike the six-decimal form of a found
    // route.
    EXPECT_EQ(Hint(), "Weight: 0");
    EXPECT_TRUE(Results().empty());
    // With no SetPath call, whatever was highlighted before stays.
    EXPECT_TRUE(trace_.Only({"control.SetPath"}).empty());
    EXPECT_TRUE(RouteControlsEnabled());
}

TEST_F(RouteCommands, BreakKeepsTheControlsDisabledUntilTheEngineReportsTheRun) {
    Choose(kStockMapList, 3);  // Metro: 35 stations
    // Twenty visit nodes on the 35-station map keep the run on the worker long enough to break it.
    Mark(0, -1, Nodes(1, 20));
    Click(kPathStartStart);
    ASSERT_TRUE(window_->viewTab().RunInProgress());
    trace_.Clear();
    Click(kBreakButton);
    // Break reaches only the engine; the window waits for the engine's event before enabling
    // anything.
    EXPECT_EQ(trace_.Only({"engine."}), std::vector<std::string>{"engine.Break()"});
    // However fast the run ended, its result waits for the event on this thread.
    EXPECT_TRUE(window_->viewTab().RunInProgress());
    EXPECT_FALSE(RouteControlsEnabled());
    WaitForRunEnd();
    EXPECT_TRUE(RouteControlsEnabled());
    EXPECT_TRUE(Widget(kBreakButton)->isHidden());
    // A broken-off run shows whatever the engine then holds, by the usual rule.
    const Solution solution = window_->engine().GetSolution();
    // Which branch holds depends on how far the search got before the break, so both outcomes are
    // accepted.
    if (solution.Path.size() > 1 && solution.Weight > 0) {
        EXPECT_EQ(Results(), NamesOf(solution.Path));
    } else {
        EXPECT_EQ(prompts_->messages, std::vector<QString>{"Path is not found."});
    }
}

TEST_F(RouteCommands, ClosingTheWindowDuringARunEndsItAndDeliversNothingAfterwards) {
    Choose(kStockMapList, 3);
    Mark(0, -1, Nodes(1, 20));
    Click(kPathStartStart);
    ASSERT_TRUE(window_->viewTab().RunInProgress());
    // The trace outlives the window, so the Break that closing issues can still be checked
    // afterwards.
    window_.reset();
    QCoreApplication::processEvents();  // a notification posted before the end finds no window
    EXPECT_EQ(trace_.Only({"engine.Break"}), std::vector<std::string>{"engine.Break()"});
}

TEST_F(RouteCommands, SkeletonListsItsEdgesByNodeNames) {
    trace_.Clear();
    Click(kSkeletonButton);
    const SkeletonTree tree = window_->engine().Skeleton();
    // A spanning tree over 9 nodes has 9 - 1 = 8 edges.
    ASSERT_EQ(tree.Skeleton.size(), 8u);  // 9 nodes
    std::vector<QString> expected;
    // Each line reads "first end - second end", in the order the tree grew.
    for (int32_t edge : tree.Skeleton) {
        expected.push_back(NamesOf({Map().GetEdgeRefNode1(edge)})[0] + " - " +
                           NamesOf({Map().GetEdgeRefNode2(edge)})[0]);
    }
    EXPECT_EQ(Results(), expected);
    EXPECT_EQ(Hint().toStdString(), "Weight: " + std::to_string(tree.Weight));
    EXPECT_EQ(trace_.Only({"control.SetSkeleton"}).size(), 1u);

    Choose(kStockMapList, 2);  // Sample 3 has one-way edges: no skeleton
    Click(kSkeletonButton);
    // Messages are not cleared between the two clicks, so this also shows that the first skeleton
    // left no message.
    EXPECT_EQ(prompts_->messages, std::vector<QString>{"Cannot build skeleton."});
    EXPECT_EQ(Hint(), "Weight: 0");
    EXPECT_TRUE(Results().empty());
}

TEST_F(RouteCommands, SelectNodeListSetsTheModeAndHint) {
    const struct {
        int entry;
        int32_t mode;
        const char* hint;
    } cases[] = {
        {1, 2, "Click left mouse button and select start node"},
        {2, 6, "Click left mouse button and select node for visit"},
        {3, 4, "Click left mouse button and select finish node"},
        {0, 0, "View mode"},
    };
    for (const auto& c : cases) {
        // Entry 1 picks start (mode 2), 2 picks visit (mode 6), 3 picks finish (mode 4) and 0
        // picks View (mode 0).
        Choose(kSelectNodeList, c.entry);
        EXPECT_EQ(Map().mapMode(), c.mode);
        EXPECT_EQ(Hint(), c.hint);
    }
    Mark(1, 2, {3});
    // The loop ended on View, so this choice repeats the current entry and still must give the
    // whole sequence.
    trace_.Clear();
    Choose(kSelectNodeList, 0);  // View also clears the marks, in one repaint
    EXPECT_EQ(trace_.Calls(),
              (std::vector<std::string>{"control.BeginUpdate()", "control.setMapMode(0)",
                                        "control.ResetNodeStatus()", "control.EndUpdate()"}));
    EXPECT_EQ(Map().startNode(), -1);
}

TEST_F(RouteCommands, ResetClearsTheRouteTheMarksAndTheList) {
    Mark(0, 4, {1});
    Click(kPathStartFinish);
    ASSERT_FALSE(Results().empty());
    Choose(kSelectNodeList, 2);
    trace_.Clear();
    Click(kResetButton);
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(Hint(), "View mode");
    EXPECT_EQ(Widget<QComboBox>(kSelectNodeList)->currentText(), "View");
    // Reset makes only these two control calls; the list, the hint and the View entry are restored
    // by the window itself, with no setMapMode call traced.
    EXPECT_EQ(trace_.Calls(),
              (std::vector<std::string>{"control.ResetSolution()", "control.ResetNodeStatus()"}));
    EXPECT_EQ(Map().startNode(), -1);
    EXPECT_TRUE(Map().GetVisiteNodes().empty());
}

}  // namespace
}  // namespace trovik::demo::testing
