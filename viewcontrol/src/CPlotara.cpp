#include "plotara/CPlotara.h"

#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>
#include <filesystem>

#include "ExportPicture.h"
#include "PictureFile.h"
#include "PlotaraDispatch.h"
#include "PlotaraState.h"
#include "ViewTransform.h"
#include "platform/TickClock.h"

namespace trovik::plotara {

using mapdata::ArgbFromOleColor;
using mapdata::CEdge;
using mapdata::CMapScene;
using mapdata::CNode;
using mapdata::OleColorFromArgb;

static_assert(CPlotara::kMaxPictureSide == mapdata::CMapPicture::kMaxSide);

namespace {

// The wait panel's clock ticks this often while the panel is shown.
constexpr int kWaitTimerMs = 250;
// Quality of exported JPEG pictures; the other encoders keep their defaults.
constexpr int kJpegQuality = 90;
constexpr int kEncoderDefault = -1;
// Mark triangles are never smaller than this.
constexpr int32_t kMinMarkFigureSize = 18;

std::u16string FromName(const mapdata::Name& name) {
    return name.value_or(std::u16string());
}

// A file name as the file system spells it.
std::filesystem::path LocalPath(const std::u16string& fileName) {
    return QFile::encodeName(QString::fromStdU16String(fileName)).toStdString();
}

bool IsOdd(int64_t v) {
    return v % 2 == 1;
}

int32_t StyleOf(bool bold, bool italic, bool underline) {
    return (bold ? kBold : 0) | (italic ? kItalic : 0) | (underline ? kUnderline : 0);
}

bool AllBelow(std::span<const int32_t> indices, size_t count) {
    return std::all_of(indices.begin(), indices.end(),
                       [count](int32_t i) { return i >= 0 && static_cast<size_t>(i) < count; });
}

}  // namespace

CPlotara::CPlotara(QWidget* parent) : QWidget(parent), d_(std::make_unique<PlotaraState>(*this)) {
    // Every frame is painted whole off-screen, so the window system need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hovering shows what lies under the pointer.
    setMouseTracking(true);
}

CPlotara::~CPlotara() {
    if (d_->waitTimerId != 0) {
        killTimer(d_->waitTimerId);
    }
}

// ---- Interaction mode and node statuses ----

int32_t CPlotara::mapMode() const {
    return d_->mapMode;
}

void CPlotara::setMapMode(int32_t mode) {
    if (IsOdd(int64_t{d_->mapMode} + mode) || IsOdd(mode)) {
        CMapScene& s = d_->scene();
        for (CNode& node : s.nodes) {
            node.status = mapdata::kStatusNone;
        }
        s.selectedMark = -1;
        s.selectedEdge = -1;
        d_->Redraw();
    }
    d_->mapMode = mode;
}

void CPlotara::ResetNodeStatus() {
    for (CNode& node : d_->scene().nodes) {
        node.status = mapdata::kStatusNone;
    }
    d_->scene().selectedMark = -1;
    d_->RefreshMiniMap();
    d_->Redraw();
}

int32_t CPlotara::startNode() const {
    return d_->FindNodeWithStatus(mapdata::kStatusStart);
}

void CPlotara::setStartNode(int32_t node) {
    if (d_->SetNodeStatus(node, mapdata::kStatusStart)) {
        d_->RefreshMiniMap();
        d_->Redraw();
    }
}

int32_t CPlotara::finishNode() const {
    return d_->FindNodeWithStatus(mapdata::kStatusFinish);
}

void CPlotara::setFinishNode(int32_t node) {
    if (d_->SetNodeStatus(node, mapdata::kStatusFinish)) {
        d_->RefreshMiniMap();
        d_->Redraw();
    }
}

int32_t CPlotara::selectedNode() const {
    return d_->FindNodeWithStatus(mapdata::kStatusSelected);
}

void CPlotara::setSelectedNode(int32_t node) {
    if (d_->SetNodeStatus(node, mapdata::kStatusSelected)) {
        d_->Redraw();
    }
}

int32_t CPlotara::selectedEdge() const {
    return d_->scene().selectedEdge;
}

void CPlotara::setSelectedEdge(int32_t edge) {
    d_->scene().selectedEdge = edge;
    d_->Redraw();
}

int32_t CPlotara::selectedMark() const {
    return d_->scene().selectedMark;
}

void CPlotara::setSelectedMark(int32_t mark) {
    d_->scene().selectedMark = mark;
    d_->Redraw();
}

void CPlotara::SetVisiteNodes(std::span<const int32_t> nodes) {
    auto& all = d_->scene().nodes;
    if (!AllBelow(nodes, all.size())) {
        return;
    }
    for (int32_t i : nodes) {
        all[i].status =
            all[i].status == mapdata::kStatusVisit ? mapdata::kStatusNone : mapdata::kStatusVisit;
    }
    d_->RefreshMiniMap();
    d_->Redraw();
}

std::vector<int32_t> CPlotara::GetVisiteNodes() const {
    std::vector<int32_t> visits;
    const auto& nodes = d_->scene().nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].status == mapdata::kStatusVisit) {
            visits.push_back(static_cast<int32_t>(i));
        }
    }
    return visits;
}

