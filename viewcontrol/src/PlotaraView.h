#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "EditingState.h"
#include "Fonts.h"
#include "FrameLayers.h"
#include "GraphPainter.h"
#include "MapActions.h"
#include "MapEditing.h"
#include "MouseInput.h"
#include "Panels.h"
#include "SceneView.h"
#include "mapdata/CMapDocument.h"
#include "plotara/IPlotara.h"
#include "trovik/automation/ConnectionPoint.h"

namespace trovik::plotara {

// The window a view shows its frames in; none for a view without a screen.
struct ViewWindow {
    QWidget* widget = nullptr;
    std::function<void()> showFrame;  // a new frame is in the back buffer
};

// The graph view without its window: the map document, the display state, the panels and the
// frame, behind IPlotara's members, and the pointer's gestures. It is not a widget; CPlotara
// shows it in one and OffscreenView paints it without a screen.
//
// Every public member, mouse step and timer tick is one change: what it alters marks the
// frame, the minimap's picture or the graph layer stale, and at the end of the outermost
// change (inside nothing else, such as a host's event handler) one commit brings them up to
// date and paints at most one frame. An update bracket holds frames and minimap refreshes back
// until its end.
//
// Everything runs on the thread that created the view, painting included.
class PlotaraView final : public IPlotara, private MapEditing {
public:
    explicit PlotaraView(ViewWindow window = {});
    ~PlotaraView() override;
    PlotaraView(const PlotaraView&) = delete;
    PlotaraView& operator=(const PlotaraView&) = delete;

    // ---- IPlotara ----
    int32_t mapMode() const override { return mapMode_; }
    void setMapMode(int32_t mode) override;
    void ResetNodeStatus() override;
    int32_t startNode() const override;
    void setStartNode(int32_t node) override;
    int32_t finishNode() const override;
    void setFinishNode(int32_t node) override;
    int32_t selectedNode() const override;
    void setSelectedNode(int32_t node) override;
    int32_t selectedEdge() const override;
    void setSelectedEdge(int32_t edge) override;
    int32_t selectedMark() const override;
    void setSelectedMark(int32_t mark) override;
    void SetVisiteNodes(std::span<const int32_t> nodes) override;
    std::vector<int32_t> GetVisiteNodes() const override;
    void SetPath(std::span<const int32_t> nodes) override;
    void SetSkeleton(std::span<const int32_t> edges) override;
    void ResetSolution() override;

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
    int32_t edgeRenderQuality() const override;
    void setEdgeRenderQuality(int32_t quality) override;
    int32_t edgeWidth() const override;
    void setEdgeWidth(int32_t width) override;
    int32_t nodeFigureSize() const override;
    void setNodeFigureSize(int32_t size) override;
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
    std::u16string GetFontName(int32_t index) const override;
    void DefaultSettings() override;

    void BeginUpdate() override;
    void EndUpdate() override;
    void Compile() override;

    void ActualSize() override;
    void ZoomToFit() override;
    void ZoomIn() override;
    void ZoomOut() override;

    int32_t miniMapStatus() const override { return miniMap_.status; }
    void setMiniMapStatus(int32_t status) override;
    int32_t statusBarStatus() const override { return statusBar_.status; }
    void setStatusBarStatus(int32_t status) override;
    void StartWaitWindow() override;
    void StopWaitWindow() override;
    int32_t progress() const override { return waitPanel_.progress; }
    void setProgress(int32_t value) override { waitPanel_.progress = value; }

    bool LoadImage(const std::u16string& fileName) override;
    bool LoadImageFromArray(int32_t width, int32_t height, std::span<const uint8_t> rows) override;
    void SetMapSize(int32_t width, int32_t height) override;

