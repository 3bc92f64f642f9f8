/*
 * Tests the New map dialog from end to end. Each test opens it with the demo window's New button,
 * acts in it as a person would, then checks the control calls recorded in trace_, the window title
 * and tab, and the map itself. trace_ is cleared before a dialog is opened so that earlier calls
 * are not counted, and Only narrows the record to the listed call names. The map's size is read
 * back from a PNG export.
 */
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include "DemoTestWindow.h"
#include "NewMapDlg.h"

namespace trovik::demo::testing {
namespace {

class NewMap : public DemoWindowTest {
protected:
    // The New button, then the person's actions in the dialog.
    void Open(std::function<void(CNewMapDlg&)> act) { OpenDialog(kNewButton, std::move(act)); }
    // Sets the entry and then emits activated by hand, because the dialog reacts only to
    // activated, which setCurrentIndex alone does not raise.
    static void PickSize(CNewMapDlg& dialog, int entry) {
        auto* sizes = static_cast<QComboBox*>(dialog.Control(kNewMapSizeList));
        sizes->setCurrentIndex(entry);
        emit sizes->activated(entry);
    }
    // Clicks Ok with the mouse so that the dialog's own handler runs and stores the bound values
    // before accepting.
    static void Ok(CNewMapDlg& dialog) {
        QTest::mouseClick(dialog.Control(kNewMapOk), Qt::LeftButton);
    }
    // The map's size as its picture export gives it.
    QSize MapSize() {
        // The temporary directory and map.png inside it are removed when MapSize returns, after
        // the image has been read.
        QTemporaryDir directory;
        const QString file = directory.filePath("map.png");
        EXPECT_TRUE(Map().SaveAsPNG(file.toStdU16String()));
        return QImage(file).size();
    }
};

TEST_F(NewMap, OkAtOnceStartsAnEmptyNamedMapInTheEditTab) {
    // A start node is set beforehand to show that the new map drops it, leaving -1 below.
    Map().setStartNode(1);
    trace_.Clear();
    Open([](CNewMapDlg& d) {
        EXPECT_EQ(static_cast<QLineEdit*>(d.Control(kNewMapNameEdit))->text(), "New map");
        EXPECT_EQ(static_cast<QComboBox*>(d.Control(kNewMapSizeList))->currentText(), "460 x 400");
        EXPECT_FALSE(d.Control(kNewMapImageButton)->isEnabled());
        Ok(d);
    });
    // LoadImage is among the watched names but must not appear, since a size entry was chosen. The
    // second GetMapArray and the calls after EndUpdate come from starting the map in the Edit map
    // tab.
    EXPECT_EQ(trace_.Only({"control.BeginUpdate", "control.Clear", "control.setMapName",
                           "control.SetMapSize", "control.LoadImage", "control.Compile",
                           "control.EndUpdate", "control.ResetSolution", "control.GetMapArray",
                           "control.setMapMode", "control.ResetUndoRedoSession", "engine."}),
              (std::vector<std::string>{
                  "control.GetMapArray()",  // are there unsaved edits?
                  "control.BeginUpdate()", "control.Clear()", "control.setMapName(\"New map\")",
                  "control.SetMapSize(460,400)", "control.Compile()", "control.EndUpdate()",
                  "control.ResetSolution()", "control.GetMapArray()", "control.setMapMode(1)",
                  "control.ResetUndoRedoSession()"}));
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: New map");
    EXPECT_EQ(Widget<QTabBar>(kTabs)->currentIndex(), 1);
    EXPECT_FALSE(Widget(kEditModeList)->isHidden());
    EXPECT_TRUE(Widget(kMapGroup)->isHidden());
    EXPECT_EQ(Widget<QComboBox>(kEditModeList)->currentText(), "Add and Edit node");
    EXPECT_EQ(Widget<QLineEdit>(kMapNameEdit)->text(), "New map");
    EXPECT_EQ(Hint(), "Click on the map and create new node or select existing one");
    EXPECT_EQ(Map().nodeCount(), 0);
    EXPECT_EQ(Map().startNode(), -1);
    EXPECT_FALSE(Widget(kUndoButton)->isEnabled());
    EXPECT_EQ(MapSize(), QSize(460, 400));
    EXPECT_EQ(window_->engine().edgeCount(), 14);  // the engine gets it on View map

    // Switching to tab 0, View map, is what hands the empty map to the engine.
    Widget<QTabBar>(kTabs)->setCurrentIndex(0);
    EXPECT_EQ(window_->engine().nodeCount(), 0);
    EXPECT_EQ(window_->engine().edgeCount(), 0);
}

TEST_F(NewMap, EachSizeEntrySetsItsSizeAndOnlyThePictureEntryEnablesTheButton) {
    const struct {
        int entry;
        const char* text;
        QSize size;
    } cases[] = {
        {0, "460 x 400", {460, 400}},
        {1, "750 x 414", {750, 414}},
        {2, "800 x 600", {800, 600}},
        {3, "1024 x 768", {1024, 768}},
    };
    for (const auto& c : cases) {
        trace_.Clear();
        // Each round starts back on the View map tab before opening the dialog.
        Widget<QTabBar>(kTabs)->setCurrentIndex(0);
        Open([&](CNewMapDlg& d) {
            // The picture entry comes first, to show that moving to a size entry disables the
            // button again.
            PickSize(d, 4);
            EXPECT_TRUE(d.Control(kNewMapImageButton)->isEnabled());
            PickSize(d, c.entry);
            EXPECT_EQ(static_cast<QComboBox*>(d.Control(kNewMapSizeList))->currentText(), c.text);
            EXPECT_FALSE(d.Control(kNewMapImageButton)->isEnabled());
            Ok(d);
        });
        // Exactly one SetMapSize with the entry's numbers, and no LoadImage.
        EXPECT_EQ(trace_.Only({"control.SetMapSize", "control.LoadImage"}),
                  std::vector<std::string>{"control.SetMapSize(" + std::to_string(c.size.width()) +
                                           "," + std::to_string(c.size.height()) + ")"});
        EXPECT_EQ(MapSize(), c.size);
    }
}

TEST_F(NewMap, APictureGivesTheMapItsSizeAndNameAndOneThatCannotBeReadIsTold) {
    QTemporaryDir directory;
    const QString picture = directory.filePath("harbour.png");
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    // The fake prompt answers the first picture request with this path; the second click finds no
    // answer left and counts as cancelled.
    prompts_->pictureAnswers = {picture};
    Open([](CNewMapDlg& d) {
        auto* name = static_cast<QLineEdit*>(d.Control(kNewMapNameEdit));
        name->selectAll();
        // selectAll makes the typed name replace the default "New map".
        QTest::keyClicks(name, "Harbour");
        PickSize(d, 4);
        QTest::mouseClick(d.Control(kNewMapImageButton), Qt::LeftButton);
        QTest::mouseClick(d.Control(kNewMapImageButton), Qt::LeftButton);  // cancelled: kept
        Ok(d);
    });
    EXPECT_TRUE(prompts_->messages.empty());
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Harbour");
    EXPECT_EQ(MapSize(), QSize(300, 200));

    const QString damaged = directory.filePath("damaged.png");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // The damaged file is opened as a picture and fails to load; the empty path comes from a
    // prompt that has no answer queued.
    const QString cases[][2] = {{damaged, "Cannot load picture " + damaged},
                                {"", "No picture is chosen."}};
    for (const auto& c : cases) {
        Widget<QTabBar>(kTabs)->setCurrentIndex(0);
        prompts_->messages.clear();
        // The empty case queues nothing, so the button's prompt gives no path and the image field
        // stays empty.
        if (!c[0].isEmpty()) {
            prompts_->pictureAnswers = {c[0]};
        }
        Open([](CNewMapDlg& d) {
            PickSize(d, 4);
            QTest::mouseClick(d.Control(kNewMapImageButton), Qt::LeftButton);
            Ok(d);
        });
        EXPECT_EQ(prompts_->messages, std::vector<QString>{c[1]});
        EXPECT_EQ(Widget<QTabBar>(kTabs)->currentIndex(), 1);
        // Even when the picture fails, a new map with the default name is left open in the Edit
        // map tab.
        EXPECT_EQ(window_->windowTitle(), "Trovik Demo: New map");
    }
}

// Three ways to leave without Ok; none of them may start a map.
TEST_F(NewMap, CancelAndEscapeChangeNothing) {
    const std::function<void(CNewMapDlg&)> leaves[] = {
        [](CNewMapDlg& d) { QTest::mouseClick(d.Control(kNewMapCancel), Qt::LeftButton); },
        [](CNewMapDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](CNewMapDlg& d) {
            QTest::keyClick(d.Control(kNewMapNameEdit), Qt::Key_Return);  // Enter does nothing
            EXPECT_TRUE(d.isVisible());
            d.close();
        },
    };
    for (const auto& leave : leaves) {
        trace_.Clear();
        Open([&](CNewMapDlg& d) {
            // A size is picked first, so if the choice leaked out it would show up as a SetMapSize
            // call.
            PickSize(d, 3);
            leave(d);
        });
        // Only the look for unsaved edits before the dialog.
        EXPECT_EQ(trace_.Calls(), std::vector<std::string>{"control.GetMapArray()"});
        EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 1");
        EXPECT_EQ(Widget<QTabBar>(kTabs)->currentIndex(), 0);
    }
}

}  // namespace
}  // namespace trovik::demo::testing
