#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "plotara/Export.h"
#include "plotara/IPlotara.h"

namespace trovik::mapdata {
struct CMapScene;
struct DisplayStyle;
struct Viewport;
}  // namespace trovik::mapdata

namespace trovik::plotara {

class EditingState;
class PlotaraView;

// The graph view widget: a map picture with nodes, edges and marks drawn over it at any zoom,
// node statuses for route questions, a highlighted route or skeleton, a minimap, a status bar
// and a wait panel. Its members are IPlotara's. The widget is a window for a view object that
// holds all of the state: it hands the view the window's size and pointer and shows the
// frames the view paints off-screen, at most one for each member call or mouse step.
class PLOTARA_API CPlotara : public QWidget, public IPlotara {
    Q_OBJECT

public:
    explicit CPlotara(QWidget* parent = nullptr);
    ~CPlotara() override;

    // Interaction mode. Moving between an edit mode (odd) and a view or route mode (even)
    // clears node statuses and the selected edge and mark.
    int32_t mapMode() const override;
    void setMapMode(int32_t mode) override;

    // Node statuses. Giving a node the start, finish or selected status takes it from the
    // node that had it; giving it to that node again takes it away.
    void ResetNodeStatus() override;
    int32_t startNode() const override;
    void setStartNode(int32_t node) override;
    int32_t finishNode() const override;
    void setFinishNode(int32_t node) override;
    int32_t selectedNode() const override;
    void setSelectedNode(int32_t node) override;
    // Any value is stored; one that names no element selects nothing visible.
    int32_t selectedEdge() const override;
    void setSelectedEdge(int32_t edge) override;
    int32_t selectedMark() const override;
    void setSelectedMark(int32_t mark) override;
    // Flips each listed node between "to visit" and none, in list order.
    void SetVisiteNodes(std::span<const int32_t> nodes) override;
    // The nodes to visit in ascending order.
    std::vector<int32_t> GetVisiteNodes() const override;

    // The highlighted solution: a path through the listed nodes with numbered nodes and
    // arrowed edges, or the listed edges over all nodes. Both end the interaction mode.
    void SetPath(std::span<const int32_t> nodes) override;
    void SetSkeleton(std::span<const int32_t> edges) override;
    void ResetSolution() override;

    // What is drawn.
    bool edgeVisible() const override;
    void setEdgeVisible(bool visible) override;
    bool nodeVisible() const override;
    void setNodeVisible(bool visible) override;
    bool markVisible() const override;
    void setMarkVisible(bool visible) override;
    bool nameVisible() const override;
    void setNameVisible(bool visible) override;
    bool shadowVisible() const override;
    void setShadowVisible(bool visible) override;
    bool edgeWeightVisible() const override;
    void setEdgeWeightVisible(bool visible) override;

    // Sizes and colours.
    int32_t edgeRenderQuality() const override;
    void setEdgeRenderQuality(int32_t quality) override;
    int32_t edgeWidth() const override;
    void setEdgeWidth(int32_t width) override;
    int32_t nodeFigureSize() const override;
    void setNodeFigureSize(int32_t size) override;
    // At least 18.
    int32_t markFigureSize() const override;
    void setMarkFigureSize(int32_t size) override;
    OleColor frameColor() const override;
    void setFrameColor(OleColor color) override;
    OleColor mapBackColor() const override;
    void setMapBackColor(OleColor color) override;
    OleColor graphColor() const override;
    void setGraphColor(OleColor color) override;
    OleColor fontNodeColor() const override;
    void setFontNodeColor(OleColor color) override;
    OleColor fontEdgeColor() const override;
    void setFontEdgeColor(OleColor color) override;

