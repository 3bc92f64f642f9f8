/*
 * Drives the main window from a parsed command line the way a person would, through its controls
 * and handlers. It then saves a PNG of the window, or of the dialog that the command opens.
 * WriteScreenshot installs prompts that send messages to standard error and turn a dialog into a
 * picture. It then loads a stock map, then a map file, runs a route to its end, and only then
 * shows the window and grabs it.
 */
#include "DemoScreenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>

#include <cstdio>

#include "DemoLayout.h"
#include "EditTabController.h"
#include "MapFilesController.h"
#include "ViewTabController.h"

namespace trovik::demo {
namespace {

// Each node must be below nodeCount. The first one that is not is reported with the valid range
// and ends the check.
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

// The route's first node is the start, its second the finish, and the rest are visits. A run may
// finish asynchronously, so the loop blocks on the event queue until the view tab reports no run
// in progress.
void ShowRoute(CTrovikDemoDlg& window, const std::vector<int32_t>& route) {
    plotara::IPlotara& control = window.control();
    control.setStartNode(route[0]);
    control.setFinishNode(route[1]);
    const std::span<const int32_t> visits(route.begin() + 2, route.end());
    control.SetVisiteNodes(visits);
    window.RunHandler([&] { window.viewTab().PathStartFinish(); });
    while (window.viewTab().RunInProgress()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The widget is shown and events are processed before the grab, so it is laid out and painted. A
// widget with a parent is reported as the dialog.
bool SavePicture(QWidget& widget, const QString& file) {
    widget.show();
    QApplication::processEvents();
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!widget.grab().toImage().save(path, "PNG")) {
        std::fprintf(stderr, "TrovikDemo: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    std::printf("TrovikDemo: the %s is in %s\n", widget.parent() ? "dialog" : "window",
                path.toLocal8Bit().constData());
    return true;
}

// Messages to standard error; a dialog is written to the screenshot file and cancelled.
class DialogPicturePrompts final : public StandardErrorPrompts {
public:
    explicit DialogPicturePrompts(QString file) : file_(std::move(file)) {}
    // Returning false makes the handler treat the dialog as cancelled, so the picture is taken
    // without the dialog changing anything.
    bool RunDialog(QDialog& dialog) override {
        written = SavePicture(dialog, file_);
        return false;
    }
    bool written = false;

private:
    QString file_;
};

// As a person's choice in a drop list.
void Choose(CTrovikDemoDlg& window, int32_t list, int entry) {
    // Qt emits activated only for a person's choice, not for setCurrentIndex, so the signal is
    // emitted by hand to reach the window's handler.
    auto* combo = static_cast<QComboBox*>(window.Control(list));
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
}

// The first element of the kind selected on the map and shown in its panel, as a click on it
// in its edit mode would; a map without a mark gets one beside its first node.
void SelectElement(CTrovikDemoDlg& window, const QString& kind) {
    // Entries 1, 3 and 5 of the edit mode list are the add-and-edit modes for nodes, edges and
    // marks. Asking for a node or an edge on a map that has none does nothing.
    plotara::IPlotara& control = window.control();
    if (kind == "node" && control.nodeCount() > 0) {
        Choose(window, kEditModeList, 1);
        control.setSelectedNode(0);
        window.editTab().NodeSelected(0);
    } else if (kind == "edge" && control.edgeCount() > 0) {
        Choose(window, kEditModeList, 3);
        control.setSelectedEdge(0);
        window.editTab().EdgeSelected(0);
    } else if (kind == "mark") {
        Choose(window, kEditModeList, 5);
        if (control.markCount() == 0) {
            const bool node = control.nodeCount() > 0;
            control.AddMark(node ? control.GetNodeX(0) + 30 : 40,
                            node ? control.GetNodeY(0) - 30 : 40, 0x0000C0, u"Mark");
        }
        control.setSelectedMark(0);
        window.editTab().MarkSelected(0);
    }
}

}  // namespace

int WriteScreenshot(CTrovikDemoDlg& window, const DemoCommand& command) {
    auto prompts = std::make_unique<DialogPicturePrompts>(command.screenshotPath);
    // The reference is taken before the prompts move into the window, which owns them from then
    // on.
    DialogPicturePrompts& dialogs = *prompts;
    window.SetPrompts(std::move(prompts));
    if (command.stock) {
        static_cast<QComboBox*>(window.Control(kStockMapList))->setCurrentIndex(*command.stock);
        window.RunHandler([&] { window.mapFiles().GenerateStockMap(*command.stock); });
    }
    if (!command.mapFile.isEmpty()) {
        window.RunHandler([&] { window.mapFiles().OpenMapFile(command.mapFile); });
    }
    if (!command.route.empty()) {
        if (!RouteFitsMap(command.route, window.control().nodeCount())) {
            return 2;
        }
        ShowRoute(window, command.route);
    }
    if (command.skeleton) {
        window.RunHandler([&] { window.viewTab().ShowSkeleton(); });
    }
    if (command.editTab) {
        static_cast<QTabBar*>(window.Control(kTabs))->setCurrentIndex(1);
    }
    if (!command.select.isEmpty()) {
        window.RunHandler([&] { SelectElement(window, command.select); });
    }
    if (command.windowSize) {
        window.resize(*command.windowSize);
    }
    window.show();
    if (!command.dialog.isEmpty()) {
        // The dialog's button, wherever the tab has put it; the dialog writes the picture.
        const int32_t button = command.dialog == "options" ? kOptionsButton : kNewButton;
        static_cast<QPushButton*>(window.Control(button))->click();
        // The click runs the handler at once, and that handler hands the dialog to RunDialog, so
        // written is already set here.
        return dialogs.written ? 0 : 1;
    }
    return SavePicture(window, command.screenshotPath) ? 0 : 1;
}

}  // namespace trovik::demo
