/*
 * Carries out the control's properties and methods and its pointer, wheel and key input, acting on
 * the map document, its display settings and the editing state. Each mutating entry point opens a
 * Change. Nested Changes only count depth; when the outermost one ends without a new exception in
 * flight, Commit does the deferred work that the stale_ bits ask for, rebuilding the thumbnail and
 * painting a frame. The Edit* accessors drop the cached graph layer before handing out writable
 * state, so whatever changes through them is repainted. A frame copies that layer and draws fades
 * and panels over it.
 */
#include "PlotaraView.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <utility>

#include "ExportPicture.h"
#include "HitTest.h"
#include "PictureFile.h"
#include "PlotaraDispatch.h"
#include "Thumbnail.h"
#include "ViewTransform.h"

namespace trovik::plotara {

using mapdata::ArgbFromOleColor;
using mapdata::CMapScene;
using mapdata::CNode;
using mapdata::OleColorFromArgb;

namespace {

// The wait panel's clock ticks this often while the panel is shown.
constexpr int kWaitTimerMs = 250;
// Quality of exported JPEG pictures; the other encoders keep their defaults.
constexpr int kJpegQuality = 90;
constexpr int kEncoderDefault = -1;
// Mark triangles are never smaller than this.
constexpr int32_t kMinMarkFigureSize = 18;
// Nodes and marks made with the mouse are called so.
constexpr char16_t kNewName[] = u"Untitled";
// A notch of the wheel, in eighths of a degree, and the zoom factor it gives.
constexpr int32_t kWheelNotch = 120;
constexpr double kWheelZoom = 1.25;
// How far an arrow key pans, in window pixels.
constexpr int32_t kArrowPan = 40;
// Width of the soft fades at the window borders.
constexpr int32_t kFadeWidth = 8;
// Panel geometry for a window of w x h.
constexpr int32_t kStatusBarHeight = 22;
constexpr int32_t kWaitPanelWidth = 360;
constexpr int32_t kWaitPanelHeight = 60;
constexpr int32_t kMiniMapSide = 128;
constexpr int32_t kMiniMapInset = 132;  // from the right and bottom window edges

// A missing name reads as an empty string.
std::u16string FromName(const mapdata::Name& name) {
    return name.value_or(std::u16string());
}

// A file name as the file system spells it.
std::filesystem::path LocalPath(const std::u16string& fileName) {
    // Converts through Qt's file-name encoding so the path matches what the local file system
    // expects.
    return QFile::encodeName(QString::fromStdU16String(fileName)).toStdString();
}

bool IsOdd(int64_t v) {
    return v % 2 == 1;
}

int32_t StyleOf(bool bold, bool italic, bool underline) {
    // The style bits combine, so bold with underline gives kBold | kUnderline.
    return (bold ? kBold : 0) | (italic ? kItalic : 0) | (underline ? kUnderline : 0);
}

bool AllBelow(std::span<const int32_t> indices, size_t count) {
    // True only when every index lies in [0, count). An empty span passes, so callers may treat it
    // as "clear".
    return std::all_of(indices.begin(), indices.end(),
                       [count](int32_t i) { return i >= 0 && static_cast<size_t>(i) < count; });
}

}  // namespace

// ---- Changes and commits ----

PlotaraView::Change::Change(PlotaraView& view)
    : view_(view), uncaught_(std::uncaught_exceptions()) {
    // The count of exceptions in flight is taken at entry, so the destructor can tell whether this
    // scope is unwinding.
    ++view_.changeDepth_;
}

// The destructor may throw because Commit runs inside it and painting can fail.
PlotaraView::Change::~Change() noexcept(false) {
    // Whatever the change removed from the model is no longer selected or drawn to, also for a
    // host that reads the selection inside an enclosing change.
    view_.editing_.FitTo(view_.scene());
    // A member that failed changed nothing; an enclosing change commits what there is.
    if (--view_.changeDepth_ == 0 && std::uncaught_exceptions() == uncaught_) {
        view_.Commit();
    }
}

void PlotaraView::MarkMiniMap() {
    if (!document_.updateLock()) {
        // Inside an update bracket nothing is marked; EndUpdate marks the thumbnail when the
        // bracket closes.
        stale_ |= kThumbnail;
    }
}

void PlotaraView::Commit() {
    // The bits are cleared before the work starts. A frame asked for while locked or before a back
    // buffer exists is dropped, not postponed.
    const uint32_t stale = std::exchange(stale_, 0);
    if ((stale & kThumbnail) != 0) {
        RebuildThumbnail();
    }
    if ((stale & kFrame) != 0 && !document_.updateLock() && !backBuffer_.isNull()) {
        PaintFrame();
        ++framesPainted_;
        if (window_.showFrame) {
            window_.showFrame();
        }
    }
}

CMapScene& PlotaraView::EditScene() {
    // Any write to the scene may change what the cached graph layer shows, so the layer is dropped
    // first.
    layers_.Invalidate();
    return document_.scene();
}

mapdata::Viewport& PlotaraView::EditViewport() {
    layers_.Invalidate();
    return settings_.viewport;
}

mapdata::DisplayStyle& PlotaraView::EditStyle() {
    layers_.Invalidate();
    return settings_.style;
}

mapdata::CMapDocument& PlotaraView::EditDocument() {
    layers_.Invalidate();
    return document_;
}

PlotaraView::PlotaraView(ViewWindow window) : window_(std::move(window)) {
    // The document is pointed at the display settings before the fonts and undo events are set up.
    document_.ShowIn(&settings_);
    const int32_t family = fontCatalog_.IndexOf(kDefaultFamily);
    EditStyle().nodeFont.familyIndex = family;
    EditStyle().edgeFont.familyIndex = family;
    RebuildFonts();
    document_.SetUndoEvents({[this] { FireEvent(&_IPlotaraEvents::OnUndoEnable); },
                             [this] { FireEvent(&_IPlotaraEvents::OnUndoDisable); },
                             [this] { FireEvent(&_IPlotaraEvents::OnRedoEnable); },
                             [this] { FireEvent(&_IPlotaraEvents::OnRedoDisable); }});
    waitTimer_.setInterval(kWaitTimerMs);
    // While running, each tick repaints so the wait panel's clock advances.
    QObject::connect(&waitTimer_, &QTimer::timeout, [this] { TimerTick(); });
}

PlotaraView::~PlotaraView() = default;

// ---- Painting ----

void PlotaraView::Redraw() {
    // The Change commits the marked frame when this scope ends, unless an enclosing Change commits
    // it later.
    Change change(*this);
    MarkFrame();
}

void PlotaraView::RefreshMiniMap() {
    Change change(*this);
    MarkMiniMap();
}

void PlotaraView::TimerTick() {
    Change change(*this);
    MarkFrame();
}

void PlotaraView::PaintFrame() {
    const SceneView view = View();
    const QRect mapRect = MapRect(view.viewport, view.map(), true);
    const bool mapShown = mapRect.width() > 0 && mapRect.height() > 0;
    // The background, picture, outline and graph go through the layer cache. This is why a new
    // frame colour invalidates the layer.
    layers_.CopyGraphLayer(backBuffer_, [&](Canvas& canvas) {
        canvas.Clear(view.style.mapBackColor);
        if (!mapShown) {
            return;
        }
        if (const mapdata::CMapPicture* picture = document_.mapPicture()) {
            canvas.Picture(PictureImage(*picture), mapRect);
        }
        canvas.Outline(mapRect, Pen{frameColor_, 1, true});
        DrawGraph(canvas, view, fonts_);
    });
    // Fades, minimap, status bar and wait panel are drawn over the layer on each frame, so changes
    // to them only mark a frame.
    Canvas canvas(backBuffer_, &layers_.cache());
    if (mapShown) {
        DrawEdgeFades(canvas, view, document_.mapPicture() != nullptr,
                      statusBar_.status == kPanelShown);
        if (MiniMapNeeded()) {
            miniMap_.Draw(canvas);
        }
        statusBar_.Draw(canvas);
    }
    waitPanel_.Draw(canvas);
}

bool PlotaraView::MiniMapNeeded() const {
    const mapdata::Viewport& v = viewport();
    const QRect mapRect = MapRect(v, SizeOf(scene()), true);
    return mapRect.width() > v.windowWidth || mapRect.height() > v.windowHeight;
}

void PlotaraView::RebuildThumbnail() {
    const CMapScene& s = document_.scene();
    const double k = miniMap_.LayoutThumbnail(s.mapWidth, s.mapHeight);
    const QSize size = miniMap_.thumbnailRect().size();
    // A map with a side of 0 gives an empty thumbnail rectangle. The minimap then holds no picture
    // rather than a stale one.
    if (size.isEmpty()) {
        thumbnail_ = QImage();
        miniMap_.SetThumbnail(nullptr);
        return;
    }
    thumbnail_ = PaintThumbnail(View(), document_.mapPicture(), fonts_, size, k, &layers_.cache());
    miniMap_.SetThumbnail(&thumbnail_);
}

void PlotaraView::SyncMiniMapView() {
    const CMapScene& s = document_.scene();
    miniMap_.LayoutThumbnail(s.mapWidth, s.mapHeight);
    const mapdata::Viewport& v = viewport();
    miniMap_.SyncView(WindowToMap(v, SizeOf(s), 0, 0),
                      WindowToMap(v, SizeOf(s), v.windowWidth - 1, v.windowHeight - 1), s.mapWidth,
                      v.scale);
}

void PlotaraView::ApplyMiniMapView() {
    const CMapScene& s = document_.scene();
    const mapdata::Viewport& view = viewport();
    if (!(view.fitScale < view.scale)) {
        return;
    }
    const QRect& t = miniMap_.thumbnailRect();
    const QRect& v = miniMap_.viewRect();
    // A view rectangle at the thumbnail's leading edge puts the map's edge at the window's,
    // one at the trailing edge puts the other map edge at the other window edge.
    auto center = [](int32_t current, int32_t mapSize, double scale, int32_t window,
                     int32_t thumbStart, int32_t thumbSize, int32_t viewStart, int32_t viewSize) {
        if (thumbSize == viewSize) {
            return current;
        }
        const double scaled = mapSize * scale;
        return Trunc((window - scaled) * (viewStart - thumbStart) / (thumbSize - viewSize)) +
               Trunc(scaled * 0.5);
    };
    const int32_t x = center(view.centerX, s.mapWidth, view.scale, view.windowWidth, t.x(),
                             t.width(), v.x(), v.width());
    const int32_t y = center(view.centerY, s.mapHeight, view.scale, view.windowHeight, t.y(),
                             t.height(), v.y(), v.height());
    SetCenter(EditViewport(), x, y);
}

void PlotaraView::Resize(int32_t width, int32_t height, double devicePixelRatio) {
    Change change(*this);
    // A ratio of 0 or less counts as 1, so the buffer always gets a valid ratio.
    devicePixelRatio_ = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    backBuffer_ =
        width > 0 && height > 0 ? DeviceImage(QSize(width, height), devicePixelRatio_) : QImage();
    ApplyWindowSize(EditViewport(), SizeOf(scene()), width, height, true);
    LayoutPanels(width, height);
    SyncMiniMapView();
    RefreshThumbnail();
    MarkFrame();
}

void PlotaraView::LayoutPanels(int32_t w, int32_t h) {
    statusBar_.SetRect(0, 0, w - 1, kStatusBarHeight);
    waitPanel_.SetRect((w - kWaitPanelWidth) / 2, (h - kWaitPanelHeight) / 2, kWaitPanelWidth,
                       kWaitPanelHeight);
    miniMap_.SetRect(w - kMiniMapInset, h - kMiniMapInset, kMiniMapSide, kMiniMapSide);
}

void PlotaraView::ResetViewToMap() {
    // The view's window is the client area itself.
    const QSize client = LogicalSize(backBuffer_);
    mapdata::Viewport& v = EditViewport();
    ApplyWindowSize(v, SizeOf(scene()), client.width(), client.height(), false);
    // The window size is applied before the map size, since the map size is fitted into that
    // window.
    ApplyMapSize(v, SizeOf(scene()));
    RefreshThumbnail();
    SyncMiniMapView();
    MarkFrame();
}

void PlotaraView::RebuildFonts() {
    // Fonts change label images and text sizes, so both the graph layer and the cached labels are
    // dropped before the new fonts are built.
    layers_.Invalidate();
    layers_.ForgetLabels();
    fonts_.node = fontCatalog_.Build(style().nodeFont);
    fonts_.edge = fontCatalog_.Build(style().edgeFont);
}

QImage PlotaraView::ExportPicture() const {
    return PaintExportPicture(View(), document_.mapPicture(), fonts_);
}

QPoint PlotaraView::WindowPoint(int32_t mapX, int32_t mapY) const {
    return MapToWindow(viewport(), SizeOf(scene()), mapX, mapY);
}

// ---- Interaction mode and node statuses ----

bool PlotaraView::SetNodeStatus(int32_t node, int32_t status) {
    // The index is checked on a read-only scene first, so an invalid index leaves the layer cache
    // intact.
    const auto& nodes = document_.scene().nodes;
    if (node < 0 || static_cast<size_t>(node) >= nodes.size()) {
        return false;
    }
    CMapScene& s = EditScene();
    const int32_t holder = s.NodeWithStatus(status);
    if (holder >= 0) {
        s.nodes[static_cast<size_t>(holder)].status = mapdata::kStatusNone;
    }
    // When node already held the status it is now cleared and stays cleared, which makes the call
    // a toggle.
    if (holder != node) {
        s.nodes[static_cast<size_t>(node)].status = status;
    }
    return true;
}

void PlotaraView::LeaveModeForSolution() {
    mapMode_ = 0;
    FireEvent(&_IPlotaraEvents::OnMapModeChanged, 0);
}

void PlotaraView::setMapMode(int32_t mode) {
    Change change(*this);
    // Statuses and selection are cleared when the mode's parity changes or the new mode is odd.
    // The sum is widened to 64 bits so two large modes cannot overflow. From 0 to 2 keeps them, 0
    // to 1 clears, and 1 to 3 clears because 3 is odd.
    if (IsOdd(int64_t{mapMode_} + mode) || IsOdd(mode)) {
        CMapScene& s = EditScene();
        for (CNode& node : s.nodes) {
            node.status = mapdata::kStatusNone;
        }
        editing_.Deselect();
        MarkFrame();
    }
    mapMode_ = mode;
}

void PlotaraView::ResetNodeStatus() {
    Change change(*this);
    CMapScene& s = EditScene();
    for (CNode& node : s.nodes) {
        node.status = mapdata::kStatusNone;
    }
    // -1 deselects the mark while keeping the current grab point.
    SelectMark(-1, editing_.markGrab());
    MarkMiniMap();
    MarkFrame();
}

int32_t PlotaraView::startNode() const {
    return document_.scene().NodeWithStatus(mapdata::kStatusStart);
}

void PlotaraView::setStartNode(int32_t node) {
    Change change(*this);
    if (SetNodeStatus(node, mapdata::kStatusStart)) {
        // Start and finish appear in the thumbnail, so it is rebuilt as well as the frame. Passing
        // the node that already starts clears the start.
        MarkMiniMap();
        MarkFrame();
    }
}

int32_t PlotaraView::finishNode() const {
    return document_.scene().NodeWithStatus(mapdata::kStatusFinish);
}

void PlotaraView::setFinishNode(int32_t node) {
    Change change(*this);
    if (SetNodeStatus(node, mapdata::kStatusFinish)) {
        MarkMiniMap();
        MarkFrame();
    }
}

int32_t PlotaraView::selectedNode() const {
    return document_.scene().NodeWithStatus(mapdata::kStatusSelected);
}

void PlotaraView::setSelectedNode(int32_t node) {
    Change change(*this);
    // Only the frame is marked for a selected node; the thumbnail is left as it is.
    if (SetNodeStatus(node, mapdata::kStatusSelected)) {
        MarkFrame();
    }
}

int32_t PlotaraView::selectedEdge() const {
    return editing_.selectedEdge();
}

// An index that names no edge selects nothing, and reads back as -1.
void PlotaraView::setSelectedEdge(int32_t edge) {
    Change change(*this);
    SelectEdge(edge);
    MarkFrame();
}

int32_t PlotaraView::selectedMark() const {
    return editing_.selectedMark();
}

void PlotaraView::setSelectedMark(int32_t mark) {
    Change change(*this);
    SelectMark(mark, editing_.markGrab());
    MarkFrame();
}

void PlotaraView::SetVisiteNodes(std::span<const int32_t> nodes) {
    Change change(*this);
    // Every index is checked before any is changed, so one bad index changes nothing.
    if (!AllBelow(nodes, document_.scene().nodes.size())) {
        return;
    }
    auto& all = EditScene().nodes;
    // Each listed node toggles between visit and none. A node listed twice toggles back, so [2, 2]
    // leaves node 2 as it was.
    for (int32_t i : nodes) {
        all[i].status =
            all[i].status == mapdata::kStatusVisit ? mapdata::kStatusNone : mapdata::kStatusVisit;
    }
    MarkMiniMap();
    MarkFrame();
}

std::vector<int32_t> PlotaraView::GetVisiteNodes() const {
    std::vector<int32_t> visits;
    const auto& nodes = document_.scene().nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Indices come out in ascending order, whatever order they were set in.
        if (nodes[i].status == mapdata::kStatusVisit) {
            visits.push_back(static_cast<int32_t>(i));
        }
    }
    return visits;
}