// ---- The highlighted solution ----

void CPlotara::SetPath(std::span<const int32_t> nodes) {
    CMapScene& s = d_->scene();
    if (!AllBelow(nodes, s.nodes.size())) {
        return;
    }
    s.routeNodes.clear();
    s.routeEdges.clear();
    for (size_t k = 0; k < nodes.size(); ++k) {
        CNode copy = s.nodes[nodes[k]];
        copy.order = static_cast<int32_t>(k + 1);
        s.routeNodes.push_back(std::move(copy));
    }
    // Path edges are one-way so that they carry arrowheads in path direction.
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        const int32_t e = s.FindEdge(nodes[k], nodes[k + 1]);
        if (e >= 0) {
            s.routeEdges.emplace_back(static_cast<int32_t>(k), static_cast<int32_t>(k + 1),
                                      s.edges[e].weight, mapdata::kEdgeOneWay);
        }
    }
    d_->RefreshMiniMap();
    d_->LeaveModeForSolution();
    if (!d_->waitPanel.text.isEmpty()) {
        d_->statusBar.text = "Computing time: " + d_->waitPanel.text;
    }
    d_->Redraw();
}

void CPlotara::SetSkeleton(std::span<const int32_t> edges) {
    CMapScene& s = d_->scene();
    if (!AllBelow(edges, s.edges.size())) {
        return;
    }
    s.routeNodes.clear();
    s.routeEdges.clear();
    if (!edges.empty()) {
        s.routeNodes = s.nodes;
        for (int32_t e : edges) {
            s.routeEdges.push_back(s.edges[e]);
        }
    }
    d_->RefreshMiniMap();
    d_->LeaveModeForSolution();
    d_->Redraw();
}

void CPlotara::ResetSolution() {
    d_->scene().routeNodes.clear();
    d_->scene().routeEdges.clear();
    d_->waitPanel.text.clear();
    d_->RefreshMiniMap();
    d_->LeaveModeForSolution();
    d_->Redraw();
}

// ---- Display properties ----

bool CPlotara::edgeVisible() const {
    return d_->scene().edgeVisible;
}

void CPlotara::setEdgeVisible(bool visible) {
    d_->scene().edgeVisible = visible;
    d_->RefreshMiniMap();
    d_->Redraw();
}

bool CPlotara::nodeVisible() const {
    return d_->scene().nodeVisible;
}

void CPlotara::setNodeVisible(bool visible) {
    d_->scene().nodeVisible = visible;
    d_->RefreshMiniMap();
    d_->Redraw();
}

bool CPlotara::markVisible() const {
    return d_->scene().markVisible;
}

void CPlotara::setMarkVisible(bool visible) {
    d_->scene().markVisible = visible;
    d_->Redraw();
}

bool CPlotara::nameVisible() const {
    return d_->scene().nameVisible;
}

void CPlotara::setNameVisible(bool visible) {
    d_->scene().nameVisible = visible;
    d_->Redraw();
}

bool CPlotara::shadowVisible() const {
    return d_->scene().shadowVisible;
}