    int32_t nodeCount() const override { return document_.nodeCount(); }
    void AddNode(int32_t x, int32_t y, int32_t type, const std::u16string& name) override;
    void EditNode(int32_t index, int32_t x, int32_t y, int32_t type,
                  const std::u16string& name) override;
    void RemoveNode(int32_t index) override;
    int32_t GetNodeX(int32_t index) const override { return document_.GetNodeX(index); }
    int32_t GetNodeY(int32_t index) const override { return document_.GetNodeY(index); }
    int32_t GetNodeType(int32_t index) const override { return document_.GetNodeType(index); }
    std::u16string GetNodeName(int32_t index) const override;
    int32_t edgeCount() const override { return document_.edgeCount(); }
    void AddEdge(int32_t node1, int32_t node2, double weight, int32_t type) override;
    void EditEdge1(int32_t index, double weight, int32_t type) override;
    void EditEdge2(int32_t node1, int32_t node2, double weight, int32_t type) override;
    void RemoveEdge1(int32_t index) override;
    void RemoveEdge2(int32_t node1, int32_t node2) override;
    double GetEdgeWeight1(int32_t index) const override { return document_.GetEdgeWeight1(index); }
    int32_t GetEdgeType1(int32_t index) const override { return document_.GetEdgeType1(index); }
    double GetEdgeWeight2(int32_t node1, int32_t node2) const override {
        return document_.GetEdgeWeight2(node1, node2);
    }
    int32_t GetEdgeType2(int32_t node1, int32_t node2) const override {
        return document_.GetEdgeType2(node1, node2);
    }
    int32_t GetEdgeRefNode1(int32_t index) const override {
        return document_.GetEdgeRefNode1(index);
    }
    int32_t GetEdgeRefNode2(int32_t index) const override {
        return document_.GetEdgeRefNode2(index);
    }
    int32_t markCount() const override { return document_.markCount(); }
    void AddMark(int32_t x, int32_t y, OleColor color, const std::u16string& name) override;
    void EditMark(int32_t index, int32_t x, int32_t y, OleColor color,
                  const std::u16string& name) override;
    void RemoveMark(int32_t index) override;
    int32_t GetMarkX(int32_t index) const override { return document_.GetMarkX(index); }
    int32_t GetMarkY(int32_t index) const override { return document_.GetMarkY(index); }
    OleColor GetMarkColor(int32_t index) const override { return document_.GetMarkColor(index); }
    std::u16string GetMarkName(int32_t index) const override;
    int32_t GetNearestNodeFromMark(int32_t index) const override {
        return document_.GetNearestNodeFromMark(index);
    }
    int32_t keyEdge() const override { return document_.keyEdge(); }
    void setKeyEdge(int32_t edge) override;
    int32_t defaultNodeType() const override { return document_.defaultNodeType(); }
    void setDefaultNodeType(int32_t type) override;
    int32_t defaultEdgeType() const override { return document_.defaultEdgeType(); }
    void setDefaultEdgeType(int32_t type) override;
    OleColor defaultMarkColor() const override { return document_.defaultMarkColor(); }
    void setDefaultMarkColor(OleColor color) override;
    std::u16string mapName() const override;
    void setMapName(const std::u16string& name) override;
    void Clear() override;

    void Undo() override;
    void Redo() override;
    void ResetUndoRedoSession() override;

    std::vector<uint8_t> GetMapArray() const override { return document_.GetMapArray(); }
    void LoadFromMapArray(std::span<const uint8_t> bytes) override;
    bool SaveMap(const std::u16string& fileName) override;
    bool LoadMap(const std::u16string& fileName) override;
    std::u16string fileError() const override { return fileError_.toStdU16String(); }
    bool extendedInput() const override { return extendedInput_; }
    void setExtendedInput(bool on) override { extendedInput_ = on; }

    bool SaveAsJPG(const std::u16string& fileName) override;
    bool SaveAsBMP(const std::u16string& fileName) override;
    bool SaveAsPNG(const std::u16string& fileName) override;
    void Copy() override;

    int32_t Advise(_IPlotaraEvents* sink) override { return sinks_.Advise(sink); }
    void Unadvise(int32_t cookie) override { sinks_.Unadvise(cookie); }
    std::vector<Variant> Invoke(int32_t dispid, InvokeKind kind,
                                std::span<const Variant> args) override;
    QWidget* widget() override { return window_.widget; }

    // ---- The window's side ----

