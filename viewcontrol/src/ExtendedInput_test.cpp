// The wheel, the keyboard and the right button on the real widget inside a host window, with
// the extendedInput property on, and with it off (the default), when they must reach the host
// as if the widget had no handlers for them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RecordingSink.h"
#include "TestApplication.h"
#include "TestMap.h"
#include "ViewTransform.h"
#include "mapdata/Viewport.h"
#include "plotara/CPlotara.h"

namespace trovik::plotara {
namespace {

using Texts = std::vector<std::string>;

// The host's window: a line edit above the map; it notes the keys and menu requests that reach
// it. (Wheel events the test sends reach no parent: Qt passes on only those of the window
// system, so the test looks at whether the widget took them.)
class HostWindow : public QWidget {
public:
    Texts reached;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        reached.push_back(QKeySequence(e->key()).toString().toStdString());
    }
    void contextMenuEvent(QContextMenuEvent*) override { reached.push_back("menu"); }
};

// The view state that zooming and panning change.
struct ViewState {
    double scale;
    int32_t centerX, centerY;
    bool pinnedRight, pinnedBottom;
    friend bool operator==(const ViewState&, const ViewState&) = default;
};

class ExtendedInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        host.resize(520, 540);
        field.setGeometry(0, 0, 100, 24);
        view.setGeometry(0, 30, 400, 300);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        view.setExtendedInput(true);
        LoadMap(2000, 1000, 500, 500);
    }

    // The test map (TestMap.h) of mapW x mapH in a window of winW x winH, at actual size.
    void LoadMap(int mapW, int mapH, int winW, int winH) {
        if (cookie > 0) {
            view.Unadvise(cookie);
        }
        view.setGeometry(0, 30, winW, winH);
        LoadTestMap(view, mapW, mapH);
        view.ResetUndoRedoSession();
        view.setMapMode(0);
        cookie = view.Advise(&sink);
        sink.log.clear();
        host.reached.clear();
    }

    ViewState State() const {
        const mapdata::Viewport& v = view.viewport();
        return {v.scale, v.centerX, v.centerY, v.pinnedRight, v.pinnedBottom};
    }

    // Whether the widget took the wheel event (one it leaves goes on to its parent).
    bool Wheel(QPoint p, int delta) {
        QWheelEvent wheel(p, view.mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        return wheel.isAccepted();
    }

    // Asks for the map's menu at p and hands the open menu to `answer`, or closes it; the
    // entries shown, each followed by "-" when disabled and "*" when checked, empty when no
    // menu opened.
    Texts Menu(QPoint p, const std::function<void(QMenu&)>& answer = {}) {
        Texts shown;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (const QAction* a : menu->actions()) {
                if (!a->isSeparator()) {
                    shown.push_back(a->text().toStdString() + (a->isEnabled() ? "" : "-") +
                                    (a->isChecked() ? "*" : ""));
                }
            }
            if (answer) {
                answer(*menu);
            } else {
                menu->close();
            }
        });
        timer.start(0);
        QContextMenuEvent request(QContextMenuEvent::Mouse, p, view.mapToGlobal(p));
        QApplication::sendEvent(&view, &request);
        return shown;
    }

    // Chooses the entry as the user does, with a click on it.
    static std::function<void(QMenu&)> Choose(const std::string& text) {
        return [text](QMenu& menu) {
            for (QAction* a : menu.actions()) {
                if (a->text().toStdString() == text) {
                    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
                    return;
                }
            }
            ADD_FAILURE() << "no entry " << text;
            menu.close();
        };
    }

    // Answers the next question that opens with `answer` (which accepts or rejects it).
    void AnswerQuestion(std::function<void(QInputDialog&)> answer) {
        questionTimer.disconnect();
        QObject::connect(&questionTimer, &QTimer::timeout, [this, answer] {
            if (auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                questionTimer.stop();
                answer(*question);
            }
        });
        questionTimer.start(5);
    }

    HostWindow host;
    QLineEdit field{&host};
    CPlotara view{&host};
    RecordingSink sink;
    int32_t cookie = 0;
    QTimer questionTimer;
};

// Where the map point (mx, my) lies in the window, unrounded.
QPointF WindowOf(const CPlotara& view, double mx, double my) {
    const mapdata::Viewport& v = view.viewport();
    return {(mx - view.scene().mapWidth / 2) * v.scale + v.centerX,
            (my - view.scene().mapHeight / 2) * v.scale + v.centerY};
}

QPointF MapOf(const CPlotara& view, QPoint p) {
    const mapdata::Viewport& v = view.viewport();
    return {(p.x() - v.centerX) / v.scale + view.scene().mapWidth / 2,
            (p.y() - v.centerY) / v.scale + view.scene().mapHeight / 2};
}

