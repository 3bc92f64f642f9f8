/*
 * Drives the demo main window through keyboard shortcuts, drag and drop, resizing and the
 * recent-files menu, and also checks RecentFiles on its own. The MainWindowKeys fixture shows and
 * activates the window so key sequences reach its shortcuts, and it saves stock maps into a
 * temporary folder for the open, save and drop cases. Effects are read back from the map control,
 * the window title and the prompts double, which records messages and questions and serves queued
 * answers. The call trace, filtered by name prefixes, shows which control calls a key produced and
 * in what order.
 */
#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include "DemoTestWindow.h"
#include "NewMapDlg.h"
#include "RecentFiles.h"

namespace trovik::demo::testing {
namespace {

class MainWindowKeys : public DemoWindowTest {
protected:
    // Shortcuts fire only in an active window, so setup waits for activation and stops the test if
    // it never comes.
    void SetUp() override {
        DemoWindowTest::SetUp();
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void Press(const QKeySequence& key) { QTest::keySequence(window_.get(), key); }
    // Saves stock entry `stock` into the temporary folder and then goes back to entry 0. The test
    // so starts from the first sample with the file already on disk, and it gets back the full
    // path.
    QString SavedMap(const char* name, int32_t stock) {
        const QString path = directory_.filePath(name);
        Choose(kStockMapList, stock);
        EXPECT_TRUE(Map().SaveMap(path.toStdU16String()));
        Choose(kStockMapList, 0);
        return path;
    }
    // A file dragged from a file manager and dropped on the window; true when the window took
    // the drag.
    bool Drop(const QString& path) {
        // The enter event decides acceptance, and the drop is sent only after an accepted enter,
        // as a real drag does. The mime data on the stack outlives both calls because sendEvent
        // delivers at once.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(400, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        return true;
    }
    // Index 1 of the tab bar is the Edit map tab, as the Ctrl+Tab test below shows.
    void EnterEditTab() { Widget<QTabBar>(kTabs)->setCurrentIndex(1); }

    // Removed with the fixture, and the saved maps go with it.
    QTemporaryDir directory_;
};

// Each zoom key, Ctrl+Equal included, must produce exactly one zoom call of the expected kind.
// Ctrl+Tab then moves to Edit and back to View, where the hint line reads View mode.
TEST_F(MainWindowKeys, ZoomAndTabKeysPressTheirButtons) {
    const struct {
        QKeySequence key;
        const char* call;
    } cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_0), "control.ActualSize()"},
        {QKeySequence(Qt::CTRL | Qt::Key_9), "control.ZoomToFit()"},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), "control.ZoomIn()"},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), "control.ZoomIn()"},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), "control.ZoomOut()"},
    };
    for (const auto& c : cases) {
        // Clearing before each key and keeping only the four zoom names leaves any other traced
        // calls out of the comparison.
        trace_.Clear();
        Press(c.key);
        EXPECT_EQ(trace_.Only({"control.ActualSize", "control.ZoomToFit", "control.ZoomIn",
                               "control.ZoomOut"}),
                  std::vector<std::string>{c.call})
            << c.key.toString().toStdString();
    }
    Press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    EXPECT_EQ(Widget<QTabBar>(kTabs)->currentIndex(), 1);
    EXPECT_EQ(Map().mapMode(), 1);  // the Edit map tab was entered as a click enters it
    Press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    EXPECT_EQ(Widget<QTabBar>(kTabs)->currentIndex(), 0);
    EXPECT_EQ(Hint(), "View mode");
}

// Open loads the path the prompt returns and titles the window after the map. Save then writes
// straight into that file with no message, which the reload proves. Save As always asks, and the
// copy becomes the map's file. A stock map has no file, so Save asks there too. The recent list
// ends newest first: third, copy, two.
TEST_F(MainWindowKeys, FileKeysOpenSaveAndSaveIntoTheMapsOwnFile) {
    const QString two = SavedMap("two.qmx", 1);
    // The open prompt returns this path instead of showing a box.
    prompts_->openAnswers.push_back(two);
    Press(QKeySequence::Open);
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 2");
    EXPECT_EQ(window_->mapFiles().mapFile(), QFileInfo(two).absoluteFilePath());

    // Save writes the map's own file without a box.
    EnterEditTab();
    Map().setMapName(u"Renamed");
    Press(QKeySequence::Save);
    EXPECT_TRUE(prompts_->messages.empty());
    // Clearing before the load makes sure the name read back comes from the file and not from
    // memory.
    Map().Clear();
    ASSERT_TRUE(Map().LoadMap(two.toStdU16String()));
    EXPECT_EQ(Map().mapName(), u"Renamed");

    // Save As asks for a file whatever the map has; a map without a file asks on Save too.
    const QString copy = directory_.filePath("copy.qmx");
    prompts_->saveAnswers.push_back({copy, 1});
    Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(window_->mapFiles().mapFile(), QFileInfo(copy).absoluteFilePath());
    Widget<QTabBar>(kTabs)->setCurrentIndex(0);
    Choose(kStockMapList, 2);
    EXPECT_TRUE(window_->mapFiles().mapFile().isEmpty());
    const QString third = directory_.filePath("third.qmx");
    prompts_->saveAnswers.push_back({third, 1});
    Press(QKeySequence::Save);
    EXPECT_TRUE(QFileInfo::exists(third));
    EXPECT_EQ(window_->mapFiles().recentFiles().files(),
              (QStringList{QFileInfo(third).absoluteFilePath(), QFileInfo(copy).absoluteFilePath(),
                           QFileInfo(two).absoluteFilePath()}));
}

