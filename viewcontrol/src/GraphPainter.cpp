#include "GraphPainter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <vector>

#include "CoverMask.h"
#include "Fonts.h"
#include "SegmentClip.h"
#include "ViewTransform.h"

namespace trovik::plotara {

using mapdata::CEdge;
using mapdata::CMapScene;
using mapdata::CMark;
using mapdata::CNode;

namespace {

constexpr Argb kShadowColour = 0x18000000;
constexpr Argb kVeilColour = 0xCCFFFFFF;
constexpr Argb kWeightBoxColour = 0xFFF5F5DC;
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kWhite = 0xFFFFFFFF;
// Arrowheads: one per started stretch of this many pixels, each tip at this share of it.
constexpr double kArrowStretch = 120.0;
constexpr double kArrowTipShare = 0.45;
// Where along an edge its weight label sits.
constexpr double kWeightLabelShare = 0.6;

// The rectangle from (left, top) to (right, bottom), both included, held within 2^30 of the
// origin so that it converts safely; its part inside any target stays the same.
QRect RectBetween(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    auto held = [](int64_t v) {
        constexpr int64_t kFar = int64_t{1} << 30;
        return static_cast<int>(std::clamp(v, -kFar, kFar));
    };
    return QRect(QPoint(held(left), held(top)), QPoint(held(right), held(bottom)));
}

QString ToQString(const mapdata::Name& name) {
    return name ? QString::fromStdU16String(*name) : QString();
}

// The part of a line that can show, its ends moved onto the widened target where they lay
// beyond it; `stretch` says which part of the whole line that is.
struct ShownLine {
    QPoint from;
    QPoint to;
    Stretch stretch;
};

// A label with a box: its text, where it goes and the font it is drawn in.
struct BoxedLabel {
    QString text;
    const QFont* font;
    QRect box;
    QPoint topLeft;
    // Whether the text stays in its box, when labels of the same text and box share the
    // answer: -1 until known. Null for a label of its own.
    int8_t* staysInside = nullptr;
    // What the label cache knows of the text, found when it was measured; null to look it up.
    LabelCache::Entry* known = nullptr;
};

// Parts of a node or edge that lie wholly under opaque elements painted after them, and are
// not drawn: a node's figure, label and shadow; an edge's line with its arrowheads, its weight
// label and its shadow.
enum Hidden : uint8_t {
    kHiddenFigure = 1,
    kHiddenLine = 1,
    kHiddenLabel = 2,
    kHiddenShadow = 4,
};

// How one pass over an edge list draws: the overlay draws the graph without anti-aliasing
// and the solution without a key edge.
struct EdgePass {
    int32_t quality;
    int32_t keyEdge;
};

class GraphPainter {
public:
    GraphPainter(Canvas& canvas, const SceneView& view, const SceneFonts& fonts);

    void Paint();

private:
    // The graph with its shadows, the edge being drawn and the marks.
    void PaintGraph(const std::vector<QPoint>& points);
    // Finds the parts of nodes and edges that opaque node figures and labels painted after
    // them cover: at a fitting zoom most of a large map lies under later labels. Only on a
    // canvas whose opaque fills and labels overwrite their pixels whatever lay below.
    void FindHidden(const std::vector<QPoint>& points);
    bool IsHidden(const std::vector<uint8_t>& parts, size_t i, uint8_t part) const {
        return i < parts.size() && (parts[i] & part) != 0;
    }
    // Whether every pixel the label may touch lies under `mask` and its text is known to stay
    // in its box; its opaque box is added to the mask.
    bool LabelHidden(const BoxedLabel& label, Argb boxColour, Argb outline, Argb textColour,
                     CoverMask& mask);
    // The pixels a line from `from` to `to`, moved by `offset`, may touch when it reaches
    // `reach` pixels beyond its axis and ends.
    static QRect LineFootprint(QPoint from, QPoint to, QPoint offset, int64_t reach);
    // The graph faded under a veil, and the highlighted solution over it.
    void PaintOverlay(const std::vector<QPoint>& points);

    std::vector<QPoint> PointsOf(const std::vector<CNode>& nodes) const;
    static bool Joins(const CEdge& edge, const std::vector<QPoint>& points);
    // False when neither the edge's line, arrowheads and shadow nor its weight label can
    // show: both ends lie too far above or below the target. Cheaper than cutting the line.
    bool MayShow(QPoint from, QPoint to) const;