    // A new client size in logical pixels and the screen's device pixel ratio: new back buffer
    // (at device resolution), actual size, panels laid out, minimap rebuilt, repainted.
    void Resize(int32_t width, int32_t height, double devicePixelRatio = 1.0);
    // The left button and the pointer, in window pixels.
    void Press(QPoint p);
    void Move(QPoint p, bool leftHeld);
    void Release();
    void DoubleClick(QPoint p);
    void Leave();

    // Input beyond the left button, only with extendedInput on.
    // The wheel at a window point, in eighths of a degree (120 a notch): 25 % a notch.
    void Wheel(QPoint p, int32_t angleDelta);
    // An arrow key (Qt::Key) pans the map by a fixed step, as a drag would; whether the key was
    // one of them.
    bool ArrowKey(int key);
    // What lies under a window point, and the right button's menu for it: empty when there is
    // nothing to offer, while the left button is held (the menu would take the release the
    // gesture waits for) or the wait panel is shown, or with extendedInput off.
    MapTarget TargetAt(QPoint p) const;
    std::vector<MenuEntry> ContextMenu(const MapTarget& target) const;
    // Runs a menu entry chosen for the target; nothing when the menu would no longer offer it
    // enabled, or the target's elements have changed since (the host may change the map while
    // the menu or a question is open).
    void RunMapAction(MapAction action, const MapTarget& target, const MapActionInput& input = {});

    // Paints the frame now (the window asked for it); nothing inside an update bracket.
    void Redraw();
    // Rebuilds the minimap's picture; nothing inside an update bracket.
    void RefreshMiniMap();

    // Writes the whole map at actual size; false, and `whyNot` says why, when it cannot.
    bool SavePicture(const std::u16string& fileName, PictureFormat format,
                     QString* whyNot = nullptr);

    // ---- Read-only views for hosts and tests ----
    const mapdata::CMapScene& scene() const override { return document_.scene(); }
    // Where the view shows the map, and how it draws it.
    const mapdata::Viewport& viewport() const { return settings_.viewport; }
    const mapdata::DisplayStyle& style() const override { return settings_.style; }
    // The selection and the edge being drawn with the mouse.
    const EditingState& editing() const override { return editing_; }
    // The last painted frame; null before the first resize. Its device pixel ratio is the
    // one given to Resize.
    const QImage& backBuffer() const { return backBuffer_; }
    const QImage& thumbnail() const { return thumbnail_; }
    const CMiniWindow& miniMap() const { return miniMap_; }
    bool MiniMapNeeded() const;
    QString statusBarText() const { return statusBar_.text; }
    size_t undoCount() const { return document_.undoCount(); }
    bool waitTimerRunning() const { return waitTimer_.isActive(); }
    // Frames painted since the view was made.
    uint64_t framesPainted() const { return framesPainted_; }
    QPoint WindowPoint(int32_t mapX, int32_t mapY) const;

private:
    // What a change can leave stale.
    enum Stale : uint32_t {
        kFrame = 1,      // the back buffer
        kThumbnail = 2,  // the minimap's picture
    };
    // Brackets one public member, mouse step or timer tick; the outermost one commits.
    class Change {
    public:
        explicit Change(PlotaraView& view);
        ~Change() noexcept(false);
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        PlotaraView& view_;
        int uncaught_;
    };

    // Marks the frame stale.
    void MarkFrame() { stale_ |= kFrame; }
    // Forgets what the pointer hovers and the status bar's text about it.
    void ForgetHoverText();
    // The minimap's picture, unless an update bracket is open.
    void MarkMiniMap();
    void Commit();
    void PaintFrame();
    void RebuildThumbnail();
    // The model for an edit; the graph layer then no longer shows it.
    mapdata::CMapScene& EditScene();
    // The viewport or the style for a change; the graph layer then no longer shows them.
    mapdata::Viewport& EditViewport();
    mapdata::DisplayStyle& EditStyle();
    // What painting and hit-testing read.
    SceneView View() const { return {scene(), viewport(), style(), editing_}; }
    mapdata::CMapDocument& EditDocument();

