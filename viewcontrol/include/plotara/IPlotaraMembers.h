#pragma once

// The members of IPlotara, one entry each in dispatch order, as trovik/automation/MemberList.h
// describes: the dispatch identifiers, the rows of Invoke's table and the recording test
// doubles are made from this list. A new member is declared and documented in IPlotara.h,
// implemented in the control and listed here; the build fails while they disagree. Types of
// the control's namespace are named with it, so that a double in another namespace reads them.

#include "trovik/automation/MemberList.h"

// clang-format off
#define TROVIK_IPLOTARA_MEMBERS(METHOD, PROPERTY, READONLY, LOCAL)                                 \
    METHOD(1, void, ActualSize, (), (), )                                                          \
    METHOD(2, void, ZoomToFit, (), (), )                                                           \
    METHOD(3, void, ZoomIn, (), (), )                                                              \
    METHOD(4, void, ZoomOut, (), (), )                                                             \
    METHOD(5, bool, LoadImage, (const std::u16string& FileName), (FileName), )                     \
    PROPERTY(6, int32_t, mapMode, setMapMode, v)                                                   \
    METHOD(7, void, ResetNodeStatus, (), (), )                                                     \
    PROPERTY(8, int32_t, startNode, setStartNode, v)                                               \
    PROPERTY(9, int32_t, finishNode, setFinishNode, v)                                             \
    READONLY(10, int32_t, nodeCount, const)                                                        \
    METHOD(11, void, Clear, (), (), )                                                              \
    METHOD(12, void, BeginUpdate, (), (), )                                                        \
    METHOD(13, void, EndUpdate, (), (), )                                                          \
    READONLY(14, int32_t, edgeCount, const)                                                        \
    METHOD(15, void, SetVisiteNodes, (std::span<const int32_t> ppArray), (ppArray), )              \
    METHOD(16, std::vector<int32_t>, GetVisiteNodes, (), (), const)                                \
    METHOD(17, void, EditNode,                                                                     \
           (int32_t index, int32_t X, int32_t Y, int32_t Type, const std::u16string& Name),        \
           (index, X, Y, Type, Name), )                                                            \
    METHOD(18, void, AddNode, (int32_t X, int32_t Y, int32_t Type, const std::u16string& Name),    \
           (X, Y, Type, Name), )                                                                   \
    METHOD(19, void, RemoveNode, (int32_t index), (index), )                                       \
    METHOD(20, void, AddEdge, (int32_t node1, int32_t node2, double Weight, int32_t Type),         \
           (node1, node2, Weight, Type), )                                                         \
    METHOD(23, void, EditEdge1, (int32_t index, double Weight, int32_t Type),                      \
           (index, Weight, Type), )                                                                \
    METHOD(24, void, EditEdge2, (int32_t node1, int32_t node2, double Weight, int32_t Type),       \
           (node1, node2, Weight, Type), )                                                         \
    METHOD(25, void, RemoveEdge1, (int32_t index), (index), )                                      \
    METHOD(26, void, RemoveEdge2, (int32_t node1, int32_t node2), (node1, node2), )                \
    METHOD(28, int32_t, GetNodeX, (int32_t index), (index), const)                                 \
    METHOD(29, int32_t, GetNodeY, (int32_t index), (index), const)                                 \
    METHOD(30, int32_t, GetNodeType, (int32_t index), (index), const)                              \
    METHOD(31, std::u16string, GetNodeName, (int32_t index), (index), const)                       \
    METHOD(32, double, GetEdgeWeight1, (int32_t index), (index), const)                            \
    METHOD(33, double, GetEdgeWeight2, (int32_t node1, int32_t node2), (node1, node2), const)      \
    METHOD(34, int32_t, GetEdgeType1, (int32_t index), (index), const)                             \
    METHOD(35, int32_t, GetEdgeType2, (int32_t node1, int32_t node2), (node1, node2), const)       \
    METHOD(36, void, SetNodeFont,                                                                  \
           (int32_t FontIndex, int32_t Size, bool Bold, bool Italic, bool Underline),              \
           (FontIndex, Size, Bold, Italic, Underline), )                                           \
    PROPERTY(37, plotara::OleColor, fontNodeColor, setFontNodeColor, v)                            \
    READONLY(38, int32_t, fontCount, const)                                                        \
    METHOD(39, std::u16string, GetFontName, (int32_t index), (index), const)                       \
    PROPERTY(40, bool, edgeWeightVisible, setEdgeWeightVisible, v)                                 \
    METHOD(41, void, SetEdgeFont,                                                                  \
           (int32_t FontIndex, int32_t Size, bool Bold, bool Italic, bool Underline),              \
           (FontIndex, Size, Bold, Italic, Underline), )                                           \
    PROPERTY(42, plotara::OleColor, fontEdgeColor, setFontEdgeColor, v)                            \
    METHOD(43, void, SetPath, (std::span<const int32_t> ppArray), (ppArray), )                     \
    PROPERTY(44, plotara::OleColor, frameColor, setFrameColor, v)                                  \
    PROPERTY(45, bool, edgeVisible, setEdgeVisible, v)                                             \
    METHOD(46, bool, SaveAsJPG, (const std::u16string& FileName), (FileName), )                    \
    METHOD(47, bool, SaveAsBMP, (const std::u16string& FileName), (FileName), )                    \
    METHOD(48, bool, SaveAsPNG, (const std::u16string& FileName), (FileName), )                    \
    METHOD(49, void, DefaultSettings, (), (), )                                                    \
    PROPERTY(50, int32_t, miniMapStatus, setMiniMapStatus, v)                                      \
    METHOD(51, void, Copy, (), (), )                                                               \
    METHOD(52, void, SetMapSize, (int32_t Width, int32_t Height), (Width, Height), )               \
    METHOD(53, void, Compile, (), (), )                                                            \
    PROPERTY(54, plotara::OleColor, mapBackColor, setMapBackColor, v)                              \
    METHOD(55, void, AddMark,                                                                      \
           (int32_t X, int32_t Y, plotara::OleColor color, const std::u16string& Name),            \
           (X, Y, color, Name), )                                                                  \
    METHOD(56, void, EditMark,                                                                     \
           (int32_t index, int32_t X, int32_t Y, plotara::OleColor color,                          \
            const std::u16string& Name),                                                           \
           (index, X, Y, color, Name), )                                                           \
    METHOD(57, void, RemoveMark, (int32_t index), (index), )                                       \
    PROPERTY(58, int32_t, edgeRenderQuality, setEdgeRenderQuality, v)                              \
    METHOD(59, int32_t, GetMarkX, (int32_t index), (index), const)                                 \
    METHOD(60, int32_t, GetMarkY, (int32_t index), (index), const)                                 \
    METHOD(61, plotara::OleColor, GetMarkColor, (int32_t index), (index), const)                   \
    METHOD(62, std::u16string, GetMarkName, (int32_t index), (index), const)                       \
    PROPERTY(63, int32_t, statusBarStatus, setStatusBarStatus, v)                                  \
    METHOD(64, bool, LoadImageFromArray,                                                           \
           (int32_t Width, int32_t Height, std::span<const uint8_t> ppArray),                      \
           (Width, Height, ppArray), )                                                             \
    METHOD(66, void, ResetSolution, (), (), )                                                      \
    METHOD(67, std::vector<uint8_t>, GetMapArray, (), (), const)                                   \
    METHOD(68, void, LoadFromMapArray, (std::span<const uint8_t> ppArray), (ppArray), )            \
    METHOD(69, bool, SaveMap, (const std::u16string& FileName), (FileName), )                      \
    METHOD(70, bool, LoadMap, (const std::u16string& FileName), (FileName), )                      \
    METHOD(71, void, StartWaitWindow, (), (), )                                                    \
    METHOD(72, void, StopWaitWindow, (), (), )                                                     \
    PROPERTY(73, int32_t, progress, setProgress, v)                                                \
    PROPERTY(74, int32_t, selectedNode, setSelectedNode, v)                                        \
    PROPERTY(75, bool, shadowVisible, setShadowVisible, v)                                         \
    METHOD(76, void, Undo, (), (), )                                                               \
    METHOD(77, void, Redo, (), (), )                                                               \
    PROPERTY(78, int32_t, defaultNodeType, setDefaultNodeType, v)                                  \
    PROPERTY(79, int32_t, defaultEdgeType, setDefaultEdgeType, v)                                  \
    PROPERTY(80, plotara::OleColor, defaultMarkColor, setDefaultMarkColor, v)                      \
    METHOD(81, int32_t, GetNearestNodeFromMark, (int32_t index), (index), const)                   \
    METHOD(82, void, SetSkeleton, (std::span<const int32_t> ppArray), (ppArray), )                 \
    METHOD(83, int32_t, GetEdgeRefNode1, (int32_t index), (index), const)                          \
    METHOD(84, int32_t, GetEdgeRefNode2, (int32_t index), (index), const)                          \
    READONLY(85, int32_t, markCount, const)                                                        \
    PROPERTY(86, int32_t, selectedEdge, setSelectedEdge, v)                                        \
    PROPERTY(87, int32_t, selectedMark, setSelectedMark, v)                                        \
    PROPERTY(88, bool, markVisible, setMarkVisible, v)                                             \
    PROPERTY(89, bool, nameVisible, setNameVisible, v)                                             \
    PROPERTY(90, bool, nodeVisible, setNodeVisible, v)                                             \
    PROPERTY(91, std::u16string, mapName, setMapName, v)                                           \
    READONLY(92, int32_t, fontNodeIndex, const)                                                    \
    READONLY(93, int32_t, fontNodeSize, const)                                                     \
    READONLY(94, bool, fontNodeBold, const)                                                        \
    READONLY(95, bool, fontNodeItalic, const)                                                      \
    READONLY(96, bool, fontNodeUnderline, const)                                                   \
    READONLY(97, int32_t, fontEdgeIndex, const)                                                    \
    READONLY(98, int32_t, fontEdgeSize, const)                                                     \
    READONLY(99, bool, fontEdgeBold, const)                                                        \
    READONLY(100, bool, fontEdgeItalic, const)                                                     \
    READONLY(101, bool, fontEdgeUnderline, const)                                                  \
    PROPERTY(102, int32_t, keyEdge, setKeyEdge, v)                                                 \
    METHOD(103, void, ResetUndoRedoSession, (), (), )                                              \
    PROPERTY(104, int32_t, nodeFigureSize, setNodeFigureSize, v)                                   \
    PROPERTY(105, int32_t, markFigureSize, setMarkFigureSize, v)                                   \
    PROPERTY(106, int32_t, edgeWidth, setEdgeWidth, v)                                             \
    PROPERTY(107, plotara::OleColor, graphColor, setGraphColor, v)                                 \
    READONLY(108, std::u16string, fileError, const)                                                \
    PROPERTY(109, bool, extendedInput, setExtendedInput, v)                                        \
    LOCAL(int32_t, Advise, (plotara::_IPlotaraEvents* sink), (sink))                               \
    LOCAL(void, Unadvise, (int32_t cookie), (cookie))                                              \
    LOCAL(std::vector<Variant>, Invoke,                                                            \
          (int32_t dispid, InvokeKind kind, std::span<const Variant> args), (dispid, kind, args))  \
    LOCAL(QWidget*, widget, (), ())
// clang-format on
