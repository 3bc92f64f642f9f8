#include "EditingState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlotaraView.h"
#include "RecordingSink.h"
#include "TestApplication.h"

namespace trovik::plotara {
namespace {

bool Names(int32_t index, size_t count) {
    return index == -1 || (index >= 0 && static_cast<size_t>(index) < count);
}

// Every index of the view's editing state names an element of its model, or is -1.
testing::AssertionResult InStep(const PlotaraView& view) {
    const EditingState& e = view.editing();
    const mapdata::CMapScene& s = view.scene();
    if (Names(e.selectedEdge(), s.edges.size()) && Names(e.selectedMark(), s.marks.size()) &&
        Names(e.rubberStart(), s.nodes.size()) && Names(e.rubberEnd(), s.nodes.size())) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "edge " << e.selectedEdge() << " of " << s.edges.size() << ", mark "
           << e.selectedMark() << " of " << s.marks.size() << ", band " << e.rubberStart() << " - "
           << e.rubberEnd() << " of " << s.nodes.size() << " nodes";
}

constexpr int32_t kEdgeMode = 5;
constexpr int32_t kRemoveEdgeMode = 7;

// A 400 x 300 map at actual size with nodes A (100,100), B (300,100), C (200,250), edges A-B,
// B-C, A-C and marks at (350,50) and (50,50). The host's sink checks at every event that the
// editing state is in step with the model.
class EditingStateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        view.Resize(400, 300);
        LoadMap();
        sink.hook = [this](const std::string& event) { EXPECT_TRUE(InStep(view)) << event; };
        view.Advise(&sink);
    }

    void LoadMap() {
        view.Clear();
        view.setMapMode(0);
        view.SetMapSize(400, 300);
        view.AddNode(100, 100, 0, u"A");
        view.AddNode(300, 100, 0, u"B");
        view.AddNode(200, 250, 0, u"C");
        view.AddEdge(0, 1, 1.0, 1);
        view.AddEdge(1, 2, 1.0, 1);
        view.AddEdge(0, 2, 1.0, 1);
        view.AddMark(350, 50, 0x000000FF, u"m0");
        view.AddMark(50, 50, 0x000000FF, u"m1");
    }

    // In the edge mode the button is pressed on C and dragged to empty map; meanwhile the host
    // selects an edge and a mark.
    void DrawFromCAndSelect(int32_t edge, int32_t mark) {
        view.setMapMode(kEdgeMode);
        view.Press(view.WindowPoint(200, 250));
        view.Move(view.WindowPoint(60, 280), true);
        view.setSelectedEdge(edge);
        view.setSelectedMark(mark);
    }

    PlotaraView view;
    RecordingSink sink;
};