    // Fonts by index into the installed families; an index outside them gives the sans-serif
    // family with the same size and style.
    void SetNodeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                     bool underline) override;
    void SetEdgeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                     bool underline) override;
    int32_t fontNodeIndex() const override;
    int32_t fontNodeSize() const override;
    bool fontNodeBold() const override;
    bool fontNodeItalic() const override;
    bool fontNodeUnderline() const override;
    int32_t fontEdgeIndex() const override;
    int32_t fontEdgeSize() const override;
    bool fontEdgeBold() const override;
    bool fontEdgeItalic() const override;
    bool fontEdgeUnderline() const override;
    int32_t fontCount() const override;
    // Null for an index outside the families.
    std::u16string GetFontName(int32_t index) const override;

    // Colours, sizes and fonts back to their defaults; visibility, selection, statuses, the
    // frame colour, the view and the map stay.
    void DefaultSettings() override;

    void BeginUpdate() override;
    void EndUpdate() override;
    // Rebuilds the minimap and repaints.
    void Compile() override;

    // Zoom: actual size, fit, one step in (x 1.1, at most 2.0) or out.
    void ActualSize() override;
    void ZoomToFit() override;
    void ZoomIn() override;
    void ZoomOut() override;

    // Panels. Minimap: 0 expanded, 1 collapsed, 2 hidden. Status bar: 0 shown, 2 hidden,
    // anything else shown without hover texts.
    int32_t miniMapStatus() const override;
    void setMiniMapStatus(int32_t status) override;
    int32_t statusBarStatus() const override;
    void setStatusBarStatus(int32_t status) override;
    void StartWaitWindow() override;
    void StopWaitWindow() override;
    // 0 ... 100, shown by the wait panel at its next tick.
    int32_t progress() const override;
    void setProgress(int32_t value) override;

    // The map picture. LoadImage reads JPEG, PNG and BMP files up to kMaxPictureSide pixels a
    // side and answers whether it did; a file that cannot be read keeps the previous picture
    // and map size.
    static constexpr int32_t kMaxPictureSide = 16384;
    bool LoadImage(const std::u16string& fileName) override;
    // width x height pixels of blue, green, red, rows padded to a multiple of four bytes;
    // refused (false, nothing changed) for a side outside 1 ... kMaxPictureSide or too few
    // bytes.
    bool LoadImageFromArray(int32_t width, int32_t height, std::span<const uint8_t> rows) override;
    // Removes the picture and sets the map size.
    void SetMapSize(int32_t width, int32_t height) override;

    // The map model.
    int32_t nodeCount() const override;
    void AddNode(int32_t x, int32_t y, int32_t type, const std::u16string& name) override;
    void EditNode(int32_t index, int32_t x, int32_t y, int32_t type,
                  const std::u16string& name) override;
    void RemoveNode(int32_t index) override;
    int32_t GetNodeX(int32_t index) const override;
    int32_t GetNodeY(int32_t index) const override;
    int32_t GetNodeType(int32_t index) const override;
    std::u16string GetNodeName(int32_t index) const override;
    int32_t edgeCount() const override;
    void AddEdge(int32_t node1, int32_t node2, double weight, int32_t type) override;
    void EditEdge1(int32_t index, double weight, int32_t type) override;
    void EditEdge2(int32_t node1, int32_t node2, double weight, int32_t type) override;
    void RemoveEdge1(int32_t index) override;
    void RemoveEdge2(int32_t node1, int32_t node2) override;
    double GetEdgeWeight1(int32_t index) const override;
    int32_t GetEdgeType1(int32_t index) const override;
    double GetEdgeWeight2(int32_t node1, int32_t node2) const override;
    int32_t GetEdgeType2(int32_t node1, int32_t node2) const override;
    int32_t GetEdgeRefNode1(int32_t index) const override;
    int32_t GetEdgeRefNode2(int32_t index) const override;
    int32_t markCount() const override;
    void AddMark(int32_t x, int32_t y, OleColor color, const std::u16string& name) override;
    void EditMark(int32_t index, int32_t x, int32_t y, OleColor color,
                  const std::u16string& name) override;
    void RemoveMark(int32_t index) override;
    int32_t GetMarkX(int32_t index) const override;
    int32_t GetMarkY(int32_t index) const override;
    OleColor GetMarkColor(int32_t index) const override;
    std::u16string GetMarkName(int32_t index) const override;
    int32_t GetNearestNodeFromMark(int32_t index) const override;
    int32_t keyEdge() const override;
    void setKeyEdge(int32_t edge) override;
    int32_t defaultNodeType() const override;
    void setDefaultNodeType(int32_t type) override;
    int32_t defaultEdgeType() const override;
    void setDefaultEdgeType(int32_t type) override;
    OleColor defaultMarkColor() const override;
    void setDefaultMarkColor(OleColor color) override;
    std::u16string mapName() const override;
    void setMapName(const std::u16string& name) override;
    void Clear() override;

    void Undo() override;
    void Redo() override;
    void ResetUndoRedoSession() override;

    // Map arrays and map files. A map that cannot be read or stored leaves everything as it
    // was: LoadFromMapArray raises Error (kind Format), the file members answer false.
    std::vector<uint8_t> GetMapArray() const override;
    void LoadFromMapArray(std::span<const uint8_t> bytes) override;
    bool SaveMap(const std::u16string& fileName) override;
    bool LoadMap(const std::u16string& fileName) override;
    // Why the last file member that answered false did so; empty after one that answered true.
    std::u16string fileError() const override;

    // Input beyond the left button, off by default: the wheel zooms toward the pointer, the
    // widget takes keyboard focus and the arrow keys pan, the right button opens a menu for the
    // node, edge or empty map under the pointer (IPlotara::extendedInput).
    bool extendedInput() const override;
    void setExtendedInput(bool on) override;

    // The whole map at actual size as a picture file or on the clipboard.
    bool SaveAsJPG(const std::u16string& fileName) override;
    bool SaveAsBMP(const std::u16string& fileName) override;
    bool SaveAsPNG(const std::u16string& fileName) override;
    void Copy() override;

    int32_t Advise(_IPlotaraEvents* sink) override;
    void Unadvise(int32_t cookie) override;
    std::vector<Variant> Invoke(int32_t dispid, InvokeKind kind,
                                std::span<const Variant> args) override;
    QWidget* widget() override;

    // Paints the whole frame and shows it; nothing inside an update bracket.
    void Redraw();
    // Rebuilds the minimap's picture of the map; nothing inside an update bracket.
    void RefreshMiniMap();

    using PictureFormat = plotara::PictureFormat;
    // What SaveAsJPG, SaveAsBMP and SaveAsPNG do, and when the file is not written, why not.
    bool SavePicture(const std::u16string& fileName, PictureFormat format,
                     QString* whyNot = nullptr);

    // Read-only views of the widget's state, for hosts and tests.
    const mapdata::CMapScene& scene() const;
    const mapdata::Viewport& viewport() const;
    const mapdata::DisplayStyle& style() const;
    // The selection and the edge being drawn with the mouse.
    const EditingState& editing() const;
    // The last painted frame, of the widget's size in logical pixels at the screen's device
    // pixel ratio; null before the first resize.
    const QImage& backBuffer() const;
    QString statusBarText() const;
    // Steps the undo history holds.
    size_t undoCount() const;
    bool waitTimerRunning() const;
    // Frames painted since the widget was made.
    uint64_t framesPainted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The left button and the pointer; other buttons do nothing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The wheel, the arrow keys and the right button's menu, with extendedInput on; otherwise
    // they go on to the parent as they would without these handlers.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<PlotaraView> view_;
};

}  // namespace trovik::plotara
