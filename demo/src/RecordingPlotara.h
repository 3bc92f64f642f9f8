/*
 * Wraps an IPlotara so that each call through it is first handed to CallTrace::Record, then passed
 * to the wrapped control, whose result is returned as is. Record receives the caller's label who_,
 * the method's name and its arguments. Getters are recorded like setters, so a trace shows reads
 * as well as changes. Results are never recorded: a test learns what the control answered only
 * from the return values it gets. The wrapper owns none of its three fields, so the control, the
 * trace and the label must all outlive it.
 */
#pragma once

// A recording decorator of the real graph view control (which its parent widget owns): every call
// is written to a CallTrace and then forwarded unchanged, so tests check the order of calls against
// the real object's answers.

#include <memory>
#include <utility>

#include "CallTrace.h"
#include "plotara/IPlotara.h"

namespace trovik::demo {

// Marked final, so no further subclass can change an override and the trace keeps one entry per
// forwarded call.
class RecordingPlotara final : public plotara::IPlotara {
public:
    // Neither inner nor who is checked. A null inner fails at the first forwarded call, after that
    // call is already recorded. who is kept as a pointer, so a string literal such as the default
    // "control" fits, while a buffer freed earlier would leave who_ dangling. Two wrappers over
    // different controls with different labels can share one trace and be told apart in it.
    RecordingPlotara(plotara::IPlotara* inner, CallTrace& trace, const char* who = "control")
        : inner_(inner), trace_(trace), who_(who) {}