void CPlotara::setShadowVisible(bool visible) {
    d_->scene().shadowVisible = visible;
    d_->Redraw();
}

bool CPlotara::edgeWeightVisible() const {
    return d_->scene().edgeWeightVisible;
}

void CPlotara::setEdgeWeightVisible(bool visible) {
    d_->scene().edgeWeightVisible = visible;
    d_->Redraw();
}

int32_t CPlotara::edgeRenderQuality() const {
    return d_->scene().edgeRenderQuality;
}

void CPlotara::setEdgeRenderQuality(int32_t quality) {
    d_->scene().edgeRenderQuality = quality;
    d_->Redraw();
}

int32_t CPlotara::edgeWidth() const {
    return d_->scene().edgeWidth;
}

void CPlotara::setEdgeWidth(int32_t width) {
    d_->scene().edgeWidth = width;
    d_->Redraw();
}

int32_t CPlotara::nodeFigureSize() const {
    return d_->scene().nodeFigureSize;
}

void CPlotara::setNodeFigureSize(int32_t size) {
    d_->scene().nodeFigureSize = size;
    d_->Redraw();
}

int32_t CPlotara::markFigureSize() const {
    return d_->scene().markFigureSize;
}

void CPlotara::setMarkFigureSize(int32_t size) {
    d_->scene().markFigureSize = std::max(size, kMinMarkFigureSize);
    d_->Redraw();
}

OleColor CPlotara::frameColor() const {
    return OleColorFromArgb(d_->frameColor);
}

void CPlotara::setFrameColor(OleColor color) {
    d_->frameColor = ArgbFromOleColor(color);
    d_->Redraw();
}

OleColor CPlotara::mapBackColor() const {
    return OleColorFromArgb(d_->mapBackColor);
}

void CPlotara::setMapBackColor(OleColor color) {
    d_->mapBackColor = d_->scene().sceneBackColor = ArgbFromOleColor(color);
    d_->RefreshMiniMap();
    d_->Redraw();
}

OleColor CPlotara::graphColor() const {
    return OleColorFromArgb(d_->scene().graphColor);
}

void CPlotara::setGraphColor(OleColor color) {
    d_->scene().graphColor = ArgbFromOleColor(color);
    d_->RefreshMiniMap();
    d_->Redraw();
}

OleColor CPlotara::fontNodeColor() const {
    return OleColorFromArgb(d_->scene().fontNodeColor);
}

void CPlotara::setFontNodeColor(OleColor color) {
    d_->scene().fontNodeColor = ArgbFromOleColor(color);
    d_->Redraw();
}

OleColor CPlotara::fontEdgeColor() const {
    return OleColorFromArgb(d_->scene().fontEdgeColor);
}

void CPlotara::setFontEdgeColor(OleColor color) {
    d_->scene().fontEdgeColor = ArgbFromOleColor(color);
    d_->Redraw();
}

// ---- Fonts ----

void CPlotara::SetNodeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                           bool underline) {
    d_->scene().nodeFont = {fontIndex, size, StyleOf(bold, italic, underline)};
    d_->RebuildFonts();
    d_->Redraw();
}

void CPlotara::SetEdgeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                           bool underline) {
    d_->scene().edgeFont = {fontIndex, size, StyleOf(bold, italic, underline)};
    d_->RebuildFonts();
    d_->Redraw();
}

int32_t CPlotara::fontNodeIndex() const {
    return d_->scene().nodeFont.familyIndex;
}
int32_t CPlotara::fontNodeSize() const {
    return d_->scene().nodeFont.size;
}
bool CPlotara::fontNodeBold() const {
    return (d_->scene().nodeFont.style & kBold) != 0;
}
bool CPlotara::fontNodeItalic() const {
    return (d_->scene().nodeFont.style & kItalic) != 0;
}
bool CPlotara::fontNodeUnderline() const {
    return (d_->scene().nodeFont.style & kUnderline) != 0;
}
int32_t CPlotara::fontEdgeIndex() const {
    return d_->scene().edgeFont.familyIndex;
}
int32_t CPlotara::fontEdgeSize() const {
    return d_->scene().edgeFont.size;
}
bool CPlotara::fontEdgeBold() const {
    return (d_->scene().edgeFont.style & kBold) != 0;
}
bool CPlotara::fontEdgeItalic() const {
    return (d_->scene().edgeFont.style & kItalic) != 0;
}
bool CPlotara::fontEdgeUnderline() const {
    return (d_->scene().edgeFont.style & kUnderline) != 0;
}

