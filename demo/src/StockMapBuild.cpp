// The four stock maps, built through the control's own editing members in one update batch
// from the map data's table, which the command-line tool shares.
#include "CTrovikDemoDlg.h"
#include "mapdata/StockMaps.h"

namespace trovik::demo {
namespace {

constexpr int32_t kMetroIndex = 3;

std::u16string Wide(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

void AddStockMap(plotara::IPlotara& control, const mapdata::StockMap& map) {
    control.Clear();
    control.setMapName(Wide(map.name));
    control.SetMapSize(map.width, map.height);
    for (const mapdata::StockNode& node : map.nodes) {
        control.AddNode(node.x, node.y, node.type, Wide(node.name));
    }
    for (const mapdata::StockEdge& edge : map.edges) {
        control.AddEdge(edge.node1, edge.node2, edge.weight, edge.type);
    }
    control.setKeyEdge(0);  // every other edge weighs in proportion to its length
    control.Compile();
}

}  // namespace

void CTrovikDemoDlg::GenerateStockMap(int32_t index) {
    const auto maps = mapdata::StockMaps();
    const mapdata::StockMap& stock = maps[index >= 0 && index < kMetroIndex ? index : kMetroIndex];
    InUpdateBatch([&] { AddStockMap(*m_control, stock); });
    std::vector<uint8_t> map = HandMapToEngine();
    UpdateCaption();
    MapKept(std::move(map));
}

}  // namespace trovik::demo