    // Elements wholly outside the target are skipped and lines are cut to the target widened
    // by a margin, before any coordinate could leave the 32-bit range; the bounds below are
    // generous, so that no pixel of a skipped element could have reached the target.
    bool Touches(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
    std::optional<ShownLine> Shown(QPoint from, QPoint to) const;
    bool FigureOnScreen(int64_t x, int64_t y, int64_t reach) const;
    bool NodeFigureOnScreen(const CNode& node, QPoint at) const;
    bool MarkOnScreen(QPoint at) const;
    // A text of `length` characters centred on x with its top at y, or its middle at y.
    bool TextOnScreen(qsizetype length, QSizeF character, double x, double y, bool centred) const;

    void NodeShadows(const std::vector<CNode>& nodes, const std::vector<QPoint>& points);
    void EdgeShadows(const std::vector<CEdge>& edges, const std::vector<QPoint>& points);
    void LineShadow(const ShownLine& line);
    void MarkShadows();

    void Edges(const std::vector<CEdge>& edges, const std::vector<QPoint>& points, EdgePass pass);
    void EdgeLine(const ShownLine& line, bool selected, int32_t quality);
    // The arrowheads of the line from `from` to `to` that lie in its shown stretch.
    void Arrowheads(QPoint from, QPoint to, const Stretch& shown, bool selected);
    void WeightLabel(QPoint from, QPoint to, double weight, bool isKey);
    std::optional<BoxedLabel> WeightLabelAt(QPoint from, QPoint to, double weight, bool isKey);
    // A weight label's text and its size; most maps have a few weights on many edges.
    struct WeightText {
        QString text;
        QSizeF size;
        int8_t staysInside = -1;
        LabelCache::Entry* known = nullptr;
    };
    WeightText& WeightTextOf(double weight, bool isKey);
    // The reach of an edge's line beyond its ends, with its arrowheads when one-way.
    int64_t LineReach(const CEdge& edge) const;
    // The start node and the node or free point the edge being drawn ends at.
    bool RubberEnds(QPoint& from, QPoint& to, const CNode*& endNode) const;
    void RubberBand();

    void Nodes(const std::vector<CNode>& nodes, const std::vector<QPoint>& points);
    void Node(const CNode& node, QPoint at, uint8_t hidden);
    void NodeFigure(const CNode& node, QPoint at);
    // The square a node's figure paints, and the part of it painted opaque whatever lay
    // below (empty when none).
    QRect FigureFootprint(const CNode& node, QPoint at) const;
    QRect FigureCover(const CNode& node, QPoint at) const;
    int32_t LabelOffset(const CNode& node) const;
    std::optional<BoxedLabel> NodeLabelAt(const CNode& node, QPoint at) const;
    void GlossyFigure(QPoint at, Argb colour, bool selected);
    void Marks();
    void Mark(const CMark& mark, bool selected);
    void Veil();
    // Whether a node or mark label of about `length` characters, `offset` pixels below the
    // point, can show.
    bool LabelOnScreen(qsizetype length, QPoint at, int32_t offset) const;
    void Label(const QString& text, QPoint at, int32_t offset);
    // A node or mark label's text and place when drawn with a box.
    BoxedLabel Boxed(const QString& text, QPoint at, int32_t offset) const;
    void DrawLabel(const BoxedLabel& label);

    Canvas& canvas_;
    const CMapScene& scene_;
    const mapdata::Viewport& viewport_;
    const mapdata::DisplayStyle& style_;
    const EditingState& editing_;
    const MapSize map_;
    const SceneFonts& fonts_;
    QFont keyFont_;
    // The widest character and the line height of each label font.
    QSizeF nodeCharacter_, edgeCharacter_, keyCharacter_;
    // How far a shadow, a node figure and an edge with its arrowheads reach beyond their
    // points.
    int64_t shadowReach_, edgeReach_;
    // The target widened by edgeReach_: lines are cut to it.
    QRectF lineBox_;
    // How far above or below the target an edge's ends may lie with something of it showing.
    int64_t edgeRowReach_;
    // Visibility as the current step sees it; the overlay shows the solution whatever the
    // scene's switches say.
    bool edgesShown_ = true;
    bool nodesShown_ = true;
    // The hidden parts (Hidden) of each node and edge of the scene; empty when all show.
    std::vector<uint8_t> hiddenNodes_, hiddenEdges_;
    // The weight texts of this frame by the weight's bits, without and with the key prefix.
    std::array<std::unordered_map<uint64_t, WeightText>, 2> weightTexts_;
};

GraphPainter::GraphPainter(Canvas& canvas, const SceneView& view, const SceneFonts& fonts)
    : canvas_(canvas),
      scene_(view.scene),
      viewport_(view.viewport),
      style_(view.style),
      editing_(view.editing),
      map_(view.map()),
      fonts_(fonts),
      keyFont_(fonts.edge) {
    keyFont_.setBold(true);
    nodeCharacter_ = canvas_.LargestCharacter(fonts_.node);
    edgeCharacter_ = canvas_.LargestCharacter(fonts_.edge);
    keyCharacter_ = canvas_.LargestCharacter(keyFont_);
    shadowReach_ =
        std::max(std::abs(int64_t{style_.shadowOffsetX}), std::abs(int64_t{style_.shadowOffsetY}));
    // The pen's half width, an arrowhead (2A long and 2A wide, A = width + 4) and the shadow.
    const int64_t width = std::abs(int64_t{style_.edgeWidth});
    edgeReach_ = width / 2 + 3 * (width + 4) + shadowReach_ + 4;
    const auto reach = static_cast<double>(edgeReach_);
    lineBox_ = QRectF(-reach, -reach, canvas_.width() + 2 * reach, canvas_.height() + 2 * reach);
    // A weight label lies between the ends, its box at most half a line and 3 pixels from it.
    const double labelHeight = std::max(edgeCharacter_.height(), keyCharacter_.height());
    edgeRowReach_ = std::max(edgeReach_, static_cast<int64_t>(std::ceil(labelHeight / 2)) + 3) + 1;
}

void GraphPainter::Paint() {
    const std::vector<QPoint> points = PointsOf(scene_.nodes);
    edgesShown_ = style_.edgeVisible;
    nodesShown_ = style_.nodeVisible;
    if (scene_.routeNodes.empty()) {
        PaintGraph(points);
    } else {
        PaintOverlay(points);
    }
}

void GraphPainter::PaintGraph(const std::vector<QPoint>& points) {
    FindHidden(points);
    if (style_.shadowVisible) {
        if (nodesShown_) {
            NodeShadows(scene_.nodes, points);
        }
        if (edgesShown_) {
            EdgeShadows(scene_.edges, points);
            QPoint from, to;
            const CNode* endNode = nullptr;
            if (RubberEnds(from, to, endNode)) {
                if (const auto line = Shown(from, to)) {
                    LineShadow(*line);
                }
            }
        }
        if (style_.markVisible) {
            MarkShadows();
        }
    }
    Edges(scene_.edges, points, {style_.edgeRenderQuality, scene_.keyEdge});
    RubberBand();
    Nodes(scene_.nodes, points);
    Marks();
}

void GraphPainter::FindHidden(const std::vector<QPoint>& points) {
    hiddenNodes_.clear();
    hiddenEdges_.clear();
    if (!canvas_.direct()) {
        return;
    }
    // Backwards through the painting order, the mask holding what is painted later. The
    // marks and the edge being drawn cover nothing: they are never opaque throughout.
    CoverMask mask(canvas_.width(), canvas_.height());
    const size_t nodeCount = nodesShown_ ? scene_.nodes.size() : 0;
    hiddenNodes_.assign(nodeCount, 0);
    for (size_t i = nodeCount; i-- > 0;) {
        const CNode& node = scene_.nodes[i];
        if (style_.nameVisible && style_.labelBoxes) {
            if (const auto label = NodeLabelAt(node, points[i])) {
                if (LabelHidden(*label, style_.mapBackColor, 0, style_.fontNodeColor, mask)) {
                    hiddenNodes_[i] |= kHiddenLabel;
                }
            }
        }
        if (NodeFigureOnScreen(node, points[i])) {
            if (mask.Covers(FigureFootprint(node, points[i]))) {
                hiddenNodes_[i] |= kHiddenFigure;
            }
            mask.Add(FigureCover(node, points[i]));
        }
    }
    const size_t edgeCount = edgesShown_ ? scene_.edges.size() : 0;
    hiddenEdges_.assign(edgeCount, 0);
    for (size_t i = edgeCount; i-- > 0;) {
        const CEdge& edge = scene_.edges[i];
        if (!Joins(edge, points) || !MayShow(points[edge.node1], points[edge.node2])) {
            continue;
        }
        const QPoint from = points[edge.node1], to = points[edge.node2];
        if (style_.edgeWeightVisible) {
            const bool isKey = static_cast<int64_t>(i) == scene_.keyEdge;
            if (const auto label = WeightLabelAt(from, to, edge.weight, isKey)) {
                if (LabelHidden(*label, kWeightBoxColour, kBlack, style_.fontEdgeColor, mask)) {
                    hiddenEdges_[i] |= kHiddenLabel;
                }
            }
        }
        if (const auto line = Shown(from, to)) {
            if (mask.Covers(LineFootprint(line->from, line->to, QPoint(), LineReach(edge)))) {
                hiddenEdges_[i] |= kHiddenLine;
            }
            // Shadows are painted before every edge.
            const QPoint offset(style_.shadowOffsetX, style_.shadowOffsetY);
            const int64_t shadowReach = std::abs(int64_t{style_.edgeWidth}) / 2 + 3;
            if (mask.Covers(LineFootprint(line->from, line->to, offset, shadowReach))) {
                hiddenEdges_[i] |= kHiddenShadow;
            }
        }
    }
    const int64_t f = std::abs(int64_t{style_.nodeFigureSize}) + 4;
    for (size_t i = 0; i < nodeCount; ++i) {
        const int64_t x = int64_t{points[i].x()} + style_.shadowOffsetX;
        const int64_t y = int64_t{points[i].y()} + style_.shadowOffsetY;
        if (mask.Covers(RectBetween(x - f, y - f, x + f, y + f))) {
            hiddenNodes_[i] |= kHiddenShadow;
        }
    }
}

bool GraphPainter::LabelHidden(const BoxedLabel& label, Argb boxColour, Argb outline,
                               Argb textColour, CoverMask& mask) {
    const QRect footprint = outline != 0 ? label.box.adjusted(0, 0, 1, 1) : label.box;
    bool hidden = mask.Covers(footprint) && canvas_.CanKeepLabel(label.box, boxColour, outline);
    if (hidden) {
        if (label.staysInside == nullptr || *label.staysInside < 0) {
            hidden =
                canvas_.BoxedTextStaysInside(label.box, boxColour, outline, label.text, *label.font,
                                             label.topLeft, textColour, label.known);
            if (label.staysInside != nullptr) {
                *label.staysInside = hidden ? 1 : 0;
            }
        } else {
            hidden = *label.staysInside == 1;
        }
    }
    // The box is filled first and the text drawn over it: its pixels no longer depend on
    // what lay below.
    if ((boxColour >> 24) == 0xFF) {
        mask.Add(label.box);
    }
    return hidden;
}

QRect GraphPainter::LineFootprint(QPoint from, QPoint to, QPoint offset, int64_t reach) {
    return RectBetween(int64_t{std::min(from.x(), to.x())} + offset.x() - reach,
                       int64_t{std::min(from.y(), to.y())} + offset.y() - reach,
                       int64_t{std::max(from.x(), to.x())} + offset.x() + reach,
                       int64_t{std::max(from.y(), to.y())} + offset.y() + reach);
}

// The pen's half width and the pixel its smooth edge reaches into; an arrowhead lies within
// 2A behind its tip and A to each side of the line (A = width + 4).
int64_t GraphPainter::LineReach(const CEdge& edge) const {
    const int64_t width = std::abs(int64_t{style_.edgeWidth});
    return edge.type == mapdata::kEdgeOneWay ? 3 * (width + 4) + 2 : width / 2 + 3;
}

void GraphPainter::PaintOverlay(const std::vector<QPoint>& points) {
    Edges(scene_.edges, points, {0, scene_.keyEdge});
    Nodes(scene_.nodes, points);
    Marks();
    Veil();
    const std::vector<QPoint> routePoints = PointsOf(scene_.routeNodes);
    if (style_.shadowVisible) {
        NodeShadows(scene_.routeNodes, routePoints);
        EdgeShadows(scene_.routeEdges, routePoints);
    }
    edgesShown_ = nodesShown_ = true;
    Edges(scene_.routeEdges, routePoints, {style_.edgeRenderQuality, -1});
    Nodes(scene_.routeNodes, routePoints);
}

std::vector<QPoint> GraphPainter::PointsOf(const std::vector<CNode>& nodes) const {
    std::vector<QPoint> points;
    points.reserve(nodes.size());
    for (const CNode& node : nodes) {
        points.push_back(MapToWindow(viewport_, map_, node.x, node.y));
    }
    return points;
}

bool GraphPainter::Joins(const CEdge& edge, const std::vector<QPoint>& points) {
    const auto count = static_cast<int64_t>(points.size());
    return edge.node1 >= 0 && edge.node1 < count && edge.node2 >= 0 && edge.node2 < count;
}

bool GraphPainter::MayShow(QPoint from, QPoint to) const {
    return int64_t{std::max(from.y(), to.y())} >= -edgeRowReach_ &&
           int64_t{std::min(from.y(), to.y())} < canvas_.height() + edgeRowReach_;
}

bool GraphPainter::Touches(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
    return right >= 0 && bottom >= 0 && left < canvas_.width() && top < canvas_.height();
}

std::optional<ShownLine> GraphPainter::Shown(QPoint from, QPoint to) const {
    const Stretch stretch = StretchInside(from, to, lineBox_);
    if (stretch.IsEmpty()) {
        return std::nullopt;
    }
    // A line that lies inside keeps its exact ends; a cut end lies on the widened target.
    auto at = [&](double t) {
        return QPoint(Trunc(std::round(from.x() + t * (static_cast<double>(to.x()) - from.x()))),
                      Trunc(std::round(from.y() + t * (static_cast<double>(to.y()) - from.y()))));
    };
    return ShownLine{at(stretch.first), at(stretch.last), stretch};
}

bool GraphPainter::FigureOnScreen(int64_t x, int64_t y, int64_t reach) const {
    return Touches(x - reach, y - reach, x + reach, y + reach);
}

bool GraphPainter::NodeFigureOnScreen(const CNode& node, QPoint at) const {
    const int64_t half = node.type == 0 ? style_.nodeFigureSize : style_.smallNodeHalfSize;
    return FigureOnScreen(at.x(), at.y(), std::abs(half) + 4 + shadowReach_ + 4);
}

// The pin reaches s around its tip, its shadow 12 pixels further right.
bool GraphPainter::MarkOnScreen(QPoint at) const {
    return FigureOnScreen(at.x(), at.y(), std::abs(int64_t{style_.markFigureSize}) + 16);
}

bool GraphPainter::TextOnScreen(qsizetype length, QSizeF character, double x, double y,
                                bool centred) const {
    const double halfWidth = static_cast<double>(length) * character.width() / 2 + 2;
    const double top = centred ? y - character.height() / 2 - 2 : y - 2;
    const double bottom = top + character.height() + 4;
    return x + halfWidth >= 0 && bottom >= 0 && x - halfWidth < canvas_.width() &&
           top < canvas_.height();
}

void GraphPainter::NodeShadows(const std::vector<CNode>& nodes, const std::vector<QPoint>& points) {
    const int32_t f = style_.nodeFigureSize;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].type != 0 || IsHidden(hiddenNodes_, i, kHiddenShadow) ||
            !NodeFigureOnScreen(nodes[i], points[i])) {
            continue;
        }
        const int32_t l = points[i].x() + style_.shadowOffsetX - f - 4;
        const int32_t t = points[i].y() + style_.shadowOffsetY - f - 4;
        // Three overlapping translucent squares: darkest in the middle.
        for (int32_t k = 1; k <= 3; ++k) {
            const int32_t side = 2 * f + 9 - 2 * k;
            canvas_.Fill(QRect(l + k, t + k, side, side), kShadowColour);
        }
    }
}