int32_t CPlotara::fontCount() const {
    return static_cast<int32_t>(d_->fontCatalog.names().size());
}

std::u16string CPlotara::GetFontName(int32_t index) const {
    const QStringList& names = d_->fontCatalog.names();
    return index >= 0 && index < names.size() ? names[index].toStdU16String() : std::u16string();
}

void CPlotara::DefaultSettings() {
    const CMapScene defaults;
    CMapScene& s = d_->scene();
    d_->mapBackColor = 0xFFFFFFFF;
    const int32_t family = d_->fontCatalog.IndexOf(kDefaultFamily);
    s.nodeFont = {family, defaults.nodeFont.size, kRegular};
    s.edgeFont = {family, defaults.edgeFont.size, kRegular};
    d_->RebuildFonts();
    s.edgeRenderQuality = defaults.edgeRenderQuality;
    s.sceneBackColor = defaults.sceneBackColor;
    s.edgeWidth = defaults.edgeWidth;
    s.graphColor = defaults.graphColor;
    s.fontEdgeColor = defaults.fontEdgeColor;
    s.nodeFigureSize = defaults.nodeFigureSize;
    s.smallNodeHalfSize = defaults.smallNodeHalfSize;
    s.startColor = defaults.startColor;
    s.finishColor = defaults.finishColor;
    s.visitColor = defaults.visitColor;
    s.fontNodeColor = defaults.fontNodeColor;
    s.markFigureSize = defaults.markFigureSize;
    s.shadowOffsetX = defaults.shadowOffsetX;
    s.shadowOffsetY = defaults.shadowOffsetY;
    s.rubberStart = defaults.rubberStart;
    s.rubberEnd = defaults.rubberEnd;
    s.selectColor = defaults.selectColor;
    s.highlightColor = defaults.highlightColor;
    s.defaultNodeType = defaults.defaultNodeType;
    s.defaultEdgeType = defaults.defaultEdgeType;
    s.defaultMarkColor = defaults.defaultMarkColor;
    d_->Redraw();
}

// ---- Update brackets ----

void CPlotara::BeginUpdate() {
    d_->document.BeginUpdate();
}

void CPlotara::EndUpdate() {
    // The bracket's undo bookkeeping first, so that the frame shows the scene it leaves.
    d_->document.EndUpdate();
    d_->RefreshMiniMap();
    d_->Redraw();
}

void CPlotara::Compile() {
    d_->RefreshMiniMap();
    d_->SyncMiniMapView();
    d_->Redraw();
}

// ---- Zoom ----

void CPlotara::ActualSize() {
    plotara::ActualSize(d_->scene());
    d_->SyncMiniMapView();
    d_->Redraw();
}

void CPlotara::ZoomToFit() {
    plotara::ZoomToFit(d_->scene());
    d_->SyncMiniMapView();
    d_->Redraw();
}

void CPlotara::ZoomIn() {
    plotara::ZoomIn(d_->scene());
    d_->SyncMiniMapView();
    d_->Redraw();
}

void CPlotara::ZoomOut() {
    plotara::ZoomOut(d_->scene());
    d_->SyncMiniMapView();
    d_->Redraw();
}

// ---- Panels ----

int32_t CPlotara::miniMapStatus() const {
    return d_->miniMap.status;
}

void CPlotara::setMiniMapStatus(int32_t status) {
    const int32_t old = d_->miniMap.status;
    d_->miniMap.status = status;
    if (status != old) {
        d_->Redraw();
        d_->Fire(&_IPlotaraEvents::OnMiniMapChangeStatus, status);
    }
}

int32_t CPlotara::statusBarStatus() const {
    return d_->statusBar.status;
}

