/*
 * Checks what choosing a stock map entry does. Each entry builds its map in the control with the
 * expected counts, first node name and weights proportional to drawn length, and the engine gets
 * the same weights. The build runs inside one update batch, in a fixed call order, between the
 * unsaved-edits check and the caption. The engine answers on the new map at once and keeps one-way
 * edges. The fixture's Length helper measures edges, and Folded shortens the recorded call trace
 * so a whole build fits in one comparison.
 */
#include <cmath>

#include "DemoTestWindow.h"

namespace trovik::demo::testing {
namespace {

class StockMapBuild : public DemoWindowTest {
protected:
    // Straight-line distance between the edge's two end nodes, measured in map coordinates.
    double Length(int32_t edge) {
        const int32_t a = Map().GetEdgeRefNode1(edge);
        const int32_t b = Map().GetEdgeRefNode2(edge);
        return std::hypot(Map().GetNodeX(a) - Map().GetNodeX(b),
                          Map().GetNodeY(a) - Map().GetNodeY(b));
    }
};

// Member names of the recorded calls, a run of one member folded into "Member xN".
std::vector<std::string> Folded(const std::vector<std::string>& calls) {
    // A new member flushes the run before it. Repeats starts at 0, so the flush before the first
    // call adds nothing, and the last flush adds the final run. Example: {"a(1)", "a(2)", "b()"}
    // gives {"a x2", "b"}; an empty trace gives an empty list.
    std::vector<std::string> folded;
    std::string last;
    int repeats = 0;
    const auto flush = [&] {
        if (repeats > 0) {
            folded.push_back(repeats == 1 ? last : last + " x" + std::to_string(repeats));
        }
    };
    for (const std::string& call : calls) {
        // The member name is everything before the first '('; a call with no '(' keeps its whole
        // text.
        const std::string member = call.substr(0, call.find('('));
        if (member != last) {
            flush();
            last = member;
            repeats = 0;
        }
        ++repeats;
    }
    flush();
    return folded;
}

TEST_F(StockMapBuild, EachEntryBuildsItsMapAndHandsItToTheEngine) {
    const struct {
        int entry;
        const char* name;
        int32_t nodes;
        int32_t edges;
        const char* firstNode;
    } cases[] = {
        {1, "Sample 2", 28, 40, "Node 0"},
        {2, "Sample 3", 16, 23, "Node 0"},
        {3, "Metro", 35, 40, "Station 1"},
        {0, "Sample 1", 9, 14, "Node 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(kStockMapList, c.entry);
        EXPECT_EQ(window_->windowTitle(), QString("Trovik Demo: ") + c.name);
        EXPECT_EQ(Map().nodeCount(), c.nodes);
        EXPECT_EQ(Map().edgeCount(), c.edges);
        EXPECT_EQ(Map().GetNodeName(0), QString(c.firstNode).toStdU16String());
        EXPECT_EQ(Map().keyEdge(), 0);
        // Edge 0 is the key edge at 100, so an edge twice its length must weigh 200.
        EXPECT_EQ(Map().GetEdgeWeight1(0), 100.0);
        // Every other edge weighs in proportion to its drawn length.
        for (int32_t edge = 1; edge < c.edges; ++edge) {
            EXPECT_NEAR(Map().GetEdgeWeight1(edge), 100.0 * Length(edge) / Length(0), 1e-9);
        }
        // The engine must hold exactly the weights the control computed, edge for edge.
        EXPECT_EQ(window_->engine().edgeCount(), c.edges);
        for (int32_t edge = 0; edge < c.edges; ++edge) {
            EXPECT_EQ(window_->engine().GetEdgeWeight(edge), Map().GetEdgeWeight1(edge));
        }
    }
    Choose(kStockMapList, 1);
    // Sample 2's edge 0 runs from node 0 to node 4, the same AddEdge(0,4,100,1) the next test
    // finds in the trace.
    EXPECT_EQ(Map().GetEdgeRefNode1(0), 0);
    EXPECT_EQ(Map().GetEdgeRefNode2(0), 4);
}

TEST_F(StockMapBuild, BuildsInOneUpdateBatchThenHandsOnAndCaptions) {
    // Cleared so that only the calls of this one choice are recorded.
    trace_.Clear();
    Choose(kStockMapList, 1);
    // The second GetMapArray, after EndUpdate, is the array handed to the engine; mapName comes
    // last, read for the caption.
    EXPECT_EQ(
        Folded(trace_.Calls()),
        (std::vector<std::string>{
            "control.GetMapArray",  // are there unsaved edits?
            "control.BeginUpdate", "control.Clear", "control.setMapName", "control.SetMapSize",
            "control.AddNode x28", "control.AddEdge x40", "control.setKeyEdge", "control.Compile",
            "control.EndUpdate", "control.GetMapArray", "engine.SetMapArray", "control.mapName"}));
    const std::vector<std::string> calls = trace_.Calls();
    // Index 3 follows GetMapArray, BeginUpdate and Clear at 0 to 2.
    EXPECT_EQ(calls[3], "control.setMapName(\"Sample 2\")");
    EXPECT_EQ(calls[4], "control.SetMapSize(1274,1168)");
    EXPECT_EQ(calls[5], "control.AddNode(78,363,0,\"Node 0\")");
    // The first AddEdge comes after the 28 AddNode calls starting at 5; setKeyEdge follows the 40
    // edges.
    EXPECT_EQ(calls[5 + 28], "control.AddEdge(0,4,100,1)");
    EXPECT_EQ(calls[5 + 28 + 40], "control.setKeyEdge(0)");
}

TEST_F(StockMapBuild, TheEngineAnswersOnTheNewMapAtOnceAndKeepsOneWayEdges) {
    Choose(kStockMapList, 2);  // Sample 3: the inner square runs 6 -> 9 -> 8 -> 7 -> 6
    window_->engine().GetPath1(6, 9, false);
    EXPECT_EQ(window_->engine().GetSolution().Path, (std::vector<int32_t>{6, 9}));
    window_->engine().GetPath1(9, 6, false);
    // The reverse of a one-way edge is unusable, so the route back from 9 to 6 has to go round the
    // square through more than two nodes.
    EXPECT_GT(window_->engine().GetSolution().Path.size(), 2u);
}

}  // namespace
}  // namespace trovik::demo::testing