void GraphPainter::EdgeShadows(const std::vector<CEdge>& edges, const std::vector<QPoint>& points) {
    for (size_t i = 0; i < edges.size(); ++i) {
        const CEdge& edge = edges[i];
        if (!Joins(edge, points) || IsHidden(hiddenEdges_, i, kHiddenShadow) ||
            !MayShow(points[edge.node1], points[edge.node2])) {
            continue;
        }
        if (const auto line = Shown(points[edge.node1], points[edge.node2])) {
            LineShadow(*line);
        }
    }
}

void GraphPainter::LineShadow(const ShownLine& line) {
    const QPoint offset(style_.shadowOffsetX, style_.shadowOffsetY);
    const QPoint from = line.from + offset, to = line.to + offset;
    AntialiasingScope smooth(canvas_, true);
    canvas_.Line(from, to, Pen{kShadowColour, style_.edgeWidth + 2});
    canvas_.Line(from, to, Pen{kShadowColour, style_.edgeWidth});
}

void GraphPainter::MarkShadows() {
    const int32_t s = style_.markFigureSize;
    for (const CMark& mark : scene_.marks) {
        const QPoint at = MapToWindow(viewport_, map_, mark.x, mark.y);
        if (!MarkOnScreen(at)) {
            continue;
        }
        std::array<QPoint, 3> shadow = {QPoint(at.x() - s + 4, at.y() - s + s / 2 - 1),
                                        QPoint(at.x() + s + 12, at.y() - s + s / 2 + 2), at};
        for (int pass = 0; pass < 3; ++pass) {
            canvas_.Fill(shadow, kShadowColour);
            shadow[0] += QPoint(3, 1);
            shadow[1] += QPoint(-6, 1);
        }
    }
}