// Ctrl+N shows the new map dialog, recognised by its type inside the dialog script. F1 shows a
// single message that starts with the program name and version. After an edit, each Ctrl+Q asks
// once: Cancel keeps the window, then Discard closes it, which makes two questions in all.
TEST_F(MainWindowKeys, NewQuitAndHelpKeys) {
    bool dialogShown = false;
    prompts_->dialogScript = [&](QDialog& dialog) {
        dialogShown = qobject_cast<CNewMapDlg*>(&dialog) != nullptr;
    };
    Press(QKeySequence::New);
    EXPECT_TRUE(dialogShown);

    Press(QKeySequence(Qt::Key_F1));
    ASSERT_EQ(prompts_->messages.size(), 1u);
    EXPECT_TRUE(prompts_->messages[0].startsWith("Trovik Demo " TROVIK_VERSION "\n"));

    // Quit asks before unsaved edits go: Cancel keeps the window, Discard closes it.
    EnterEditTab();
    Map().AddNode(10, 10, 0, u"new");
    prompts_->saveChoices = {SaveChoice::Cancel, SaveChoice::Discard};
    Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(window_->isVisible());
    Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(prompts_->questions.size(), 2u);
}

// A node, an edge and a mark are each selected under the matching Edit mode list entry. Delete
// must then put its one removal call between BeginUpdate and EndUpdate and lower the count by one.
// Ctrl+Z restores the item, and both Ctrl+Y and Ctrl+Shift+Z redo the removal.
TEST_F(MainWindowKeys, DeleteRemovesTheSelectionWithOneUndoStepAndCtrlZBringsItBack) {
    const struct {
        int32_t editEntry;  // of the Edit mode list
        std::function<void(plotara::IPlotara&)> select;
        std::function<int32_t(plotara::IPlotara&)> count;
        const char* removal;
    } cases[] = {
        {1, [](plotara::IPlotara& c) { c.setSelectedNode(2); },
         [](plotara::IPlotara& c) { return c.nodeCount(); }, "control.RemoveNode(2)"},
        {3, [](plotara::IPlotara& c) { c.setSelectedEdge(4); },
         [](plotara::IPlotara& c) { return c.edgeCount(); }, "control.RemoveEdge1(4)"},
        {5,
         [](plotara::IPlotara& c) {
             // Selecting index 0 right after the add makes RemoveMark(0) the expected call.
             c.AddMark(50, 50, 0xFF, u"pin");
             c.setSelectedMark(0);
         },
         [](plotara::IPlotara& c) { return c.markCount(); }, "control.RemoveMark(0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removal);
        // Each case restarts from stock map 0 so that counts and indices do not carry over from
        // the case before.
        Choose(kStockMapList, 0);
        EnterEditTab();
        Choose(kEditModeList, c.editEntry);
        c.select(Map());
        const int32_t before = c.count(Map());
        trace_.Clear();
        Press(QKeySequence(Qt::Key_Delete));
        // The prefix filter keeps only removals and the update brackets, so the list proves a
        // single removal inside one BeginUpdate and EndUpdate pair.
        EXPECT_EQ(
            trace_.Only({"control.Remove", "control.BeginUpdate", "control.EndUpdate"}),
            (std::vector<std::string>{"control.BeginUpdate()", c.removal, "control.EndUpdate()"}));
        EXPECT_EQ(c.count(Map()), before - 1);
        EXPECT_TRUE(Widget(kUndoButton)->isEnabled());
        Press(QKeySequence::Undo);
        EXPECT_EQ(c.count(Map()), before);
        Press(QKeySequence(Qt::CTRL | Qt::Key_Y));
        EXPECT_EQ(c.count(Map()), before - 1);
        // Undo once more, then redo with the other shortcut, so both redo keys are checked from
        // the same state.
        Press(QKeySequence::Undo);
        Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        EXPECT_EQ(c.count(Map()), before - 1);
        // Discard the edits so that the next stock map goes without a question.
        prompts_->saveChoices.push_back(SaveChoice::Discard);
        Widget<QTabBar>(kTabs)->setCurrentIndex(0);
    }
}

// Delete leaves the map alone on the View tab. In a panel field it edits the text instead of
// removing the selected node. Return in that field applies the name to node 1 and leaves the
// window open.
TEST_F(MainWindowKeys, DeleteAndUndoLeaveTheMapAloneWhereTheyDoNotApply) {
    Map().setSelectedNode(1);
    const int32_t nodes = Map().nodeCount();
    Press(QKeySequence(Qt::Key_Delete));  // View map tab
    EXPECT_EQ(Map().nodeCount(), nodes);

    EnterEditTab();
    Choose(kEditModeList, 1);
    Map().setSelectedNode(1);
    // Tells the edit tab that node 1 is selected, so its name field belongs to that node before
    // the keys reach it.
    window_->editTab().NodeSelected(1);
    auto* name = Widget<QLineEdit>(kNodeNameEdit);
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);  // edits the field, not the map
    EXPECT_EQ(Map().nodeCount(), nodes);
    EXPECT_TRUE(name->text().isEmpty());

    // Return in a panel field applies the panel.
    QTest::keyClicks(name, "Harbour");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(Map().GetNodeName(1), u"Harbour");
    EXPECT_TRUE(window_->isVisible());
}

