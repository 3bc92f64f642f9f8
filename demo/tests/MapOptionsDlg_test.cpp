/*
 * Tests the Options dialog opened from the main window, and the fixed size of the New Map dialog.
 * OpenDialog runs the given actions while the dialog is open, and In finds a control by id and
 * fails the expectation when the id or type is wrong. Pick sets a combo entry and also emits
 * activated, since setCurrentIndex alone does not emit it. Results come from the call trace, whose
 * preview, control and engine prefixes tell the dialog's preview from the main map and the engine,
 * and from reading the options back after the dialog closes.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "DemoTestWindow.h"
#include "MapOptionsDlg.h"
#include "NewMapDlg.h"

namespace trovik::demo::testing {
namespace {

// The Options button with the person's actions in the dialog given by `act`.
class OptionsDialog : public DemoWindowTest {
protected:
    void Open(std::function<void(CMapOptions&)> act) { OpenDialog(kOptionsButton, std::move(act)); }
    template <typename W = QWidget>
    static W* In(CMapOptions& dialog, int32_t id) {
        // A wrong id or type gives null together with a failed expectation that names the id.
        auto* widget = qobject_cast<W*>(dialog.Control(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    static void Pick(CMapOptions& dialog, int32_t list, int entry) {
        auto* combo = In<QComboBox>(dialog, list);
        combo->setCurrentIndex(entry);
        emit combo->activated(entry);
    }
};

// Every control of both dialogs lies inside its fixed client area.
TEST_F(OptionsDialog, BothDialogsHoldTheirControlsInsideTheirSize) {
    // Each dialog must have its given size, with equal minimum and maximum sizes so it cannot be
    // resized, and each direct child must lie within the client rectangle.
    const auto inside = [](QDialog& dialog, QSize size) {
        EXPECT_EQ(dialog.size(), size);
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        const QRect client(QPoint(0, 0), dialog.size());
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(client.contains(child->geometry())) << child->objectName().toStdString();
        }
    };
    Open([&](CMapOptions& d) {
        EXPECT_EQ(d.windowTitle(), "Options");
        inside(d, {590, 642});  // 393 x 395 dialog units
    });
    OpenDialog<CNewMapDlg>(kNewButton, [&](CNewMapDlg& d) {
        EXPECT_EQ(d.windowTitle(), "New Map");
        inside(d, {366, 195});  // 244 x 120 dialog units
    });
}

// The node size, graph colour and level are changed, then the dialog is left by Cancel, Escape or
// the close box. None of these may send a setter or change the options read from the map and
// engine. Return on the level bar must not close the dialog as OK would.
TEST_F(OptionsDialog, CancelEscapeAndTheCloseBoxApplyNothing) {
    const std::function<void(CMapOptions&)> leaves[] = {
        [](CMapOptions& d) { QTest::mouseClick(d.Control(kOptionsCancel), Qt::LeftButton); },
        [](CMapOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](CMapOptions& d) { d.close(); },
    };
    const MapOptions before = ReadMapOptions(Map(), window_->engine());
    for (const auto& leave : leaves) {
        trace_.Clear();
        // Refilled each round, because each colour click takes one queued answer, as the second
        // click in the preview test shows.
        prompts_->colorAnswers = {0x123456};
        Open([&](CMapOptions& d) {
            Pick(d, kNodeSizeList, 9);
            QTest::mouseClick(d.Control(kGraphColorButton), Qt::LeftButton);
            In<QSlider>(d, kLevelBar)->setValue(9);
            QTest::keyClick(d.Control(kLevelBar), Qt::Key_Return);  // Enter does nothing
            ASSERT_TRUE(d.isVisible());
            leave(d);
        });
        EXPECT_TRUE(
            trace_.Only({"control.set", "control.Set", "control.Begin", "engine.set"}).empty());
        const MapOptions after = ReadMapOptions(Map(), window_->engine());
        EXPECT_EQ(after.nodeSize, before.nodeSize);
        EXPECT_EQ(after.graphColor, before.graphColor);
        EXPECT_EQ(after.heuristicLevel, before.heuristicLevel);
    }
}

// OK with no change still sends all eleven settings inside one BeginUpdate and EndUpdate pair,
// thirteen calls in the order below. The node font keeps index 1, size 12, bold true and italic
// false, but goes out with underline false, and the map's underline then reads false.
TEST_F(OptionsDialog, OkWithoutChangesSendsEverySettingInOrderWithoutUnderline) {
    Map().SetNodeFont(1, 12, true, false, true);
    Map().setNodeFigureSize(7);
    window_->engine().setHeuristicLevel(4);
    trace_.Clear();
    Open([](CMapOptions& d) { QTest::mouseClick(d.Control(kOptionsOk), Qt::LeftButton); });
    const std::vector<std::string> sent = trace_.Only(
        {"control.set", "control.Set", "control.BeginUpdate", "control.EndUpdate", "engine.set"});
    ASSERT_EQ(sent.size(), 13u);
    const char* const order[] = {
        "control.BeginUpdate",   "control.setFontNodeColor",     "control.setFontEdgeColor",
        "control.setGraphColor", "control.setMapBackColor",      "control.SetNodeFont",
        "control.SetEdgeFont",   "control.setNodeFigureSize",    "control.setMarkFigureSize",
        "control.setEdgeWidth",  "control.setEdgeRenderQuality", "engine.setHeuristicLevel",
        "control.EndUpdate"};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_TRUE(sent[i].starts_with(order[i])) << sent[i];
    }
    EXPECT_EQ(sent[5], "control.SetNodeFont(1,12,true,false,false)");
    EXPECT_EQ(sent[7], "control.setNodeFigureSize(7)");
    EXPECT_EQ(sent[11], "engine.setHeuristicLevel(4)");
    EXPECT_FALSE(Map().fontNodeUnderline());
}

// The lists open on the map's current values. Font size 30 is not offered, so that list selects
// nothing (index -1), yet OK keeps size 30 and italic instead of resetting them.
TEST_F(OptionsDialog, ListsOpenOnTheCurrentValuesAndAValueOutsideOneIsKept) {
    Map().setNodeFigureSize(7);
    Map().SetNodeFont(0, 30, false, true, false);  // a size the list does not offer
    Open([](CMapOptions& d) {
        EXPECT_EQ(In<QComboBox>(d, kNodeSizeList)->currentText(), "7");
        EXPECT_EQ(In<QComboBox>(d, kNodeSizeList)->count(), 11);
        EXPECT_EQ(In<QComboBox>(d, kMarkSizeList)->itemText(0), "18");
        EXPECT_EQ(In<QComboBox>(d, kNodeFontSizeList)->currentIndex(), -1);
        EXPECT_FALSE(In<QCheckBox>(d, kNodeBoldBox)->isChecked());
        QTest::mouseClick(d.Control(kOptionsOk), Qt::LeftButton);
    });
    EXPECT_EQ(Map().fontNodeSize(), 30);
    EXPECT_TRUE(Map().fontNodeItalic());
}

// The bar and its label start at the engine's level 2. End moves to the right end, which the label
// shows as 9, and OK sets level 9 on the engine.
TEST_F(OptionsDialog, TheTrackBarsRightEndGivesLevelNineOnTheEngine) {
    window_->engine().setHeuristicLevel(2);
    Open([](CMapOptions& d) {
        auto* bar = In<QSlider>(d, kLevelBar);
        EXPECT_EQ(bar->value(), 2);
        EXPECT_EQ(In<QLabel>(d, kLevelLabel)->text(), "2");
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_End);
        EXPECT_EQ(In<QLabel>(d, kLevelLabel)->text(), "9");
        QTest::mouseClick(d.Control(kOptionsOk), Qt::LeftButton);
    });
    EXPECT_EQ(window_->engine().heuristicLevel(), 9);
}

// The preview draws a fixed sample of 9 nodes, 9 edges and 1 mark with weights shown, and it lists
// the same fonts as the dialog's font lists. Each change goes at once to the preview only, not to
// the control, until OK applies them all.
TEST_F(OptionsDialog, ThePreviewDrawsTheSampleAndTriesEachChangeAtOnce) {
    Open([this](CMapOptions& d) {
        plotara::IPlotara& preview = d.preview();
        EXPECT_EQ(preview.nodeCount(), 9);
        EXPECT_EQ(preview.edgeCount(), 9);
        EXPECT_EQ(preview.markCount(), 1);
        EXPECT_EQ(preview.keyEdge(), 3);
        EXPECT_EQ(preview.GetEdgeWeight1(3), 10.0);
        EXPECT_TRUE(preview.edgeWeightVisible());
        EXPECT_EQ(preview.statusBarStatus(), 2);
        EXPECT_EQ(preview.widget()->size(), QSize(561, 276));
        for (int32_t list : {kNodeFontList, kEdgeFontList}) {
            ASSERT_EQ(In<QComboBox>(d, list)->count(), preview.fontCount());
            ASSERT_GT(preview.fontCount(), 0);
            EXPECT_EQ(In<QComboBox>(d, list)->itemText(0).toStdU16String(), preview.GetFontName(0));
        }

        trace_.Clear();
        // Entry 3 of the node size list is size 5, as the expected preview call shows.
        Pick(d, kNodeSizeList, 3);
        In<QCheckBox>(d, kNodeBoldBox)->click();
        prompts_->colorAnswers = {0x0000FF};
        QTest::mouseClick(d.Control(kGraphColorButton), Qt::LeftButton);
        // The second click finds no queued colour, so the first answer stays. 0x0000FF is 255, the
        // value sent to setGraphColor, and the swatch shows it as QColor(255, 0, 0).
        QTest::mouseClick(d.Control(kGraphColorButton), Qt::LeftButton);  // cancelled
        EXPECT_EQ(In(d, kGraphColorSwatch)->palette().color(QPalette::Window), QColor(255, 0, 0));
        const MapOptions before = ReadMapOptions(Map(), window_->engine());
        EXPECT_EQ(trace_.Only({"preview.set", "preview.Set", "control.set", "control.Set"}),
                  (std::vector<std::string>{"preview.setNodeFigureSize(5)",
                                            "preview.SetNodeFont(" +
                                                std::to_string(before.nodeFontIndex) + "," +
                                                std::to_string(before.nodeFontSize) + ",true," +
                                                (before.nodeItalic ? "true" : "false") + ",false)",
                                            "preview.setGraphColor(255)"}));
        QTest::mouseClick(d.Control(kOptionsOk), Qt::LeftButton);
    });
    EXPECT_EQ(Map().nodeFigureSize(), 5);
    EXPECT_TRUE(Map().fontNodeBold());
    EXPECT_EQ(Map().graphColor(), 255u);
}

// The counting factory returns the real control for the first creation and null after that, so
// only the preview fails. Options then shows one message and its button stays enabled.
TEST_F(OptionsDialog, APreviewThatCannotBeCreatedIsToldAndNothingChanges) {
    DemoObjects objects = RealObjects();
    const auto real = objects.createControl;
    int made = 0;
    objects.createControl = [&](QWidget* host) { return made++ == 0 ? real(host) : nullptr; };
    CTrovikDemoDlg window(objects);
    auto prompts = std::make_unique<AnsweringPrompts>();
    AnsweringPrompts& answers = *prompts;
    window.SetPrompts(std::move(prompts));
    QTest::mouseClick(window.Control(kOptionsButton), Qt::LeftButton);
    EXPECT_EQ(answers.messages, std::vector<QString>{"Cannot create OVPlotara control."});
    EXPECT_TRUE(window.Control(kOptionsButton)->isEnabled());
}

}  // namespace
}  // namespace trovik::demo::testing