void GraphPainter::Edges(const std::vector<CEdge>& edges, const std::vector<QPoint>& points,
                         EdgePass pass) {
    if (!edgesShown_) {
        return;
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        const CEdge& edge = edges[i];
        if (!Joins(edge, points) || !MayShow(points[edge.node1], points[edge.node2])) {
            continue;
        }
        const QPoint from = points[edge.node1], to = points[edge.node2];
        const bool selected = static_cast<int64_t>(i) == editing_.selectedEdge();
        const auto line = IsHidden(hiddenEdges_, i, kHiddenLine) ? std::nullopt : Shown(from, to);
        if (line) {
            EdgeLine(*line, selected, pass.quality);
            if (edge.type == mapdata::kEdgeOneWay) {
                Arrowheads(from, to, line->stretch, selected);
            }
        }
        if (style_.edgeWeightVisible && !IsHidden(hiddenEdges_, i, kHiddenLabel)) {
            WeightLabel(from, to, edge.weight, static_cast<int64_t>(i) == pass.keyEdge);
        }
    }
}

void GraphPainter::EdgeLine(const ShownLine& line, bool selected, int32_t quality) {
    const QPoint from = line.from, to = line.to;
    const int32_t width = style_.edgeWidth;
    AntialiasingScope smooth(canvas_, quality == 1 ? true : canvas_.antialiasing());
    if (!selected) {
        canvas_.Line(from, to, Pen{style_.graphColor, width});
    } else if (quality == 1) {
        canvas_.Line(from, to, Pen{style_.highlightColor, width});
        canvas_.Line(from, to, Pen{style_.selectColor, width, true});
    } else {
        canvas_.Line(from, to, Pen{style_.selectColor, width});
    }
}

