/*
 * Converts an OpenStreetMap road extract into map bytes away from the GUI thread. MapArrayOf reads
 * the roads and reports progress into an atomic, turns node names into UTF-16 and builds the map.
 * Meanwhile ConvertExtract polls the worker every 50 ms and passes that percentage to the
 * control's wait panel.
 */
#include "OsmOpen.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <future>

#include "trovik/graphio/RoadMap.h"

namespace trovik::demo {
namespace {

std::vector<uint8_t> MapArrayOf(const std::string& file, std::atomic<int>& percent) {
    graphio::OsmOptions options;
    options.progress = [&percent](int p) { percent = p; };
    const graphio::RoadNetwork network = graphio::ReadOsmRoads(file, options);
    std::vector<std::u16string> names;
    names.reserve(network.nodeNames.size());
    for (const std::string& name : network.nodeNames) {
        names.push_back(QString::fromStdString(name).toStdU16String());
    }
    // Keeps the text before the first dot, so "/maps/city.osm.pbf" becomes "city".
    const QString mapName = QFileInfo(QString::fromStdString(file)).fileName().section('.', 0, 0);
    return graphio::RoadNetworkToMap(network, names, mapName.toStdU16String(), file,
                                     graphio::kDefaultMapSide)
        .GetMapArray();
}

}  // namespace

bool IsOsmExtract(const QString& path) {
    return graphio::IsOsmFileName(path.toStdString());
}

ConvertedExtract ConvertExtract(plotara::IPlotara& control, const QString& path) {
    std::atomic<int> percent{0};
    control.StartWaitWindow();
    control.setProgress(0);
    auto work = std::async(std::launch::async, MapArrayOf, path.toStdString(), std::ref(percent));
    while (work.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        control.setProgress(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    control.setProgress(100);
    control.StopWaitWindow();
    ConvertedExtract converted;
    try {
        // get rethrows whatever the worker threw, so a read or build failure becomes refusal and
        // mapArray stays empty.
        converted.mapArray = work.get();
    } catch (const std::exception& e) {
        converted.refusal = QString::fromStdString(e.what());
    }
    return converted;
}

}  // namespace trovik::demo