TEST_F(ExtendedInputTest, TheWheelZoomsTowardThePointerInQuarterSteps) {
    // 2000 x 1000 in 500 x 500: the fit scale is 0.25.
    const struct {
        QPoint at;
        std::vector<int> deltas;
        double scale;
    } cases[] = {
        {{100, 150}, {120}, 1.25}, {{100, 150}, {120, 120}, 1.5625},
        {{400, 420}, {-120}, 0.8}, {{250, 250}, {60, 60}, 1.25},  // half notches add up
        {{250, 250}, {60}, 1.0},   {{30, 470}, {120, -120}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        LoadMap(2000, 1000, 500, 500);
        const QPointF under = MapOf(view, c.at);
        for (int delta : c.deltas) {
            EXPECT_TRUE(Wheel(c.at, delta));
        }
        EXPECT_DOUBLE_EQ(view.viewport().scale, c.scale);
        const QPointF now = WindowOf(view, under.x(), under.y());
        EXPECT_LE(std::abs(now.x() - c.at.x()), 1.0) << now.x();
        EXPECT_LE(std::abs(now.y() - c.at.y()), 1.0) << now.y();
        // And as the frame rounds it: a node there is drawn within a pixel of the pointer.
        const QPoint drawn = MapToWindow(view.viewport(), SizeOf(view.scene()),
                                         static_cast<int32_t>(std::lround(under.x())),
                                         static_cast<int32_t>(std::lround(under.y())));
        EXPECT_LE((drawn - c.at).manhattanLength(), 2);
        EXPECT_TRUE(sink.log.empty());
    }
}

TEST_F(ExtendedInputTest, TheWheelKeepsTheZoomBoundsAndTheMapCoveringOrCentred) {
    // Far in: 2.0 at most. Far out: the fitted view of a large map.
    Wheel({100, 100}, 20 * 120);
    EXPECT_EQ(view.viewport().scale, kMaxScale);
    Wheel({100, 100}, -20 * 120);
    EXPECT_EQ(view.viewport().scale, view.viewport().fitScale);
    EXPECT_EQ(MapRect(view.viewport(), SizeOf(view.scene()), true), QRect(0, 125, 499, 250));
    EXPECT_TRUE(view.viewport().pinnedRight);

    // Zooming out near a map edge never uncovers the window: the map's left edge stays at the
    // window's left edge although the pointer's map point moves.
    LoadMap(2000, 1000, 500, 500);
    view.ZoomIn();
    for (int i = 0; i < 3; ++i) {
        QTest::mousePress(&view, Qt::LeftButton, {}, {10, 200});
        QTest::mouseMove(&view, {490, 200});
        QTest::mouseRelease(&view, Qt::LeftButton, {}, {490, 200});
    }
    ASSERT_EQ(MapRect(view.viewport(), SizeOf(view.scene()), false).left(), 0);
    Wheel({480, 250}, -120);
    const QRect shown = MapRect(view.viewport(), SizeOf(view.scene()), false);
    EXPECT_LE(shown.left(), 0);
    EXPECT_GE(shown.right(), 499);

    // A map smaller than the window zooms about its centre and never below actual size.
    LoadMap(100, 100, 400, 300);
    Wheel({30, 30}, 120);
    EXPECT_EQ(view.viewport().scale, 1.25);
    EXPECT_EQ(std::pair(view.viewport().centerX, view.viewport().centerY), std::pair(200, 150));
    Wheel({30, 30}, -5 * 120);
    EXPECT_EQ(view.viewport().scale, 1.0);
}

TEST_F(ExtendedInputTest, ArrowKeysPanByAStepAsADragWould) {
    view.setFocus();
    const struct {
        Qt::Key key;
        QPoint drag;  // the same move made with the mouse
    } cases[] = {{Qt::Key_Left, {40, 0}},
                 {Qt::Key_Right, {-40, 0}},
                 {Qt::Key_Up, {0, 40}},
                 {Qt::Key_Down, {0, -40}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        LoadMap(2000, 1000, 500, 500);
        const ViewState initial = State();
        QTest::mousePress(&view, Qt::LeftButton, {}, {250, 250});
        QTest::mouseMove(&view, QPoint(250, 250) + c.drag);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(250, 250) + c.drag);
        const ViewState dragged = State();
        LoadMap(2000, 1000, 500, 500);
        QTest::keyClick(&view, c.key);
        EXPECT_EQ(State(), dragged);
        EXPECT_NE(State(), initial);
    }
    // Held at the map's edge like a drag: the left edge stops at the window's.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(&view, Qt::Key_Left);
    }
    EXPECT_EQ(MapRect(view.viewport(), SizeOf(view.scene()), false).left(), 0);
    // Keys with a modifier and other keys are the host's.
    QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(host.reached, (Texts{"Control", "Left", "Del"}));
}

TEST_F(ExtendedInputTest, TabAndAClickGiveTheWidgetFocusOnlyWithThePropertyOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Late-bound, as a host that knows only the dispatch identifiers sets it.
        view.Invoke(static_cast<int32_t>(PlotaraDispId::extendedInput), InvokeKind::PropertyPut,
                    std::vector<Variant>{on});
        EXPECT_EQ(view.extendedInput(), on);
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_Tab);
        EXPECT_EQ(view.hasFocus(), on);
        field.setFocus();
        QTest::mouseClick(&view, Qt::LeftButton, {}, {300, 200});
        EXPECT_EQ(view.hasFocus(), on);
    }
}