// ---- The highlighted solution ----

void PlotaraView::SetPath(std::span<const int32_t> nodes) {
    Change change(*this);
    // All indices are checked before the old route is cleared, so a bad path keeps the previous
    // solution.
    if (!AllBelow(nodes, document_.scene().nodes.size())) {
        return;
    }
    CMapScene& s = EditScene();
    s.routeNodes.clear();
    s.routeEdges.clear();
    for (size_t k = 0; k < nodes.size(); ++k) {
        // Route nodes are copies that carry their 1-based place in the path. Route edge endpoints
        // are positions in routeNodes, not scene indices. For path [4, 7, 2] the copies get orders
        // 1, 2 and 3, and the edges are (0, 1) and (1, 2) where the scene links 4-7 and 7-2.
        CNode copy = s.nodes[nodes[k]];
        copy.order = static_cast<int32_t>(k + 1);
        s.routeNodes.push_back(std::move(copy));
    }
    // Path edges are one-way so that they carry arrowheads in path direction.
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        const int32_t e = s.FindEdge(nodes[k], nodes[k + 1]);
        // Consecutive nodes without a scene edge leave a gap in the route edges.
        if (e >= 0) {
            s.routeEdges.emplace_back(static_cast<int32_t>(k), static_cast<int32_t>(k + 1),
                                      s.edges[e].weight, mapdata::kEdgeOneWay);
        }
    }
    MarkMiniMap();
    LeaveModeForSolution();
    // The wait panel's elapsed-time text, if any, is carried to the status bar.
    if (!waitPanel_.text.isEmpty()) {
        statusBar_.text = "Computing time: " + waitPanel_.text;
    }
    MarkFrame();
}

