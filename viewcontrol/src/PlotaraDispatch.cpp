// Late-bound calls of the widget: one table row per dispatch identifier and kind. Names and
// file names travel as UTF-8, colours as the bits of an int32.
#include "PlotaraDispatch.h"

#include <QString>

namespace trovik::plotara {

namespace {

using automation::Act;
using automation::Answer;
using automation::Bytes;
using automation::Flag;
using automation::Int;
using automation::Ints;
using automation::Real;
using T = automation::ParamType;
using Member = PlotaraMember;
using D = PlotaraDispId;
using K = InvokeKind;
using Args = std::span<const Variant>;

std::u16string Utf16(const Variant& v) {
    return QString::fromStdString(automation::Text(v)).toStdU16String();
}

std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

OleColor Color(const Variant& v) {
    return static_cast<OleColor>(Int(v));
}

const Member kMembers[] = {
    {D::ActualSize, K::Method, "ActualSize", {}, Act([](IPlotara& t, Args) { t.ActualSize(); })},
    {D::ZoomToFit, K::Method, "ZoomToFit", {}, Act([](IPlotara& t, Args) { t.ZoomToFit(); })},
    {D::ZoomIn, K::Method, "ZoomIn", {}, Act([](IPlotara& t, Args) { t.ZoomIn(); })},
    {D::ZoomOut, K::Method, "ZoomOut", {}, Act([](IPlotara& t, Args) { t.ZoomOut(); })},
    {D::LoadImage,
     K::Method,
     "LoadImage",
     {{"FileName", T::String}},
     Answer([](IPlotara& t, Args a) { return t.LoadImage(Utf16(a[0])); })},
    {D::mapMode, K::PropertyGet, "mapMode", {}, Answer([](IPlotara& t, Args) {
         return t.mapMode();
     })},
    {D::mapMode, K::PropertyPut, "mapMode", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setMapMode(Int(a[0]));
     })},
    {D::ResetNodeStatus, K::Method, "ResetNodeStatus", {}, Act([](IPlotara& t, Args) {
         t.ResetNodeStatus();
     })},
    {D::startNode, K::PropertyGet, "startNode", {}, Answer([](IPlotara& t, Args) {
         return t.startNode();
     })},
    {D::startNode, K::PropertyPut, "startNode", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setStartNode(Int(a[0]));
     })},
    {D::finishNode, K::PropertyGet, "finishNode", {}, Answer([](IPlotara& t, Args) {
         return t.finishNode();
     })},
    {D::finishNode, K::PropertyPut, "finishNode", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setFinishNode(Int(a[0]));
     })},
    {D::nodeCount, K::PropertyGet, "nodeCount", {}, Answer([](IPlotara& t, Args) {
         return t.nodeCount();
     })},
    {D::Clear, K::Method, "Clear", {}, Act([](IPlotara& t, Args) { t.Clear(); })},
    {D::BeginUpdate, K::Method, "BeginUpdate", {}, Act([](IPlotara& t, Args) { t.BeginUpdate(); })},
    {D::EndUpdate, K::Method, "EndUpdate", {}, Act([](IPlotara& t, Args) { t.EndUpdate(); })},
    {D::edgeCount, K::PropertyGet, "edgeCount", {}, Answer([](IPlotara& t, Args) {
         return t.edgeCount();
     })},
    {D::SetVisiteNodes,
     K::Method,
     "SetVisiteNodes",
     {{"ppArray", T::Int32Array}},
     Act([](IPlotara& t, Args a) { t.SetVisiteNodes(Ints(a[0])); })},
    {D::GetVisiteNodes, K::Method, "GetVisiteNodes", {}, Answer([](IPlotara& t, Args) {
         return t.GetVisiteNodes();
     })},
    {D::EditNode,
     K::Method,
     "EditNode",
     {{"index", T::Int32},
      {"X", T::Int32},
      {"Y", T::Int32},
      {"Type", T::Int32},
      {"Name", T::String}},
     Act([](IPlotara& t, Args a) {
         t.EditNode(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]), Utf16(a[4]));
     })},
    {D::AddNode,
     K::Method,
     "AddNode",
     {{"X", T::Int32}, {"Y", T::Int32}, {"Type", T::Int32}, {"Name", T::String}},
     Act([](IPlotara& t, Args a) { t.AddNode(Int(a[0]), Int(a[1]), Int(a[2]), Utf16(a[3])); })},
    {D::RemoveNode, K::Method, "RemoveNode", {{"index", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.RemoveNode(Int(a[0]));
     })},
    {D::AddEdge,
     K::Method,
     "AddEdge",
     {{"node1", T::Int32}, {"node2", T::Int32}, {"Weight", T::Double}, {"Type", T::Int32}},
     Act([](IPlotara& t, Args a) { t.AddEdge(Int(a[0]), Int(a[1]), Real(a[2]), Int(a[3])); })},
    {D::EditEdge1,
     K::Method,
     "EditEdge1",
     {{"index", T::Int32}, {"Weight", T::Double}, {"Type", T::Int32}},
     Act([](IPlotara& t, Args a) { t.EditEdge1(Int(a[0]), Real(a[1]), Int(a[2])); })},
    {D::EditEdge2,
     K::Method,
     "EditEdge2",
     {{"node1", T::Int32}, {"node2", T::Int32}, {"Weight", T::Double}, {"Type", T::Int32}},
     Act([](IPlotara& t, Args a) { t.EditEdge2(Int(a[0]), Int(a[1]), Real(a[2]), Int(a[3])); })},
    {D::RemoveEdge1, K::Method, "RemoveEdge1", {{"index", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.RemoveEdge1(Int(a[0]));
     })},
    {D::RemoveEdge2,
     K::Method,
     "RemoveEdge2",
     {{"node1", T::Int32}, {"node2", T::Int32}},
     Act([](IPlotara& t, Args a) { t.RemoveEdge2(Int(a[0]), Int(a[1])); })},
    {D::GetNodeX, K::Method, "GetNodeX", {{"index", T::Int32}}, Answer([](IPlotara& t, Args a) {
         return t.GetNodeX(Int(a[0]));
     })},
    {D::GetNodeY, K::Method, "GetNodeY", {{"index", T::Int32}}, Answer([](IPlotara& t, Args a) {
         return t.GetNodeY(Int(a[0]));
     })},
    {D::GetNodeType,
     K::Method,
     "GetNodeType",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetNodeType(Int(a[0])); })},
    {D::GetNodeName,
     K::Method,
     "GetNodeName",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return Utf8(t.GetNodeName(Int(a[0]))); })},
    {D::GetEdgeWeight1,
     K::Method,
     "GetEdgeWeight1",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetEdgeWeight1(Int(a[0])); })},
    {D::GetEdgeWeight2,
     K::Method,
     "GetEdgeWeight2",
     {{"node1", T::Int32}, {"node2", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetEdgeWeight2(Int(a[0]), Int(a[1])); })},
    {D::GetEdgeType1,
     K::Method,
     "GetEdgeType1",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetEdgeType1(Int(a[0])); })},
    {D::GetEdgeType2,
     K::Method,
     "GetEdgeType2",
     {{"node1", T::Int32}, {"node2", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetEdgeType2(Int(a[0]), Int(a[1])); })},
    {D::SetNodeFont,
     K::Method,
     "SetNodeFont",
     {{"FontIndex", T::Int32},
      {"Size", T::Int32},
      {"Bold", T::Bool},
      {"Italic", T::Bool},
      {"Underline", T::Bool}},
     Act([](IPlotara& t, Args a) {
         t.SetNodeFont(Int(a[0]), Int(a[1]), Flag(a[2]), Flag(a[3]), Flag(a[4]));
     })},
    {D::fontNodeColor, K::PropertyGet, "fontNodeColor", {}, Answer([](IPlotara& t, Args) {
         return static_cast<int32_t>(t.fontNodeColor());
     })},
    {D::fontNodeColor,
     K::PropertyPut,
     "fontNodeColor",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setFontNodeColor(Color(a[0])); })},
    {D::fontCount, K::PropertyGet, "fontCount", {}, Answer([](IPlotara& t, Args) {
         return t.fontCount();
     })},
    {D::GetFontName,
     K::Method,
     "GetFontName",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return Utf8(t.GetFontName(Int(a[0]))); })},
    {D::edgeWeightVisible, K::PropertyGet, "edgeWeightVisible", {}, Answer([](IPlotara& t, Args) {
         return t.edgeWeightVisible();
     })},
    {D::edgeWeightVisible,
     K::PropertyPut,
     "edgeWeightVisible",
     {{"v", T::Bool}},
     Act([](IPlotara& t, Args a) { t.setEdgeWeightVisible(Flag(a[0])); })},
    {D::SetEdgeFont,
     K::Method,
     "SetEdgeFont",
     {{"FontIndex", T::Int32},
      {"Size", T::Int32},
      {"Bold", T::Bool},
      {"Italic", T::Bool},
      {"Underline", T::Bool}},
     Act([](IPlotara& t, Args a) {
         t.SetEdgeFont(Int(a[0]), Int(a[1]), Flag(a[2]), Flag(a[3]), Flag(a[4]));
     })},
    {D::fontEdgeColor, K::PropertyGet, "fontEdgeColor", {}, Answer([](IPlotara& t, Args) {
         return static_cast<int32_t>(t.fontEdgeColor());
     })},
    {D::fontEdgeColor,
     K::PropertyPut,
     "fontEdgeColor",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setFontEdgeColor(Color(a[0])); })},
    {D::SetPath, K::Method, "SetPath", {{"ppArray", T::Int32Array}}, Act([](IPlotara& t, Args a) {
         t.SetPath(Ints(a[0]));
     })},
    {D::frameColor, K::PropertyGet, "frameColor", {}, Answer([](IPlotara& t, Args) {
         return static_cast<int32_t>(t.frameColor());
     })},
    {D::frameColor, K::PropertyPut, "frameColor", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setFrameColor(Color(a[0]));
     })},
    {D::edgeVisible, K::PropertyGet, "edgeVisible", {}, Answer([](IPlotara& t, Args) {
         return t.edgeVisible();
     })},
    {D::edgeVisible, K::PropertyPut, "edgeVisible", {{"v", T::Bool}}, Act([](IPlotara& t, Args a) {
         t.setEdgeVisible(Flag(a[0]));
     })},
    {D::SaveAsJPG,
     K::Method,
     "SaveAsJPG",
     {{"FileName", T::String}},
     Answer([](IPlotara& t, Args a) { return t.SaveAsJPG(Utf16(a[0])); })},
    {D::SaveAsBMP,
     K::Method,
     "SaveAsBMP",
     {{"FileName", T::String}},
     Answer([](IPlotara& t, Args a) { return t.SaveAsBMP(Utf16(a[0])); })},
    {D::SaveAsPNG,
     K::Method,
     "SaveAsPNG",
     {{"FileName", T::String}},
     Answer([](IPlotara& t, Args a) { return t.SaveAsPNG(Utf16(a[0])); })},
    {D::DefaultSettings, K::Method, "DefaultSettings", {}, Act([](IPlotara& t, Args) {
         t.DefaultSettings();
     })},
    {D::miniMapStatus, K::PropertyGet, "miniMapStatus", {}, Answer([](IPlotara& t, Args) {
         return t.miniMapStatus();
     })},
    {D::miniMapStatus,
     K::PropertyPut,
     "miniMapStatus",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setMiniMapStatus(Int(a[0])); })},
    {D::Copy, K::Method, "Copy", {}, Act([](IPlotara& t, Args) { t.Copy(); })},
    {D::SetMapSize,
     K::Method,
     "SetMapSize",
     {{"Width", T::Int32}, {"Height", T::Int32}},
     Act([](IPlotara& t, Args a) { t.SetMapSize(Int(a[0]), Int(a[1])); })},
    {D::Compile, K::Method, "Compile", {}, Act([](IPlotara& t, Args) { t.Compile(); })},
    {D::mapBackColor, K::PropertyGet, "mapBackColor", {}, Answer([](IPlotara& t, Args) {
         return static_cast<int32_t>(t.mapBackColor());
     })},
    {D::mapBackColor,
     K::PropertyPut,
     "mapBackColor",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setMapBackColor(Color(a[0])); })},
    {D::AddMark,
     K::Method,
     "AddMark",
     {{"X", T::Int32}, {"Y", T::Int32}, {"color", T::Int32}, {"Name", T::String}},
     Act([](IPlotara& t, Args a) { t.AddMark(Int(a[0]), Int(a[1]), Color(a[2]), Utf16(a[3])); })},
    {D::EditMark,
     K::Method,
     "EditMark",
     {{"index", T::Int32},
      {"X", T::Int32},
      {"Y", T::Int32},
      {"color", T::Int32},
      {"Name", T::String}},
     Act([](IPlotara& t, Args a) {
         t.EditMark(Int(a[0]), Int(a[1]), Int(a[2]), Color(a[3]), Utf16(a[4]));
     })},
    {D::RemoveMark, K::Method, "RemoveMark", {{"index", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.RemoveMark(Int(a[0]));
     })},
    {D::edgeRenderQuality, K::PropertyGet, "edgeRenderQuality", {}, Answer([](IPlotara& t, Args) {
         return t.edgeRenderQuality();
     })},
    {D::edgeRenderQuality,
     K::PropertyPut,
     "edgeRenderQuality",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setEdgeRenderQuality(Int(a[0])); })},
    {D::GetMarkX, K::Method, "GetMarkX", {{"index", T::Int32}}, Answer([](IPlotara& t, Args a) {
         return t.GetMarkX(Int(a[0]));
     })},
    {D::GetMarkY, K::Method, "GetMarkY", {{"index", T::Int32}}, Answer([](IPlotara& t, Args a) {
         return t.GetMarkY(Int(a[0]));
     })},
    {D::GetMarkColor,
     K::Method,
     "GetMarkColor",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return static_cast<int32_t>(t.GetMarkColor(Int(a[0]))); })},
    {D::GetMarkName,
     K::Method,
     "GetMarkName",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return Utf8(t.GetMarkName(Int(a[0]))); })},
    {D::statusBarStatus, K::PropertyGet, "statusBarStatus", {}, Answer([](IPlotara& t, Args) {
         return t.statusBarStatus();
     })},
    {D::statusBarStatus,
     K::PropertyPut,
     "statusBarStatus",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setStatusBarStatus(Int(a[0])); })},
    {D::LoadImageFromArray,
     K::Method,
     "LoadImageFromArray",
     {{"Width", T::Int32}, {"Height", T::Int32}, {"ppArray", T::ByteArray}},
     Answer([](IPlotara& t, Args a) {
         return t.LoadImageFromArray(Int(a[0]), Int(a[1]), Bytes(a[2]));
     })},
    {D::ResetSolution, K::Method, "ResetSolution", {}, Act([](IPlotara& t, Args) {
         t.ResetSolution();
     })},
    {D::GetMapArray, K::Method, "GetMapArray", {}, Answer([](IPlotara& t, Args) {
         return t.GetMapArray();
     })},
    {D::LoadFromMapArray,
     K::Method,
     "LoadFromMapArray",
     {{"ppArray", T::ByteArray}},
     Act([](IPlotara& t, Args a) { t.LoadFromMapArray(Bytes(a[0])); })},
    {D::SaveMap, K::Method, "SaveMap", {{"FileName", T::String}}, Answer([](IPlotara& t, Args a) {
         return t.SaveMap(Utf16(a[0]));
     })},
    {D::LoadMap, K::Method, "LoadMap", {{"FileName", T::String}}, Answer([](IPlotara& t, Args a) {
         return t.LoadMap(Utf16(a[0]));
     })},
    {D::StartWaitWindow, K::Method, "StartWaitWindow", {}, Act([](IPlotara& t, Args) {
         t.StartWaitWindow();
     })},
    {D::StopWaitWindow, K::Method, "StopWaitWindow", {}, Act([](IPlotara& t, Args) {
         t.StopWaitWindow();
     })},
    {D::progress, K::PropertyGet, "progress", {}, Answer([](IPlotara& t, Args) {
         return t.progress();
     })},
    {D::progress, K::PropertyPut, "progress", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setProgress(Int(a[0]));
     })},
    {D::selectedNode, K::PropertyGet, "selectedNode", {}, Answer([](IPlotara& t, Args) {
         return t.selectedNode();
     })},
    {D::selectedNode,
     K::PropertyPut,
     "selectedNode",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setSelectedNode(Int(a[0])); })},
    {D::shadowVisible, K::PropertyGet, "shadowVisible", {}, Answer([](IPlotara& t, Args) {
         return t.shadowVisible();
     })},
    {D::shadowVisible,
     K::PropertyPut,
     "shadowVisible",
     {{"v", T::Bool}},
     Act([](IPlotara& t, Args a) { t.setShadowVisible(Flag(a[0])); })},
    {D::Undo, K::Method, "Undo", {}, Act([](IPlotara& t, Args) { t.Undo(); })},
    {D::Redo, K::Method, "Redo", {}, Act([](IPlotara& t, Args) { t.Redo(); })},
    {D::defaultNodeType, K::PropertyGet, "defaultNodeType", {}, Answer([](IPlotara& t, Args) {
         return t.defaultNodeType();
     })},
    {D::defaultNodeType,
     K::PropertyPut,
     "defaultNodeType",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setDefaultNodeType(Int(a[0])); })},
    {D::defaultEdgeType, K::PropertyGet, "defaultEdgeType", {}, Answer([](IPlotara& t, Args) {
         return t.defaultEdgeType();
     })},
    {D::defaultEdgeType,
     K::PropertyPut,
     "defaultEdgeType",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setDefaultEdgeType(Int(a[0])); })},
    {D::defaultMarkColor, K::PropertyGet, "defaultMarkColor", {}, Answer([](IPlotara& t, Args) {
         return static_cast<int32_t>(t.defaultMarkColor());
     })},
    {D::defaultMarkColor,
     K::PropertyPut,
     "defaultMarkColor",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setDefaultMarkColor(Color(a[0])); })},
    {D::GetNearestNodeFromMark,
     K::Method,
     "GetNearestNodeFromMark",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetNearestNodeFromMark(Int(a[0])); })},
    {D::SetSkeleton,
     K::Method,
     "SetSkeleton",
     {{"ppArray", T::Int32Array}},
     Act([](IPlotara& t, Args a) { t.SetSkeleton(Ints(a[0])); })},
    {D::GetEdgeRefNode1,
     K::Method,
     "GetEdgeRefNode1",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetEdgeRefNode1(Int(a[0])); })},
    {D::GetEdgeRefNode2,
     K::Method,
     "GetEdgeRefNode2",
     {{"index", T::Int32}},
     Answer([](IPlotara& t, Args a) { return t.GetEdgeRefNode2(Int(a[0])); })},
    {D::markCount, K::PropertyGet, "markCount", {}, Answer([](IPlotara& t, Args) {
         return t.markCount();
     })},
    {D::selectedEdge, K::PropertyGet, "selectedEdge", {}, Answer([](IPlotara& t, Args) {
         return t.selectedEdge();
     })},
    {D::selectedEdge,
     K::PropertyPut,
     "selectedEdge",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setSelectedEdge(Int(a[0])); })},
    {D::selectedMark, K::PropertyGet, "selectedMark", {}, Answer([](IPlotara& t, Args) {
         return t.selectedMark();
     })},
    {D::selectedMark,
     K::PropertyPut,
     "selectedMark",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setSelectedMark(Int(a[0])); })},
    {D::markVisible, K::PropertyGet, "markVisible", {}, Answer([](IPlotara& t, Args) {
         return t.markVisible();
     })},
    {D::markVisible, K::PropertyPut, "markVisible", {{"v", T::Bool}}, Act([](IPlotara& t, Args a) {
         t.setMarkVisible(Flag(a[0]));
     })},
    {D::nameVisible, K::PropertyGet, "nameVisible", {}, Answer([](IPlotara& t, Args) {
         return t.nameVisible();
     })},
    {D::nameVisible, K::PropertyPut, "nameVisible", {{"v", T::Bool}}, Act([](IPlotara& t, Args a) {
         t.setNameVisible(Flag(a[0]));
     })},
    {D::nodeVisible, K::PropertyGet, "nodeVisible", {}, Answer([](IPlotara& t, Args) {
         return t.nodeVisible();
     })},
    {D::nodeVisible, K::PropertyPut, "nodeVisible", {{"v", T::Bool}}, Act([](IPlotara& t, Args a) {
         t.setNodeVisible(Flag(a[0]));
     })},
    {D::mapName, K::PropertyGet, "mapName", {}, Answer([](IPlotara& t, Args) {
         return Utf8(t.mapName());
     })},
    {D::mapName, K::PropertyPut, "mapName", {{"v", T::String}}, Act([](IPlotara& t, Args a) {
         t.setMapName(Utf16(a[0]));
     })},
    {D::fontNodeIndex, K::PropertyGet, "fontNodeIndex", {}, Answer([](IPlotara& t, Args) {
         return t.fontNodeIndex();
     })},
    {D::fontNodeSize, K::PropertyGet, "fontNodeSize", {}, Answer([](IPlotara& t, Args) {
         return t.fontNodeSize();
     })},
    {D::fontNodeBold, K::PropertyGet, "fontNodeBold", {}, Answer([](IPlotara& t, Args) {
         return t.fontNodeBold();
     })},
    {D::fontNodeItalic, K::PropertyGet, "fontNodeItalic", {}, Answer([](IPlotara& t, Args) {
         return t.fontNodeItalic();
     })},
    {D::fontNodeUnderline, K::PropertyGet, "fontNodeUnderline", {}, Answer([](IPlotara& t, Args) {
         return t.fontNodeUnderline();
     })},
    {D::fontEdgeIndex, K::PropertyGet, "fontEdgeIndex", {}, Answer([](IPlotara& t, Args) {
         return t.fontEdgeIndex();
     })},
    {D::fontEdgeSize, K::PropertyGet, "fontEdgeSize", {}, Answer([](IPlotara& t, Args) {
         return t.fontEdgeSize();
     })},
    {D::fontEdgeBold, K::PropertyGet, "fontEdgeBold", {}, Answer([](IPlotara& t, Args) {
         return t.fontEdgeBold();
     })},
    {D::fontEdgeItalic, K::PropertyGet, "fontEdgeItalic", {}, Answer([](IPlotara& t, Args) {
         return t.fontEdgeItalic();
     })},
    {D::fontEdgeUnderline, K::PropertyGet, "fontEdgeUnderline", {}, Answer([](IPlotara& t, Args) {
         return t.fontEdgeUnderline();
     })},
    {D::keyEdge, K::PropertyGet, "keyEdge", {}, Answer([](IPlotara& t, Args) {
         return t.keyEdge();
     })},
    {D::keyEdge, K::PropertyPut, "keyEdge", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setKeyEdge(Int(a[0]));
     })},
    {D::ResetUndoRedoSession, K::Method, "ResetUndoRedoSession", {}, Act([](IPlotara& t, Args) {
         t.ResetUndoRedoSession();
     })},
    {D::nodeFigureSize, K::PropertyGet, "nodeFigureSize", {}, Answer([](IPlotara& t, Args) {
         return t.nodeFigureSize();
     })},
    {D::nodeFigureSize,
     K::PropertyPut,
     "nodeFigureSize",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setNodeFigureSize(Int(a[0])); })},
    {D::markFigureSize, K::PropertyGet, "markFigureSize", {}, Answer([](IPlotara& t, Args) {
         return t.markFigureSize();
     })},
    {D::markFigureSize,
     K::PropertyPut,
     "markFigureSize",
     {{"v", T::Int32}},
     Act([](IPlotara& t, Args a) { t.setMarkFigureSize(Int(a[0])); })},
    {D::edgeWidth, K::PropertyGet, "edgeWidth", {}, Answer([](IPlotara& t, Args) {
         return t.edgeWidth();
     })},
    {D::edgeWidth, K::PropertyPut, "edgeWidth", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setEdgeWidth(Int(a[0]));
     })},
    {D::graphColor, K::PropertyGet, "graphColor", {}, Answer([](IPlotara& t, Args) {
         return static_cast<int32_t>(t.graphColor());
     })},
    {D::graphColor, K::PropertyPut, "graphColor", {{"v", T::Int32}}, Act([](IPlotara& t, Args a) {
         t.setGraphColor(Color(a[0]));
     })},
    {D::fileError, K::PropertyGet, "fileError", {}, Answer([](IPlotara& t, Args) {
         return Utf8(t.fileError());
     })},
};

}  // namespace

std::vector<Variant> InvokeMember(IPlotara& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args) {
    return automation::InvokeFromTable<IPlotara, PlotaraDispId>(kMembers, "IPlotara", target,
                                                                dispid, kind, args);
}

std::span<const PlotaraMember> DispatchTable() {
    return kMembers;
}

}  // namespace trovik::plotara
