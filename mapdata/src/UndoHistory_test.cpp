/*
 * Tests the document's undo history: its limit of three steps, the four availability events,
 * BeginUpdate/EndUpdate brackets that fold many edits into one step, and which view settings and
 * scene fields a step restores. The fixture shows the map in a local ViewSettings and logs each
 * event as a short code. TakeEvents hands over the log and clears it, so each check sees only the
 * events since the previous call.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapdata/CMapDocument.h"

namespace trovik::mapdata {
namespace {

// Records the undo events as letters: U+ U- R+ R-. The map is shown in a view whose settings
// its steps carry.
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override {
        map.ShowIn(&view);
        // The callbacks are given in the order undo available, undo unavailable, redo available,
        // redo unavailable.
        map.SetUndoEvents({
            [this] { events += "U+ "; },
            [this] { events += "U- "; },
            [this] { events += "R+ "; },
            [this] { events += "R- "; },
        });
    }

    std::string TakeEvents() { return std::exchange(events, {}); }

    ViewSettings view;
    CMapDocument map;
    std::string events;
};

TEST_F(UndoHistory, KeepsThreeStepsAndTellsWhenUndoAndRedoChange) {
    for (int32_t i = 0; i < 4; ++i) {
        map.AddNode(i, i, 0, u"n");
    }
    // Only the first add makes undo available, but every edit reports redo as unavailable, even
    // when it already was.
    EXPECT_EQ(TakeEvents(), "U+ R- R- R- R- ");
    EXPECT_TRUE(map.Undo());
    EXPECT_TRUE(map.Undo());
    EXPECT_EQ(TakeEvents(), "R+ ");
    EXPECT_TRUE(map.Undo());
    EXPECT_EQ(TakeEvents(), "U- ");
    // Only three steps are kept: the fourth add pushed out the first, so after three undos one
    // node remains.
    EXPECT_FALSE(map.Undo());  // the first add cannot be undone any more
    EXPECT_EQ(map.nodeCount(), 1);
    EXPECT_EQ(map.redoCount(), 3u);

    EXPECT_TRUE(map.Redo());
    EXPECT_EQ(map.nodeCount(), 2);
    EXPECT_EQ(TakeEvents(), "U+ ");
    map.AddMark(0, 0, 0, u"m");  // any edit forgets the redo steps
    EXPECT_EQ(TakeEvents(), "R- ");
    EXPECT_FALSE(map.Redo());
}

TEST_F(UndoHistory, TenAddEdgeCallsInABracketGoWithOneUndo) {
    for (int32_t i = 0; i < 11; ++i) {
        map.AddNode(i, 0, 0, std::nullopt);
    }
    map.ResetUndoRedoSession();
    TakeEvents();
    map.BeginUpdate();
    EXPECT_TRUE(map.updateLock());
    for (int32_t i = 1; i <= 10; ++i) {
        map.AddEdge(0, i, 1.0, kEdgeTwoWay);
    }
    EXPECT_EQ(TakeEvents(), "");
    // false here means the bracket's edits were kept as one step, which a single Undo then takes
    // back.
    EXPECT_FALSE(map.EndUpdate());  // the edits stay
    EXPECT_FALSE(map.updateLock());
    EXPECT_EQ(TakeEvents(), "U+ R- ");
    EXPECT_EQ(map.edgeCount(), 10);
    EXPECT_EQ(map.undoCount(), 1u);
    map.Undo();
    EXPECT_EQ(map.edgeCount(), 0);
    EXPECT_EQ(map.nodeCount(), 11);
}

TEST_F(UndoHistory, AnEmptyBracketLeavesAStepEqualToTheCurrentState) {
    map.AddNode(0, 0, 0, u"a");
    map.ResetUndoRedoSession();
    TakeEvents();
    map.BeginUpdate();
    // Even with no edits inside, EndUpdate records a step; undoing it still leaves the one node.
    map.EndUpdate();
    EXPECT_EQ(TakeEvents(), "U+ R- ");
    map.Undo();
    EXPECT_EQ(map.nodeCount(), 1);
}

TEST_F(UndoHistory, EndUpdateWithoutAStepReturnsToTheNewestSnapshotSilently) {
    map.AddNode(0, 0, 0, u"a");
    map.BeginUpdate();
    map.AddNode(5, 5, 0, u"b");
    map.EndUpdate();
    TakeEvents();
    // A second EndUpdate with no edits since returns true and moves back to the newest snapshot.
    // Node b goes to redo, and no event fires.
    EXPECT_TRUE(map.EndUpdate());  // no step since the previous EndUpdate
    EXPECT_EQ(map.nodeCount(), 1);
    EXPECT_EQ(map.undoCount(), 1u);
    EXPECT_EQ(map.redoCount(), 1u);
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(UndoHistory, UndoRestoresDisplayFieldsButNotVisibilityFontsBackgroundOrStatuses) {
    map.AddNode(0, 0, 0, u"a");
    map.scene().nodes[0].status = kStatusStart;
    map.AddNode(5, 5, 0, u"b");
    CMapScene& s = map.scene();
    view.style.nameVisible = false;
    view.style.nodeVisible = false;
    view.style.edgeWidth = 9;
    view.style.nodeFont.size = 30;
    view.style.mapBackColor = 0xFF102030u;
    // All of these are set after the second add, so the undo step holds their earlier values for
    // only some of them.
    view.viewport.scale = 2.0;
    map.Undo();
    EXPECT_EQ(map.nodeCount(), 1);
    EXPECT_TRUE(view.style.nameVisible);
    // edgeWidth and scale come back from the step, while node visibility, font size and background
    // colour keep their new values.
    EXPECT_EQ(view.style.edgeWidth, 3);
    EXPECT_FALSE(view.style.nodeVisible);
    EXPECT_EQ(view.style.nodeFont.size, 30);
    EXPECT_EQ(view.style.mapBackColor, 0xFF102030u);
    EXPECT_EQ(view.viewport.scale, 1.0);
    // The status set before the undone step is not restored: node 0 reads kStatusNone.
    EXPECT_EQ(s.nodes[0].status, kStatusNone);
}

TEST_F(UndoHistory, ResetFiresBothEventsEvenWhenEmpty) {
    map.ResetUndoRedoSession();
    EXPECT_EQ(TakeEvents(), "U- R- ");
}

TEST_F(UndoHistory, MapSizeComesBackWithUndoWhileThePictureStays) {
    map.SetMapSize(100, 50);
    map.AddNode(1, 1, 0, u"a");
    const uint8_t pixels[4] = {1, 2, 3, 0};
    // Loading the picture sets the map width to 1 without a step, so Undo brings back the width
    // held by the AddNode step, while the picture itself stays.
    ASSERT_TRUE(map.LoadImageFromArray(1, 1, pixels));
    map.Undo();
    EXPECT_EQ(map.scene().mapWidth, 100);
    ASSERT_NE(map.mapPicture(), nullptr);
    EXPECT_EQ(map.mapPicture()->width(), 1);
}

}  // namespace
}  // namespace trovik::mapdata
