#pragma once

// The graph view widget's public interface: the one header a host includes. The widget shows a
// map picture with nodes, edges and marks over it, lets the user edit them with the mouse and
// the host through these members, highlights routes and skeletons, and tells its sinks what the
// user did. Node indexes are 0-based and dense; edge and mark indexes are positions in their
// lists in order of addition.
//
// Names and file names are UTF-16 (std::u16string); colours are 0x00BBGGRR with the top byte
// ignored; arrays are lent for the call and copied where kept; whatever a member returns is the
// caller's own copy. Every member runs on the widget's thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plotara/Export.h"
#include "plotara/IPlotaraMembers.h"
#include "trovik/automation/Automation.h"

class QWidget;

namespace trovik::plotara {

/// Colours at this interface are 0x00BBGGRR; the top byte is ignored.
using OleColor = uint32_t;

/// The file formats of the whole-map picture.
enum class PictureFormat {
    Jpeg,  ///< JPEG, quality 90
    Bmp,   ///< BMP, the encoder's defaults
    Png,   ///< PNG, the encoder's defaults
};

/// Dispatch identifiers of the IPlotara members, from the member list of IPlotaraMembers.h; a
/// property's get and put share one.
enum class PlotaraDispId : int32_t {
    TROVIK_IPLOTARA_MEMBERS(TROVIK_DISPID_OF_METHOD, TROVIK_DISPID_OF_PROPERTY,
                            TROVIK_DISPID_OF_READONLY, TROVIK_SKIP_LOCAL)
};

/// Dispatch identifiers of the _IPlotaraEvents events.
enum class PlotaraEventDispId : int32_t {
    OnMiniMapChangeStatus = 1,
    OnStatusBarChangeStatus = 2,
    OnNodeAdded = 3,
    OnNodeSelected = 4,
    OnNodeMove = 5,
    OnNodeRemoved = 6,
    OnEdgeAdded = 7,
    OnEdgeSelected = 8,
    OnEdgeRemoved = 9,
    OnMarkAdded = 10,
    OnMarkSelected = 11,
    OnMarkMove = 12,
    OnMarkRemoved = 13,
    OnStartNodeSelected = 14,
    OnFinishNodeSelected = 15,
    OnVisiteNodeSelected = 16,
    OnUndoEnable = 17,
    OnUndoDisable = 18,
    OnRedoEnable = 19,
    OnRedoDisable = 20,
    OnMapModeChanged = 21,
};

/// Receiver of the widget's events. They are delivered synchronously on the widget's thread,
/// inside the member or mouse message that causes them and before its own repaint, so a handler
/// may call the widget and sees its changes painted. The element events come only from the
/// mouse, never from the members.
class PLOTARA_API _IPlotaraEvents {
public:
    virtual ~_IPlotaraEvents();
    /// The minimap became 0 expanded, 1 collapsed or 2 hidden.
    virtual void OnMiniMapChangeStatus(int32_t status) = 0;
    /// The status bar became 0 shown or 2 hidden.
    virtual void OnStatusBarChangeStatus(int32_t status) = 0;
    /// The user added node `index`.
    virtual void OnNodeAdded(int32_t index) = 0;
    /// The user selected node `index`.
    virtual void OnNodeSelected(int32_t index) = 0;
    /// Every move while a node is dragged.
    virtual void OnNodeMove(int32_t index) = 0;
    /// After the node is gone.
    virtual void OnNodeRemoved() = 0;
    /// The user drew edge `index`.
    virtual void OnEdgeAdded(int32_t index) = 0;
    /// The user selected edge `index`.
    virtual void OnEdgeSelected(int32_t index) = 0;
    /// After the edge is gone.
    virtual void OnEdgeRemoved() = 0;
    /// The user added mark `index`.
    virtual void OnMarkAdded(int32_t index) = 0;
    /// The user selected mark `index`.
    virtual void OnMarkSelected(int32_t index) = 0;
    /// Every move while a mark is dragged.
    virtual void OnMarkMove(int32_t index) = 0;
    /// Before the mark is removed: it still exists.
    virtual void OnMarkRemoved() = 0;
    /// The start or finish node picked; -1 when the click took the status away.
    virtual void OnStartNodeSelected(int32_t index) = 0;
    /// The finish node picked; -1 when the click took the status away.
    virtual void OnFinishNodeSelected(int32_t index) = 0;
    /// A node's visit status flipped.
    virtual void OnVisiteNodeSelected() = 0;
    /// Undo has become possible.
    virtual void OnUndoEnable() = 0;
    /// Nothing is left to undo.
    virtual void OnUndoDisable() = 0;
    /// Redo has become possible.
    virtual void OnRedoEnable() = 0;
    /// Nothing is left to redo.
    virtual void OnRedoDisable() = 0;
    /// SetPath, SetSkeleton and ResetSolution set the mode to 0; never the mapMode put.
    virtual void OnMapModeChanged(int32_t mapMode) = 0;
};

/// The widget. Members that change what is shown repaint the whole frame; BeginUpdate and
/// EndUpdate bracket a batch into one frame and one undo step.
///
/// Indices are checked: node statuses, paths and skeletons with an index outside the model
/// change nothing, and model members that need an existing element raise Error (kind Argument)
/// and change nothing. Names read back empty where none was given.
///
/// Each member fails in one way only, as its comment says: the file and picture members that
/// answer a bool answer false and raise nothing; LoadFromMapArray, whose only answer is the
/// changed map, raises Error (kind Format); the members that take an element's index raise
/// Error (kind Argument); every other member does not fail (except that any member may run
/// out of memory).
class PLOTARA_API IPlotara {
public:
    virtual ~IPlotara();

