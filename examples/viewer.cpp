// A window that hosts the graph view control by its registered name and answers the user's
// clicks: click a start node, then a finish node, and the path engine's route between them is
// highlighted on the map.
//
// Usage: viewer MAP.qmx [--screenshot OUT.png]    (--screenshot: write the window and quit)
#include <dlfcn.h>
#include <plotara/IPlotara.h>
#include <trovik/ITrovik.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

using trovik::plotara::IPlotara;

// The control's events; those of no interest here do nothing.
class Events : public trovik::plotara::_IPlotaraEvents {
public:
    Events(IPlotara& view, trovik::ITrovik& engine, QLabel& status)
        : view_(view), engine_(engine), status_(status) {}

    void OnStartNodeSelected(int32_t node) override {
        start_ = node;
        view_.setMapMode(4);  // the next click picks the finish node
        status_.setText(QString("Start: %1. Click the finish node.").arg(node));
    }
    void OnFinishNodeSelected(int32_t node) override {
        engine_.GetPath1(start_, node, false);
        const trovik::Solution route = engine_.GetSolution();
        view_.SetPath(route.Path);  // highlights the route
        status_.setText(route.Path.empty() ? QString("No route.")
                                           : QString("Weight %1.").arg(route.Weight));
        view_.setMapMode(2);  // the next click picks a new start
    }
    void OnMiniMapChangeStatus(int32_t) override {}
    void OnStatusBarChangeStatus(int32_t) override {}
    void OnNodeAdded(int32_t) override {}
    void OnNodeSelected(int32_t) override {}
    void OnNodeMove(int32_t) override {}
    void OnNodeRemoved() override {}
    void OnEdgeAdded(int32_t) override {}
    void OnEdgeSelected(int32_t) override {}
    void OnEdgeRemoved() override {}
    void OnMarkAdded(int32_t) override {}
    void OnMarkSelected(int32_t) override {}
    void OnMarkMove(int32_t) override {}
    void OnMarkRemoved() override {}
    void OnVisiteNodeSelected() override {}
    void OnUndoEnable() override {}
    void OnUndoDisable() override {}
    void OnRedoEnable() override {}
    void OnRedoDisable() override {}
    void OnMapModeChanged(int32_t) override {}

private:
    IPlotara& view_;
    trovik::ITrovik& engine_;
    QLabel& status_;
    int32_t start_ = -1;
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2 && !(argc == 4 && QString(argv[2]) == "--screenshot")) {
        std::fprintf(stderr, "usage: %s MAP.qmx [--screenshot OUT.png]\n", argv[0]);
        return 2;
    }
    // The control by name, from the library loaded at run time.
    void* library = dlopen("libOVPlotara.so.1", RTLD_NOW | RTLD_LOCAL);
    void* create = library ? dlsym(library, "PlotaraCreateObject") : nullptr;
    QWidget window;
    IPlotara* view = create ? reinterpret_cast<PlotaraCreateObjectFunction>(create)(
                                  "OVPlotara.Plotara.1", &window)
                            : nullptr;
    if (view == nullptr) {
        const char* why = dlerror();
        std::fprintf(stderr, "the graph view control cannot be created: %s\n",
                     why ? why : "unknown name");
        return 1;
    }
    if (!view->LoadMap(QString(argv[1]).toStdU16String())) {
        std::fprintf(stderr, "%s: not a map file\n", argv[1]);
        return 1;
    }
    const auto engine = trovik::CreateTrovik();
    engine->SetMapArray(view->GetMapArray());  // the same nodes and edges, in the same order

    QLabel status("Click the start node.");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view->widget(), 1);  // the map takes the room the label leaves
    layout->addWidget(&status);
    Events events(*view, *engine, status);
    const int32_t cookie = view->Advise(&events);
    view->setMapMode(2);  // a click picks the start node
    window.resize(800, 600);
    window.show();
    const int exitCode = argc == 4 ? (window.grab().save(argv[3]) ? 0 : 1) : application.exec();
    view->Unadvise(cookie);
    return exitCode;
}