void GraphPainter::Arrowheads(QPoint from, QPoint to, const Stretch& shown, bool selected) {
    const double a = static_cast<double>(style_.edgeWidth) + 4;
    const double dx = static_cast<double>(to.x()) - from.x();
    const double dy = static_cast<double>(to.y()) - from.y();
    const double length = std::hypot(dx, dy);
    if (length <= 4 * a) {
        return;
    }
    // (ux, uy) points back toward the first node; (uy, -ux) is across the edge.
    const double ux = -dx / length, uy = -dy / length;
    const int64_t count = std::max(int64_t{1}, static_cast<int64_t>(length / kArrowStretch));
    // The widened target holds every arrowhead that can show, tip and all.
    const MarkRange range = MarksWithin(shown, count, kArrowTipShare);
    for (int64_t k = range.first; k <= range.last; ++k) {
        const double share = (static_cast<double>(k) - 1 + kArrowTipShare) / count;
        const double qx = from.x() + share * dx, qy = from.y() + share * dy;
        const std::array<QPoint, 3> head = {
            QPoint(Trunc(qx + 2 * a * ux + a * uy), Trunc(qy + 2 * a * uy - a * ux)),
            QPoint(Trunc(qx), Trunc(qy)),
            QPoint(Trunc(qx + 2 * a * ux - a * uy), Trunc(qy + 2 * a * uy + a * ux))};
        if (selected) {
            canvas_.Fill(head, style_.selectColor);
            canvas_.Outline(head, Pen{style_.highlightColor});
        } else {
            canvas_.Fill(head, style_.graphColor);
        }
    }
}