void CPlotara::setStatusBarStatus(int32_t status) {
    const int32_t old = d_->statusBar.status;
    d_->statusBar.status = status;
    if (status != old) {
        d_->Redraw();
        d_->Fire(&_IPlotaraEvents::OnStatusBarChangeStatus, status);
    }
    if (status == kPanelHidden) {
        d_->mouse.ForgetHover();
    }
}

void CPlotara::StartWaitWindow() {
    if (d_->waitTimerId == 0) {
        d_->waitTimerId = startTimer(kWaitTimerMs);
    }
    d_->waitPanel.status = kPanelShown;
    d_->waitPanel.startTime = d_->waitPanel.clock();
    d_->waitPanel.progress = 0;
    d_->Redraw();
}

void CPlotara::StopWaitWindow() {
    if (d_->waitTimerId != 0) {
        killTimer(d_->waitTimerId);
        d_->waitTimerId = 0;
    }
    d_->waitPanel.status = kPanelHidden;
    d_->waitPanel.startTime = 0;
    d_->Redraw();
}

int32_t CPlotara::progress() const {
    return d_->waitPanel.progress;
}

void CPlotara::setProgress(int32_t value) {
    d_->waitPanel.progress = value;
}

// ---- The map picture ----

bool CPlotara::LoadImage(const std::u16string& fileName) {
    std::optional<mapdata::CMapPicture> picture =
        DecodePictureFile(QString::fromStdU16String(fileName));
    if (!picture ||
        !d_->document.LoadImageFromArray(picture->width(), picture->height(), picture->rows())) {
        return false;
    }
    d_->ResetViewToMap();
    return true;
}

bool CPlotara::LoadImageFromArray(int32_t width, int32_t height, std::span<const uint8_t> rows) {
    if (!d_->document.LoadImageFromArray(width, height, rows)) {
        return false;
    }
    d_->ResetViewToMap();
    return true;
}

void CPlotara::SetMapSize(int32_t width, int32_t height) {
    d_->document.SetMapSize(width, height);
    d_->ResetViewToMap();
}

// ---- The map model ----

int32_t CPlotara::nodeCount() const {
    return d_->document.nodeCount();
}

void CPlotara::AddNode(int32_t x, int32_t y, int32_t type, const std::u16string& name) {
    d_->document.AddNode(x, y, type, mapdata::Name(name));
    d_->Redraw();
}

void CPlotara::EditNode(int32_t index, int32_t x, int32_t y, int32_t type,
                        const std::u16string& name) {
    d_->document.EditNode(index, x, y, type, mapdata::Name(name));
    d_->RefreshMiniMap();
    d_->Redraw();
}

void CPlotara::RemoveNode(int32_t index) {
    d_->document.RemoveNode(index);
    d_->Redraw();
}

int32_t CPlotara::GetNodeX(int32_t index) const {
    return d_->document.GetNodeX(index);
}
int32_t CPlotara::GetNodeY(int32_t index) const {
    return d_->document.GetNodeY(index);
}
int32_t CPlotara::GetNodeType(int32_t index) const {
    return d_->document.GetNodeType(index);
}
std::u16string CPlotara::GetNodeName(int32_t index) const {
    return FromName(d_->document.GetNodeName(index));
}

int32_t CPlotara::edgeCount() const {
    return d_->document.edgeCount();
}

void CPlotara::AddEdge(int32_t node1, int32_t node2, double weight, int32_t type) {
    d_->document.AddEdge(node1, node2, weight, type);
    d_->Redraw();
}

void CPlotara::EditEdge1(int32_t index, double weight, int32_t type) {
    d_->document.EditEdge1(index, weight, type);
    d_->Redraw();
}

void CPlotara::EditEdge2(int32_t node1, int32_t node2, double weight, int32_t type) {
    d_->document.EditEdge2(node1, node2, weight, type);
    d_->Redraw();
}

void CPlotara::RemoveEdge1(int32_t index) {
    d_->document.RemoveEdge1(index);
    d_->Redraw();
}

void CPlotara::RemoveEdge2(int32_t node1, int32_t node2) {
    d_->document.RemoveEdge2(node1, node2);
    d_->Redraw();
}