void PlotaraView::SetSkeleton(std::span<const int32_t> edges) {
    Change change(*this);
    if (!AllBelow(edges, document_.scene().edges.size())) {
        return;
    }
    CMapScene& s = EditScene();
    s.routeNodes.clear();
    s.routeEdges.clear();
    if (!edges.empty()) {
        // Skeleton edges keep scene node indices, so all nodes are copied to keep those indices
        // valid in routeNodes.
        s.routeNodes = s.nodes;
        for (int32_t e : edges) {
            s.routeEdges.push_back(s.edges[e]);
        }
    }
    MarkMiniMap();
    LeaveModeForSolution();
    MarkFrame();
}

void PlotaraView::ResetSolution() {
    Change change(*this);
    CMapScene& s = EditScene();
    s.routeNodes.clear();
    s.routeEdges.clear();
    // The elapsed-time text is cleared too, so a later SetPath does not show the time of an older
    // computation.
    waitPanel_.text.clear();
    MarkMiniMap();
    LeaveModeForSolution();
    MarkFrame();
}

// ---- Display properties ----

bool PlotaraView::edgeVisible() const {
    return style().edgeVisible;
}

void PlotaraView::setEdgeVisible(bool visible) {
    Change change(*this);
    EditStyle().edgeVisible = visible;
    // The thumbnail draws edges, so it is rebuilt as well as the frame.
    MarkMiniMap();
    MarkFrame();
}

bool PlotaraView::nodeVisible() const {
    return style().nodeVisible;
}

void PlotaraView::setNodeVisible(bool visible) {
    Change change(*this);
    EditStyle().nodeVisible = visible;
    MarkMiniMap();
    MarkFrame();
}

bool PlotaraView::markVisible() const {
    return style().markVisible;
}

void PlotaraView::setMarkVisible(bool visible) {
    Change change(*this);
    EditStyle().markVisible = visible;
    // Marks, names, shadows, weights, quality, widths and figure sizes only mark a frame; the
    // thumbnail is not rebuilt for them.
    MarkFrame();
}

bool PlotaraView::nameVisible() const {
    return style().nameVisible;
}