    // Every override has this shape: the record comes before the forwarding. So a call whose
    // forwarding throws is still in the trace, and the trace order matches the order in which
    // calls reached the control.
    void ActualSize() override {
        trace_.Record(who_, "ActualSize");
        // Returning a void expression is legal C++, which lets void and value-returning overrides
        // share the same two-line body.
        return inner_->ActualSize();
    }
    void ZoomToFit() override {
        trace_.Record(who_, "ZoomToFit");
        return inner_->ZoomToFit();
    }
    void ZoomIn() override {
        trace_.Record(who_, "ZoomIn");
        return inner_->ZoomIn();
    }
    void ZoomOut() override {
        trace_.Record(who_, "ZoomOut");
        return inner_->ZoomOut();
    }
    // The file name goes to Record exactly as it is forwarded. Whether loading succeeded is seen
    // only in the returned bool, not in the trace.
    bool LoadImage(const std::u16string& FileName) override {
        trace_.Record(who_, "LoadImage", FileName);
        return inner_->LoadImage(FileName);
    }
    // A const member can record because trace_ is a reference: the constness of this object does
    // not reach the CallTrace it refers to.
    int32_t mapMode() const override {
        trace_.Record(who_, "mapMode");
        return inner_->mapMode();
    }
    // Setters record the value before the control sees it, so if the control rejected or adjusted
    // it, the trace would still show the value as asked.
    void setMapMode(int32_t v) override {
        trace_.Record(who_, "setMapMode", v);
        return inner_->setMapMode(v);
    }
    void ResetNodeStatus() override {
        trace_.Record(who_, "ResetNodeStatus");
        return inner_->ResetNodeStatus();
    }
    int32_t startNode() const override {
        trace_.Record(who_, "startNode");
        return inner_->startNode();
    }
    void setStartNode(int32_t v) override {
        trace_.Record(who_, "setStartNode", v);
        return inner_->setStartNode(v);
    }
    int32_t finishNode() const override {
        trace_.Record(who_, "finishNode");
        return inner_->finishNode();
    }
    void setFinishNode(int32_t v) override {
        trace_.Record(who_, "setFinishNode", v);
        return inner_->setFinishNode(v);
    }
    int32_t nodeCount() const override {
        trace_.Record(who_, "nodeCount");
        return inner_->nodeCount();
    }
    // Clear is its own entry, so a test can check where it falls relative to the node and edge
    // calls that follow it.
    void Clear() override {
        trace_.Record(who_, "Clear");
        return inner_->Clear();
    }
    // BeginUpdate and EndUpdate are recorded as separate entries. The wrapper neither pairs nor
    // counts them, so an unbalanced sequence passes through and is visible only in the trace.
    void BeginUpdate() override {
        trace_.Record(who_, "BeginUpdate");
        return inner_->BeginUpdate();
    }
    void EndUpdate() override {
        trace_.Record(who_, "EndUpdate");
        return inner_->EndUpdate();
    }
    int32_t edgeCount() const override {
        trace_.Record(who_, "edgeCount");
        return inner_->edgeCount();
    }
    // The span is a view of the caller's array, valid only for the length of this call. The same
    // view is given to Record and then forwarded, with no copy made here.
    void SetVisiteNodes(std::span<const int32_t> ppArray) override {
        trace_.Record(who_, "SetVisiteNodes", ppArray);
        return inner_->SetVisiteNodes(ppArray);
    }
    // The returned vector comes straight from the control; only the call itself is recorded.
    std::vector<int32_t> GetVisiteNodes() const override {
        trace_.Record(who_, "GetVisiteNodes");
        return inner_->GetVisiteNodes();
    }
    // Arguments are recorded in the same order they are forwarded, so a trace entry reads directly
    // against the EditNode parameter list.
    void EditNode(int32_t index, int32_t X, int32_t Y, int32_t Type,
                  const std::u16string& Name) override {
        trace_.Record(who_, "EditNode", index, X, Y, Type, Name);
        return inner_->EditNode(index, X, Y, Type, Name);
    }
    void AddNode(int32_t X, int32_t Y, int32_t Type, const std::u16string& Name) override {
        trace_.Record(who_, "AddNode", X, Y, Type, Name);
        return inner_->AddNode(X, Y, Type, Name);
    }
    void RemoveNode(int32_t index) override {
        trace_.Record(who_, "RemoveNode", index);
        return inner_->RemoveNode(index);
    }
    void AddEdge(int32_t node1, int32_t node2, double Weight, int32_t Type) override {
        trace_.Record(who_, "AddEdge", node1, node2, Weight, Type);
        return inner_->AddEdge(node1, node2, Weight, Type);
    }
    // The 1 and 2 variants are recorded under their own names with their own argument lists (an
    // index here, two node numbers in EditEdge2), so a trace keeps them apart.
    void EditEdge1(int32_t index, double Weight, int32_t Type) override {
        trace_.Record(who_, "EditEdge1", index, Weight, Type);
        return inner_->EditEdge1(index, Weight, Type);
    }
    void EditEdge2(int32_t node1, int32_t node2, double Weight, int32_t Type) override {
        trace_.Record(who_, "EditEdge2", node1, node2, Weight, Type);
        return inner_->EditEdge2(node1, node2, Weight, Type);
    }
    void RemoveEdge1(int32_t index) override {
        trace_.Record(who_, "RemoveEdge1", index);
        return inner_->RemoveEdge1(index);
    }
    void RemoveEdge2(int32_t node1, int32_t node2) override {
        trace_.Record(who_, "RemoveEdge2", node1, node2);
        return inner_->RemoveEdge2(node1, node2);
    }
    // Per-index getters record the index asked for, so repeated reads of the same node appear as
    // repeated entries.
    int32_t GetNodeX(int32_t index) const override {
        trace_.Record(who_, "GetNodeX", index);
        return inner_->GetNodeX(index);
    }
    int32_t GetNodeY(int32_t index) const override {
        trace_.Record(who_, "GetNodeY", index);
        return inner_->GetNodeY(index);
    }
    int32_t GetNodeType(int32_t index) const override {
        trace_.Record(who_, "GetNodeType", index);
        return inner_->GetNodeType(index);
    }
    std::u16string GetNodeName(int32_t index) const override {
        trace_.Record(who_, "GetNodeName", index);
        return inner_->GetNodeName(index);
    }
    double GetEdgeWeight1(int32_t index) const override {
        trace_.Record(who_, "GetEdgeWeight1", index);
        return inner_->GetEdgeWeight1(index);
    }
    double GetEdgeWeight2(int32_t node1, int32_t node2) const override {
        trace_.Record(who_, "GetEdgeWeight2", node1, node2);
        return inner_->GetEdgeWeight2(node1, node2);
    }
    int32_t GetEdgeType1(int32_t index) const override {
        trace_.Record(who_, "GetEdgeType1", index);
        return inner_->GetEdgeType1(index);
    }
    int32_t GetEdgeType2(int32_t node1, int32_t node2) const override {
        trace_.Record(who_, "GetEdgeType2", node1, node2);
        return inner_->GetEdgeType2(node1, node2);
    }
    // All five font arguments are recorded, including the three flags, so a style change shows
    // even when the index and size stay the same.
    void SetNodeFont(int32_t FontIndex, int32_t Size, bool Bold, bool Italic,
                     bool Underline) override {
        trace_.Record(who_, "SetNodeFont", FontIndex, Size, Bold, Italic, Underline);
        return inner_->SetNodeFont(FontIndex, Size, Bold, Italic, Underline);
    }
    plotara::OleColor fontNodeColor() const override {
        trace_.Record(who_, "fontNodeColor");
        return inner_->fontNodeColor();
    }
    void setFontNodeColor(plotara::OleColor v) override {
        trace_.Record(who_, "setFontNodeColor", v);
        return inner_->setFontNodeColor(v);
    }
    int32_t fontCount() const override {
        trace_.Record(who_, "fontCount");
        return inner_->fontCount();
    }
    std::u16string GetFontName(int32_t index) const override {
        trace_.Record(who_, "GetFontName", index);
        return inner_->GetFontName(index);
    }
    bool edgeWeightVisible() const override {
        trace_.Record(who_, "edgeWeightVisible");
        return inner_->edgeWeightVisible();
    }
    void setEdgeWeightVisible(bool v) override {
        trace_.Record(who_, "setEdgeWeightVisible", v);
        return inner_->setEdgeWeightVisible(v);
    }
    void SetEdgeFont(int32_t FontIndex, int32_t Size, bool Bold, bool Italic,
                     bool Underline) override {
        trace_.Record(who_, "SetEdgeFont", FontIndex, Size, Bold, Italic, Underline);
        return inner_->SetEdgeFont(FontIndex, Size, Bold, Italic, Underline);
    }
    plotara::OleColor fontEdgeColor() const override {
        trace_.Record(who_, "fontEdgeColor");
        return inner_->fontEdgeColor();
    }
    void setFontEdgeColor(plotara::OleColor v) override {
        trace_.Record(who_, "setFontEdgeColor", v);
        return inner_->setFontEdgeColor(v);
    }
    void SetPath(std::span<const int32_t> ppArray) override {
        trace_.Record(who_, "SetPath", ppArray);
        return inner_->SetPath(ppArray);
    }
    plotara::OleColor frameColor() const override {
        trace_.Record(who_, "frameColor");
        return inner_->frameColor();
    }
    void setFrameColor(plotara::OleColor v) override {
        trace_.Record(who_, "setFrameColor", v);
        return inner_->setFrameColor(v);
    }
    bool edgeVisible() const override {
        trace_.Record(who_, "edgeVisible");
        return inner_->edgeVisible();
    }
    void setEdgeVisible(bool v) override {
        trace_.Record(who_, "setEdgeVisible", v);
        return inner_->setEdgeVisible(v);
    }
    // Each image format has its own method and trace name. The bool result is forwarded but not
    // recorded.
    bool SaveAsJPG(const std::u16string& FileName) override {
        trace_.Record(who_, "SaveAsJPG", FileName);
        return inner_->SaveAsJPG(FileName);
    }
    bool SaveAsBMP(const std::u16string& FileName) override {
        trace_.Record(who_, "SaveAsBMP", FileName);
        return inner_->SaveAsBMP(FileName);
    }
    bool SaveAsPNG(const std::u16string& FileName) override {
        trace_.Record(who_, "SaveAsPNG", FileName);
        return inner_->SaveAsPNG(FileName);
    }
    void DefaultSettings() override {
        trace_.Record(who_, "DefaultSettings");
        return inner_->DefaultSettings();
    }
    int32_t miniMapStatus() const override {
        trace_.Record(who_, "miniMapStatus");
        return inner_->miniMapStatus();
    }
    void setMiniMapStatus(int32_t v) override {
        trace_.Record(who_, "setMiniMapStatus", v);
        return inner_->setMiniMapStatus(v);
    }
    void Copy() override {
        trace_.Record(who_, "Copy");
        return inner_->Copy();
    }
    void SetMapSize(int32_t Width, int32_t Height) override {
        trace_.Record(who_, "SetMapSize", Width, Height);
        return inner_->SetMapSize(Width, Height);
    }
    void Compile() override {
        trace_.Record(who_, "Compile");
        return inner_->Compile();
    }
    plotara::OleColor mapBackColor() const override {
        trace_.Record(who_, "mapBackColor");
        return inner_->mapBackColor();
    }
    void setMapBackColor(plotara::OleColor v) override {
        trace_.Record(who_, "setMapBackColor", v);
        return inner_->setMapBackColor(v);
    }
    void AddMark(int32_t X, int32_t Y, plotara::OleColor color,
                 const std::u16string& Name) override {
        trace_.Record(who_, "AddMark", X, Y, color, Name);
        return inner_->AddMark(X, Y, color, Name);
    }
    void EditMark(int32_t index, int32_t X, int32_t Y, plotara::OleColor color,
                  const std::u16string& Name) override {
        trace_.Record(who_, "EditMark", index, X, Y, color, Name);
        return inner_->EditMark(index, X, Y, color, Name);
    }
    void RemoveMark(int32_t index) override {
        trace_.Record(who_, "RemoveMark", index);
        return inner_->RemoveMark(index);
    }
    int32_t edgeRenderQuality() const override {
        trace_.Record(who_, "edgeRenderQuality");
        return inner_->edgeRenderQuality();
    }
    void setEdgeRenderQuality(int32_t v) override {
        trace_.Record(who_, "setEdgeRenderQuality", v);
        return inner_->setEdgeRenderQuality(v);
    }
    int32_t GetMarkX(int32_t index) const override {
        trace_.Record(who_, "GetMarkX", index);
        return inner_->GetMarkX(index);
    }
    int32_t GetMarkY(int32_t index) const override {
        trace_.Record(who_, "GetMarkY", index);
        return inner_->GetMarkY(index);
    }
    plotara::OleColor GetMarkColor(int32_t index) const override {
        trace_.Record(who_, "GetMarkColor", index);
        return inner_->GetMarkColor(index);
    }
    std::u16string GetMarkName(int32_t index) const override {
        trace_.Record(who_, "GetMarkName", index);
        return inner_->GetMarkName(index);
    }
    int32_t statusBarStatus() const override {
        trace_.Record(who_, "statusBarStatus");
        return inner_->statusBarStatus();
    }
    void setStatusBarStatus(int32_t v) override {
        trace_.Record(who_, "setStatusBarStatus", v);
        return inner_->setStatusBarStatus(v);
    }
    // Width, height and the byte view are recorded before the control interprets them. A size that
    // does not match the bytes is therefore still in the trace exactly as it was passed.
    bool LoadImageFromArray(int32_t Width, int32_t Height,
                            std::span<const uint8_t> ppArray) override {
        trace_.Record(who_, "LoadImageFromArray", Width, Height, ppArray);
        return inner_->LoadImageFromArray(Width, Height, ppArray);
    }
    void ResetSolution() override {
        trace_.Record(who_, "ResetSolution");
        return inner_->ResetSolution();
    }
    std::vector<uint8_t> GetMapArray() const override {
        trace_.Record(who_, "GetMapArray");
        return inner_->GetMapArray();
    }
    // The whole map arrives as one byte view, so loading is a single entry. Any calls the control
    // makes on itself while loading do not pass through this wrapper and are not recorded.
    void LoadFromMapArray(std::span<const uint8_t> ppArray) override {
        trace_.Record(who_, "LoadFromMapArray", ppArray);
        return inner_->LoadFromMapArray(ppArray);
    }
    bool SaveMap(const std::u16string& FileName) override {
        trace_.Record(who_, "SaveMap", FileName);
        return inner_->SaveMap(FileName);
    }
    bool LoadMap(const std::u16string& FileName) override {
        trace_.Record(who_, "LoadMap", FileName);
        return inner_->LoadMap(FileName);
    }
    // ConvertExtract calls StartWaitWindow, then setProgress once before the worker starts, once
    // per 50 ms poll and once with 100, then StopWaitWindow. Through this wrapper, the number of
    // setProgress entries therefore depends on how long the conversion runs.
    void StartWaitWindow() override {
        trace_.Record(who_, "StartWaitWindow");
        return inner_->StartWaitWindow();
    }
    void StopWaitWindow() override {
        trace_.Record(who_, "StopWaitWindow");
        return inner_->StopWaitWindow();
    }
    int32_t progress() const override {
        trace_.Record(who_, "progress");
        return inner_->progress();
    }
    void setProgress(int32_t v) override {
        trace_.Record(who_, "setProgress", v);
        return inner_->setProgress(v);
    }
    int32_t selectedNode() const override {
        trace_.Record(who_, "selectedNode");
        return inner_->selectedNode();
    }
    void setSelectedNode(int32_t v) override {
        trace_.Record(who_, "setSelectedNode", v);
        return inner_->setSelectedNode(v);
    }
    bool shadowVisible() const override {
        trace_.Record(who_, "shadowVisible");
        return inner_->shadowVisible();
    }
    void setShadowVisible(bool v) override {
        trace_.Record(who_, "setShadowVisible", v);
        return inner_->setShadowVisible(v);
    }
    // Undo and Redo carry no arguments, so the trace shows only that they were asked for, not what
    // they changed.
    void Undo() override {
        trace_.Record(who_, "Undo");
        return inner_->Undo();
    }
    void Redo() override {
        trace_.Record(who_, "Redo");
        return inner_->Redo();
    }
    int32_t defaultNodeType() const override {
        trace_.Record(who_, "defaultNodeType");
        return inner_->defaultNodeType();
    }
    void setDefaultNodeType(int32_t v) override {
        trace_.Record(who_, "setDefaultNodeType", v);
        return inner_->setDefaultNodeType(v);
    }
    int32_t defaultEdgeType() const override {
        trace_.Record(who_, "defaultEdgeType");
        return inner_->defaultEdgeType();
    }
    void setDefaultEdgeType(int32_t v) override {
        trace_.Record(who_, "setDefaultEdgeType", v);
        return inner_->setDefaultEdgeType(v);
    }
    plotara::OleColor defaultMarkColor() const override {
        trace_.Record(who_, "defaultMarkColor");
        return inner_->defaultMarkColor();
    }
    void setDefaultMarkColor(plotara::OleColor v) override {
        trace_.Record(who_, "setDefaultMarkColor", v);
        return inner_->setDefaultMarkColor(v);
    }
    int32_t GetNearestNodeFromMark(int32_t index) const override {
        trace_.Record(who_, "GetNearestNodeFromMark", index);
        return inner_->GetNearestNodeFromMark(index);
    }
    void SetSkeleton(std::span<const int32_t> ppArray) override {
        trace_.Record(who_, "SetSkeleton", ppArray);
        return inner_->SetSkeleton(ppArray);
    }
    int32_t GetEdgeRefNode1(int32_t index) const override {
        trace_.Record(who_, "GetEdgeRefNode1", index);
        return inner_->GetEdgeRefNode1(index);
    }
    int32_t GetEdgeRefNode2(int32_t index) const override {
        trace_.Record(who_, "GetEdgeRefNode2", index);
        return inner_->GetEdgeRefNode2(index);
    }
    int32_t markCount() const override {
        trace_.Record(who_, "markCount");
        return inner_->markCount();
    }
    int32_t selectedEdge() const override {
        trace_.Record(who_, "selectedEdge");
        return inner_->selectedEdge();
    }
    void setSelectedEdge(int32_t v) override {
        trace_.Record(who_, "setSelectedEdge", v);
        return inner_->setSelectedEdge(v);
    }
    int32_t selectedMark() const override {
        trace_.Record(who_, "selectedMark");
        return inner_->selectedMark();
    }
    void setSelectedMark(int32_t v) override {
        trace_.Record(who_, "setSelectedMark", v);
        return inner_->setSelectedMark(v);
    }
    bool markVisible() const override {
        trace_.Record(who_, "markVisible");
        return inner_->markVisible();
    }
    void setMarkVisible(bool v) override {
        trace_.Record(who_, "setMarkVisible", v);
        return inner_->setMarkVisible(v);
    }
    bool nameVisible() const override {
        trace_.Record(who_, "nameVisible");
        return inner_->nameVisible();
    }
    void setNameVisible(bool v) override {
        trace_.Record(who_, "setNameVisible", v);
        return inner_->setNameVisible(v);
    }
    bool nodeVisible() const override {
        trace_.Record(who_, "nodeVisible");
        return inner_->nodeVisible();
    }
    void setNodeVisible(bool v) override {
        trace_.Record(who_, "setNodeVisible", v);
        return inner_->setNodeVisible(v);
    }
    std::u16string mapName() const override {
        trace_.Record(who_, "mapName");
        return inner_->mapName();
    }
    void setMapName(const std::u16string& v) override {
        trace_.Record(who_, "setMapName", v);
        return inner_->setMapName(v);
    }
    int32_t fontNodeIndex() const override {
        trace_.Record(who_, "fontNodeIndex");
        return inner_->fontNodeIndex();
    }
    int32_t fontNodeSize() const override {
        trace_.Record(who_, "fontNodeSize");
        return inner_->fontNodeSize();
    }
    bool fontNodeBold() const override {
        trace_.Record(who_, "fontNodeBold");
        return inner_->fontNodeBold();
    }
    bool fontNodeItalic() const override {
        trace_.Record(who_, "fontNodeItalic");
        return inner_->fontNodeItalic();
    }
    bool fontNodeUnderline() const override {
        trace_.Record(who_, "fontNodeUnderline");
        return inner_->fontNodeUnderline();
    }
    int32_t fontEdgeIndex() const override {
        trace_.Record(who_, "fontEdgeIndex");
        return inner_->fontEdgeIndex();
    }
    int32_t fontEdgeSize() const override {
        trace_.Record(who_, "fontEdgeSize");
        return inner_->fontEdgeSize();
    }
    bool fontEdgeBold() const override {
        trace_.Record(who_, "fontEdgeBold");
        return inner_->fontEdgeBold();
    }
    bool fontEdgeItalic() const override {
        trace_.Record(who_, "fontEdgeItalic");
        return inner_->fontEdgeItalic();
    }
    bool fontEdgeUnderline() const override {
        trace_.Record(who_, "fontEdgeUnderline");
        return inner_->fontEdgeUnderline();
    }
    int32_t keyEdge() const override {
        trace_.Record(who_, "keyEdge");
        return inner_->keyEdge();
    }
    void setKeyEdge(int32_t v) override {
        trace_.Record(who_, "setKeyEdge", v);
        return inner_->setKeyEdge(v);
    }
    void ResetUndoRedoSession() override {
        trace_.Record(who_, "ResetUndoRedoSession");
        return inner_->ResetUndoRedoSession();
    }
    int32_t nodeFigureSize() const override {
        trace_.Record(who_, "nodeFigureSize");
        return inner_->nodeFigureSize();
    }
    void setNodeFigureSize(int32_t v) override {
        trace_.Record(who_, "setNodeFigureSize", v);
        return inner_->setNodeFigureSize(v);
    }
    int32_t markFigureSize() const override {
        trace_.Record(who_, "markFigureSize");
        return inner_->markFigureSize();
    }
    void setMarkFigureSize(int32_t v) override {
        trace_.Record(who_, "setMarkFigureSize", v);
        return inner_->setMarkFigureSize(v);
    }
    int32_t edgeWidth() const override {
        trace_.Record(who_, "edgeWidth");
        return inner_->edgeWidth();
    }
    void setEdgeWidth(int32_t v) override {
        trace_.Record(who_, "setEdgeWidth", v);
        return inner_->setEdgeWidth(v);
    }
    plotara::OleColor graphColor() const override {
        trace_.Record(who_, "graphColor");
        return inner_->graphColor();
    }
    void setGraphColor(plotara::OleColor v) override {
        trace_.Record(who_, "setGraphColor", v);
        return inner_->setGraphColor(v);
    }
    std::u16string fileError() const override {
        trace_.Record(who_, "fileError");
        return inner_->fileError();
    }
    // The sink pointer is recorded and handed on, but the cookie the control returns is not. A
    // test that matches Advise to Unadvise must keep the returned value itself.
    int32_t Advise(plotara::_IPlotaraEvents* sink) override {
        trace_.Record(who_, "Advise", sink);
        return inner_->Advise(sink);
    }
    void Unadvise(int32_t cookie) override {
        trace_.Record(who_, "Unadvise", cookie);
        return inner_->Unadvise(cookie);
    }
    // A dynamic call is recorded with its dispid, kind and argument view, but, like every other
    // return value here, its Variant results are not.
    std::vector<Variant> Invoke(int32_t dispid, InvokeKind kind,
                                std::span<const Variant> args) override {
        trace_.Record(who_, "Invoke", dispid, kind, args);
        return inner_->Invoke(dispid, kind, args);
    }
    // Even the widget lookup is recorded, so code that only asks for the widget to place or show
    // it still adds entries to the trace.
    QWidget* widget() override {
        trace_.Record(who_, "widget");
        return inner_->widget();
    }

private:
    // The wrapper neither deletes it nor notices its deletion, so the wrapper must not be used
    // after the parent widget is gone.
    plotara::IPlotara* inner_;  // owned by its parent widget
    // As a reference member, it prevents copy-assignment of the wrapper, and it requires the
    // CallTrace to outlive every wrapper that records into it.
    CallTrace& trace_;
    // Stored as given, not copied. It is the first thing passed to each Record call and labels
    // which control an entry came from.
    const char* who_;
};

}  // namespace trovik::demo
