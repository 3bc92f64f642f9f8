// The real TrovikDemo window, headless, over the libraries it loads at run time: a map of
// 60,025 nodes and 120,000 edges opened from its file and zoomed to fit with the window's own
// button, then the whole map painted again (the frame colour alternates, as after an edit or
// a zoom) and the window's map shown through Qt's own paint event.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

#include "CTrovikDemoDlg.h"
#include "ComponentLoader.h"
#include "DemoLayout.h"
#include "MapFilesController.h"
#include "mapdata/CMapDocument.h"
#include "mapdata/testing/GridMap.h"

namespace {

using namespace trovik::demo;

void BM_RepaintHugeMapInWindow(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath("huge.qmx");
    trovik::mapdata::CMapDocument map;
    map.LoadFromMapArray(trovik::mapdata::testing::HugeGridMap());
    if (!folder.isValid() || !map.SaveMap(file.toStdString())) {
        state.SkipWithError("the map file could not be written");
        return;
    }
    const DemoObjects objects =
        LoadDemoObjects({TROVIK_PLOTARA_LIBRARY}, {TROVIK_ENGINE_LIBRARY});
    CTrovikDemoDlg window(objects);
    window.show();
    window.RunHandler([&] { window.mapFiles().OpenMapFile(file); });
    static_cast<QPushButton*>(window.Control(kZoomToFit))->click();
    trovik::plotara::IPlotara& control = window.control();
    QWidget* shown = control.widget();
    uint32_t colour = 0;
    for (auto _ : state) {
        colour ^= 0x000000FFu;
        control.setFrameColor(colour);
        shown->repaint();
    }
    state.counters["nodes"] = control.nodeCount();
    state.counters["edges"] = control.edgeCount();
}
BENCHMARK(BM_RepaintHugeMapInWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