void PlotaraView::setNameVisible(bool visible) {
    Change change(*this);
    EditStyle().nameVisible = visible;
    MarkFrame();
}

bool PlotaraView::shadowVisible() const {
    return style().shadowVisible;
}

void PlotaraView::setShadowVisible(bool visible) {
    Change change(*this);
    EditStyle().shadowVisible = visible;
    MarkFrame();
}

bool PlotaraView::edgeWeightVisible() const {
    return style().edgeWeightVisible;
}

void PlotaraView::setEdgeWeightVisible(bool visible) {
    Change change(*this);
    EditStyle().edgeWeightVisible = visible;
    MarkFrame();
}

int32_t PlotaraView::edgeRenderQuality() const {
    return style().edgeRenderQuality;
}

void PlotaraView::setEdgeRenderQuality(int32_t quality) {
    Change change(*this);
    EditStyle().edgeRenderQuality = quality;
    MarkFrame();
}

int32_t PlotaraView::edgeWidth() const {
    return style().edgeWidth;
}

void PlotaraView::setEdgeWidth(int32_t width) {
    Change change(*this);
    EditStyle().edgeWidth = width;
    MarkFrame();
}

int32_t PlotaraView::nodeFigureSize() const {
    return style().nodeFigureSize;
}

void PlotaraView::setNodeFigureSize(int32_t size) {
    Change change(*this);
    EditStyle().nodeFigureSize = size;
    MarkFrame();
}

int32_t PlotaraView::markFigureSize() const {
    return style().markFigureSize;
}

void PlotaraView::setMarkFigureSize(int32_t size) {
    Change change(*this);
    // Sizes below 18 are raised to it, so 10 is stored as 18.
    EditStyle().markFigureSize = std::max(size, kMinMarkFigureSize);
    MarkFrame();
}

OleColor PlotaraView::frameColor() const {
    return OleColorFromArgb(frameColor_);
}

void PlotaraView::setFrameColor(OleColor color) {
    Change change(*this);
    // The outline is painted in the cached graph layer, so the layer is dropped. The colour lives
    // outside the style, so EditStyle does not drop it here.
    layers_.Invalidate();
    frameColor_ = ArgbFromOleColor(color);
    MarkFrame();
}

OleColor PlotaraView::mapBackColor() const {
    return OleColorFromArgb(style().mapBackColor);
}

void PlotaraView::setMapBackColor(OleColor color) {
    Change change(*this);
    // Labels are dropped as for the font colours. The thumbnail is rebuilt because it is painted
    // on this background.
    layers_.ForgetLabels();
    EditStyle().mapBackColor = ArgbFromOleColor(color);
    MarkMiniMap();
    MarkFrame();
}

OleColor PlotaraView::graphColor() const {
    return OleColorFromArgb(style().graphColor);
}

void PlotaraView::setGraphColor(OleColor color) {
    Change change(*this);
    EditStyle().graphColor = ArgbFromOleColor(color);
    MarkMiniMap();
    MarkFrame();
}

OleColor PlotaraView::fontNodeColor() const {
    return OleColorFromArgb(style().fontNodeColor);
}

void PlotaraView::setFontNodeColor(OleColor color) {
    Change change(*this);
    // The cached labels are dropped so they are redrawn in the new colour.
    layers_.ForgetLabels();
    EditStyle().fontNodeColor = ArgbFromOleColor(color);
    MarkFrame();
}

OleColor PlotaraView::fontEdgeColor() const {
    return OleColorFromArgb(style().fontEdgeColor);
}

void PlotaraView::setFontEdgeColor(OleColor color) {
    Change change(*this);
    layers_.ForgetLabels();
    EditStyle().fontEdgeColor = ArgbFromOleColor(color);
    MarkFrame();
}

// ---- Fonts ----

void PlotaraView::SetNodeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                              bool underline) {
    Change change(*this);
    // RebuildFonts must follow the style change; the built fonts come from the style, not from
    // these arguments.
    EditStyle().nodeFont = {fontIndex, size, StyleOf(bold, italic, underline)};
    RebuildFonts();
    MarkFrame();
}

void PlotaraView::SetEdgeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                              bool underline) {
    Change change(*this);
    EditStyle().edgeFont = {fontIndex, size, StyleOf(bold, italic, underline)};
    RebuildFonts();
    MarkFrame();
}

int32_t PlotaraView::fontNodeIndex() const {
    return style().nodeFont.familyIndex;
}
int32_t PlotaraView::fontNodeSize() const {
    return style().nodeFont.size;
}
bool PlotaraView::fontNodeBold() const {
    return (style().nodeFont.style & kBold) != 0;
}
bool PlotaraView::fontNodeItalic() const {
    return (style().nodeFont.style & kItalic) != 0;
}
bool PlotaraView::fontNodeUnderline() const {
    return (style().nodeFont.style & kUnderline) != 0;
}
int32_t PlotaraView::fontEdgeIndex() const {
    return style().edgeFont.familyIndex;
}
int32_t PlotaraView::fontEdgeSize() const {
    return style().edgeFont.size;
}
bool PlotaraView::fontEdgeBold() const {
    return (style().edgeFont.style & kBold) != 0;
}
bool PlotaraView::fontEdgeItalic() const {
    return (style().edgeFont.style & kItalic) != 0;
}
bool PlotaraView::fontEdgeUnderline() const {
    return (style().edgeFont.style & kUnderline) != 0;
}

int32_t PlotaraView::fontCount() const {
    return static_cast<int32_t>(fontCatalog_.names().size());
}

std::u16string PlotaraView::GetFontName(int32_t index) const {
    const QStringList& names = fontCatalog_.names();
    // An index outside the catalogue gives an empty name.
    return index >= 0 && index < names.size() ? names[index].toStdU16String() : std::u16string();
}

void PlotaraView::DefaultSettings() {
    Change change(*this);
    // Default-constructed scene and style supply the reset values. The visibility flags are not
    // among the fields reset here.
    const CMapScene defaults;
    const mapdata::DisplayStyle defaultStyle;
    CMapScene& s = EditScene();
    mapdata::DisplayStyle& style = EditStyle();
    const int32_t family = fontCatalog_.IndexOf(kDefaultFamily);
    // The size comes from the default style, the family from the default family, and the style
    // bits reset to regular.
    style.nodeFont = {family, defaultStyle.nodeFont.size, kRegular};
    style.edgeFont = {family, defaultStyle.edgeFont.size, kRegular};
    RebuildFonts();
    style.edgeRenderQuality = defaultStyle.edgeRenderQuality;
    style.mapBackColor = defaultStyle.mapBackColor;
    style.edgeWidth = defaultStyle.edgeWidth;
    style.graphColor = defaultStyle.graphColor;
    style.fontEdgeColor = defaultStyle.fontEdgeColor;
    style.nodeFigureSize = defaultStyle.nodeFigureSize;
    style.smallNodeHalfSize = defaultStyle.smallNodeHalfSize;
    style.startColor = defaultStyle.startColor;
    style.finishColor = defaultStyle.finishColor;
    style.visitColor = defaultStyle.visitColor;
    style.fontNodeColor = defaultStyle.fontNodeColor;
    style.markFigureSize = defaultStyle.markFigureSize;
    style.shadowOffsetX = defaultStyle.shadowOffsetX;
    style.shadowOffsetY = defaultStyle.shadowOffsetY;
    // A rubber band left from an edge being drawn is ended along with the reset.
    editing_.EndRubberBand();
    style.selectColor = defaultStyle.selectColor;
    style.highlightColor = defaultStyle.highlightColor;
    s.defaultNodeType = defaults.defaultNodeType;
    s.defaultEdgeType = defaults.defaultEdgeType;
    s.defaultMarkColor = defaults.defaultMarkColor;
    MarkFrame();
}

