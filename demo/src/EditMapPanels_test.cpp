/*
 * Drives the demo window's Edit map tab through its widgets and checks what the selection panels
 * show and which control calls reach the trace. PanelTest adds readers for fields, combo entries
 * and the one visible panel. EditTab moves to the Edit map tab over the sample map and keeps an
 * event sink, through which each test plays the control's selection, move and removal events by
 * hand. MapSession instead works the map view with mouse events and follows a whole session from a
 * new map through undo, save, reopen and routing. Tests clear the trace just before the action
 * they check, so calls made during setup never count.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "DemoTestWindow.h"
#include "EventSinks.h"
#include "NewMapDlg.h"

namespace trovik::demo::testing {
namespace {

using plotara::PlotaraEventDispId;

// The selection panels as a person sees and types into them.
class PanelTest : public DemoWindowTest {
protected:
    // Reads a line edit by control id. Type below uses setText, so unlike key clicks it does not
    // raise textEdited.
    QString Field(int32_t id) const { return Widget<QLineEdit>(id)->text(); }
    void Type(int32_t id, const QString& text) { Widget<QLineEdit>(id)->setText(text); }
    // Collects every entry of a combo box in list order, so a test can compare the whole list at
    // once.
    QStringList Entries(int32_t id) const {
        QStringList entries;
        auto* list = Widget<QComboBox>(id);
        for (int i = 0; i < list->count(); ++i) {
            entries.push_back(list->itemText(i));
        }
        return entries;
    }
    // Returns the id of the visible selection panel, or 0 when all three are hidden. A second
    // visible panel fails the test, because the controller shows at most one.
    int32_t ShownPanel() const {
        int32_t shown = 0;
        for (int32_t panel : {kNodePanel, kMarkPanel, kEdgePanel}) {
            if (!Widget(panel)->isHidden()) {
                EXPECT_EQ(shown, 0) << "two panels at once";
                shown = panel;
            }
        }
        return shown;
    }
};

// The window on the Edit map tab over Sample 1 (nodes "Node 0" ... "Node 8", edge 0 the key
// edge between nodes 0 and 1), with the control's events told by the test.
class EditTab : public PanelTest {
protected:
    // Switching to tab index 1 enters the Edit map tab. The trace is cleared afterwards so the
    // calls made on entering count in no test.
    void SetUp() override {
        PanelTest::SetUp();
        Widget<QTabBar>(kTabs)->setCurrentIndex(1);
        sink_.emplace(*window_);
        trace_.Clear();
    }

    // Plays the control's events into the window by hand. It is optional because it can only be
    // built once SetUp has made the window.
    std::optional<COVPlotaraEvents> sink_;
};

TEST_F(EditTab, EachEditModeSetsItsMapModeAndHintAndHidesThePanels) {
    const struct {
        int entry;
        int32_t mapMode;
        const char* hint;
    } cases[] = {
        {0, 0, "View mode"},
        {1, 1, "Click on the map and create new node or select existing one"},
        {2, 3, "Click on a node and remove it"},
        {3, 5, "Add new edge or select existing one"},
        {4, 7, "Click on an edge and remove it"},
        {5, 9, "Click on the map and create new mark or select existing one"},
        {6, 11, "Click on a mark and remove it"},
    };
    // Node 1 is selected again before each mode, so every entry is seen to hide a shown panel. The
    // map modes skip values, so entry 3 gives mode 5.
    for (const auto& c : cases) {
        sink_->OnNodeSelected(1);
        ASSERT_EQ(ShownPanel(), kNodePanel);
        Choose(kEditModeList, c.entry);
        EXPECT_EQ(Map().mapMode(), c.mapMode) << c.entry;
        EXPECT_EQ(Hint(), c.hint);
        EXPECT_EQ(ShownPanel(), 0);
    }
    trace_.Clear();
    // An index of -1 falls outside the mode table, so the controller returns before it calls the
    // control.
    emit Widget<QComboBox>(kEditModeList)->activated(-1);  // a report without a selection
    EXPECT_TRUE(trace_.Calls().empty());
}

TEST_F(EditTab, TheMapNameFieldRenamesTheMapAndTheCaptionAsThePersonTypes) {
    auto* field = Widget<QLineEdit>(kMapNameEdit);
    // Selecting all first makes the typed text replace the old name. Each key click raises
    // textEdited, which renames both the map and the caption.
    field->selectAll();
    QTest::keyClicks(field, "Harbour");
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Harbour");
    EXPECT_EQ(QString::fromStdU16String(Map().mapName()), "Harbour");
    // Backspace is one more edit, so the caption follows the shorter name at once.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Harbou");
}

TEST_F(EditTab, TheNodePanelShowsTheNodeAndItsMovesAndAppliesTypedValues) {
    // The map changes first and the event follows. The panel reads the place from the map, because
    // the event carries only the index.
    Map().EditNode(2, 218, 180, 1, u"Node 2");
    sink_->OnNodeSelected(2);
    EXPECT_EQ(ShownPanel(), kNodePanel);
    EXPECT_EQ(Field(kNodeXEdit), "218");
    EXPECT_EQ(Field(kNodeYEdit), "180");
    EXPECT_EQ(Field(kNodeNameEdit), "Node 2");
    EXPECT_EQ(Widget<QComboBox>(kNodeTypeList)->currentText(), "Simple");
    Map().EditNode(2, 230, 190, 1, u"Node 2");
    // A move refreshes only X and Y; the name and type fields are left alone.
    sink_->OnNodeMove(2);
    EXPECT_EQ(Field(kNodeXEdit), "230");
    EXPECT_EQ(Field(kNodeYEdit), "190");

    // "-12" passes because a leading minus is allowed, and " 40 " passes because fields are
    // trimmed before parsing.
    Type(kNodeXEdit, "-12");
    Type(kNodeYEdit, " 40 ");
    Type(kNodeNameEdit, "Harbour");
    Widget<QComboBox>(kNodeTypeList)->setCurrentIndex(0);
    trace_.Clear();
    Click(kNodeApply);
    // Only EditNode calls are kept from the trace. Exactly one is sent, and it carries type 0 from
    // list entry 0.
    EXPECT_EQ(trace_.Only({"control.EditNode"}),
              std::vector<std::string>{"control.EditNode(2,-12,40,0,\"Harbour\")"});
    EXPECT_EQ(Map().GetNodeType(2), 0);
}

TEST_F(EditTab, ApplyChecksXBeforeYAndSendsNothingAfterAMessage) {
    const struct {
        const char* x;
        const char* y;
        const char* message;
    } cases[] = {
        {"abc", "10", "X coordinate is not valid."},
        {"12.5", "oops", "X coordinate is not valid."},  // X is told first
        {"", "10", "X coordinate is not valid."},
        {"2147483648", "10", "X coordinate is not valid."},  // beyond 32 bits
        {"+5", "10", "X coordinate is not valid."},
        {"10", "1e3", "Y coordinate is not valid."},
        {"10", "-", "Y coordinate is not valid."},
    };
    // Mark 0 is added so the mark panel has an element to name; node 3 comes with the sample map.
    Map().AddMark(50, 60, 0x0000FF, u"Mark");
    for (int32_t panel : {kNodePanel, kMarkPanel}) {
        const bool node = panel == kNodePanel;
        // Both panels use the same place reader, so each case runs against the node panel and then
        // the mark panel.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(panel) + " " + c.x + " " + c.y);
            node ? sink_->OnNodeSelected(3) : sink_->OnMarkSelected(0);
            Type(node ? kNodeXEdit : kMarkXEdit, c.x);
            Type(node ? kNodeYEdit : kMarkYEdit, c.y);
            // Messages and trace are cleared for each case, so each Apply must raise exactly its
            // own message and no Edit call.
            prompts_->messages.clear();
            trace_.Clear();
            Click(node ? kNodeApply : kMarkApply);
            EXPECT_EQ(prompts_->messages, std::vector<QString>{c.message});
            EXPECT_TRUE(trace_.Only({"control.Edit"}).empty());
        }
    }
}

TEST_F(EditTab, TheMarkPanelShowsTheMarkAndAppliesItsColourOnlyOnApply) {
    // Colour 0x0000FF paints the swatch red and 0xFF0000 paints it blue, so the lowest byte is
    // read as red.
    Map().AddMark(50, 60, 0x0000FF, u"Harbour");
    sink_->OnMarkSelected(0);
    EXPECT_EQ(ShownPanel(), kMarkPanel);
    EXPECT_EQ(Field(kMarkXEdit), "50");
    EXPECT_EQ(Field(kMarkYEdit), "60");
    EXPECT_EQ(Field(kMarkNameEdit), "Harbour");
    EXPECT_EQ(Widget(kMarkSwatch)->palette().color(QPalette::Window), QColor(255, 0, 0));

    // There is one queued answer, so the second click finds none and acts as a cancelled picker.
    prompts_->colorAnswers = {0xFF0000};  // blue
    Click(kMarkColorButton);
    EXPECT_EQ(Widget(kMarkSwatch)->palette().color(QPalette::Window), QColor(0, 0, 255));
    // Picking a colour only repaints the swatch. The map keeps the old colour until Apply.
    EXPECT_EQ(Map().GetMarkColor(0), 0x0000FFu);
    Click(kMarkColorButton);  // a cancelled picker changes nothing
    EXPECT_EQ(Widget(kMarkSwatch)->palette().color(QPalette::Window), QColor(0, 0, 255));
    Map().EditMark(0, 70, 80, 0x0000FF, u"Harbour");
    sink_->OnMarkMove(0);
    EXPECT_EQ(Field(kMarkXEdit), "70");
    Type(kMarkNameEdit, "Pier");
    trace_.Clear();
    Click(kMarkApply);
    // Apply sends the picked colour, 16711680 being 0xFF0000, together with the moved place and
    // the new name.
    EXPECT_EQ(trace_.Only({"control.EditMark"}),
              std::vector<std::string>{"control.EditMark(0,70,80,16711680,\"Pier\")"});
}

TEST_F(EditTab, APanelThatNamesNoElementAppliesNothing) {
    Map().AddMark(50, 60, 0, u"Mark");
    // An index of -1 keeps the mark panel shown but leaves it naming no mark.
    sink_->OnMarkSelected(0);
    sink_->OnMarkSelected(-1);  // the panel stays, naming no mark
    // Showing the node panel drops the mark index, and -1 then empties the node index too. No edge
    // was ever selected.
    sink_->OnNodeSelected(1);
    sink_->OnNodeSelected(-1);
    trace_.Clear();
    for (int32_t apply : {kMarkApply, kNodeApply, kEdgeApply}) {
        Widget<QPushButton>(apply)->click();
    }
    // None of the three Apply buttons sends an edit or shows a message while its index is -1.
    EXPECT_TRUE(trace_.Only({"control.Edit"}).empty());
    EXPECT_TRUE(prompts_->messages.empty());
}

TEST_F(EditTab, TheEdgePanelShowsTheWeightCutToAWholeNumberAndTheDirections) {
    // With no key edge, the key edge box starts unticked.
    Map().setKeyEdge(-1);
    // The weight 7.6 shows as 7, and type 1 shows as entry 0, the two-way join.
    Map().EditEdge1(1, 7.6, 1);  // edge 1 joins nodes 0 and 2
    sink_->OnEdgeSelected(1);
    EXPECT_EQ(ShownPanel(), kEdgePanel);
    EXPECT_EQ(Field(kEdgeWeightEdit), "7");
    EXPECT_EQ(Entries(kEdgeTypeList),
              (QStringList{"Node 0 - Node 2", "Node 0 -> Node 2", "Node 0 <- Node 2"}));
    EXPECT_EQ(Widget<QComboBox>(kEdgeTypeList)->currentIndex(), 0);
    EXPECT_FALSE(Widget<QCheckBox>(kKeyEdgeBox)->isChecked());
    // Applying the fields unchanged writes the shown weight back, so 7.6 becomes 7.0 in the map.
    Click(kEdgeApply);
    EXPECT_EQ(Map().GetEdgeWeight1(1), 7.0);
    EXPECT_EQ(Map().GetEdgeType1(1), 1);

    // " <- " stores the edge reversed as one-way, and the panel shows it that way.
    Widget<QComboBox>(kEdgeTypeList)->setCurrentIndex(2);
    Click(kEdgeApply);
    // Reselecting reads the edge again: node 2 now comes first, and the stored type 0 shows as
    // entry 1, one-way.
    sink_->OnEdgeSelected(1);
    EXPECT_EQ(Entries(kEdgeTypeList),
              (QStringList{"Node 2 - Node 0", "Node 2 -> Node 0", "Node 2 <- Node 0"}));
    EXPECT_EQ(Widget<QComboBox>(kEdgeTypeList)->currentText(), "Node 2 -> Node 0");
    EXPECT_EQ(Map().GetEdgeType1(1), 0);
}

TEST_F(EditTab, AnEdgeWeightMustBeAWholeNumberAboveZero) {
    // Decimals, empty text and words fail the whole-number check. "0" and "-3" parse, then fail
    // the above-zero check, which has its own message.
    const std::pair<const char*, const char*> cases[] = {
        {"12.5", "Weight is not valid."},         {"", "Weight is not valid."},
        {"ten", "Weight is not valid."},          {"0", "Weight must be more than zero."},
        {"-3", "Weight must be more than zero."},
    };
    for (auto [weight, message] : cases) {
        sink_->OnEdgeSelected(0);
        Type(kEdgeWeightEdit, weight);
        prompts_->messages.clear();
        trace_.Clear();
        Click(kEdgeApply);
        EXPECT_EQ(prompts_->messages, std::vector<QString>{message}) << weight;
        // After a message, neither an edge edit nor a key edge change may be sent.
        EXPECT_TRUE(trace_.Only({"control.EditEdge1", "control.setKeyEdge"}).empty());
    }
}

TEST_F(EditTab, TheKeyEdgeBoxMakesOrUnmakesTheKeyEdge) {
    const struct {
        int32_t edge;
        bool ticked;
        int32_t keyAfter;
    } cases[] = {
        {3, true, 3},    // another edge ticked becomes the key edge
        {0, true, 0},    // the key edge ticked stays
        {3, false, 0},   // another edge cleared changes nothing
        {0, false, -1},  // the key edge cleared: no key edge
    };
    for (const auto& c : cases) {
        // The key edge is reset to 0 before each case, so every case starts from the same map.
        Map().setKeyEdge(0);
        sink_->OnEdgeSelected(c.edge);
        // The box is ticked only when the selected edge is the key edge.
        EXPECT_EQ(Widget<QCheckBox>(kKeyEdgeBox)->isChecked(), c.edge == 0);
        Widget<QCheckBox>(kKeyEdgeBox)->setChecked(c.ticked);
        Click(kEdgeApply);
        EXPECT_EQ(Map().keyEdge(), c.keyAfter) << c.edge << " " << c.ticked;
    }
}

TEST_F(EditTab, HistoryButtonsHideThePanelsAndResetReturnsToTheTabsMap) {
    // These two edits give the undo history something to undo, which enables Reset all.
    Map().RemoveNode(8);
    Map().AddMark(10, 10, 0, u"Mark");
    EXPECT_TRUE(Widget(kResetAllButton)->isEnabled());
    const struct {
        int32_t button;
        const char* call;
    } cases[] = {
        {kUndoButton, "control.Undo()"},
        {kRedoButton, "control.Redo()"},
        {kResetAllButton, "control.LoadFromMapArray("},
    };
    // Reset all asks once whether to save. Discard lets it load the map the tab found on entry.
    prompts_->saveChoices = {SaveChoice::Discard};  // the edits go with Reset all change
    for (const auto& c : cases) {
        // An edge panel is shown before each button, so each button is seen to hide it.
        sink_->OnEdgeSelected(0);
        trace_.Clear();
        Widget<QPushButton>(c.button)->click();
        // Each button sends exactly one history call. Reset all is matched by its prefix, since
        // its call carries the whole map.
        ASSERT_EQ(trace_.Only({"control.Undo", "control.Redo", "control.Load"}).size(), 1u);
        EXPECT_TRUE(
            trace_.Only({"control.Undo", "control.Redo", "control.Load"})[0].starts_with(c.call));
        EXPECT_EQ(ShownPanel(), 0);
    }
    // After the reset, both the removed node and the added mark are gone: nine nodes and no marks.
    EXPECT_EQ(Map().nodeCount(), 9);
    EXPECT_EQ(Map().markCount(), 0);
    // Only Reset all asked the save question; Undo and Redo ask none.
    EXPECT_EQ(prompts_->questions, std::vector<QString>{"Save changes to Sample 1?"});
}

TEST_F(EditTab, APanelOfARemovedElementIsHiddenAtOnce) {
    // Member pointers let one loop play each kind of removal event.
    const std::pair<void (COVPlotaraEvents::*)(), const char*> removals[] = {
        {&COVPlotaraEvents::OnNodeRemoved, "node"},
        {&COVPlotaraEvents::OnEdgeRemoved, "edge"},
        {&COVPlotaraEvents::OnMarkRemoved, "mark"},
    };
    for (auto [removal, what] : removals) {
        // The node panel is shown each time, and a removal of any kind is expected to hide it and
        // clear its index, so a later Apply sends nothing.
        sink_->OnNodeSelected(4);
        ((*sink_).*removal)();
        EXPECT_EQ(ShownPanel(), 0) << what;
        trace_.Clear();
        Click(kNodeApply);
        EXPECT_TRUE(trace_.Only({"control.EditNode"}).empty());
    }
}

// A person makes a map from nothing with the mouse and the panels, undoes and redoes, saves
// it, opens it again and finds a route on it.
class MapSession : public PanelTest {
protected:
    // Every mouse event goes to the map control's widget.
    QWidget* View() { return Map().widget(); }
    void Press(QPoint p) { QTest::mousePress(View(), Qt::LeftButton, {}, p); }
    void Release(QPoint p) { QTest::mouseRelease(View(), Qt::LeftButton, {}, p); }
    void ClickAt(QPoint p) {
        Press(p);
        Release(p);
    }
    void DragTo(QPoint p) {
        // Sends the move directly with the left button listed as held, so the view takes it as a
        // drag. The point stays in view coordinates.
        QMouseEvent move(QEvent::MouseMove, p, View()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         {});
        QCoreApplication::sendEvent(View(), &move);
    }
    // A map point on the view, once the first node has shown where the map lies.
    QPoint OnView(int32_t x, int32_t y) const { return QPoint(x, y) + offset_; }
    // A press, a move through the midpoint, a move to the end and a release draw one rubber-band
    // edge.
    void DrawEdge(QPoint from, QPoint to) {
        Press(from);
        DragTo((from + to) / 2);
        DragTo(to);
        Release(to);
    }

    // The view position of map point (0, 0), found from the first node's click.
    QPoint offset_;
};

TEST_F(MapSession, DrawEditUndoSaveReopenAndRoute) {
    window_->show();
    // The new-map dialog is answered by clicking its OK control, so it is accepted as it opens.
    prompts_->dialogScript = [](QDialog& dialog) {
        QTest::mouseClick(static_cast<DemoDialog&>(dialog).Control(kNewMapOk), Qt::LeftButton);
    };
    Click(kNewButton);
    // A new map starts in map mode 1, where a click adds a node.
    ASSERT_EQ(Map().mapMode(), 1);

    // Nodes by clicks; the first shows where the map lies on the view.
    const QPoint first(200, 150);
    ClickAt(first);
    ASSERT_EQ(Map().nodeCount(), 1);
    // The click point minus the node's map coordinates gives the offset that OnView adds to every
    // later point.
    offset_ = first - QPoint(Map().GetNodeX(0), Map().GetNodeY(0));
    const QPoint places[] = {{100, 100}, {250, 100}, {250, 300}, {100, 300}};
    for (QPoint place : places) {
        ClickAt(OnView(place.x(), place.y()));
    }
    ASSERT_EQ(Map().nodeCount(), 5);
    // The panel follows the last added node, node 4 at (100, 300).
    EXPECT_EQ(ShownPanel(), kNodePanel);
    EXPECT_EQ(Field(kNodeXEdit), "100");
    EXPECT_EQ(Field(kNodeYEdit), "300");
    // The panel names the new node: give it a name.
    Type(kNodeNameEdit, "Depot");
    Click(kNodeApply);
    EXPECT_EQ(QString::fromStdU16String(Map().GetNodeName(4)), "Depot");

    // Edges by rubber band: a square 1-2-3-4 with node 0 off it.
    Choose(kEditModeList, 3);
    const std::pair<int, int> edges[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
    for (auto [a, b] : edges) {
        DrawEdge(OnView(Map().GetNodeX(a), Map().GetNodeY(a)),
                 OnView(Map().GetNodeX(b), Map().GetNodeY(b)));
    }
    ASSERT_EQ(Map().edgeCount(), 4);
    // Edge 3 is the last one drawn, from node 4 to node 1, and the panel now names it.
    EXPECT_EQ(ShownPanel(), kEdgePanel);
    Type(kEdgeWeightEdit, "20");
    Click(kEdgeApply);
    EXPECT_EQ(Map().GetEdgeWeight1(3), 20.0);

    // A mark by a click.
    Choose(kEditModeList, 5);
    ClickAt(OnView(175, 200));
    ASSERT_EQ(Map().markCount(), 1);
    EXPECT_EQ(ShownPanel(), kMarkPanel);

    // Undo takes the mark away, Redo brings it back.
    ASSERT_TRUE(Widget(kUndoButton)->isEnabled());
    Click(kUndoButton);
    EXPECT_EQ(Map().markCount(), 0);
    EXPECT_TRUE(Widget(kRedoButton)->isEnabled());
    Click(kRedoButton);
    EXPECT_EQ(Map().markCount(), 1);

    // Back on View map: save, open again and route from the depot to node 2.
    Widget<QTabBar>(kTabs)->setCurrentIndex(0);
    // Choosing another stock map before opening means the opened file, not the map in memory,
    // supplies what is checked next.
    QTemporaryDir directory;
    const QString file = directory.filePath("drawn.qmx");
    prompts_->saveAnswers = {{file, 1}};
    Click(kSaveButton);
    Choose(kStockMapList, 1);
    prompts_->openAnswers = {file};
    Click(kOpenButton);
    EXPECT_TRUE(prompts_->messages.empty());
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: New map");
    EXPECT_EQ(window_->engine().edgeCount(), 4);
    EXPECT_EQ(Map().GetEdgeWeight1(3), 20.0);
    // From start 4 to finish 2, the way 4-3-2 costs 1 + 1 = 2, while 4-1-2 costs 20 + 1.
    Map().setStartNode(4);
    Map().setFinishNode(2);
    Click(kPathStartFinish);
    // The drawn edges weigh 1: the way through node 3 rather than over the typed 20.
    EXPECT_EQ(Results(), (std::vector<QString>{"Depot", "Untitled", "Untitled"}));
    EXPECT_EQ(Hint(), "Weight: 2.000000");
}

TEST_F(MapSession, AddingANodeClearsTheRouteMarks) {
    window_->show();
    // Start and finish are set while the View map tab is current. The second setStartNode comes
    // after the Edit map tab is entered.
    Map().setStartNode(2);
    Map().setFinishNode(4);
    Widget<QTabBar>(kTabs)->setCurrentIndex(1);
    Map().setStartNode(2);  // marks given while the Edit map tab is shown
    // Map point (400, 50), away from every node, on the map centred in the view.
    const QPoint corner((View()->width() - 460) / 2, (View()->height() - 400) / 2);
    ClickAt(corner + QPoint(400, 50));
    // Adding the node reset start, finish and visits, so even the start set on the Edit tab is
    // gone. The sample's nine nodes became ten.
    EXPECT_EQ(Map().startNode(), -1);
    EXPECT_EQ(Map().nodeCount(), 10);
}

}  // namespace
}  // namespace trovik::demo::testing