TEST_F(ExtendedInputTest, WithThePropertyOffWheelKeysAndRightButtonReachTheHostAndChangeNothing) {
    view.setExtendedInput(false);
    view.setMapMode(1);
    view.ZoomIn();
    const ViewState before = State();
    const QImage frame = view.backBuffer().copy();
    const uint64_t frames = view.framesPainted();
    EXPECT_FALSE(Wheel({100, 100}, 120));
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_TRUE(Menu({100, 100}).empty());  // on node A
    EXPECT_TRUE(Menu({300, 300}).empty());  // on empty map in an edit mode
    EXPECT_EQ(host.reached, (Texts{"Left", "Down", "menu", "menu"}));
    EXPECT_EQ(State(), before);
    EXPECT_EQ(view.framesPainted(), frames);
    EXPECT_EQ(view.backBuffer(), frame);
    EXPECT_TRUE(sink.log.empty());
    EXPECT_EQ(view.nodeCount(), 3);
    EXPECT_EQ(view.undoCount(), 0u);
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
}

TEST_F(ExtendedInputTest, TheMenuShowsWhatLiesUnderThePointerAndRunsTheChosenEntry) {
    LoadMap(400, 300, 400, 300);  // window and map pixels agree
    // Node A in the view mode: the picks.
    EXPECT_EQ(Menu({100, 100}, Choose("Set as start")),
              (Texts{"Set as start", "Set as finish", "Set as visit", "Rename...-", "Delete-"}));
    EXPECT_EQ(view.startNode(), 0);
    EXPECT_EQ(sink.log, Texts{"OnStartNodeSelected(0)"});
    EXPECT_EQ(Menu({100, 100}),
              (Texts{"Set as start*", "Set as finish", "Set as visit", "Rename...-", "Delete-"}));
    EXPECT_TRUE(Menu({300, 250}).empty());  // empty map outside the edit modes
    EXPECT_EQ(host.reached, Texts{"menu"});

    // Rename in the node mode, asked in a question that starts with the old name.
    view.setMapMode(1);
    sink.log.clear();
    std::string asked;
    AnswerQuestion([&](QInputDialog& q) {
        asked = q.textValue().toStdString();
        q.setTextValue("Harbour");
        q.accept();
    });
    Menu({100, 100}, Choose("Rename..."));
    EXPECT_EQ(asked, "A");
    EXPECT_EQ(view.GetNodeName(0), u"Harbour");
    EXPECT_EQ(sink.log, (Texts{"OnUndoEnable()", "OnRedoDisable()", "OnNodeSelected(0)"}));

    // A new weight; a question cancelled or answered with what it showed changes nothing.
    view.setMapMode(5);
    AnswerQuestion([](QInputDialog& q) {
        q.setDoubleValue(3.5);
        q.accept();
    });
    Menu({150, 100}, Choose("Edit weight..."));
    EXPECT_EQ(view.GetEdgeWeight1(0), 3.5);
    EXPECT_EQ(view.undoCount(), 2u);
    AnswerQuestion([](QInputDialog& q) {
        q.setDoubleValue(7.0);
        q.reject();
    });
    Menu({150, 100}, Choose("Edit weight..."));
    AnswerQuestion([](QInputDialog& q) { q.accept(); });
    Menu({150, 100}, Choose("Edit weight..."));
    EXPECT_EQ(view.GetEdgeWeight1(0), 3.5);
    EXPECT_EQ(view.undoCount(), 2u);

    // Delete, and a node added on empty map.
    Menu({150, 100}, Choose("Delete"));
    EXPECT_EQ(view.edgeCount(), 0);
    Menu({300, 250}, Choose("Add node here"));
    ASSERT_EQ(view.nodeCount(), 4);
    EXPECT_EQ(std::pair(view.GetNodeX(3), view.GetNodeY(3)), std::pair(300, 250));
    EXPECT_EQ(sink.log.back(), "OnNodeAdded(3)");
}

TEST_F(ExtendedInputTest, NoMenuWhileTheLeftButtonIsHeldOrTheHostComputes) {
    LoadMap(400, 300, 400, 300);
    view.setMapMode(3);
    QTest::mousePress(&view, Qt::LeftButton, {}, {300, 250});
    EXPECT_TRUE(Menu({100, 100}).empty());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {300, 250});
    view.StartWaitWindow();
    EXPECT_TRUE(Menu({100, 100}).empty());
    view.StopWaitWindow();
    EXPECT_EQ(host.reached, (Texts{"menu", "menu"}));
    // A host that removes the node while the menu is open: Delete then removes nothing else.
    Menu({100, 100}, [&](QMenu& menu) {
        view.RemoveNode(0);
        Choose("Delete")(menu);
    });
    EXPECT_EQ(view.nodeCount(), 2);
    EXPECT_EQ(view.GetNodeName(0), u"B");
    EXPECT_TRUE(sink.Only("OnNodeRemoved").empty());
}

}  // namespace
}  // namespace trovik::plotara
