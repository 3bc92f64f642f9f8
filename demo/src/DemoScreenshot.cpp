#include "DemoScreenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <cstdio>

#include "DemoLayout.h"

namespace trovik::demo {
namespace {

bool RouteFitsMap(const std::vector<int32_t>& route, int32_t nodeCount) {
    for (int32_t node : route) {
        if (node >= nodeCount) {
            std::fprintf(stderr, "TrovikDemo: node %d is not on the map (0 ... %d)\n", node,
                         nodeCount - 1);
            return false;
        }
    }
    return true;
}

void ShowRoute(CTrovikDemoDlg& window, const std::vector<int32_t>& route) {
    plotara::IPlotara& control = window.control();
    control.setStartNode(route[0]);
    control.setFinishNode(route[1]);
    const std::span<const int32_t> visits(route.begin() + 2, route.end());
    control.SetVisiteNodes(visits);
    window.RunHandler([&] { window.PathStartFinish(); });
    while (window.RunInProgress()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

int WriteScreenshot(CTrovikDemoDlg& window, const DemoCommand& command) {
    window.SetPrompts(std::make_unique<StandardErrorPrompts>());
    if (command.stock) {
        static_cast<QComboBox*>(window.Control(kStockMapList))->setCurrentIndex(*command.stock);
        window.RunHandler([&] { window.GenerateStockMap(*command.stock); });
    }
    if (!command.mapFile.isEmpty()) {
        window.RunHandler([&] { window.OpenMapFile(command.mapFile); });
    }
    if (!command.route.empty()) {
        if (!RouteFitsMap(command.route, window.control().nodeCount())) {
            return 2;
        }
        ShowRoute(window, command.route);
    }
    if (command.skeleton) {
        window.RunHandler([&] { window.ShowSkeleton(); });
    }
    window.show();
    QApplication::processEvents();
    const QString path = QFileInfo(command.screenshotPath).absoluteFilePath();
    if (!window.grab().toImage().save(path, "PNG")) {
        std::fprintf(stderr, "TrovikDemo: cannot write %s\n", path.toLocal8Bit().constData());
        return 1;
    }
    std::printf("TrovikDemo: the window is in %s\n", path.toLocal8Bit().constData());
    return 0;
}

}  // namespace trovik::demo