    /// Zoom: scale 1.0 centred; the scale that fits the window; x 1.1 up to 2.0; / 1.1 down to
    /// the fit or 1.0.
    virtual void ActualSize() = 0;
    /// Zooms to the scale at which the whole map fits the window.
    virtual void ZoomToFit() = 0;
    /// Zooms in by a factor of 1.1, up to scale 2.0.
    virtual void ZoomIn() = 0;
    /// Zooms out by a factor of 1.1, down to the fitting scale or 1.0.
    virtual void ZoomOut() = 0;
    /// A JPEG, PNG or BMP map picture; false, with the picture and map size kept, when the file
    /// cannot be read.
    virtual bool LoadImage(const std::u16string& FileName) = 0;
    ///@{
    /// 0 view, 1 nodes, 2 start, 3 remove node, 4 finish, 5 edges, 6 visit, 7 remove edge,
    /// 9 marks, 11 remove mark; other values act like 0. Moving between an edit mode (odd) and
    /// a view or route mode (even) clears node statuses and the selected edge and mark.
    virtual int32_t mapMode() const = 0;
    virtual void setMapMode(int32_t v) = 0;
    ///@}
    /// Clears every node status and the selected mark.
    virtual void ResetNodeStatus() = 0;
    ///@{
    /// Giving a node the start, finish or selected status takes it from the node that had it;
    /// giving it to that node again takes it away. -1 reads as none.
    virtual int32_t startNode() const = 0;
    virtual void setStartNode(int32_t v) = 0;
    ///@}
    ///@{
    /// The finish node, as startNode.
    virtual int32_t finishNode() const = 0;
    virtual void setFinishNode(int32_t v) = 0;
    ///@}
    /// The number of nodes.
    virtual int32_t nodeCount() const = 0;
    /// Empties the map: model, picture and map size.
    virtual void Clear() = 0;
    /// Starts a batch of changes: nothing is repainted until EndUpdate.
    virtual void BeginUpdate() = 0;
    /// Ends the batch BeginUpdate started with one repaint; the batch's changes are one undo
    /// step.
    virtual void EndUpdate() = 0;
    /// The number of edges.
    virtual int32_t edgeCount() const = 0;
    /// Flips each listed node between "to visit" and none, in list order.
    virtual void SetVisiteNodes(std::span<const int32_t> ppArray) = 0;
    /// The nodes to visit in ascending order.
    virtual std::vector<int32_t> GetVisiteNodes() const = 0;
    /// Moves node `index` to (X, Y) in map pixels and gives it Type and Name. Raises Error (kind
    /// Argument) for an index that is not a node.
    virtual void EditNode(int32_t index, int32_t X, int32_t Y, int32_t Type,
                          const std::u16string& Name) = 0;
    /// Adds a node at (X, Y) in map pixels with Type and Name, after the last node.
    virtual void AddNode(int32_t X, int32_t Y, int32_t Type, const std::u16string& Name) = 0;
    /// Removes the node and its edges; later nodes move down by one. Raises Error (kind
    /// Argument) for an index that is not a node.
    virtual void RemoveNode(int32_t index) = 0;
    /// Type 1 two-way, 0 one-way node1 -> node2, 2 one-way node2 -> node1.
    /// Adds an edge from node1 to node2 with Weight; nothing when the two nodes are joined
    /// already. Raises Error (kind Argument) for an index that is not a node.
    virtual void AddEdge(int32_t node1, int32_t node2, double Weight, int32_t Type) = 0;
    /// Gives edge `index` Weight and Type (as AddEdge takes them). Raises Error (kind Argument) for
    /// an index that is not an edge.
    virtual void EditEdge1(int32_t index, double Weight, int32_t Type) = 0;
    /// Gives the edge that joins node1 and node2 Weight and Type (as AddEdge takes them);
    /// nothing when no edge joins them.
    virtual void EditEdge2(int32_t node1, int32_t node2, double Weight, int32_t Type) = 0;
    /// Removes edge `index`; later edges move down by one. An index that is not an edge changes
    /// nothing but still counts as an undo step.
    virtual void RemoveEdge1(int32_t index) = 0;
    /// Removes the edge that joins node1 and node2; nothing when no edge joins them.
    virtual void RemoveEdge2(int32_t node1, int32_t node2) = 0;
    /// The x position of node `index` in map pixels. Raises Error (kind Argument) for an index that
    /// is not a node.
    virtual int32_t GetNodeX(int32_t index) const = 0;
    /// The y position of node `index` in map pixels. Raises Error (kind Argument) for an index that
    /// is not a node.
    virtual int32_t GetNodeY(int32_t index) const = 0;
    /// The type of node `index`. Raises Error (kind Argument) for an index that is not a node.
    virtual int32_t GetNodeType(int32_t index) const = 0;
    /// The name of node `index`; empty when it has none. Raises Error (kind Argument) for an index
    /// that is not a node.
    virtual std::u16string GetNodeName(int32_t index) const = 0;
    /// The weight of edge `index`. Raises Error (kind Argument) for an index that is not an edge.
    virtual double GetEdgeWeight1(int32_t index) const = 0;
    /// 0.0 when no edge joins the two nodes.
    virtual double GetEdgeWeight2(int32_t node1, int32_t node2) const = 0;
    /// The type of edge `index`: 1 two-way, 0 one-way from its first node to its second.
    /// Raises Error (kind Argument) for an index that is not an edge.
    virtual int32_t GetEdgeType1(int32_t index) const = 0;
    /// -1 when no edge joins the two nodes.
    virtual int32_t GetEdgeType2(int32_t node1, int32_t node2) const = 0;
    /// Fonts by index into the installed families (fontCount, GetFontName); an index outside
    /// them draws in the sans-serif family with the same size and style.
    virtual void SetNodeFont(int32_t FontIndex, int32_t Size, bool Bold, bool Italic,
                             bool Underline) = 0;
    ///@{
    /// The colour of node names.
    virtual OleColor fontNodeColor() const = 0;
    virtual void setFontNodeColor(OleColor v) = 0;
    ///@}
    /// The number of installed font families.
    virtual int32_t fontCount() const = 0;
    /// Empty for an index outside the families.
    virtual std::u16string GetFontName(int32_t index) const = 0;
    ///@{
    /// Whether edge weights are drawn.
    virtual bool edgeWeightVisible() const = 0;
    virtual void setEdgeWeightVisible(bool v) = 0;
    ///@}
    /// The font of edge weights, as SetNodeFont takes it.
    virtual void SetEdgeFont(int32_t FontIndex, int32_t Size, bool Bold, bool Italic,
                             bool Underline) = 0;
    ///@{
    /// The colour of edge weights.
    virtual OleColor fontEdgeColor() const = 0;
    virtual void setFontEdgeColor(OleColor v) = 0;
    ///@}
    /// Highlights the path through the listed nodes with numbered nodes and arrowed edges and
    /// sets the mode to 0.
    virtual void SetPath(std::span<const int32_t> ppArray) = 0;
    ///@{
    /// The colour of the frame line around the window.
    virtual OleColor frameColor() const = 0;
    virtual void setFrameColor(OleColor v) = 0;
    ///@}
    ///@{
    /// Whether edges are drawn.
    virtual bool edgeVisible() const = 0;
    virtual void setEdgeVisible(bool v) = 0;
    ///@}
    /// The whole map at actual size as a picture file; true when the file was written. A
    /// failed save leaves an existing file of that name as it was.
    virtual bool SaveAsJPG(const std::u16string& FileName) = 0;
    /// As SaveAsJPG, as a BMP picture.
    virtual bool SaveAsBMP(const std::u16string& FileName) = 0;
    /// As SaveAsJPG, as a PNG picture.
    virtual bool SaveAsPNG(const std::u16string& FileName) = 0;
    /// Colours, sizes and fonts back to their defaults; visibility, selection, statuses, the
    /// frame colour, the view and the map stay.
    virtual void DefaultSettings() = 0;
    ///@{
    /// 0 expanded, 1 collapsed, 2 hidden.
    virtual int32_t miniMapStatus() const = 0;
    virtual void setMiniMapStatus(int32_t v) = 0;
    ///@}
    /// The whole map at actual size on the system clipboard; nothing changes when there is no
    /// map or no clipboard.
    virtual void Copy() = 0;
    /// Removes the picture and sets the map size.
    virtual void SetMapSize(int32_t Width, int32_t Height) = 0;
    /// Rebuilds the minimap and repaints.
    virtual void Compile() = 0;
    ///@{
    /// The colour around the map and of a map without picture.
    virtual OleColor mapBackColor() const = 0;
    virtual void setMapBackColor(OleColor v) = 0;
    ///@}
    /// Adds a mark at (X, Y) in map pixels with its colour and Name, after the last mark.
    virtual void AddMark(int32_t X, int32_t Y, OleColor color, const std::u16string& Name) = 0;
    /// Moves mark `index` to (X, Y) and gives it its colour and Name. Raises Error (kind Argument)
    /// for an index that is not a mark.
    virtual void EditMark(int32_t index, int32_t X, int32_t Y, OleColor color,
                          const std::u16string& Name) = 0;
    /// Removes mark `index`; later marks move down by one. An index that is not a mark changes
    /// nothing but still counts as an undo step.
    virtual void RemoveMark(int32_t index) = 0;
    ///@{
    /// 1 draws edges anti-aliased.
    virtual int32_t edgeRenderQuality() const = 0;
    virtual void setEdgeRenderQuality(int32_t v) = 0;
    ///@}
    /// The x position of mark `index` in map pixels. Raises Error (kind Argument) for an index that
    /// is not a mark.
    virtual int32_t GetMarkX(int32_t index) const = 0;
    /// The y position of mark `index` in map pixels. Raises Error (kind Argument) for an index that
    /// is not a mark.
    virtual int32_t GetMarkY(int32_t index) const = 0;
    /// The colour of mark `index`. Raises Error (kind Argument) for an index that is not a mark.
    virtual OleColor GetMarkColor(int32_t index) const = 0;
    /// The name of mark `index`; empty when it has none. Raises Error (kind Argument) for an index
    /// that is not a mark.
    virtual std::u16string GetMarkName(int32_t index) const = 0;
    ///@{
    /// 0 shown, 2 hidden, anything else shown without hover texts.
    virtual int32_t statusBarStatus() const = 0;
    virtual void setStatusBarStatus(int32_t v) = 0;
    ///@}
    /// Width x Height pixels of blue, green, red, rows padded to a multiple of four bytes;
    /// false, with nothing changed, for a side outside 1 ... 16384 or too few bytes.
    virtual bool LoadImageFromArray(int32_t Width, int32_t Height,
                                    std::span<const uint8_t> ppArray) = 0;
    /// Removes the highlighted solution and sets the mode to 0.
    virtual void ResetSolution() = 0;
    /// The map as a map array, for the path engine and for storing.
    virtual std::vector<uint8_t> GetMapArray() const = 0;
    /// Raises Error (kind Format), with everything as it was, for bytes that are not a map.
    /// Unlike LoadMap and SaveMap, which answer false, it has no answer to carry a refusal.
    virtual void LoadFromMapArray(std::span<const uint8_t> ppArray) = 0;
    /// Map files; false, with the file or the map as it was, on failure.
    virtual bool SaveMap(const std::u16string& FileName) = 0;
    /// Reads a map file as LoadFromMapArray reads a map array; false, with the map as it was,
    /// when the file cannot be read or is not a map.
    virtual bool LoadMap(const std::u16string& FileName) = 0;
    /// The wait panel with its clock and progress bar, for long computations of the host.
    virtual void StartWaitWindow() = 0;
    /// Hides the wait panel.
    virtual void StopWaitWindow() = 0;
    ///@{
    /// 0 ... 100, shown at the wait panel's next tick.
    virtual int32_t progress() const = 0;
    virtual void setProgress(int32_t v) = 0;
    ///@}
    ///@{
    /// The selected node, as startNode; -1 for none.
    virtual int32_t selectedNode() const = 0;
    virtual void setSelectedNode(int32_t v) = 0;
    ///@}
    ///@{
    /// Whether nodes and marks are drawn with shadows.
    virtual bool shadowVisible() const = 0;
    virtual void setShadowVisible(bool v) = 0;
    ///@}
    /// Takes back the last change of the map, if any; OnUndoDisable and OnRedoEnable tell when
    /// that changes what can be undone and redone.
    virtual void Undo() = 0;
    /// Makes again the last change Undo took back, if any.
    virtual void Redo() = 0;
    ///@{
    /// The type of the nodes the mouse adds.
    /// What the mouse makes: node type, edge type, mark colour.
    virtual int32_t defaultNodeType() const = 0;
    virtual void setDefaultNodeType(int32_t v) = 0;
    ///@}
    ///@{
    /// The type of the edges the mouse draws, as AddEdge takes it.
    virtual int32_t defaultEdgeType() const = 0;
    virtual void setDefaultEdgeType(int32_t v) = 0;
    ///@}
    ///@{
    /// The colour of the marks the mouse adds.
    virtual OleColor defaultMarkColor() const = 0;
    virtual void setDefaultMarkColor(OleColor v) = 0;
    ///@}
    /// The node nearest to mark `index`; -1 when the map has no nodes. Raises Error (kind Argument)
    /// for an index that is not a mark.
    virtual int32_t GetNearestNodeFromMark(int32_t index) const = 0;
    /// Highlights the listed edges over all nodes and sets the mode to 0; an empty list ends
    /// the highlight.
    virtual void SetSkeleton(std::span<const int32_t> ppArray) = 0;
    /// The first node of edge `index`. Raises Error (kind Argument) for an index that is not an
    /// edge.
    virtual int32_t GetEdgeRefNode1(int32_t index) const = 0;
    /// The second node of edge `index`. Raises Error (kind Argument) for an index that is not an
    /// edge.
    virtual int32_t GetEdgeRefNode2(int32_t index) const = 0;
    /// The number of marks.
    virtual int32_t markCount() const = 0;
    ///@{
    /// Any value is stored; one that names no element selects nothing visible.
    virtual int32_t selectedEdge() const = 0;
    virtual void setSelectedEdge(int32_t v) = 0;
    ///@}
    ///@{
    /// The selected mark; -1 for none. Any value is stored.
    virtual int32_t selectedMark() const = 0;
    virtual void setSelectedMark(int32_t v) = 0;
    ///@}
    ///@{
    /// Whether marks are drawn.
    virtual bool markVisible() const = 0;
    virtual void setMarkVisible(bool v) = 0;
    ///@}
    ///@{
    /// Whether node names are drawn.
    virtual bool nameVisible() const = 0;
    virtual void setNameVisible(bool v) = 0;
    ///@}
    ///@{
    /// Whether nodes are drawn.
    virtual bool nodeVisible() const = 0;
    virtual void setNodeVisible(bool v) = 0;
    ///@}
    ///@{
    /// The name of the map, stored in map arrays and map files.
    virtual std::u16string mapName() const = 0;
    virtual void setMapName(const std::u16string& v) = 0;
    ///@}
    /// The font of node names as SetNodeFont set it: family index, size and style.
    virtual int32_t fontNodeIndex() const = 0;
    /// The size of the node names' font, in points.
    virtual int32_t fontNodeSize() const = 0;
    /// Whether node names are bold.
    virtual bool fontNodeBold() const = 0;
    /// Whether node names are italic.
    virtual bool fontNodeItalic() const = 0;
    /// Whether node names are underlined.
    virtual bool fontNodeUnderline() const = 0;
    /// The font of edge weights as SetEdgeFont set it: family index, size and style.
    virtual int32_t fontEdgeIndex() const = 0;
    /// The size of the edge weights' font, in points.
    virtual int32_t fontEdgeSize() const = 0;
    /// Whether edge weights are bold.
    virtual bool fontEdgeBold() const = 0;
    /// Whether edge weights are italic.
    virtual bool fontEdgeItalic() const = 0;
    /// Whether edge weights are underlined.
    virtual bool fontEdgeUnderline() const = 0;
    ///@{
    /// The edge whose weight per unit of length sets every weight; -1 for none.
    virtual int32_t keyEdge() const = 0;
    virtual void setKeyEdge(int32_t v) = 0;
    ///@}
    /// Empties the undo history.
    virtual void ResetUndoRedoSession() = 0;
    ///@{
    /// The size of a node's figure, in pixels at scale 1.0.
    virtual int32_t nodeFigureSize() const = 0;
    virtual void setNodeFigureSize(int32_t v) = 0;
    ///@}
    ///@{
    /// The size of a mark's figure, in pixels at scale 1.0.
    /// At least 18.
    virtual int32_t markFigureSize() const = 0;
    virtual void setMarkFigureSize(int32_t v) = 0;
    ///@}
    ///@{
    /// The width of edge lines, in pixels at scale 1.0.
    virtual int32_t edgeWidth() const = 0;
    virtual void setEdgeWidth(int32_t v) = 0;
    ///@}
    ///@{
    /// The colour of nodes and edges.
    virtual OleColor graphColor() const = 0;
    virtual void setGraphColor(OleColor v) = 0;
    ///@}
    /// Why the last LoadMap, SaveMap, SaveAsJPG, SaveAsBMP or SaveAsPNG that answered false did
    /// so, naming the file, e.g. "damaged map file: packed payload at offset 9: needs 742 bytes,
    /// 91 left"; empty after one that answered true, and before any.
    virtual std::u16string fileError() const = 0;
    ///@{
    /// Input beyond the left button, off by default; with it off the widget answers only the
    /// left button and the pointer. With it on:
    /// - the wheel zooms toward the pointer, 25 % a notch, within the zoom bounds (ZoomIn's 2.0
    ///   above, ZoomOut's fitting scale or 1.0 below): the map point under the pointer stays
    ///   under it unless the map would uncover the window or is narrower than it;
    /// - the widget takes keyboard focus (Tab, a click) and the arrow keys pan by 40 pixels as
    ///   a drag would;
    /// - the right button opens a menu for what lies under the pointer. On a node: "Set as
    ///   start", "Set as finish" and "Set as visit" (checked when the node has that status;
    ///   choosing a checked one takes it away), usable outside the edit modes; "Rename..." and
    ///   "Delete", usable in the edit modes (mapMode 1, 3, 5, 7, 9, 11). On an edge: "Edit
    ///   weight..." and "Delete", in the edit modes. Entries not usable in the mode show
    ///   disabled. On empty map in an edit mode: "Add node here". Each does what the left button
    ///   does in the matching mode and fires the same events: the picks OnStartNodeSelected,
    ///   OnFinishNodeSelected or OnVisiteNodeSelected; Delete an undo step and OnNodeRemoved or
    ///   OnEdgeRemoved; "Add node here" an undo step and OnNodeAdded; Rename and Edit weight an
    ///   undo step, then select the element and fire OnNodeSelected or OnEdgeSelected (a
    ///   question cancelled or left as it was changes nothing). Hidden nodes and edges get no
    ///   menu; nor does anything while the wait panel is shown or the left button is held. An
    ///   entry whose node or edge the host changed while the menu was open does nothing.
    virtual bool extendedInput() const = 0;
    virtual void setExtendedInput(bool v) = 0;
    ///@}

