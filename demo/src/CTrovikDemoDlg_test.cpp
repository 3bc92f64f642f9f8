/*
 * Checks the demo window built from DemoLayout, acting through its widgets as a person would. The
 * DemoWindow fixture provides window_, trace_ and prompts_. trace_ records the calls made on the
 * control and the engine: Only keeps the entries that start with given prefixes, in order; Clear
 * empties it; FailOn makes a named call throw. prompts_ answers file boxes from openAnswers and
 * saveAnswers and collects the messages shown. The cases cover layout, start state, failed
 * startup, tab switches, view settings, events, keys, open, save and shown failures.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DemoTestWindow.h"
#include "EventSinks.h"

namespace trovik::demo::testing {
namespace {

using plotara::PlotaraEventDispId;

// Tick state of the check box with the given id.
bool Checked(const CTrovikDemoDlg& window, int32_t id) {
    return static_cast<QCheckBox*>(window.Control(id))->isChecked();
}

TEST(DemoLayout, DialogUnitsBecomePixelsOfTheEightPointFont) {
    // The cases fit 1.5 pixels per unit across and 1.625 down, rounded half up. Examples: 571 ×
    // 1.5 = 856.5 gives 857, 19 × 1.625 = 30.875 gives 31, and 12 × 1.625 = 19.5 gives 20.
    const struct {
        QRect units;
        QRect pixels;
    } cases[] = {
        {{0, 0, 638, 496}, {0, 0, 957, 806}},      // the client area
        {{571, 470, 54, 19}, {857, 764, 81, 31}},  // Close: halves round up
        {{62, 13, 542, 12}, {93, 21, 813, 20}},    // header text
        {{3, 38, 0, 0}, {5, 62, 0, 0}},            // the tab control's corner
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogUnitsToPixels(c.units), c.pixels);
    }
}

class DemoWindow : public DemoWindowTest {};

TEST_F(DemoWindow, EveryControlHasItsIdAndLiesInsideTheClientArea) {
    const QRect client = DemoClientRect();
    EXPECT_EQ(window_->size(), client.size());
    std::set<int32_t> ids;
    for (const ControlRow& row : DemoLayout()) {
        SCOPED_TRACE(row.id);
        // insert's second member is false for an id already seen, so a duplicate fails here.
        EXPECT_TRUE(ids.insert(row.id).second);
        QWidget* widget = window_->Control(row.id);
        ASSERT_NE(widget, nullptr);
        // The widget's corner is mapped into window coordinates, so children of group boxes are
        // checked where they appear.
        const QRect place(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(client.contains(place)) << place.x() << "," << place.y();
    }
    QWidget* map = Map().widget();
    // The same rectangle as kControlPlace in the window.
    EXPECT_EQ(QRect(map->mapTo(window_.get(), QPoint(0, 0)), map->size()),
              QRect(178, 95, 759, 502));
    auto* tabs = Widget<QTabBar>(kTabs);
    EXPECT_EQ(tabs->width(), 164);
    // The tab bar is two pixels taller than a tab, as CreateControls sizes it.
    EXPECT_EQ(tabs->height(), tabs->tabRect(0).height() + 2);
    // Selection panel children keep their offsets from their group box.
    EXPECT_EQ(window_->Control(1053)->geometry(), DialogUnitsToPixels({11, 89, 73, 16}));
}

TEST_F(DemoWindow, StartsWithSampleOneOnTheViewMapTab) {
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 1");
    EXPECT_EQ(Widget<QComboBox>(kStockMapList)->currentText(), "Sample 1");
    EXPECT_EQ(Widget<QComboBox>(kMiniMapList)->currentText(), "Visible");
    EXPECT_EQ(Widget<QComboBox>(kSelectNodeList)->currentText(), "View");
    EXPECT_EQ(Widget<QTabBar>(kTabs)->currentIndex(), 0);
    EXPECT_EQ(Widget<QTabBar>(kTabs)->tabText(1), "Edit map");
    // The expected ticks follow kStartViewFlags: all but edge weight.
    const std::pair<int32_t, bool> boxes[] = {{kNodesBox, true},  {kEdgesBox, true},
                                              {kMarksBox, true},  {kWeightBox, false},
                                              {kShadowBox, true}, {kStatusBarBox, true}};
    for (auto [id, ticked] : boxes) {
        EXPECT_EQ(Checked(*window_, id), ticked) << id;
    }
    for (const ControlRow& row : DemoLayout()) {
        // Mirrors CreateControls' start rule for tab 0.
        const bool shown = row.tab == ControlTab::Both || row.tab == ControlTab::ViewMap ||
                           (row.parent != 0);  // panel children follow their hidden group
        EXPECT_EQ(!window_->Control(row.id)->isHidden(), shown) << row.id;
    }
    EXPECT_FALSE(Map().edgeWeightVisible());
    // The engine was handed Sample 1 and reports its 14 edges.
    EXPECT_EQ(window_->engine().edgeCount(), 14);
    // The control is set up and connected before the engine exists.
    EXPECT_EQ(trace_.Only({"control.setEdgeWeightVisible", "control.Advise", "engine.Advise",
                           "engine.SetEventPoster", "control.BeginUpdate"}),
              (std::vector<std::string>{"control.setEdgeWeightVisible(false)",
                                        "control.Advise(sink)", "engine.Advise(sink)",
                                        "engine.SetEventPoster(poster)", "control.BeginUpdate()"}));
}

TEST_F(DemoWindow, ObjectsThatCannotBeCreatedStopTheStartWithTheirMessage) {
    // The real factories, reused to pair a working control with an engine factory that answers
    // null.
    const DemoObjects real = RealObjects();
    const struct {
        DemoObjects objects;
        const char* message;
    } cases[] = {
        {LoadDemoObjects({"/nowhere/libOVPlotara.so.1"}, {TROVIK_ENGINE_LIBRARY}),
         "Cannot create OVPlotara control."},
        {LoadDemoObjects({TROVIK_PLOTARA_LIBRARY}, {TROVIK_PLOTARA_LIBRARY}),  // no factory
         "Cannot create OVTrovikPath control."},
        {{real.createControl, [] { return std::unique_ptr<ITrovik>(); }},
         "Cannot create OVTrovikPath control."},
    };
    for (const auto& c : cases) {
        // Construction must throw; a window that gets built anyway is reported as a failure.
        try {
            CTrovikDemoDlg window(c.objects);
            ADD_FAILURE() << "started without " << c.message;
        } catch (const StartupError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(DemoWindow, TabSwitchBothWaysHandsTheMapToTheEngineAgain) {
    Click(kPathStartFinish);  // leaves a message; the switch clears the route display
    trace_.Clear();
    // setCurrentIndex emits currentChanged, so ShowTab runs as it does for a click.
    Widget<QTabBar>(kTabs)->setCurrentIndex(1);
    EXPECT_TRUE(Widget(kMapGroup)->isHidden());
    EXPECT_FALSE(Widget(kUndoButton)->isHidden());
    EXPECT_FALSE(Widget(kMapNameEdit)->isHidden());
    EXPECT_EQ(Widget<QLineEdit>(kMapNameEdit)->text(), "Sample 1");
    EXPECT_EQ(Widget<QComboBox>(kEditModeList)->currentText(), "Add and Edit node");
    EXPECT_EQ(Map().mapMode(), 1);
    EXPECT_EQ(Hint(), "Click on the map and create new node or select existing one");
    // The "engine." prefix is listed so that any engine call on entering Edit map would show up;
    // none is expected.
    EXPECT_EQ(
        trace_.Only({"control.ResetSolution", "control.ResetNodeStatus", "control.GetMapArray",
                     "control.setMapMode", "control.ResetUndoRedoSession", "engine."}),
        (std::vector<std::string>{"control.ResetSolution()", "control.ResetNodeStatus()",
                                  "control.GetMapArray()", "control.setMapMode(1)",
                                  "control.ResetUndoRedoSession()"}));

    Choose(kSelectNodeList, 1);  // hidden now; the switch back selects "View" again
    // Built before switching back, so the expected SetMapArray entry names the size of the map as
    // it stands.
    const std::string mapArray =
        "engine.SetMapArray(<" + std::to_string(Map().GetMapArray().size()) + " bytes>)";
    trace_.Clear();
    Widget<QTabBar>(kTabs)->setCurrentIndex(0);
    EXPECT_FALSE(Widget(kMapGroup)->isHidden());
    EXPECT_TRUE(Widget(kUndoButton)->isHidden());
    EXPECT_EQ(Map().mapMode(), 0);
    EXPECT_EQ(Hint(), "View mode");
    EXPECT_EQ(Widget<QComboBox>(kSelectNodeList)->currentText(), "View");
    EXPECT_EQ(
        trace_.Only({"control.setMapMode", "control.GetMapArray", "engine."}),
        (std::vector<std::string>{"control.setMapMode(0)", "control.GetMapArray()", mapArray}));
}

TEST_F(DemoWindow, ViewSettingsSetOnePropertyEach) {
    const struct {
        int32_t box;
        const char* first;   // the call of the first click, which clears a ticked box
        const char* second;  // the call of the second click
    } cases[] = {
        {kNodesBox, "control.setNodeVisible(false)", "control.setNodeVisible(true)"},
        {kEdgesBox, "control.setEdgeVisible(false)", "control.setEdgeVisible(true)"},
        {kMarksBox, "control.setMarkVisible(false)", "control.setMarkVisible(true)"},
        {kWeightBox, "control.setEdgeWeightVisible(true)", "control.setEdgeWeightVisible(false)"},
        {kShadowBox, "control.setShadowVisible(false)", "control.setShadowVisible(true)"},
        {kStatusBarBox, "control.setStatusBarStatus(2)", "control.setStatusBarStatus(0)"},
    };
    for (const auto& c : cases) {
        trace_.Clear();
        Widget<QCheckBox>(c.box)->click();
        Widget<QCheckBox>(c.box)->click();
        // Only calls starting with "control.set" are kept, so each click must make exactly one.
        EXPECT_EQ(trace_.Only({"control.set"}), (std::vector<std::string>{c.first, c.second}));
    }
    const std::pair<int32_t, std::string> zooms[] = {{kActualSize, "control.ActualSize()"},
                                                     {kZoomToFit, "control.ZoomToFit()"},
                                                     {kZoomIn, "control.ZoomIn()"},
                                                     {kZoomOut, "control.ZoomOut()"}};
    for (const auto& [id, call] : zooms) {
        trace_.Clear();
        Click(id);
        // Each zoom button makes exactly one call on the control and none on the engine.
        EXPECT_EQ(trace_.Calls(), std::vector<std::string>{call});
    }
    trace_.Clear();
    // The entry index is passed straight to setMiniMapStatus.
    Choose(kMiniMapList, 2);
    EXPECT_EQ(trace_.Calls(), std::vector<std::string>{"control.setMiniMapStatus(2)"});
}

TEST_F(DemoWindow, EventsUpdateTheBoxesListsAndProgress) {
    COVPlotaraEvents sink(*window_);
    // 2 is a status other than 0, so the box is cleared.
    sink.OnStatusBarChangeStatus(2);
    EXPECT_FALSE(Checked(*window_, kStatusBarBox));
    sink.OnStatusBarChangeStatus(0);
    EXPECT_TRUE(Checked(*window_, kStatusBarBox));
    sink.OnMiniMapChangeStatus(1);
    EXPECT_EQ(Widget<QComboBox>(kMiniMapList)->currentText(), "Reduce");
    sink.OnMiniMapChangeStatus(7);  // no such entry: the list stays
    EXPECT_EQ(Widget<QComboBox>(kMiniMapList)->currentText(), "Reduce");
    sink.OnUndoEnable();
    sink.OnRedoDisable();
    EXPECT_TRUE(Widget(kUndoButton)->isEnabled());
    EXPECT_TRUE(Widget(kResetAllButton)->isEnabled());
    EXPECT_FALSE(Widget(kRedoButton)->isEnabled());
    sink.OnUndoDisable();
    EXPECT_FALSE(Widget(kResetAllButton)->isEnabled());
    // The start node is set first, so clearing it after a node is added can be seen.
    Map().setStartNode(2);
    sink.OnNodeAdded(0);
    EXPECT_EQ(Map().startNode(), -1);

    COVTrovikEvents engineSink(*window_);
    trace_.Clear();
    engineSink.OnProgress(42);
    EXPECT_EQ(trace_.Calls(), std::vector<std::string>{"control.setProgress(42)"});
}

// Escape would end the window, and with it a person's work, at a slip of the finger.
TEST_F(DemoWindow, EnterAndEscapeKeepTheWindowOpenCloseAndTheCloseBoxEndIt) {
    // Shown so that key clicks reach a visible window.
    window_->show();
    QTest::keyClick(Widget(kHintLine), Qt::Key_Return);
    QTest::keyClick(window_.get(), Qt::Key_Enter);
    // Return on an edit, Enter and Escape on the window: none of the three may end the window.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_TRUE(window_->isVisible());
    Click(kCloseButton);
    EXPECT_FALSE(window_->isVisible());
    // Close stores the bound values and accepts.
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    window_->show();
    // The close box goes through done; with no unsaved edits it closes with Rejected.
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(window_->result(), QDialog::Rejected);
}

TEST_F(DemoWindow, OpenLoadsAMapAndRefusesADamagedFileWithItsFullPathAndWhy) {
    QTemporaryDir directory;
    const QString good = directory.filePath("two.qmx");
    // good holds Sample 2, saved while it was shown. Sample 1 is shown again so that opening the
    // file is a visible change.
    Choose(kStockMapList, 1);
    ASSERT_TRUE(Map().SaveMap(good.toStdU16String()));
    Choose(kStockMapList, 0);

    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(directory.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString notAMap = write("damaged.qmx", "not a map at all");
    // Only the first 100 bytes of a whole map file.
    const QString cut = write("cut.qmx", whole.read(100));
    const QString missing = directory.filePath("missing.qmx");
    // The map data's own words, as the command-line tool gives them.
    const std::pair<QString, QString> cases[] = {
        {notAMap, "damaged map file: magic 544501614 at offset 0: a map array begins with 1077"},
        {cut, "damaged map file: packed payload at offset 9: needs 1381 bytes, 91 left"},
        {missing, "cannot open map file " + missing + ": No such file or directory"},
    };
    for (const auto& [file, why] : cases) {
        trace_.Clear();
        prompts_->messages.clear();
        prompts_->openAnswers = {file};
        Click(kOpenButton);
        // Each refusal names the absolute path and the reason the map data gives.
        EXPECT_EQ(prompts_->messages, std::vector<QString>{"Cannot load map " + file + ": " + why});
        // A refused file never reaches the engine: it still holds Sample 1's 14 edges.
        EXPECT_TRUE(trace_.Only({"engine."}).empty());
        EXPECT_EQ(window_->engine().edgeCount(), 14);
        EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 1");
    }

    prompts_->messages.clear();
    // No answer is queued, so the box acts as cancelled and nothing is opened or shown.
    Click(kOpenButton);  // cancelled: nothing happens
    prompts_->openAnswers = {good};
    Click(kOpenButton);
    EXPECT_TRUE(prompts_->messages.empty());
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 2");
    // Sample 2 has 40 edges.
    EXPECT_EQ(window_->engine().edgeCount(), 40);
}

TEST_F(DemoWindow, SaveCallsOnlyTheMemberOfTheChosenFilter) {
    QTemporaryDir directory;
    const struct {
        int filter;
        const char* file;
        const char* member;
    } cases[] = {
        {1, "map.qmx", "control.SaveMap"},
        {2, "map.jpg", "control.SaveAsJPG"},
        {3, "map.bmp", "control.SaveAsBMP"},
        {4, "map.png", "control.SaveAsPNG"},
    };
    for (const auto& c : cases) {
        const QString path = directory.filePath(c.file);
        trace_.Clear();
        prompts_->saveAnswers = {{path, c.filter}};
        Click(kSaveButton);
        // Exactly one save member is called, with the full path in quotes.
        EXPECT_EQ(
            trace_.Only({"control.Save"}),
            std::vector<std::string>{std::string(c.member) + "(\"" + path.toStdString() + "\")"});
        // A non-empty file must really be written.
        EXPECT_GT(QFileInfo(path).size(), 0) << c.file;
    }
    EXPECT_TRUE(prompts_->messages.empty());

    // The control's reason, or none where no member was called.
    const QString nowhere = directory.filePath("missing/map.qmx");
    const QString nowherePng = directory.filePath("missing/map.png");
    // A map and a picture in a folder that does not exist, then filter 5, which matches no case of
    // SaveMap.
    prompts_->saveAnswers = {{nowhere, 1}, {nowherePng, 4}, {directory.filePath("x.qmx"), 5}};
    for (int i = 0; i < 3; ++i) {
        Click(kSaveButton);
    }
    // The first two messages carry the control's reason; filter 5 called no member, so its message
    // ends at the path.
    EXPECT_EQ(prompts_->messages,
              (std::vector<QString>{"Cannot save the file " + nowhere +
                                        ": cannot create a temporary file for map file " + nowhere +
                                        ": No such file or directory",
                                    "Cannot save the file " + nowherePng +
                                        ": cannot create a temporary file for picture file " +
                                        nowherePng + ": No such file or directory",
                                    "Cannot save the file " + directory.filePath("x.qmx")}));
}

TEST(SaveBox, ANameWithoutExtensionGetsTheChosenFiltersOne) {
    EnsureTestApplication();
    QFileDialog box;
    PrepareSaveBox(box);
    EXPECT_EQ(box.nameFilters(), (QStringList{"OVPlotara map (*.qmx)", "JPEG Images (*.jpg)",
                                              "Bitmap Images(*.bmp)", "PNG Images (*.png)"}));
    EXPECT_EQ(box.defaultSuffix(), "qmx");
    const std::pair<const char*, const char*> cases[] = {{"JPEG Images (*.jpg)", "jpg"},
                                                         {"Bitmap Images(*.bmp)", "bmp"},
                                                         {"PNG Images (*.png)", "png"},
                                                         {"OVPlotara map (*.qmx)", "qmx"}};
    for (auto [filter, suffix] : cases) {
        // Emitting filterSelected as the box itself would lets the handler set by PrepareSaveBox
        // change the default suffix.
        emit box.filterSelected(filter);  // as the person's choice reports it
        EXPECT_EQ(box.defaultSuffix(), suffix);
    }
}

TEST_F(DemoWindow, AFailingCallIsShownAndTheWindowStaysUsable) {
    Map().setStartNode(0);
    Map().setFinishNode(4);
    // FailOn makes the named call throw, with the call's name at the start of its message.
    trace_.FailOn("GetPath1");
    Click(kPathStartFinish);
    ASSERT_EQ(prompts_->messages.size(), 1u);
    EXPECT_EQ(prompts_->messages[0], "GetPath1: fails for the test");
    // After the failure, no run is in progress and the route controls and the tabs are enabled
    // again.
    EXPECT_FALSE(window_->RunInProgress());
    EXPECT_TRUE(Widget(kPathStartFinish)->isEnabled());
    EXPECT_TRUE(Widget<QTabBar>(kTabs)->isEnabled());

    trace_.FailOn("AddEdge");  // a stock map build that fails still ends its update batch
    trace_.Clear();
    Choose(kStockMapList, 2);
    EXPECT_EQ(prompts_->messages.back(), "AddEdge: fails for the test");
    // The update batch ends exactly once, even though AddEdge threw inside it.
    EXPECT_EQ(trace_.Only({"control.EndUpdate"}), std::vector<std::string>{"control.EndUpdate()"});
}

}  // namespace
}  // namespace trovik::demo::testing
