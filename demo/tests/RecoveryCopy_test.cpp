// A map with unsaved edits has a copy in the state folder soon after each change; a run that
// ends without saving leaves it, and the next run offers to open i
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include "DemoTestWindow.h"
#include "EventSinks.h"
#include "RecoveryCopy.h"
#include "mapdata/MapArray.h"
#include "mapdata/MapFile.h"

namespace trovik::demo::testing {
namespace {

class Recovery : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        window_->mapFiles().KeepRecoveryCopies(folder_.path());
    }
    // The run ends without saving, as a crash ends it: nothing is asked, nothing removed.
    void Crash() {
        window_.reset();
        control_.reset();
        preview_.reset();
    }
    void StartAgain(std::deque<bool> answers) {
        DemoWindowTest::SetUp();
        prompts_->yesNoAnswers = std::move(answers);
        window_->mapFiles().KeepRecoveryCopies(folder_.path());
    }
    // A node added with the mouse in the Edit map tab, as the control reports i
    void AddNode(int32_t x, int32_t y) {
        Widget<QTabBar>(kTabs)->setCurrentIndex(1);
        Map().AddNode(x, y, 0, u"Added");
        COVPlotaraEvents(*window_).OnNodeAdded(Map().nodeCount() - 1);
    }
    QStringList Copies() const { return QDir(folder_.path()).entryList({"*.qmx"}, QDir::Files); }
    // The nodes of the one copy in the folder, as the command-line tool reads them.
    std::vector<mapdata::CNode> CopiedNodes() const {
        const QStringList copies = Copies();
        EXPECT_EQ(copies.size(), 1) << copies.join(", ").toStdString();
        if (copies.size() != 1) {
            return {};
        }
        const QString path = folder_.filePath(copies[0]);
        return mapdata::ReadMapArray(mapdata::ReadMapFile(path.toStdString())).scene.nodes;
    }
    void WaitForCopy(size_t nodes) {
        QTRY_VERIFY_WITH_TIMEOUT(Copies().size() == 1 && CopiedNodes().size() == nodes, 5000);
    }

    QTemporaryDir folder_;
};

TEST_F(Recovery, AnEditLeavesACopyThatTheNextRunOpensAfterACrash) {
    AddNode(400, 50);
    WaitForCopy(10);
    EXPECT_EQ(CopiedNodes().back().x, 400);
    Crash();
    ASSERT_EQ(Copies().size(), 1);

    StartAgain({true});
    ASSERT_EQ(prompts_->questions.size(), 1u);
    const QString when =
        QFileInfo(folder_.filePath(Copies()[0])).lastModified().toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(prompts_->questions[0], "Recover unsaved map Sample 1 from " + when + "?");
    EXPECT_EQ(Map().nodeCount(), 10);
    EXPECT_EQ(window_->windowTitle(), "Trovik Demo: Sample 1");
    EXPECT_EQ(window_->engine().nodeCount(), 10);
    // No file keeps the recovered map: it is this run's copy now, and closing asks.
    EXPECT_EQ(CopiedNodes().size(), 10u);
    window_->show();
    Click(kCloseButton);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(prompts_->questions.back(), "Save changes to Sample 1?");
}

TEST_F(Recovery, SavingOrDiscardingRemovesTheCopy) {
    QTemporaryDir saved;
    const struct {
        const char* how;
        std::function<void()> act;
    } cases[] = {
        {"saved",
         [this, &saved] {
             prompts_->saveAnswers = {{saved.filePath("kepqmx"), 1}};
             Click(kSaveButton);
         }},
        {"another map chosen, edits discarded",
         [this] {
             prompts_->saveChoices = {SaveChoice::Discard};
             Choose(kStockMapList, 2);
         }},
        {"window closed, edits discarded",
         [this] {
             prompts_->saveChoices = {SaveChoice::Discard};
             window_->show();
             Click(kCloseButton);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Crash();
        StartAgain({});
        AddNode(420, 40);
        WaitForCopy(10);
        c.act();
        EXPECT_TRUE(Copies().isEmpty());
    }
}

TEST_F(Recovery, ChangesSoonAfterAWriteWaitForTheNextOne) {
    AddNode(400, 50);
    WaitForCopy(10);
    AddNode(420, 60);
    QTest::qWait(200);
    EXPECT_EQ(CopiedNodes().size(), 10u);  // written again 10 s after the first write
}

TEST_F(Recovery, AWindowDestroyedByAnotherProgramEndsTheRunOnlyWithNothingUnsaved) {
    EXPECT_TRUE(window_->mapFiles().WindowGone());
    AddNode(400, 50);
    WaitForCopy(10);
    AddNode(420, 60);  // not due for the copy for another 10 s
    EXPECT_FALSE(window_->mapFiles().WindowGone());
    EXPECT_EQ(CopiedNodes().size(), 11u);  // the run may still end: nothing is lost
}

TEST_F(Recovery, CopiesOfRunsStillGoingAreNotOfferedAndRefusedOnesGo) {
    AddNode(400, 50);
    WaitForCopy(10);
    // A second window while the first one runs: its copy is not offered.
    std::unique_ptr<CTrovikDemoDlg> first = std::move(window_);
    std::unique_ptr<PlotaraSpy> firstControl = std::move(control_);
    StartAgain({true});
    EXPECT_TRUE(prompts_->questions.empty());
    EXPECT_EQ(Map().nodeCount(), 9);
    window_.reset();
    control_.reset();
    first.reset();  // ended without saving
    firstControl.reset();

    StartAgain({false});
    EXPECT_EQ(prompts_->questions.size(), 1u);
    EXPECT_EQ(Map().nodeCount(), 9);
    EXPECT_TRUE(Copies().isEmpty());
}

TEST(RecoveryFolder, FollowsXdgStateHome) {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const std::pair<const char*, QString> cases[] = {
        {"/var/state", "/var/state/trovik"},
        {"", QDir::homePath() + "/.local/state/trovik"},
        {"relative/state", QDir::homePath() + "/.local/state/trovik"},
    };
    for (const auto& [value, folder] : cases) {
        qputenv("XDG_STATE_HOME", value);
        EXPECT_EQ(RecoveryFolder(), folder) << value;
    }
    qputenv("XDG_STATE_HOME", saved);
}

}  // namespace
}  // namespace trovik::demo::testing