double CPlotara::GetEdgeWeight1(int32_t index) const {
    return d_->document.GetEdgeWeight1(index);
}
int32_t CPlotara::GetEdgeType1(int32_t index) const {
    return d_->document.GetEdgeType1(index);
}
double CPlotara::GetEdgeWeight2(int32_t node1, int32_t node2) const {
    return d_->document.GetEdgeWeight2(node1, node2);
}
int32_t CPlotara::GetEdgeType2(int32_t node1, int32_t node2) const {
    return d_->document.GetEdgeType2(node1, node2);
}
int32_t CPlotara::GetEdgeRefNode1(int32_t index) const {
    return d_->document.GetEdgeRefNode1(index);
}
int32_t CPlotara::GetEdgeRefNode2(int32_t index) const {
    return d_->document.GetEdgeRefNode2(index);
}

int32_t CPlotara::markCount() const {
    return d_->document.markCount();
}

void CPlotara::AddMark(int32_t x, int32_t y, OleColor color, const std::u16string& name) {
    d_->document.AddMark(x, y, color, mapdata::Name(name));
    d_->Redraw();
}

void CPlotara::EditMark(int32_t index, int32_t x, int32_t y, OleColor color,
                        const std::u16string& name) {
    d_->document.EditMark(index, x, y, color, mapdata::Name(name));
    d_->Redraw();
}

void CPlotara::RemoveMark(int32_t index) {
    d_->document.RemoveMark(index);
    d_->Redraw();
}

int32_t CPlotara::GetMarkX(int32_t index) const {
    return d_->document.GetMarkX(index);
}
int32_t CPlotara::GetMarkY(int32_t index) const {
    return d_->document.GetMarkY(index);
}
OleColor CPlotara::GetMarkColor(int32_t index) const {
    return d_->document.GetMarkColor(index);
}
std::u16string CPlotara::GetMarkName(int32_t index) const {
    return FromName(d_->document.GetMarkName(index));
}
int32_t CPlotara::GetNearestNodeFromMark(int32_t index) const {
    return d_->document.GetNearestNodeFromMark(index);
}

int32_t CPlotara::keyEdge() const {
    return d_->document.keyEdge();
}

void CPlotara::setKeyEdge(int32_t edge) {
    d_->document.setKeyEdge(edge);
    d_->Redraw();
}

int32_t CPlotara::defaultNodeType() const {
    return d_->document.defaultNodeType();
}
void CPlotara::setDefaultNodeType(int32_t type) {
    d_->document.setDefaultNodeType(type);
}
int32_t CPlotara::defaultEdgeType() const {
    return d_->document.defaultEdgeType();
}
void CPlotara::setDefaultEdgeType(int32_t type) {
    d_->document.setDefaultEdgeType(type);
}
OleColor CPlotara::defaultMarkColor() const {
    return d_->document.defaultMarkColor();
}
void CPlotara::setDefaultMarkColor(OleColor color) {
    d_->document.setDefaultMarkColor(color);
}
std::u16string CPlotara::mapName() const {
    return FromName(d_->document.mapName());
}
void CPlotara::setMapName(const std::u16string& name) {
    d_->document.setMapName(mapdata::Name(name));
}

void CPlotara::Clear() {
    d_->document.Clear();
    ApplyMapSize(d_->scene(), 0, 0);
    d_->Redraw();
}

void CPlotara::Undo() {
    if (d_->document.Undo()) {
        d_->RefreshMiniMap();
        d_->Redraw();
    }
}

void CPlotara::Redo() {
    if (d_->document.Redo()) {
        d_->RefreshMiniMap();
        d_->Redraw();
    }
}

void CPlotara::ResetUndoRedoSession() {
    d_->document.ResetUndoRedoSession();
}

// ---- Map arrays and files ----

std::vector<uint8_t> CPlotara::GetMapArray() const {
    return d_->document.GetMapArray();
}

void CPlotara::LoadFromMapArray(std::span<const uint8_t> bytes) {
    d_->document.LoadFromMapArray(bytes);
    d_->ResetViewToMap();
}