// ---- Update brackets ----

void PlotaraView::BeginUpdate() {
    Change change(*this);
    document_.BeginUpdate();
}

void PlotaraView::EndUpdate() {
    Change change(*this);
    // The bracket's undo bookkeeping may return the scene to its newest snapshot.
    AfterRestore(EditDocument().EndUpdate());
    MarkMiniMap();
    MarkFrame();
}

void PlotaraView::Compile() {
    Change change(*this);
    // The thumbnail and minimap view are refreshed together with the frame.
    MarkMiniMap();
    SyncMiniMapView();
    MarkFrame();
}

// ---- Zoom ----

void PlotaraView::ActualSize() {
    Change change(*this);
    // Every zoom below resyncs the minimap so its view rectangle and zoom text follow the main
    // view.
    plotara::ActualSize(EditViewport());
    SyncMiniMapView();
    MarkFrame();
}

void PlotaraView::ZoomToFit() {
    Change change(*this);
    plotara::ZoomToFit(EditViewport(), SizeOf(scene()));
    SyncMiniMapView();
    MarkFrame();
}

void PlotaraView::ZoomIn() {
    Change change(*this);
    plotara::ZoomIn(EditViewport(), SizeOf(scene()));
    SyncMiniMapView();
    MarkFrame();
}

void PlotaraView::ZoomOut() {
    Change change(*this);
    plotara::ZoomOut(EditViewport(), SizeOf(scene()));
    SyncMiniMapView();
    MarkFrame();
}

// ---- Panels ----

void PlotaraView::setMiniMapStatus(int32_t status) {
    Change change(*this);
    const int32_t old = miniMap_.status;
    miniMap_.status = status;
    // The host hears only of a real change here; ChangeMiniMapStatus, used by the mouse, always
    // fires.
    if (status != old) {
        MarkFrame();
        FireEvent(&_IPlotaraEvents::OnMiniMapChangeStatus, status);
    }
}

void PlotaraView::setStatusBarStatus(int32_t status) {
    Change change(*this);
    const int32_t old = statusBar_.status;
    statusBar_.status = status;
    if (status != old) {
        MarkFrame();
        FireEvent(&_IPlotaraEvents::OnStatusBarChangeStatus, status);
    }
    // Hover state is forgotten whenever the bar is set hidden, even if it already was.
    if (status == kPanelHidden) {
        mouse_.ForgetHover();
    }
}

void PlotaraView::StartWaitWindow() {
    Change change(*this);
    // A running timer is left alone rather than restarted, so its tick rhythm is kept on a
    // repeated call.
    if (!waitTimer_.isActive()) {
        waitTimer_.start();
    }
    waitPanel_.status = kPanelShown;
    // The clock restarts from now and progress from 0 on each call.
    waitPanel_.startTime = waitPanel_.clock();
    waitPanel_.progress = 0;
    MarkFrame();
}

void PlotaraView::StopWaitWindow() {
    Change change(*this);
    waitTimer_.stop();
    waitPanel_.status = kPanelHidden;
    waitPanel_.startTime = 0;
    MarkFrame();
}

// ---- The map picture ----

bool PlotaraView::LoadImage(const std::u16string& fileName) {
    Change change(*this);
    std::optional<mapdata::CMapPicture> picture =
        DecodePictureFile(QString::fromStdU16String(fileName));
    // A file that fails to decode, or a picture the document refuses, returns false and leaves the
    // view as it was.
    if (!picture ||
        !EditDocument().LoadImageFromArray(picture->width(), picture->height(), picture->rows())) {
        return false;
    }
    // A new picture can change the map size, so the view is fitted to the map again.
    ResetViewToMap();
    return true;
}

bool PlotaraView::LoadImageFromArray(int32_t width, int32_t height, std::span<const uint8_t> rows) {
    Change change(*this);
    if (!EditDocument().LoadImageFromArray(width, height, rows)) {
        return false;
    }
    ResetViewToMap();
    return true;
}

void PlotaraView::SetMapSize(int32_t width, int32_t height) {
    Change change(*this);
    EditDocument().SetMapSize(width, height);
    ResetViewToMap();
}

// ---- The map model ----

void PlotaraView::AddNode(int32_t x, int32_t y, int32_t type, const std::u16string& name) {
    Change change(*this);
    EditDocument().AddNode(x, y, type, mapdata::Name(name));
    MarkFrame();
}

void PlotaraView::EditNode(int32_t index, int32_t x, int32_t y, int32_t type,
                           const std::u16string& name) {
    Change change(*this);
    EditDocument().EditNode(index, x, y, type, mapdata::Name(name));
    MarkMiniMap();
    MarkFrame();
}

void PlotaraView::RemoveNode(int32_t index) {
    Change change(*this);
    // The updated selection is worked out from the scene before the node goes, while its indices
    // still hold. It is applied only after the removal returns, so an exception leaves the
    // selection untouched.
    EditingState after = editing_;
    after.NodeRemoved(index, scene());
    EditDocument().RemoveNode(index);  // refuses an index the map does not have
    editing_ = after;
    ForgetHoverText();
    MarkFrame();
}

std::u16string PlotaraView::GetNodeName(int32_t index) const {
    return FromName(document_.GetNodeName(index));
}

void PlotaraView::AddEdge(int32_t node1, int32_t node2, double weight, int32_t type) {
    Change change(*this);
    EditDocument().AddEdge(node1, node2, weight, type);
    MarkFrame();
}

void PlotaraView::EditEdge1(int32_t index, double weight, int32_t type) {
    Change change(*this);
    EditDocument().EditEdge1(index, weight, type);
    MarkFrame();
}

void PlotaraView::EditEdge2(int32_t node1, int32_t node2, double weight, int32_t type) {
    Change change(*this);
    EditDocument().EditEdge2(node1, node2, weight, type);
    MarkFrame();
}

void PlotaraView::RemoveEdge1(int32_t index) {
    Change change(*this);
    const size_t edges = scene().edges.size();
    EditDocument().RemoveEdge1(index);
    // RemoveEdge1 reports nothing; a smaller edge count shows that the edge was removed.
    if (scene().edges.size() < edges) {
        editing_.EdgeRemoved(index);
        ForgetHoverText();
    }
    MarkFrame();
}

void PlotaraView::RemoveEdge2(int32_t node1, int32_t node2) {
    Change change(*this);
    // The index is looked up before removal, since afterwards the pair names no edge.
    const int32_t edge = scene().FindEdge(node1, node2);
    EditDocument().RemoveEdge2(node1, node2);
    if (edge >= 0) {
        editing_.EdgeRemoved(edge);
        ForgetHoverText();
    }
    MarkFrame();
}