    /// Connects a sink for the events; returns its cookie (1, 2, ..., the first free place).
    /// The caller keeps the sink and disconnects it before destroying it. Every event goes to
    /// every connected sink in cookie order; a sink connected twice receives it twice; a sink
    /// that throws does not keep it from the others; a sink may call the widget and may
    /// disconnect itself from inside an event, but destroys the widget only after the event has
    /// returned (QObject::deleteLater). Raises Error (kind Argument) for a null sink.
    virtual int32_t Advise(_IPlotaraEvents* sink) = 0;
    /// Disconnects the sink of `cookie`. Raises Error (kind Argument) for a cookie that names no
    /// connected sink.
    virtual void Unadvise(int32_t cookie) = 0;

    /// Late-bound call of the member with dispatch identifier `dispid` (PlotaraDispId);
    /// reaches the same implementation as the direct call. Arguments come in the member's
    /// parameter order: bool for flags, int32 for indexes, sizes and colours (the colour's
    /// bits), double for weights (an int32 is taken too), UTF-8 std::string for names and file
    /// names, int32 and byte arrays for arrays. The result holds the member's output, if any.
    /// Raises DispatchError for a call that does not fit, and whatever the member raises.
    virtual std::vector<Variant> Invoke(int32_t dispid, InvokeKind kind,
                                        std::span<const Variant> args) = 0;

    /// The widget itself, for placing it in the host's window; owned by the control.
    virtual QWidget* widget() = 0;
};

}  // namespace trovik::plotara

/// Creation by name for hosts that load the library at run time (dlopen, then dlsym of
/// "PlotaraCreateObject"): a new control for "OVPlotara.Plotara.1" or "OVPlotara.Plotara" as a
/// child widget of `parent`, null for any other name or when it cannot be created. The control
/// needs a running QApplication. Its parent destroys it with itself, as any child widget; a
/// control without parent is the caller's, destroyed with delete.
extern "C" PLOTARA_API trovik::plotara::IPlotara* PlotaraCreateObject(const char* progId,
                                                                      QWidget* parent) noexcept;
using PlotaraCreateObjectFunction = trovik::plotara::IPlotara* (*)(const char* progId,
                                                                   QWidget* parent) noexcept;