bool CPlotara::SaveMap(const std::u16string& fileName) {
    std::string whyNot;
    const bool saved = d_->document.SaveMap(LocalPath(fileName), &whyNot);
    return FileOutcome(saved, QString::fromLocal8Bit(whyNot));
}

bool CPlotara::LoadMap(const std::u16string& fileName) {
    std::string whyNot;
    if (!d_->document.LoadMap(LocalPath(fileName), &whyNot)) {
        return FileOutcome(false, QString::fromLocal8Bit(whyNot));
    }
    d_->ResetViewToMap();
    return FileOutcome(true, {});
}

std::u16string CPlotara::fileError() const {
    return fileError_.toStdU16String();
}

bool CPlotara::FileOutcome(bool done, const QString& whyNot) {
    fileError_ = done ? QString() : whyNot;
    return done;
}

// ---- Pictures of the whole map ----

bool CPlotara::SaveAsJPG(const std::u16string& fileName) {
    return SavePicture(fileName, PictureFormat::Jpeg);
}

bool CPlotara::SaveAsBMP(const std::u16string& fileName) {
    return SavePicture(fileName, PictureFormat::Bmp);
}

bool CPlotara::SaveAsPNG(const std::u16string& fileName) {
    return SavePicture(fileName, PictureFormat::Png);
}

bool CPlotara::SavePicture(const std::u16string& fileName, PictureFormat format, QString* whyNot) {
    const char* mimeType = format == PictureFormat::Jpeg  ? "image/jpeg"
                           : format == PictureFormat::Bmp ? "image/bmp"
                                                          : "image/png";
    const int quality = format == PictureFormat::Jpeg ? kJpegQuality : kEncoderDefault;
    QString reason;
    const bool written = WritePictureFile(d_->ExportPicture(), QString::fromStdU16String(fileName),
                                          mimeType, quality, &reason);
    if (whyNot != nullptr) {
        *whyNot = reason;
    }
    return FileOutcome(written, reason);
}

void CPlotara::Copy() {
    CopyToClipboard(d_->ExportPicture());
}

// ---- Events, late-bound calls and hosting ----

int32_t CPlotara::Advise(_IPlotaraEvents* sink) {
    return d_->sinks.Advise(sink);
}

void CPlotara::Unadvise(int32_t cookie) {
    d_->sinks.Unadvise(cookie);
}

std::vector<Variant> CPlotara::Invoke(int32_t dispid, InvokeKind kind,
                                      std::span<const Variant> args) {
    return InvokeMember(*this, dispid, kind, args);
}

QWidget* CPlotara::widget() {
    return this;
}

void CPlotara::Redraw() {
    d_->Redraw();
}
void CPlotara::RefreshMiniMap() {
    d_->RefreshMiniMap();
}

// ---- State views ----

const CMapScene& CPlotara::scene() const {
    return d_->scene();
}
const QImage& CPlotara::backBuffer() const {
    return d_->backBuffer;
}
QString CPlotara::statusBarText() const {
    return d_->statusBar.text;
}
size_t CPlotara::undoCount() const {
    return d_->document.undoCount();
}
bool CPlotara::waitTimerRunning() const {
    return d_->waitTimerId != 0;
}

// ---- Window events ----

void CPlotara::paintEvent(QPaintEvent* event) {
    if (d_->backBuffer.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), d_->backBuffer, event->rect());
}

void CPlotara::resizeEvent(QResizeEvent* event) {
    d_->Resize(event->size().width(), event->size().height());
}

void CPlotara::timerEvent(QTimerEvent* event) {
    if (event->timerId() == d_->waitTimerId) {
        d_->Redraw();
    }
}

void CPlotara::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        d_->mouse.Press(event->position().toPoint());
    }
    event->accept();
}

void CPlotara::mouseMoveEvent(QMouseEvent* event) {
    d_->mouse.Move(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
    event->accept();
}

void CPlotara::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        d_->mouse.Release();
    }
    event->accept();
}

void CPlotara::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        d_->mouse.DoubleClick(event->position().toPoint());
    }
    event->accept();
}

void CPlotara::leaveEvent(QEvent* event) {
    d_->mouse.Leave();
    event->accept();
}

}  // namespace trovik::plotara
