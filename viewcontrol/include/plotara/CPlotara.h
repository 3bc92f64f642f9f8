#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "plotara/Export.h"

namespace trovik::mapdata {
struct CMapScene;
}

namespace trovik::plotara {

// Colours at this interface are 0x00BBGGRR; the top byte is ignored.
using OleColor = uint32_t;

// Callbacks for the widget's events; any may be empty. They run synchronously on the widget's
// thread, inside the member that causes them.
struct PlotaraEvents {
    std::function<void(int32_t status)> OnMiniMapChangeStatus;
    std::function<void(int32_t status)> OnStatusBarChangeStatus;
    std::function<void()> OnUndoEnable;
    std::function<void()> OnUndoDisable;
    std::function<void()> OnRedoEnable;
    std::function<void()> OnRedoDisable;
    // Fired by SetPath, SetSkeleton and ResetSolution only.
    std::function<void(int32_t mapMode)> OnMapModeChanged;
};

class PlotaraState;

// The graph view widget: a map picture with nodes, edges and marks drawn over it at any zoom,
// node statuses for route questions, a highlighted route or skeleton, a minimap, a status bar
// and a wait panel.
//
// Every member that changes what is shown repaints the whole frame into an off-screen picture
// and then shows it; BeginUpdate and EndUpdate bracket a batch into one frame and one undo
// step. All members run on the widget's thread.
//
// Indices are checked: node statuses, paths and skeletons with an index outside the model
// change nothing, and model members that need an existing element throw std::out_of_range
// and change nothing. Names are null (QString()) or text; a null name differs from an empty
// one until the map passes through a map array.
class PLOTARA_API CPlotara : public QWidget {
    Q_OBJECT

public:
    explicit CPlotara(QWidget* parent = nullptr);
    ~CPlotara() override;

    void SetEvents(PlotaraEvents events);

    // Interaction mode. Moving between an edit mode (odd) and a view or route mode (even)
    // clears node statuses and the selected edge and mark.
    int32_t mapMode() const;
    void setMapMode(int32_t mode);

    // Node statuses. Giving a node the start, finish or selected status takes it from the
    // node that had it; giving it to that node again takes it away.
    void ResetNodeStatus();
    int32_t startNode() const;
    void setStartNode(int32_t node);
    int32_t finishNode() const;
    void setFinishNode(int32_t node);
    int32_t selectedNode() const;
    void setSelectedNode(int32_t node);
    // Any value is stored; one that names no element selects nothing visible.
    int32_t selectedEdge() const;
    void setSelectedEdge(int32_t edge);
    int32_t selectedMark() const;
    void setSelectedMark(int32_t mark);
    // Flips each listed node between "to visit" and none, in list order.
    void SetVisiteNodes(std::span<const int32_t> nodes);
    // The nodes to visit in ascending order.
    std::vector<int32_t> GetVisiteNodes() const;

    // The highlighted solution: a path through the listed nodes with numbered nodes and
    // arrowed edges, or the listed edges over all nodes. Both end the interaction mode.
    void SetPath(std::span<const int32_t> nodes);
    void SetSkeleton(std::span<const int32_t> edges);
    void ResetSolution();

    // What is drawn.
    bool edgeVisible() const;
    void setEdgeVisible(bool visible);
    bool nodeVisible() const;
    void setNodeVisible(bool visible);
    bool markVisible() const;
    void setMarkVisible(bool visible);
    bool nameVisible() const;
    void setNameVisible(bool visible);
    bool shadowVisible() const;
    void setShadowVisible(bool visible);
    bool edgeWeightVisible() const;
    void setEdgeWeightVisible(bool visible);

    // Sizes and colours.
    int32_t edgeRenderQuality() const;
    void setEdgeRenderQuality(int32_t quality);
    int32_t edgeWidth() const;
    void setEdgeWidth(int32_t width);
    int32_t nodeFigureSize() const;
    void setNodeFigureSize(int32_t size);
    // At least 18.
    int32_t markFigureSize() const;
    void setMarkFigureSize(int32_t size);
    OleColor frameColor() const;
    void setFrameColor(OleColor color);
    OleColor mapBackColor() const;
    void setMapBackColor(OleColor color);
    OleColor graphColor() const;
    void setGraphColor(OleColor color);
    OleColor fontNodeColor() const;
    void setFontNodeColor(OleColor color);
    OleColor fontEdgeColor() const;
    void setFontEdgeColor(OleColor color);

    // Fonts by index into the installed families; an index outside them gives the sans-serif
    // family with the same size and style.
    void SetNodeFont(int32_t fontIndex, int32_t size, bool bold, bool italic, bool underline);
    void SetEdgeFont(int32_t fontIndex, int32_t size, bool bold, bool italic, bool underline);
    int32_t fontNodeIndex() const;
    int32_t fontNodeSize() const;
    bool fontNodeBold() const;
    bool fontNodeItalic() const;
    bool fontNodeUnderline() const;
    int32_t fontEdgeIndex() const;
    int32_t fontEdgeSize() const;
    bool fontEdgeBold() const;
    bool fontEdgeItalic() const;
    bool fontEdgeUnderline() const;
    int32_t fontCount() const;
    // Null for an index outside the families.
    QString GetFontName(int32_t index) const;