void GraphPainter::WeightLabel(QPoint from, QPoint to, double weight, bool isKey) {
    if (const auto label = WeightLabelAt(from, to, weight, isKey)) {
        canvas_.BoxedText(label->box, kWeightBoxColour, kBlack, label->text, *label->font,
                          label->topLeft, style_.fontEdgeColor, label->known);
    }
}

GraphPainter::WeightText& GraphPainter::WeightTextOf(double weight, bool isKey) {
    auto& texts = weightTexts_[isKey ? 1 : 0];
    auto found = texts.find(std::bit_cast<uint64_t>(weight));
    if (found == texts.end()) {
        const QString number = QString::number(weight, 'f', 1);
        WeightText made{isKey ? "key: " + number : number, {}, -1, nullptr};
        const Canvas::LabelText measured =
            canvas_.MeasureLabelText(made.text, isKey ? keyFont_ : fonts_.edge);
        made.size = measured.size;
        made.known = measured.entry;
        found = texts.emplace(std::bit_cast<uint64_t>(weight), std::move(made)).first;
    }
    return found->second;
}

std::optional<BoxedLabel> GraphPainter::WeightLabelAt(QPoint from, QPoint to, double weight,
                                                      bool isKey) {
    const int32_t lx =
        Trunc(from.x() + kWeightLabelShare * (static_cast<double>(to.x()) - from.x()));
    const int32_t ly =
        Trunc(from.y() + kWeightLabelShare * (static_cast<double>(to.y()) - from.y()));
    const QSizeF character = isKey ? keyCharacter_ : edgeCharacter_;
    // Rows first: most labels off the screen are found without formatting their text.
    if (!TextOnScreen(0, character, 0, ly, true)) {
        return std::nullopt;
    }
    const QFont& font = isKey ? keyFont_ : fonts_.edge;
    WeightText& weightText = WeightTextOf(weight, isKey);
    const QString& text = weightText.text;
    if (!TextOnScreen(text.size(), character, lx, ly, true)) {
        return std::nullopt;
    }
    const QSizeF size = weightText.size;
    const int32_t w = Trunc(size.width()), h = Trunc(size.height());
    const int32_t left = lx - w / 2, top = ly - h / 2;
    return BoxedLabel{text,
                      &font,
                      QRect(left - 1, top - 1, w + 2, h + 2),
                      QPoint(left + 1, top),
                      &weightText.staysInside,
                      weightText.known};
}

bool GraphPainter::RubberEnds(QPoint& from, QPoint& to, const CNode*& endNode) const {
    const auto count = static_cast<int64_t>(scene_.nodes.size());
    const int32_t start = editing_.rubberStart(), end = editing_.rubberEnd();
    if (start < 0 || start >= count || end >= count) {
        return false;
    }
    endNode = end >= 0 ? &scene_.nodes[end] : &editing_.rubberNode();
    from = MapToWindow(viewport_, map_, scene_.nodes[start].x, scene_.nodes[start].y);
    to = MapToWindow(viewport_, map_, endNode->x, endNode->y);
    return true;
}

void GraphPainter::RubberBand() {
    QPoint from, to;
    const CNode* endNode = nullptr;
    if (!edgesShown_ || !RubberEnds(from, to, endNode)) {
        return;
    }
    if (const auto line = Shown(from, to)) {
        EdgeLine(*line, false, style_.edgeRenderQuality);
        if (scene_.defaultEdgeType == mapdata::kEdgeOneWay) {
            Arrowheads(from, to, line->stretch, false);
        }
    }
    // The free end is drawn as a node named "x".
    const QString endName =
        endNode == &editing_.rubberNode() ? QString("x") : ToQString(endNode->name);
    const QString text = ToQString(scene_.nodes[editing_.rubberStart()].name) + " - " + endName;
    QFont font = fonts_.edge;
    font.setPixelSize(std::max(style_.edgeFont.size + 1, 1));
    font.setBold(true);
    const QSizeF size = canvas_.MeasureText(text, font);
    const int32_t w = Trunc(size.width()), h = Trunc(size.height());
    const int64_t left = (int64_t{from.x()} + to.x()) / 2 - w / 2;
    const int64_t top = (int64_t{from.y()} + to.y()) / 2 - h / 2;
    if (!Touches(left - 1, top - 1, left + w + 5, top + h + 1)) {
        return;
    }
    const QRect box(static_cast<int32_t>(left) - 1, static_cast<int32_t>(top) - 1, w + 6, h + 2);
    canvas_.Fill(box, kWhite);
    canvas_.Outline(box, Pen{kBlack});
    canvas_.Text(text, font, QPointF(left + 1, top), style_.fontEdgeColor);
}

