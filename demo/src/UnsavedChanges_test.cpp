// Nothing a person makes is lost without being asked: every action that would throw away
// unsaved edits asks "Save changes to <map name>?" first, Escape never ends the window, and a
// map with no unsaved edits goes as it always did.
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "DemoTestWindow.h"
#include "NewMapDlg.h"
#include "mapdata/MapArray.h"
#include "mapdata/MapFile.h"

namespace trovik::demo::testing {
namespace {

class UnsavedEdits : public DemoWindowTest {
protected:
    // A fresh window over Sample 1, as at the program's star
    void Reopen() {
        window_.reset();
        control_.reset();
        preview_.reset();
        SetUp();
        window_->show();
    }
    // An edit as the Edit map tab makes it: the map gets a tenth node.
    void Edit() {
        Widget<QTabBar>(kTabs)->setCurrentIndex(1);
        Map().AddNode(400, 50, 0, u"Added");
        Widget<QTabBar>(kTabs)->setCurrentIndex(0);
    }
    int32_t NodesInFile(const QString& file) {
        const mapdata::MapContent map =
            mapdata::ReadMapArray(mapdata::ReadMapFile(file.toStdString()));
        return static_cast<int32_t>(map.scene.nodes.size());
    }

    QTemporaryDir directory_;
};

// An action that would discard the map, and how to tell that it went on.
struct DiscardingAction {
    const char* name;
    std::function<void()> act;
    std::function<bool()> wentOn;
};

TEST_F(UnsavedEdits, EveryDiscardingActionAsksAndFollowsTheAnswer) {
    const QString other = directory_.filePath("other.qmx");
    ASSERT_TRUE(Map().SaveMap(other.toStdU16String()));  // Sample 1 under another name
    const DiscardingAction actions[] = {
        {"Close", [this] { Click(kCloseButton); }, [this] { return !window_->isVisible(); }},
        {"the close box", [this] { window_->close(); }, [this] { return !window_->isVisible(); }},
        {"another stock map", [this] { Choose(kStockMapList, 3); },
         [this] { return Map().nodeCount() == 35; }},
        {"New...",
         [this] {
             prompts_->dialogScript = [](QDialog& dialog) {
                 QTest::mouseClick(static_cast<DemoDialog&>(dialog).Control(kNewMapOk),
                                   Qt::LeftButton);
             };
             Click(kNewButton);
         },
         [this] { return Map().nodeCount() == 0; }},
        {"Open...",
         [this, other] {
             prompts_->openAnswers = {other};
             Click(kOpenButton);
         },
         [this] { return Map().nodeCount() == 9; }},
        {"Reset all change",
         [this] {
             Widget<QTabBar>(kTabs)->setCurrentIndex(1);
             Map().AddNode(300, 60, 0, u"Also added");
             Click(kResetAllButton);
         },
         [this] { return Map().nodeCount() == 10; }},
    };
    int round = 0;
    for (const DiscardingAction& action : actions) {
        for (SaveChoice answer : {SaveChoice::Cancel, SaveChoice::Discard, SaveChoice::Save}) {
            SCOPED_TRACE(std::string(action.name) + ", answer " +
                         std::to_string(static_cast<int>(answer)));
            Reopen();
            Edit();
            const QString saved = directory_.filePath(QString("saved-%1.qmx").arg(++round));
            prompts_->saveChoices = {answer};
            prompts_->saveAnswers = {{saved, 1}};
            const int32_t nodes = Map().nodeCount() + (std::string(action.name) ==
                                                       "Reset all change");  // one more there
            action.act();
            EXPECT_EQ(prompts_->questions, std::vector<QString>{"Save changes to Sample 1?"});
            EXPECT_EQ(action.wentOn(), answer != SaveChoice::Cancel);
            if (answer == SaveChoice::Cancel) {
                EXPECT_EQ(Map().nodeCount(), nodes);
                EXPECT_EQ(Widget<QComboBox>(kStockMapList)->currentText(), "Sample 1");
            }
            EXPECT_EQ(QFileInfo::exists(saved), answer == SaveChoice::Save);
            if (answer == SaveChoice::Save) {
                EXPECT_EQ(NodesInFile(saved), nodes);
            }
        }
    }
}

TEST_F(UnsavedEdits, SavingAPictureOrCancellingTheSaveBoxKeepsTheWindowAndItsEdits) {
    window_->show();
    Edit();
    const QString picture = directory_.filePath("map.png");
    prompts_->saveChoices = {SaveChoice::Save, SaveChoice::Save};
    prompts_->saveAnswers = {{picture, 4}};  // the second Save box is cancelled
    Click(kCloseButton);
    Click(kCloseButton);
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(prompts_->questions.size(), 2u);
    EXPECT_EQ(Map().nodeCount(), 10);
}

TEST_F(UnsavedEdits, AMapWithoutUnsavedEditsGoesWithoutAQuestion) {
    window_->show();
    Choose(kStockMapList, 1);  // a map just made
    Edit();
    prompts_->saveAnswers = {{directory_.filePath("kepqmx"), 1}};
    Click(kSaveButton);  // a map just saved
    Choose(kStockMapList, 2);
    Widget<QTabBar>(kTabs)->setCurrentIndex(1);
    Map().AddNode(30, 30, 0, u"Undone");
    Click(kUndoButton);  // edits undone to the map as it was made
    Click(kCloseButton);
    EXPECT_TRUE(prompts_->questions.empty());
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(UnsavedEdits, EscapeNeverEndsTheMainWindow) {
    window_->show();
    for (bool edited : {false, true}) {
        if (edited) {
            Edit();
        }
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QTest::keyClick(Widget(kHintLine), Qt::Key_Escape);
        EXPECT_TRUE(window_->isVisible()) << edited;
    }
    EXPECT_TRUE(prompts_->questions.empty());
}

}  // namespace
}  // namespace trovik::demo::testing
