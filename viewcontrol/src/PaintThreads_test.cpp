// Frames full of labels painted round after round while the application's thread draws text
// of its own and opens and closes a file box, with Qt's pooled threads ended after each round
// and new ones started for the next. Text laid out on one thread and drawn on another once
// crashed the program inside Qt's font engines; every frame must come out whole and the same.
//
// More rounds: TROVIK_PAINT_ROUNDS=20000 build/dev/viewcontrol/paint_thread_tests
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <cstdlib>
#include <string>
#include <vector>

#include "Fonts.h"
#include "TestApplication.h"
#include "plotara/CPlotara.h"

namespace trovik::plotara {
namespace {

int Rounds() {
    const char* rounds = std::getenv("TROVIK_PAINT_ROUNDS");
    return rounds != nullptr ? std::atoi(rounds) : 200;
}

// A grid of named nodes joined by edges with their weights shown: a few hundred labels.
void BuildLabelledMap(CPlotara& view) {
    constexpr int kColumns = 12, kRows = 8;
    view.BeginUpdate();
    view.SetMapSize(640, 420);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QString name = QString("Station %1").arg(row * kColumns + column);
            view.AddNode(30 + column * 52, 30 + row * 50, row % 2, name.toStdU16String());
        }
    }
    for (int node = 0; node + 1 < kColumns * kRows; ++node) {
        if ((node + 1) % kColumns != 0) {
            view.AddEdge(node, node + 1, 10 + node, 1);
        }
        if (node + kColumns < kColumns * kRows) {
            view.AddEdge(node, node + kColumns, 7 + node, 0);
        }
    }
    view.EndUpdate();
}

// Text the application's own thread draws between frames, in the view's family.
void DrawTextOnThisThread(int round) {
    QImage scratch(240, 40, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    QPainter painter(&scratch);
    painter.setFont(QFont(kDefaultFamily, 8 + round % 9));
    painter.drawText(4, 30, QString("round %1 of the application's thread").arg(round));
}

TEST(PaintThreads, FramesWithLabelsStayWholeWhileTheAppThreadDrawsTextAndPooledThreadsComeAndGo) {
    EnsureTestApplication();
    CPlotara view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(640, 420);
    view.show();
    view.setEdgeWeightVisible(true);
    BuildLabelledMap(view);

    // More fonts than the view keeps laid-out labels for, so that labels and font engines are
    // made and dropped round after round, on whatever thread paints.
    constexpr int kFonts = 12;
    const int32_t family = view.fontNodeIndex();
    auto useFont = [&](int font) {
        view.SetEdgeFont(family, 11, false, false, false);
        view.SetNodeFont(family, 8 + font, font % 3 == 1, false, false);
    };
    std::vector<QImage> expected;
    for (int font = 0; font < kFonts; ++font) {
        useFont(font);
        expected.push_back(view.backBuffer().copy());
    }
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        const int font = round % kFonts;
        useFont(font);
        ASSERT_EQ(view.backBuffer(), expected[font]) << "round " << round << " of " << rounds;
        // Labels elsewhere and edge labels at other sizes.
        (round / kFonts) % 2 == 0 ? view.ZoomIn() : view.ZoomOut();
        view.SetEdgeFont(family, 8 + round % 7, round % 2 == 0, false, false);
        view.ActualSize();
        DrawTextOnThisThread(round);
        if (round % 100 == 0) {
            QFileDialog box;
            box.setOption(QFileDialog::DontUseNativeDialog);
            box.show();
            QCoreApplication::processEvents();
            box.close();
        }
        QThreadPool::globalInstance()->waitForDone();  // pooled threads end; new ones follow
    }
}

}  // namespace
}  // namespace trovik::plotara