// Whatever the model loses, the selection and the edge being drawn never point past it, for the
// host in the middle of a change, for the painter and for the rest of the gesture.
TEST_F(EditingStateTest, SelectionAndBandStayInStepWithTheModel) {
    const struct {
        const char* what;
        int32_t edge, mark;  // selected before
        std::function<void(PlotaraView&)> change;
        int32_t edgeAfter, markAfter, bandAfter;
    } cases[] = {
        {"removing the selected last edge", 2, 1, [](PlotaraView& v) { v.RemoveEdge1(2); }, -1, 1,
         2},
        {"removing an edge before the selected one moves the selection with its edge", 1, 1,
         [](PlotaraView& v) { v.RemoveEdge1(0); }, 0, 1, 2},
        {"removing a mark before the selected one moves the selection with its mark", 2, 1,
         [](PlotaraView& v) { v.RemoveMark(0); }, 2, 0, 2},
        {"removing a node the selected edge does not touch", 1, 1,
         [](PlotaraView& v) { v.RemoveNode(0); }, 0, 1, 1},
        {"removing the last edge by its nodes", 2, 1, [](PlotaraView& v) { v.RemoveEdge2(2, 0); },
         -1, 1, 2},
        {"removing the selected last mark", 2, 1, [](PlotaraView& v) { v.RemoveMark(1); }, 2, -1,
         2},
        {"removing the band's start with two of the edges", 2, 1,
         [](PlotaraView& v) { v.RemoveNode(2); }, -1, 1, -1},
        {"removing the first node with the selected edge", 0, 0,
         [](PlotaraView& v) { v.RemoveNode(0); }, -1, 0, 1},
        {"the Delete key's bracket around a removal", 2, 1,
         [](PlotaraView& v) {
             v.BeginUpdate();
             v.RemoveEdge1(2);
             v.EndUpdate();
         },
         -1, 1, 2},
        {"undo", 2, 1, [](PlotaraView& v) { v.Undo(); }, -1, -1, -1},
        {"redo", 2, 1,
         [](PlotaraView& v) {
             v.Undo();
             v.setSelectedEdge(0);
             v.setSelectedMark(0);
             v.Redo();
         },
         -1, -1, -1},
        {"an update bracket that returns to its snapshot", 2, 1,
         [](PlotaraView& v) {
             v.BeginUpdate();
             v.EndUpdate();
             v.EndUpdate();  // no step since the previous one
         },
         -1, -1, -1},
        {"clear", 2, 1, [](PlotaraView& v) { v.Clear(); }, -1, -1, -1},
        {"loading the same map again", 0, 0,
         [](PlotaraView& v) { v.LoadFromMapArray(v.GetMapArray()); }, -1, -1, -1},
        {"selecting indices the map does not have", 2, 1,
         [](PlotaraView& v) {
             v.setSelectedEdge(3);
             v.setSelectedMark(-7);
         },
         -1, -1, 2},
        {"moving a node", 2, 1, [](PlotaraView& v) { v.EditNode(0, 110, 90, 0, u"A"); }, 2, 1, 2},
        {"a click on the selected edge in the remove-edge mode", 2, 1,
         [](PlotaraView& v) {
             v.Release();
             v.setMapMode(kRemoveEdgeMode);
             v.setSelectedEdge(2);
             v.Press(v.WindowPoint(150, 175));  // the middle of A-C
             v.Release();
         },
         -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadMap();
        DrawFromCAndSelect(c.edge, c.mark);
        ASSERT_EQ(view.editing().rubberStart(), 2);
        c.change(view);
        EXPECT_EQ(view.selectedEdge(), c.edgeAfter);
        EXPECT_EQ(view.selectedMark(), c.markAfter);
        EXPECT_EQ(view.editing().rubberStart(), c.bandAfter);
        EXPECT_TRUE(InStep(view));
        // The gesture goes on and ends, and the frames paint what is left: a band still drawn
        // from C snaps to A and adds the edge C-A unless one joins them already.
        const int32_t edges = view.edgeCount();
        const bool addsEdge = c.bandAfter == 2 && view.scene().FindEdge(2, 0) < 0;
        view.Move(view.WindowPoint(100, 100), true);
        view.Redraw();
        view.Release();
        view.RefreshMiniMap();
        EXPECT_TRUE(InStep(view));
        EXPECT_EQ(view.edgeCount(), edges + (addsEdge ? 1 : 0));
    }
}

// The background has one colour wherever it shows: behind the map, inside node figures and
// label boxes, also after an undo step brings back a snapshot taken before it was chosen.
TEST_F(EditingStateTest, BackgroundColourStaysOneThroughUndo) {
    const OleColor blue = 0x00996633;  // 0x00BBGGRR
    view.AddNode(200, 150, 0, u"");
    view.setMapBackColor(blue);
    view.Undo();
    EXPECT_EQ(view.mapBackColor(), blue);
    const Argb argb = mapdata::ArgbFromOleColor(blue);
    EXPECT_EQ(view.style().mapBackColor, argb);
    const QPoint a = view.WindowPoint(100, 100);
    const int32_t ring = view.style().nodeFigureSize + 1;  // between outline and inner square
    EXPECT_EQ(view.backBuffer().pixel(a.x() - ring, a.y()), argb);
    EXPECT_EQ(view.backBuffer().pixel(a.x(), a.y() - 40), argb);
}

}  // namespace
}  // namespace trovik::plotara