    // Colours, sizes and fonts back to their defaults; visibility, selection, statuses, the
    // frame colour, the view and the map stay.
    void DefaultSettings();

    void BeginUpdate();
    void EndUpdate();
    // Rebuilds the minimap and repaints.
    void Compile();

    // Zoom: actual size, fit, one step in (x 1.1, at most 2.0) or out.
    void ActualSize();
    void ZoomToFit();
    void ZoomIn();
    void ZoomOut();

    // Panels. Minimap: 0 expanded, 1 collapsed, 2 hidden. Status bar: 0 shown, 2 hidden,
    // anything else shown without hover texts.
    int32_t miniMapStatus() const;
    void setMiniMapStatus(int32_t status);
    int32_t statusBarStatus() const;
    void setStatusBarStatus(int32_t status);
    void StartWaitWindow();
    void StopWaitWindow();
    // 0 ... 100, shown by the wait panel at its next tick.
    int32_t progress() const;
    void setProgress(int32_t value);

    // The map picture. LoadImage reads JPEG, PNG and BMP files up to kMaxPictureSide pixels a
    // side and answers whether it did; a file that cannot be read keeps the previous picture
    // and map size.
    static constexpr int32_t kMaxPictureSide = 16384;
    bool LoadImage(const QString& fileName);
    // width x height pixels of blue, green, red, rows padded to a multiple of four bytes;
    // refused (false, nothing changed) for a side outside 1 ... kMaxPictureSide or too few
    // bytes.
    bool LoadImageFromArray(int32_t width, int32_t height, std::span<const uint8_t> rows);
    // Removes the picture and sets the map size.
    void SetMapSize(int32_t width, int32_t height);

    // The map model.
    int32_t nodeCount() const;
    void AddNode(int32_t x, int32_t y, int32_t type, const QString& name);
    void EditNode(int32_t index, int32_t x, int32_t y, int32_t type, const QString& name);
    void RemoveNode(int32_t index);
    int32_t GetNodeX(int32_t index) const;
    int32_t GetNodeY(int32_t index) const;
    int32_t GetNodeType(int32_t index) const;
    QString GetNodeName(int32_t index) const;
    int32_t edgeCount() const;
    void AddEdge(int32_t node1, int32_t node2, double weight, int32_t type);
    void EditEdge1(int32_t index, double weight, int32_t type);
    void EditEdge2(int32_t node1, int32_t node2, double weight, int32_t type);
    void RemoveEdge1(int32_t index);
    void RemoveEdge2(int32_t node1, int32_t node2);
    double GetEdgeWeight1(int32_t index) const;
    int32_t GetEdgeType1(int32_t index) const;
    double GetEdgeWeight2(int32_t node1, int32_t node2) const;
    int32_t GetEdgeType2(int32_t node1, int32_t node2) const;
    int32_t GetEdgeRefNode1(int32_t index) const;
    int32_t GetEdgeRefNode2(int32_t index) const;
    int32_t markCount() const;
    void AddMark(int32_t x, int32_t y, OleColor color, const QString& name);
    void EditMark(int32_t index, int32_t x, int32_t y, OleColor color, const QString& name);
    void RemoveMark(int32_t index);
    int32_t GetMarkX(int32_t index) const;
    int32_t GetMarkY(int32_t index) const;
    OleColor GetMarkColor(int32_t index) const;
    QString GetMarkName(int32_t index) const;
    int32_t GetNearestNodeFromMark(int32_t index) const;
    int32_t keyEdge() const;
    void setKeyEdge(int32_t edge);
    int32_t defaultNodeType() const;
    void setDefaultNodeType(int32_t type);
    int32_t defaultEdgeType() const;
    void setDefaultEdgeType(int32_t type);
    OleColor defaultMarkColor() const;
    void setDefaultMarkColor(OleColor color);
    QString mapName() const;
    void setMapName(const QString& name);
    void Clear();

    void Undo();
    void Redo();
    void ResetUndoRedoSession();

    // Map arrays and map files. A map that cannot be read or stored leaves everything as it
    // was: LoadFromMapArray throws platform::FormatError, the file members answer false.
    std::vector<uint8_t> GetMapArray() const;
    void LoadFromMapArray(std::span<const uint8_t> bytes);
    bool SaveMap(const QString& fileName) const;
    bool LoadMap(const QString& fileName);

    // Paints the whole frame and shows it; nothing inside an update bracket.
    void Redraw();
    // Rebuilds the minimap's picture of the map; nothing inside an update bracket.
    void RefreshMiniMap();

    // Read-only views of the widget's state, for hosts and tests.
    const mapdata::CMapScene& scene() const;
    // The last painted frame, of the widget's size; null before the first resize.
    const QImage& backBuffer() const;
    QString statusBarText() const;
    bool waitTimerRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::unique_ptr<PlotaraState> d_;
};

}  // namespace trovik::plotara