void GraphPainter::Nodes(const std::vector<CNode>& nodes, const std::vector<QPoint>& points) {
    if (!nodesShown_) {
        return;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node(nodes[i], points[i], i < hiddenNodes_.size() ? hiddenNodes_[i] : 0);
    }
}

// Figure colour of a node of status 1 ... 4, 0 for any other status.
Argb StatusColour(const mapdata::DisplayStyle& style, int32_t status) {
    switch (status) {
        case mapdata::kStatusStart:
            return style.startColor;
        case mapdata::kStatusFinish:
            return style.finishColor;
        case mapdata::kStatusVisit:
            return style.visitColor;
        case mapdata::kStatusSelected:
            return style.selectColor;
        default:
            return 0;
    }
}

void GraphPainter::Node(const CNode& node, QPoint at, uint8_t hidden) {
    if ((hidden & kHiddenFigure) == 0 && NodeFigureOnScreen(node, at)) {
        NodeFigure(node, at);
    }
    if (style_.nameVisible && (hidden & kHiddenLabel) == 0) {
        if (const auto label = NodeLabelAt(node, at)) {
            DrawLabel(*label);
        }
    }
}

int32_t GraphPainter::LabelOffset(const CNode& node) const {
    return node.type == 0 ? style_.nodeFigureSize + 6 : style_.smallNodeHalfSize + 4;
}

std::optional<BoxedLabel> GraphPainter::NodeLabelAt(const CNode& node, QPoint at) const {
    const int32_t offset = LabelOffset(node);
    // The name after a prefix of at most 13 characters ("For visit: ", "%d: ").
    const qsizetype length = (node.name ? static_cast<qsizetype>(node.name->size()) : 0) + 13;
    if (!LabelOnScreen(length, at, offset)) {
        return std::nullopt;
    }
    QString text = NodeLabel(node);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return Boxed(text, at, offset);
}

// The glossy figure's gradient outline runs one pixel outside its box.
QRect GraphPainter::FigureFootprint(const CNode& node, QPoint at) const {
    const int64_t half = node.type == 0 ? std::abs(int64_t{style_.nodeFigureSize}) + 3
                                        : std::abs(int64_t{style_.smallNodeHalfSize});
    return RectBetween(at.x() - half, at.y() - half, at.x() + half, at.y() + half);
}

QRect GraphPainter::FigureCover(const CNode& node, QPoint at) const {
    const int64_t x = at.x(), y = at.y();
    if (node.type != 0) {
        const int64_t r = style_.smallNodeHalfSize;
        const Argb fill = node.status == mapdata::kStatusNone ? style_.graphColor
                                                              : StatusColour(style_, node.status);
        return r >= 0 && (fill >> 24) == 0xFF ? RectBetween(x - r, y - r, x + r, y + r) : QRect();
    }
    // Both figures start with an opaque box: the background colour, or white or the
    // highlight colour under the glossy one.
    const int64_t f = style_.nodeFigureSize;
    Argb box = 0;
    if (node.status == mapdata::kStatusNone) {
        box = style_.mapBackColor;
    } else if (StatusColour(style_, node.status) != 0) {
        box = node.status == mapdata::kStatusSelected ? style_.highlightColor : kWhite;
    }
    return f >= 0 && (box >> 24) == 0xFF ? RectBetween(x - f - 2, y - f - 2, x + f + 2, y + f + 2)
                                         : QRect();
}

void GraphPainter::NodeFigure(const CNode& node, QPoint at) {
    const int32_t x = at.x(), y = at.y();
    const Argb statusColour = StatusColour(style_, node.status);
    if (node.type == 0) {
        const int32_t f = style_.nodeFigureSize;
        if (node.status == mapdata::kStatusNone) {
            const QRect box(x - f - 2, y - f - 2, 2 * f + 5, 2 * f + 5);
            canvas_.Fill(box, style_.mapBackColor);
            canvas_.Outline(box, Pen{style_.graphColor});
            canvas_.Fill(QRect(x - f, y - f, 2 * f + 2, 2 * f + 2), style_.graphColor);
        } else if (statusColour != 0) {
            GlossyFigure(at, statusColour, node.status == mapdata::kStatusSelected);
        }
    } else {
        const int32_t r = style_.smallNodeHalfSize;
        const Argb fill = node.status == mapdata::kStatusNone ? style_.graphColor : statusColour;
        if (fill != 0) {
            canvas_.Fill(QRect(x - r, y - r, 2 * r + 1, 2 * r + 1), fill);
        }
    }
}