void PlotaraView::AddMark(int32_t x, int32_t y, OleColor color, const std::u16string& name) {
    Change change(*this);
    EditDocument().AddMark(x, y, color, mapdata::Name(name));
    MarkFrame();
}

void PlotaraView::EditMark(int32_t index, int32_t x, int32_t y, OleColor color,
                           const std::u16string& name) {
    Change change(*this);
    EditDocument().EditMark(index, x, y, color, mapdata::Name(name));
    MarkFrame();
}

void PlotaraView::RemoveMark(int32_t index) {
    Change change(*this);
    const size_t marks = scene().marks.size();
    EditDocument().RemoveMark(index);
    // A smaller mark count shows that the mark was removed.
    if (scene().marks.size() < marks) {
        editing_.MarkRemoved(index);
        ForgetHoverText();
    }
    MarkFrame();
}

std::u16string PlotaraView::GetMarkName(int32_t index) const {
    return FromName(document_.GetMarkName(index));
}

void PlotaraView::setKeyEdge(int32_t edge) {
    Change change(*this);
    EditDocument().setKeyEdge(edge);
    MarkFrame();
}

void PlotaraView::setDefaultNodeType(int32_t type) {
    // Default types and the mark colour affect only later additions, so no Change or repaint is
    // needed.
    document_.setDefaultNodeType(type);
}

void PlotaraView::setDefaultEdgeType(int32_t type) {
    // The edge being drawn shows arrowheads by the default type.
    EditDocument().setDefaultEdgeType(type);
}

void PlotaraView::setDefaultMarkColor(OleColor color) {
    document_.setDefaultMarkColor(color);
}

std::u16string PlotaraView::mapName() const {
    return FromName(document_.mapName());
}

void PlotaraView::setMapName(const std::u16string& name) {
    document_.setMapName(mapdata::Name(name));
}

void PlotaraView::Clear() {
    Change change(*this);
    EditDocument().Clear();
    editing_.Drop();
    // The emptied map's size is applied to the viewport straight away.
    ApplyMapSize(EditViewport(), SizeOf(scene()));
    MarkFrame();
}

void PlotaraView::Undo() {
    Change change(*this);
    // Nothing is marked when there was nothing to undo.
    if (EditDocument().Undo()) {
        AfterRestore(true);
        MarkMiniMap();
        MarkFrame();
    }
}

void PlotaraView::Redo() {
    Change change(*this);
    if (EditDocument().Redo()) {
        AfterRestore(true);
        MarkMiniMap();
        MarkFrame();
    }
}

void PlotaraView::ResetUndoRedoSession() {
    Change change(*this);
    document_.ResetUndoRedoSession();
}

// ---- Map arrays and files ----

void PlotaraView::LoadFromMapArray(std::span<const uint8_t> bytes) {
    Change change(*this);
    EditDocument().LoadFromMapArray(bytes);
    editing_.Drop();
    ResetViewToMap();
}

bool PlotaraView::SaveMap(const std::u16string& fileName) {
    std::string whyNot;
    // Saving leaves the model unchanged, so no Change is opened. The reason text is stored through
    // FileOutcome.
    const bool saved = document_.SaveMap(LocalPath(fileName), &whyNot);
    return FileOutcome(saved, QString::fromLocal8Bit(whyNot));
}

bool PlotaraView::LoadMap(const std::u16string& fileName) {
    Change change(*this);
    std::string whyNot;
    // A failed load keeps the selection and view; only a success drops the editing state and
    // refits.
    if (!EditDocument().LoadMap(LocalPath(fileName), &whyNot)) {
        return FileOutcome(false, QString::fromLocal8Bit(whyNot));
    }
    editing_.Drop();
    ResetViewToMap();
    return FileOutcome(true, {});
}

bool PlotaraView::FileOutcome(bool done, const QString& whyNot) {
    // Success clears any earlier error text, so the stored error always belongs to the last file
    // call.
    fileError_ = done ? QString() : whyNot;
    return done;
}

// ---- Pictures of the whole map ----

bool PlotaraView::SaveAsJPG(const std::u16string& fileName) {
    return SavePicture(fileName, PictureFormat::Jpeg);
}

bool PlotaraView::SaveAsBMP(const std::u16string& fileName) {
    return SavePicture(fileName, PictureFormat::Bmp);
}

bool PlotaraView::SaveAsPNG(const std::u16string& fileName) {
    return SavePicture(fileName, PictureFormat::Png);
}

bool PlotaraView::SavePicture(const std::u16string& fileName, PictureFormat format,
                              QString* whyNot) {
    // Any format other than JPEG or BMP is written as PNG.
    const char* mimeType = format == PictureFormat::Jpeg  ? "image/jpeg"
                           : format == PictureFormat::Bmp ? "image/bmp"
                                                          : "image/png";
    const int quality = format == PictureFormat::Jpeg ? kJpegQuality : kEncoderDefault;
    QString reason;
    const bool written = WritePictureFile(ExportPicture(), QString::fromStdU16String(fileName),
                                          mimeType, quality, &reason);
    // whyNot may be null; the reason is still stored through FileOutcome.
    if (whyNot != nullptr) {
        *whyNot = reason;
    }
    return FileOutcome(written, reason);
}

void PlotaraView::Copy() {
    CopyToClipboard(ExportPicture());
}

std::vector<Variant> PlotaraView::Invoke(int32_t dispid, InvokeKind kind,
                                         std::span<const Variant> args) {
    return InvokeMember(*this, dispid, kind, args);
}

// ---- The pointer ----

void PlotaraView::Press(QPoint p) {
    Change change(*this);
    leftHeld_ = true;
    lastPointer_ = p;
    panelGesture_ = PanelGesture::None;
    // A press cancels any gesture still in progress before anything else handles it.
    mouse_.Cancel();
    if (!PressPanel(p)) {
        mouse_.Press(p);
    }
}

// Presses on the panels take precedence over the map; true when a panel took this one.
bool PlotaraView::PressPanel(QPoint p) {
    // A press on the shown wait panel is swallowed, so the map cannot be edited while the host
    // computes.
    if (waitPanel_.status == kPanelShown && waitPanel_.rect().contains(p)) {
        return true;
    }
    if (statusBar_.status == kPanelShown && statusBar_.closeButton().contains(p)) {
        panelGesture_ = PanelGesture::StatusBarClose;
        return true;
    }
    // The minimap is neither drawn nor hit while the map fits the window.
    if (!MiniMapNeeded()) {
        return false;
    }
    CMiniWindow& mini = miniMap_;
    if (mini.status == kPanelShown && mini.frame().contains(p)) {
        if (mini.thumbnailRect().contains(p)) {
            // A press inside the view rectangle starts dragging it. A press elsewhere in the
            // thumbnail jumps the view so it is centred there.
            if (mini.viewRect().contains(p)) {
                panelGesture_ = PanelGesture::MiniMapView;
            } else {
                mini.CenterViewOn(p.x(), p.y());
                ApplyMiniMapView();
                MarkFrame();
            }
        } else if (mini.closeButton().contains(p)) {
            panelGesture_ = PanelGesture::MiniMapClose;
        } else if (mini.toggleButton().contains(p)) {
            panelGesture_ = PanelGesture::MiniMapToggle;
        }
        // Any press in the shown frame is taken, even one on no button, so it never reaches the
        // map.
        return true;
    }
    if (mini.status == kPanelCollapsed && mini.headerBar().contains(p)) {
        if (mini.closeButton().contains(p)) {
            panelGesture_ = PanelGesture::MiniMapClose;
        } else if (mini.toggleButton().contains(p)) {
            panelGesture_ = PanelGesture::MiniMapToggle;
        }
        return true;
    }
    return false;
}