    void SyncMiniMapView();
    void ApplyMiniMapView();
    void LayoutPanels(int32_t width, int32_t height);
    void ResetViewToMap();
    void RebuildFonts();
    QImage ExportPicture() const;
    bool SetNodeStatus(int32_t node, int32_t status);
    void LeaveModeForSolution();
    void ChangeMiniMapStatus(int32_t status);
    // Presses, moves and hovers over the panels, which take precedence over the map.
    bool PressPanel(QPoint p);
    bool HoverOverPanel(QPoint p);
    void ReleasePanel();
    void TimerTick();
    // Answers a file member's outcome and keeps its reason for fileError.
    bool FileOutcome(bool done, const QString& whyNot);

    template <class... Params, class... Args>
    void FireEvent(void (_IPlotaraEvents::*event)(Params...), Args... args) {
        sinks_.Fire([&](_IPlotaraEvents& sink) { (sink.*event)(args...); });
    }

    // ---- MapEditing ----
    int32_t HitNode(QPoint p) const override;
    int32_t HitEdge(QPoint p) const override;
    int32_t HitMark(QPoint p) const override;
    QPoint ToMap(QPoint p) const override;
    void PickNode(int32_t node, Pick action) override;
    void SelectEdge(int32_t edge) override;
    void SelectMark(int32_t mark, QPoint grab) override;
    void RecordUndoStep() override;
    void AppendNode(QPoint mapPoint) override;
    void AppendMark(QPoint mapPoint) override;
    void AppendEdge(int32_t node1, int32_t node2) override;
    void MoveNode(int32_t node, QPoint mapPoint) override;
    void MoveMark(int32_t mark, QPoint mapPoint) override;
    void SetRubberBand(int32_t start, int32_t end, QPoint freeEnd) override;
    void RenameNode(int32_t node, const std::u16string& name) override;
    void ReweighEdge(int32_t edge, double weight) override;
    void DeleteNode(int32_t node) override;
    void DeleteEdge(int32_t edge) override;
    void DeleteMark(int32_t mark) override;
    bool Pan(QPoint delta) override;
    void ShowStatusText(const QString& text) override { statusBar_.text = text; }
    void Repaint() override { MarkFrame(); }
    void RefreshThumbnail() override { stale_ |= kThumbnail; }
    void Fire(const std::function<void(_IPlotaraEvents&)>& event) override { sinks_.Fire(event); }
    // The selection and the band after an undo step or an update bracket replaced the model: a
    // restored model comes back with nothing selected and no edge being drawn.
    void AfterRestore(bool restored);

    ViewWindow window_;  // the window, if any; outlives the view
    mapdata::CMapDocument document_;
    // Where the map shows and how it is drawn; the document's undo steps carry them.
    mapdata::ViewSettings settings_;
    // What the mouse is editing; in step with the document's model after every change.
    EditingState editing_;
    FontCatalog fontCatalog_;
    SceneFonts fonts_;
    FrameLayers layers_;  // the graph layer and what painting keeps between frames
    automation::ConnectionPoint<_IPlotaraEvents> sinks_;  // the host's, connected by Advise

    QImage backBuffer_;  // client-sized at device resolution; null until the first resize
    double devicePixelRatio_ = 1.0;
    QImage thumbnail_;  // the minimap's picture; null for an empty map
    Argb frameColor_ = 0xFF000000;
    int32_t mapMode_ = 0;

    MouseInput mouse_{*this};
    MapActions actions_{*this};   // what the right button's menu does
    bool extendedInput_ = false;  // the wheel, the keys and the menu answer
    int32_t wheelRemainder_ = 0;  // eighths of a degree short of a whole notch
    bool leftHeld_ = false;       // from a press to its release
    // A press on a panel, acted on while the button is held or at its release.
    enum class PanelGesture { None, MiniMapView, MiniMapToggle, MiniMapClose, StatusBarClose };
    PanelGesture panelGesture_ = PanelGesture::None;
    QPoint lastPointer_{0, 0};  // where the pointer was last seen
    CMiniWindow miniMap_;
    CMyStatusBar statusBar_;
    CWaitWindow waitPanel_;
    QTimer waitTimer_;  // ticks while the wait panel is shown

    uint32_t stale_ = 0;   // Stale bits not yet committed
    QString fileError_;    // why the last file member answered false; set by every one
    int changeDepth_ = 0;  // Change brackets open
    uint64_t framesPainted_ = 0;
};

}  // namespace trovik::plotara