void GraphPainter::GlossyFigure(QPoint at, Argb colour, bool selected) {
    const int32_t x = at.x(), y = at.y(), f = style_.nodeFigureSize, m = f + 1;
    const Argb light = Lighten(colour, 90);
    auto shine = [&](const QRect& over) {
        return Gradient{over, colour, light, GradientDirection::Vertical};
    };
    const QRect box(x - f - 2, y - f - 2, 2 * f + 5, 2 * f + 5);
    canvas_.Fill(box, selected ? style_.highlightColor : kWhite);
    canvas_.Outline(box, Pen{shine(QRect(x - f - 3, y - f - 3, 2 * f + 7, 2 * f + 7))});
    canvas_.Fill(QRect(x - f, y - f, 2 * f + 2, 2 * f + 2), colour);
    canvas_.Fill(QRect(x - f, y - f, m, m), shine(QRect(x - f - 1, y - f - 1, m + 2, m + 2)));
    canvas_.Fill(QRect(x + 1, y + 1, m, m), shine(QRect(x, y, m + 2, m + 2)));
}

void GraphPainter::Marks() {
    if (!style_.markVisible) {
        return;
    }
    for (size_t i = 0; i < scene_.marks.size(); ++i) {
        Mark(scene_.marks[i], static_cast<int64_t>(i) == editing_.selectedMark());
    }
}

void GraphPainter::Mark(const CMark& mark, bool selected) {
    const QPoint at = MapToWindow(viewport_, map_, mark.x, mark.y);
    const int32_t x = at.x(), y = at.y(), s = style_.markFigureSize;
    if (style_.nameVisible) {
        const QString name = ToQString(mark.name);
        const QString label = selected ? "For edit: " + name : name;
        if (LabelOnScreen(label.size(), at, 4)) {
            Label(label, at, 4);
        }
    }
    if (!MarkOnScreen(at)) {
        return;
    }
    const std::array<QPoint, 3> pin = {QPoint(x - s, y - s), QPoint(x + s, y - s), at};
    canvas_.Fill(pin, selected ? style_.highlightColor : kWhite);
    canvas_.Outline(pin, Pen{mark.color});
    const std::array<QPoint, 3> inner = {QPoint(x - s + 4, y - s + 2), QPoint(x + s - 4, y - s + 2),
                                         QPoint(x, y - 2)};
    const Argb face = selected ? style_.selectColor : mark.color;
    canvas_.Fill(inner, Gradient{QRect(x - s - 1, y - s - 1, 2 * s + 3, 2 * s + 3), face,
                                 Whiten(face, 0.9), GradientDirection::Diagonal});
    canvas_.Outline(inner, Pen{mark.color});
}

void GraphPainter::Veil() {
    const QRect window(0, 0, viewport_.windowWidth, viewport_.windowHeight);
    const QRect shown = MapRect(viewport_, map_, false).intersected(window);
    if (!shown.isEmpty()) {
        canvas_.Fill(shown.adjusted(2, 2, -2, -2), kVeilColour);
    }
}

bool GraphPainter::LabelOnScreen(qsizetype length, QPoint at, int32_t offset) const {
    return TextOnScreen(length, nodeCharacter_, at.x(), static_cast<double>(at.y()) + offset,
                        false);
}

void GraphPainter::Label(const QString& text, QPoint at, int32_t offset) {
    if (!text.isEmpty()) {
        DrawLabel(Boxed(text, at, offset));
    }
}

BoxedLabel GraphPainter::Boxed(const QString& text, QPoint at, int32_t offset) const {
    const Canvas::LabelText measured = canvas_.MeasureLabelText(text, fonts_.node);
    const QSizeF size = measured.size;
    const QPoint topLeft(at.x() - Trunc(size.width()) / 2, at.y() + offset);
    const QSize box(static_cast<int>(std::ceil(size.width())),
                    static_cast<int>(std::ceil(size.height())));
    return {text, &fonts_.node, QRect(topLeft, box), topLeft, nullptr, measured.entry};
}

void GraphPainter::DrawLabel(const BoxedLabel& label) {
    if (style_.labelBoxes) {
        canvas_.BoxedText(label.box, style_.mapBackColor, 0, label.text, *label.font, label.topLeft,
                          style_.fontNodeColor, label.known);
    } else {
        canvas_.Text(label.text, *label.font, label.topLeft, style_.fontNodeColor);
    }
}

}  // namespace

void DrawGraph(Canvas& canvas, const SceneView& view, const SceneFonts& fonts) {
    GraphPainter(canvas, view, fonts).Paint();
}

QString NodeLabel(const CNode& node) {
    const QString name = ToQString(node.name);
    auto titled = [&](const char* title) {
        return name.isEmpty() ? QString(title) : QString(title) + ": " + name;
    };
    const bool numbered = node.order != -1;
    switch (node.status) {
        case mapdata::kStatusStart:
            return titled("Start");
        case mapdata::kStatusFinish:
            return titled("Finish");
        case mapdata::kStatusVisit:
            return numbered ? QString::number(node.order) + ": " + name : titled("For visit");
        case mapdata::kStatusSelected:
            return titled("For edit");
        case mapdata::kStatusNone:
            return numbered ? QString::number(node.order) + ": " + name : name;
        default:
            return name;
    }
}

}  // namespace trovik::plotara