void PlotaraView::Move(QPoint p, bool leftHeld) {
    // A move to the same point does nothing, not even opening a Change.
    if (p == lastPointer_) {
        return;
    }
    Change change(*this);
    if (!leftHeld) {
        if (!HoverOverPanel(p)) {
            mouse_.Hover(p);
        }
    } else if (panelGesture_ == PanelGesture::MiniMapView) {
        // The view rectangle follows only while the pointer stays inside it, by the pointer's step
        // since the last move.
        if (miniMap_.viewRect().contains(p)) {
            miniMap_.MoveViewBy(p.x() - lastPointer_.x(), p.y() - lastPointer_.y());
            ApplyMiniMapView();
            MarkFrame();
        }
    } else {
        // The drag gets both the new point and its offset from the last point.
        mouse_.Drag(p, p - lastPointer_);
    }
    lastPointer_ = p;
}

// Over the wait panel and the minimap nothing of the map is hovered, nor while the status bar
// shows no hover texts; true when the map is not hovered.
bool PlotaraView::HoverOverPanel(QPoint p) {
    if (waitPanel_.status == kPanelShown && waitPanel_.rect().contains(p)) {
        return true;
    }
    const CMiniWindow& mini = miniMap_;
    const bool overMiniMap =
        MiniMapNeeded() && ((mini.status == kPanelShown && mini.frame().contains(p)) ||
                            (mini.status == kPanelCollapsed && mini.headerBar().contains(p)));
    if (overMiniMap) {
        // The status text is cleared and a frame marked only when something had been hovered.
        if (mouse_.ForgetHover()) {
            statusBar_.text.clear();
            MarkFrame();
        }
        return true;
    }
    return statusBar_.status != kPanelShown;
}

void PlotaraView::Release() {
    Change change(*this);
    leftHeld_ = false;
    // Without a panel gesture the release belongs to the mouse's own gesture.
    if (panelGesture_ == PanelGesture::None) {
        mouse_.Release();
        return;
    }
    // Buttons act on release, whatever point the pointer was released at.
    ReleasePanel();
    MarkFrame();
    panelGesture_ = PanelGesture::None;
}

void PlotaraView::ReleasePanel() {
    switch (panelGesture_) {
        case PanelGesture::MiniMapClose:
            ChangeMiniMapStatus(kPanelHidden);
            break;
        case PanelGesture::MiniMapToggle:
            ChangeMiniMapStatus(miniMap_.status == kPanelShown ? kPanelCollapsed : kPanelShown);
            break;
        case PanelGesture::StatusBarClose:
            // The bar is set directly, and the host is told even if it was already hidden.
            statusBar_.status = kPanelHidden;
            mouse_.ForgetHover();
            FireEvent(&_IPlotaraEvents::OnStatusBarChangeStatus, kPanelHidden);
            break;
        default:
            break;
    }
}

void PlotaraView::DoubleClick(QPoint p) {
    Change change(*this);
    if (!MiniMapNeeded()) {
        return;
    }
    const CMiniWindow& mini = miniMap_;
    // A double click on the frame's border area collapses the minimap; on the collapsed header it
    // expands it. The close button takes neither.
    if (mini.status == kPanelShown && mini.frame().contains(p) &&
        !mini.thumbnailRect().contains(p) && !mini.closeButton().contains(p)) {
        ChangeMiniMapStatus(kPanelCollapsed);
        MarkFrame();
    } else if (mini.status == kPanelCollapsed && mini.headerBar().contains(p) &&
               !mini.closeButton().contains(p)) {
        ChangeMiniMapStatus(kPanelShown);
        MarkFrame();
    }
}

void PlotaraView::Leave() {
    Change change(*this);
    // Leaving clears the hover and its status text so neither outlives the pointer.
    mouse_.ForgetHover();
    statusBar_.text.clear();
    MarkFrame();
}

// ---- The wheel, the arrow keys and the right button's menu ----

void PlotaraView::Wheel(QPoint p, int32_t angleDelta) {
    if (!extendedInput_) {
        return;
    }
    Change change(*this);
    // Fine-grained wheels and touch pads send parts of a notch; they add up to whole ones, and a
    // turn the other way starts afresh.
    if ((wheelRemainder_ < 0) != (angleDelta < 0)) {
        // A remainder that points the other way is dropped; the same test applies to a zero
        // remainder with a negative delta.
        wheelRemainder_ = 0;
    }
    wheelRemainder_ += angleDelta;
    // Division and remainder truncate toward zero. A remainder of 60 plus 60 gives one notch, zoom
    // 1.25 and remainder 0. A total of -250 gives -2 notches, zoom 0.64 and remainder -10.
    const int32_t notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ %= kWheelNotch;
    // The minimap is resynced and a frame marked only when ZoomAt changed the view.
    if (notches != 0 && ZoomAt(EditViewport(), SizeOf(scene()), p, std::pow(kWheelZoom, notches))) {
        SyncMiniMapView();
        MarkFrame();
    }
}

bool PlotaraView::ArrowKey(int key) {
    if (!extendedInput_) {
        // Returning false leaves the key to the host when extended input is off or the key is not
        // an arrow.
        return false;
    }
    // The key looks that way: the map moves the other.
    QPoint delta;
    switch (key) {
        case Qt::Key_Left:
            delta = {kArrowPan, 0};
            break;
        case Qt::Key_Right:
            delta = {-kArrowPan, 0};
            break;
        case Qt::Key_Up:
            delta = {0, kArrowPan};
            break;
        case Qt::Key_Down:
            delta = {0, -kArrowPan};
            break;
        default:
            return false;
    }
    Change change(*this);
    if (Pan(delta)) {
        MarkFrame();
    }
    // Arrow keys count as handled even when the view could not pan further.
    return true;
}

MapTarget PlotaraView::TargetAt(QPoint p) const {
    MapTarget target;
    target.point = p;
    target.node = HitNode(p);
    target.edge = HitEdge(p);
    const CMapScene& s = document_.scene();
    if (target.node >= 0) {
        // Copies of the hit node and edge let RunMapAction check later that the target still
        // matches the model.
        target.nodeSeen = s.nodes[static_cast<size_t>(target.node)];
    }
    if (target.edge >= 0) {
        target.edgeSeen = s.edges[static_cast<size_t>(target.edge)];
    }
    return target;
}

std::vector<MenuEntry> PlotaraView::ContextMenu(const MapTarget& target) const {
    // While the host computes it keeps the map as it is.
    if (!extendedInput_ || leftHeld_ || waitPanel_.status == kPanelShown) {
        return {};
    }
    return ContextMenuFor(View(), mapMode_, target);
}