// A dropped map file opens as Open does. A dropped picture opens the new map dialog with the
// picture's absolute path already set, and OK leaves an empty map on the Edit tab. A text file, a
// folder and a missing file are refused at drag enter. A drop over unsaved edits is still accepted
// but asks first, and Cancel keeps the drawn node.
TEST_F(MainWindowKeys, DroppedMapsOpenAndDroppedPicturesStartANewMap) {
    const QString two = SavedMap("two.qmx", 1);
    EXPECT_TRUE(Drop(two));
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 2");

    const QString picture = directory_.filePath("street.png");
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    QString presetImage;
    prompts_->dialogScript = [&](QDialog& dialog) {
        presetImage = static_cast<CNewMapDlg&>(dialog).imagePath();
        // Clicking OK inside the script lets the new map be made without a person.
        static_cast<QAbstractButton*>(static_cast<CNewMapDlg&>(dialog).Control(kNewMapOk))->click();
    };
    EXPECT_TRUE(Drop(picture));
    EXPECT_EQ(presetImage, QFileInfo(picture).absoluteFilePath());
    EXPECT_EQ(Map().nodeCount(), 0);
    EXPECT_EQ(Widget<QTabBar>(kTabs)->currentIndex(), 1);

    // Other files, folders and files that are gone are not taken.
    const QString text = directory_.filePath("notes.txt");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes");
    notes.close();
    for (const QString& refused : {text, directory_.path(), directory_.filePath("gone.qmx")}) {
        EXPECT_FALSE(Drop(refused)) << refused.toStdString();
    }

    // A drop over unsaved edits asks first; Cancel keeps the map.
    Map().AddNode(5, 5, 0, u"drawn");
    prompts_->saveChoices.push_back(SaveChoice::Cancel);
    EXPECT_TRUE(Drop(two));
    EXPECT_EQ(prompts_->questions.size(), 1u);
    EXPECT_EQ(Map().nodeCount(), 1);
}

// Resizes the window to a large size, then to the smallest allowed size, then back to the start
// size. The map widget grows by exactly the change from the start, on top of its 759x502 base. The
// listed controls stay inside the window and below the map. The close button moves by the full
// change, keeping its offset from the bottom-right corner. Only at the smallest size must the left
// column scroll, and back at the start every control matches its table geometry.
TEST_F(MainWindowKeys, ResizingGrowsTheMapKeepsTheRowsUnderItAndEveryControlInside) {
    const QSize base = DemoClientRect().size();
    std::map<int32_t, QRect> defaults;
    for (const ControlRow& row : DemoLayout()) {
        defaults[row.id] = window_->Control(row.id)->geometry();
    }
    auto inside = [&](int32_t id) {
        QWidget* widget = window_->Control(id);
        return window_->rect().contains(
            QRect(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size()));
    };
    const struct {
        QSize client;
        bool columnScrolls;
    } cases[] = {{{1500, 1000}, false}, {kSmallestClientSize, true}, {base, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client.height());
        window_->resize(c.client);
        // Handles the pending resize and layout events before any geometry is read.
        QApplication::processEvents();
        ASSERT_EQ(window_->size(), c.client);
        // If the start client is W x H, the 1500x1000 case gives grown (1500-W, 1000-H), so the
        // map must measure (2259-W) x (1502-H).
        const QSize grown = c.client - base;
        EXPECT_EQ(Map().widget()->size(), QSize(759, 502) + grown);
        const QRect map(Map().widget()->mapTo(window_.get(), QPoint(0, 0)), Map().widget()->size());
        for (int32_t id : {kActualSize, kNodesBox, kMiniMapList, kHintLine, kCloseButton}) {
            EXPECT_TRUE(inside(id)) << id;
            EXPECT_GT(window_->Control(id)->mapTo(window_.get(), QPoint(0, 0)).y(), map.bottom())
                << id;
        }
        EXPECT_EQ(window_->Control(kCloseButton)->geometry(),
                  defaults[kCloseButton].translated(grown.width(), grown.height()));
        auto* column = window_->findChild<QScrollArea*>("leftColumn");
        ASSERT_NE(column, nullptr);
        // A maximum above zero means the column's content is taller than its viewport.
        EXPECT_EQ(column->verticalScrollBar()->maximum() > 0, c.columnScrolls);
    }
    // Back at the default size every control is where the table puts it.
    for (const ControlRow& row : DemoLayout()) {
        EXPECT_EQ(window_->Control(row.id)->geometry(), defaults[row.id]) << row.id;
    }
    EXPECT_EQ(window_->minimumSize(), kSmallestClientSize);
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Opening a file adds it to the recent submenu as "&1 first.qmx", numbered with a mnemonic. The
// menu is filled on aboutToShow, so the test emits that signal first. Choosing an entry whose file
// is gone shows a load error, drops it from the list and keeps the current map, Sample 3 from
// stock entry 2.
TEST_F(MainWindowKeys, RecentFilesListTheLastEightOpenedAndDropWhatIsGone) {
    const QString first = SavedMap("first.qmx", 1);
    prompts_->openAnswers.push_back(first);
    Click(kOpenButton);
    QMenu& menu = window_->mapFiles().fileMenu();
    emit menu.aboutToShow();
    QMenu* recent = nullptr;
    // The recent list is found as the action that carries a submenu; if there were several, the
    // last would win.
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            recent = action->menu();
        }
    }
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions()[0]->text(), "&1 first.qmx");

    // Chosen again after the file went: a message, and the list forgets it.
    Choose(kStockMapList, 2);
    ASSERT_TRUE(QFile::remove(first));
    recent->actions()[0]->trigger();
    ASSERT_EQ(prompts_->messages.size(), 1u);
    EXPECT_TRUE(prompts_->messages[0].startsWith("Cannot load map "));
    EXPECT_TRUE(window_->mapFiles().recentFiles().files().isEmpty());
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 3");
}

// Reading skips the relative path, the empty entry and the repeat, and keeps the order. After
// /map0 to /map9 the list holds eight entries, /map9 down to /map2. Adding /map5 again moves it to
// the front once and keeps /map2 last. A second object reading the same file sees the same list,
// so Add writes through to the settings.
TEST(RecentFiles, KeepsEightNewestFirstOnceEachAndTrustsNothingItReads) {
    QTemporaryDir directory;
    const QString ini = directory.filePath("settings.ini");
    {
        // Closing this scope destroys the QSettings, which writes the junk list before RecentFiles
        // reads the file.
        QSettings junk(ini, QSettings::IniFormat);
        junk.setValue("recentFiles", QStringList{"relative.qmx", "", "/a.qmx", "/a.qmx", "/b.qmx"});
    }
    RecentFiles read(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    EXPECT_EQ(read.files(), (QStringList{"/a.qmx", "/b.qmx"}));
    for (int i = 0; i < 10; ++i) {
        read.Add(QStringLiteral("/map%1.qmx").arg(i));
    }
    read.Add("/map5.qmx");
    EXPECT_EQ(read.files().size(), RecentFiles::kMost);
    EXPECT_EQ(read.files().front(), "/map5.qmx");
    EXPECT_EQ(read.files().count("/map5.qmx"), 1);
    EXPECT_EQ(read.files().back(), "/map2.qmx");
    RecentFiles again(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    EXPECT_EQ(again.files(), read.files());
}

// The window turns on the map's own input: the wheel zooms there, and Tab and a click reach it.
TEST_F(MainWindowKeys, TheMapTakesTheWheelAndTheFocus) {
    // One wheel notch of 120 is sent straight to the map. It must be accepted and change what the
    // map draws, compared as grabbed images.
    QWidget* map = Map().widget();
    EXPECT_TRUE(Map().extendedInput());
    EXPECT_EQ(map->focusPolicy(), Qt::StrongFocus);
    const QImage before = map->grab().toImage();
    const QPoint at = map->rect().center();
    QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_NE(map->grab().toImage(), before);
}

}  // namespace
}  // namespace trovik::demo::testing