void PlotaraView::RunMapAction(MapAction action, const MapTarget& target,
                               const MapActionInput& input) {
    Change change(*this);
    // A target whose node or edge has changed since the menu was built is ignored.
    if (!TargetStillHolds(document_.scene(), target)) {
        return;
    }
    // The menu is built again now, so an action the current state would not offer enabled does
    // nothing.
    const std::vector<MenuEntry> offered = ContextMenu(target);
    const bool enabled = std::any_of(offered.begin(), offered.end(), [action](const MenuEntry& e) {
        return e.action == action && e.enabled;
    });
    if (!enabled) {
        return;
    }
    switch (action) {
        case MapAction::SetStart:
            actions_.Pick(target.node, Pick::Start);
            break;
        case MapAction::SetFinish:
            actions_.Pick(target.node, Pick::Finish);
            break;
        case MapAction::SetVisit:
            actions_.Pick(target.node, Pick::Visit);
            break;
        case MapAction::RenameNode:
            actions_.RenameNode(target.node, input.name);
            break;
        case MapAction::DeleteNode:
            actions_.RemoveNode(target.node);
            break;
        case MapAction::EditWeight:
            actions_.EditWeight(target.edge, input.weight);
            break;
        case MapAction::DeleteEdge:
            actions_.RemoveEdge(target.edge);
            break;
        case MapAction::AddNode:
            actions_.AddNode(target.point);
            break;
    }
    // The hover text may name what the action removed or renamed.
    ForgetHoverText();
}

// The hover text may name what is gone or renamed; the next move names what is there.
void PlotaraView::ForgetHoverText() {
    mouse_.ForgetHover();
    statusBar_.text.clear();
}

// The mouse always tells the host, whether or not the status changed.
void PlotaraView::ChangeMiniMapStatus(int32_t status) {
    miniMap_.status = status;
    FireEvent(&_IPlotaraEvents::OnMiniMapChangeStatus, status);
}

// ---- What the mouse may do to the map ----

int32_t PlotaraView::HitNode(QPoint p) const {
    return HitTestNode(View(), p.x(), p.y());
}

int32_t PlotaraView::HitEdge(QPoint p) const {
    return HitTestEdge(View(), p.x(), p.y());
}

int32_t PlotaraView::HitMark(QPoint p) const {
    return HitTestMark(View(), p.x(), p.y());
}

QPoint PlotaraView::ToMap(QPoint p) const {
    return WindowToMap(viewport(), SizeOf(scene()), p.x(), p.y());
}

void PlotaraView::PickNode(int32_t node, Pick action) {
    int32_t& status = EditScene().nodes[static_cast<size_t>(node)].status;
    switch (action) {
        case Pick::Start:
            SetNodeStatus(node, mapdata::kStatusStart);
            break;
        case Pick::Finish:
            SetNodeStatus(node, mapdata::kStatusFinish);
            break;
        case Pick::Visit:
            // Visit toggles on the node directly. Start and finish toggle through SetNodeStatus,
            // which also takes the status from any other node.
            status = status == mapdata::kStatusVisit ? mapdata::kStatusNone : mapdata::kStatusVisit;
            break;
        case Pick::Select:
            // Selecting an already selected node would clear it through SetNodeStatus's toggle, so
            // it is skipped.
            if (status != mapdata::kStatusSelected) {
                SetNodeStatus(node, mapdata::kStatusSelected);
            }
            break;
    }
}

void PlotaraView::SelectEdge(int32_t edge) {
    // The cached layer is dropped before the selection changes, so the next frame repaints it.
    layers_.Invalidate();
    editing_.SelectEdge(edge, scene());
}

void PlotaraView::SelectMark(int32_t mark, QPoint grab) {
    layers_.Invalidate();
    editing_.SelectMark(mark, grab, scene());
}

void PlotaraView::AfterRestore(bool restored) {
    if (restored) {
        layers_.Invalidate();
        editing_.Drop();
    }
}

void PlotaraView::RecordUndoStep() {
    document_.RecordUndoStep(true);
}

void PlotaraView::AppendNode(QPoint mapPoint) {
    CMapScene& s = EditScene();
    // Nodes made with the mouse get the placeholder name and the scene's default type.
    s.nodes.emplace_back(mapPoint.x(), mapPoint.y(), mapdata::Name(kNewName), s.defaultNodeType);
}

void PlotaraView::AppendMark(QPoint mapPoint) {
    CMapScene& s = EditScene();
    // The scene's default mark colour is converted to the painting's ARGB form.
    s.marks.emplace_back(mapPoint.x(), mapPoint.y(), ArgbFromOleColor(s.defaultMarkColor),
                         mapdata::Name(kNewName));
}

void PlotaraView::AppendEdge(int32_t node1, int32_t node2) {
    CMapScene& s = EditScene();
    // Edges drawn with the mouse start with weight 1 and the default edge type.
    s.AppendEdge(node1, node2, 1.0, s.defaultEdgeType);
}

void PlotaraView::MoveNode(int32_t node, QPoint mapPoint) {
    CMapScene& s = EditScene();
    CNode& moved = s.nodes[static_cast<size_t>(node)];
    moved.x = mapPoint.x();
    moved.y = mapPoint.y();
    // The key edge is updated after the node's coordinates have changed.
    s.FollowKeyEdgeAfterMove(node);
}

void PlotaraView::MoveMark(int32_t mark, QPoint mapPoint) {
    mapdata::CMark& moved = EditScene().marks[static_cast<size_t>(mark)];
    moved.x = mapPoint.x();
    moved.y = mapPoint.y();
}

void PlotaraView::SetRubberBand(int32_t start, int32_t end, QPoint freeEnd) {
    layers_.Invalidate();
    editing_.SetRubberBand(start, end, freeEnd, scene());
}

void PlotaraView::RenameNode(int32_t node, const std::u16string& name) {
    EditScene().nodes[static_cast<size_t>(node)].name = mapdata::Name(name);
}

void PlotaraView::ReweighEdge(int32_t edge, double weight) {
    CMapScene& s = EditScene();
    s.ChangeEdge(edge, weight, s.edges[static_cast<size_t>(edge)].type);
}

// The host hears of a removal before the mouse's step ends; the selection is in step already.
void PlotaraView::DeleteNode(int32_t node) {
    // The selection is adjusted against the scene before the deletion, while the old indices still
    // hold.
    editing_.NodeRemoved(node, scene());
    EditScene().DeleteNode(node);
}

void PlotaraView::DeleteEdge(int32_t edge) {
    EditScene().DeleteEdge(edge);
    editing_.EdgeRemoved(edge);
}

void PlotaraView::DeleteMark(int32_t mark) {
    auto& marks = EditScene().marks;
    // The mark index must be valid, since erase does no check.
    marks.erase(marks.begin() + mark);
    editing_.MarkRemoved(mark);
}

bool PlotaraView::Pan(QPoint delta) {
    // The minimap is resynced only when the view actually moved; the result tells the caller
    // whether to repaint.
    if (!plotara::Pan(EditViewport(), SizeOf(scene()), delta.x(), delta.y())) {
        return false;
    }
    SyncMiniMapView();
    return true;
}

}  // namespace trovik::plotara
