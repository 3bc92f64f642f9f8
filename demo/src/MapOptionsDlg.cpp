/*
 * Builds the Options dialog from a row table, places a preview control of its own under the
 * Algorithm group, draws a fixed sample graph on it and fills the lists from the dialog's copy of
 * the settings. Each list, box and colour button writes its change into m_options and sends it at
 * once to the preview only; the level slider updates only its label. ReadMapOptions gathers the
 * settings from the main control and the engine, and SendMapLook writes the look back.
 * MapFilesController::ShowOptions ties these together: it reads the settings, runs the dialog, and
 * on Ok sends every setting in one update batch.
 */
#include "MapOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "CTrovikDemoDlg.h"
#include "MapFilesController.h"
#include "UserPrompts.h"

namespace trovik::demo {
namespace {

using K = ControlKind;
// Shorthand for the unit tag that every row below carries.
constexpr Units DU = Units::DialogUnits;

// Template 132, in dialog units.
constexpr QSize kOptionsUnits{393, 395};
// Rows of id, kind, text, rectangle and unit, which BuildControls turns into the dialog's
// controls; rows with kNoId are never looked up through Control below.
const ControlRow kOptionsRows[] = {
    {1082, K::Group, "Font", {7, 6, 375, 55}, DU},
    {kNoId, K::Label, "Node and mark", {19, 21, 55, 8}, DU},
    {kNoId, K::Label, "Edge", {19, 38, 55, 8}, DU},
    {kNodeFontList, K::DropList, "", {79, 19, 117, 13}, DU},
    {kEdgeFontList, K::DropList, "", {79, 37, 117, 13}, DU},
    {kNodeFontSizeList, K::DropList, "", {202, 19, 35, 13}, DU},
    {kEdgeFontSizeList, K::DropList, "", {202, 37, 35, 13}, DU},
    {kNodeBoldBox, K::CheckBox, "Bold", {247, 22, 34, 10}, DU},
    {kNodeItalicBox, K::CheckBox, "Italic", {285, 22, 36, 10}, DU},
    {kEdgeBoldBox, K::CheckBox, "Bold", {248, 38, 34, 10}, DU},
    {kEdgeItalicBox, K::CheckBox, "Italic", {285, 38, 36, 10}, DU},
    {kNodeColorSwatch, K::Swatch, "", {327, 19, 20, 15}, DU},
    {kNodeColorButton, K::Button, "...", {352, 19, 20, 15}, DU},
    {kEdgeColorSwatch, K::Swatch, "", {327, 36, 20, 15}, DU},
    {kEdgeColorButton, K::Button, "...", {352, 36, 20, 15}, DU},
    {1095, K::Group, "Font", {7, 63, 375, 55}, DU},
    {kNoId, K::Label, "Node size", {19, 79, 55, 8}, DU},
    {kNoId, K::Label, "Mark size", {19, 95, 55, 8}, DU},
    {kNoId, K::Label, "Edge width", {140, 79, 45, 8}, DU},
    {kNoId, K::Label, "Edge quality", {140, 95, 45, 8}, DU},
    {kNoId, K::Label, "Graph color", {277, 79, 45, 8}, DU},
    {kNoId, K::Label, "Back color", {277, 95, 45, 8}, DU},
    {kNodeSizeList, K::DropList, "", {79, 76, 37, 13}, DU},
    {kMarkSizeList, K::DropList, "", {79, 94, 37, 13}, DU},
    // 70 units rather than 57, so that "High quality" shows whole in this system's font.
    {kEdgeWidthList, K::DropList, "", {189, 76, 70, 13}, DU},
    {kQualityList, K::DropList, "Low quality|High quality", {189, 94, 70, 13}, DU},
    {kGraphColorSwatch, K::Swatch, "", {327, 76, 20, 15}, DU},
    {kGraphColorButton, K::Button, "...", {352, 76, 20, 15}, DU},
    {kBackColorSwatch, K::Swatch, "", {327, 93, 20, 15}, DU},
    {kBackColorButton, K::Button, "...", {352, 93, 20, 15}, DU},
    {kAlgorithmGroup, K::Group, "Algorithm (Heuristic level)", {7, 120, 375, 61}, DU},
    {kLevelBar, K::TrackBar, "", {21, 138, 143, 27}, DU},
    {kLevelLabel, K::Label, "", {174, 147, 20, 8}, DU},
    {kNoId, K::Label, "Optimal ->", {224, 138, 50, 8}, DU},
    {kNoId, K::Label, "<- Speed", {224, 153, 50, 8}, DU},
    {kOptionsOk, K::Button, "Ok", {277, 372, 49, 16}, DU},
    {kOptionsCancel, K::Button, "Cancel", {333, 372, 49, 16}, DU},
};

// A list of whole numbers from `low` to `high`, and the settings that each one holds.
struct NumberList {
    // Control id of the drop list this entry fills.
    int32_t id;
    // Value shown by entry 0, so entry n shows low + n; for example, entry 4 of a list starting at
    // 10 shows 14.
    int32_t low;
    // Inclusive top; 10 ... 24 gives 15 entries.
    int32_t high;
    // The MapOptions member the list shows, reached as m_options.*value.
    int32_t MapOptions::*value;
};
// Only FillLists reads this table; the handlers in ConnectControls repeat each low as the offset
// they add (+10, +10, +2, +18, +1), so changing a low means changing its handler too.
const NumberList kNumberLists[] = {
    {kNodeFontSizeList, 10, 24, &MapOptions::nodeFontSize},
    {kEdgeFontSizeList, 10, 24, &MapOptions::edgeFontSize},
    {kNodeSizeList, 2, 12, &MapOptions::nodeSize},
    {kMarkSizeList, 18, 24, &MapOptions::markSize},
    {kEdgeWidthList, 1, 7, &MapOptions::edgeWidth},
};

// The four check boxes and the flags they are bound to.
const std::pair<int32_t, bool MapOptions::*> kBoxes[] = {
    {kNodeBoldBox, &MapOptions::nodeBold},
    {kNodeItalicBox, &MapOptions::nodeItalic},
    {kEdgeBoldBox, &MapOptions::edgeBold},
    {kEdgeItalicBox, &MapOptions::edgeItalic},
};

// The preview's sample: nine nodes, the key edge of weight 10 and one mark.
constexpr QPoint kSampleNodes[] = {{26, 104},  {104, 41},  {141, 117}, {221, 39}, {266, 122},
                                   {182, 149}, {217, 217}, {130, 208}, {26, 174}};
// Pairs of indices into kSampleNodes; an edge's position here is its index, so entry 3, {3, 4}, is
// the key edge.
constexpr std::pair<int32_t, int32_t> kSampleEdges[] = {{0, 2}, {1, 2}, {1, 3}, {3, 4}, {4, 6},
                                                        {6, 7}, {7, 8}, {8, 2}, {4, 5}};
// DrawSampleGraph gives this edge weight 10 and every other edge weight 1.
constexpr int32_t kSampleKeyEdge = 3;
// In pixels, because it is added to a geometry() that is already in pixels.
constexpr int32_t kPreviewGap = 12;  // between the Algorithm group and the preview
// The preview host's size in pixels, not in dialog units.
constexpr QSize kPreviewSize{561, 276};

// The entry showing `value`, or none when the list has no such entry.
void SelectValue(QComboBox& list, int32_t value, int32_t low) {
    // The entry index for the value: markSize 20 with low 18 gives 2, which shows "20". A markSize
    // of 30 gives 12, past the list's 7 entries, so -1 clears the selection while m_options keeps
    // 30.
    const int32_t position = value - low;
    list.setCurrentIndex(position >= 0 && position < list.count() ? position : -1);
}

}  // namespace

// Each setting comes from its getter on the control, except heuristicLevel, which comes from the
// engine.
MapOptions ReadMapOptions(const plotara::IPlotara& control, const ITrovik& engine) {
    MapOptions options;
    options.nodeFontColor = control.fontNodeColor();
    options.edgeFontColor = control.fontEdgeColor();
    options.graphColor = control.graphColor();
    options.backColor = control.mapBackColor();
    options.nodeBold = control.fontNodeBold();
    options.edgeBold = control.fontEdgeBold();
    options.nodeItalic = control.fontNodeItalic();
    options.edgeItalic = control.fontEdgeItalic();
    options.nodeFontIndex = control.fontNodeIndex();
    options.edgeFontIndex = control.fontEdgeIndex();
    options.nodeFontSize = control.fontNodeSize();
    options.edgeFontSize = control.fontEdgeSize();
    options.nodeSize = control.nodeFigureSize();
    options.markSize = control.markFigureSize();
    options.edgeWidth = control.edgeWidth();
    options.edgeQuality = control.edgeRenderQuality();
    options.heuristicLevel = engine.heuristicLevel();
    return options;
}

// Writes back everything ReadMapOptions reads except heuristicLevel, which the caller gives to the
// engine on its own. Font index, size, bold and italic go together in one SetNodeFont or
// SetEdgeFont call.
void SendMapLook(const MapOptions& options, plotara::IPlotara& control) {
    control.setFontNodeColor(options.nodeFontColor);
    control.setFontEdgeColor(options.edgeFontColor);
    control.setGraphColor(options.graphColor);
    control.setMapBackColor(options.backColor);
    control.SetNodeFont(options.nodeFontIndex, options.nodeFontSize, options.nodeBold,
                        options.nodeItalic, false);
    control.SetEdgeFont(options.edgeFontIndex, options.edgeFontSize, options.edgeBold,
                        options.edgeItalic, false);
    control.setNodeFigureSize(options.nodeSize);
    control.setMarkFigureSize(options.markSize);
    control.setEdgeWidth(options.edgeWidth);
    control.setEdgeRenderQuality(options.edgeQuality);
}

// The order matters: the preview must exist before DrawSampleGraph and FillLists, which ask it for
// fonts. The lists are filled before ConnectControls, so the slider's setValue in FillLists
// reaches no handler, and ShowBoundValues sets the check boxes last.
CMapOptions::CMapOptions(const MapOptions& options,
                         const std::function<plotara::IPlotara*(QWidget* host)>& createControl,
                         IUserPrompts& prompts, QWidget* parent)
    : DemoDialog(kOptionsUnits, parent), m_options(options), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("Options"));
    BuildControls(kOptionsRows);
    CreatePreview(createControl);
    DrawSampleGraph();
    FillLists();
    ConnectControls();
    ShowBoundValues();
}

void CMapOptions::CreatePreview(
    const std::function<plotara::IPlotara*(QWidget* host)>& createControl) {
    // Once BuildControls has run, the group's geometry is in pixels, so the host sits kPreviewGap
    // pixels below the group's bottom, lined up with its left edge.
    const QRect group = Control(kAlgorithmGroup)->geometry();
    m_previewHost = new QWidget(this);
    m_previewHost->setGeometry(
        QRect({group.left(), group.y() + group.height() + kPreviewGap}, kPreviewSize));
    // An empty createControl is treated like a null result, and both raise StartupError.
    m_preview = createControl ? createControl(m_previewHost) : nullptr;
    if (m_preview == nullptr) {
        throw StartupError("Cannot create OVPlotara control.");
    }
    // The control's widget fills its host, so the preview is placed by placing the host.
    m_preview->widget()->setGeometry(m_previewHost->rect());
}

void CMapOptions::DrawSampleGraph() {
    plotara::IPlotara& preview = *m_preview;
    // All the drawing, including SendMapLook, sits inside one BeginUpdate/EndUpdate pair, as
    // SendMapLook expects of its caller.
    preview.BeginUpdate();
    // Every sample node falls within 299 by 260, at most 266 across and 217 down.
    preview.SetMapSize(299, 260);
    for (size_t i = 0; i < std::size(kSampleNodes); ++i) {
        // Nodes are labelled "Node 0" to "Node 8" in the same order as the indices the edge pairs
        // use.
        preview.AddNode(kSampleNodes[i].x(), kSampleNodes[i].y(), 0,
                        QStringLiteral("Node %1").arg(i).toStdU16String());
    }
    for (size_t i = 0; i < std::size(kSampleEdges); ++i) {
        // i is a size_t, so it is cast before being compared with the signed key index.
        const double weight = static_cast<int32_t>(i) == kSampleKeyEdge ? 10.0 : 1.0;
        preview.AddEdge(kSampleEdges[i].first, kSampleEdges[i].second, weight, 1);
    }
    preview.AddMark(40, 40, 0, u"Mark");
    preview.setKeyEdge(kSampleKeyEdge);  // every other edge weighs in proportion to its length
    // Compile runs after every node, edge and mark is added and the key edge is set; the display
    // settings come after it.
    preview.Compile();
    preview.setEdgeWeightVisible(true);
    preview.setStatusBarStatus(2);
    SendMapLook(m_options, preview);
    preview.EndUpdate();
}

void CMapOptions::FillLists() {
    auto* nodeFonts = static_cast<QComboBox*>(Control(kNodeFontList));
    auto* edgeFonts = static_cast<QComboBox*>(Control(kEdgeFontList));
    // The font lists copy the preview's own font list, so nodeFontIndex and edgeFontIndex are
    // positions in it; an index past its end selects nothing and shows the placeholder.
    const int32_t fonts = m_preview->fontCount();
    for (int32_t i = 0; i < fonts; ++i) {
        const QString name = QString::fromStdU16String(m_preview->GetFontName(i));
        nodeFonts->addItem(name);
        edgeFonts->addItem(name);
    }
    SelectValue(*nodeFonts, m_options.nodeFontIndex, 0);
    SelectValue(*edgeFonts, m_options.edgeFontIndex, 0);
    // A family the system lacks is drawn in its sans-serif family: say so rather than show an
    // empty list, while the value itself goes back unchanged.
    nodeFonts->setPlaceholderText(QStringLiteral("sans-serif"));
    edgeFonts->setPlaceholderText(QStringLiteral("sans-serif"));
    // Each list gets high - low + 1 entries, and its stored value is then selected relative to
    // low.
    for (const NumberList& numbers : kNumberLists) {
        auto* list = static_cast<QComboBox*>(Control(numbers.id));
        for (int32_t value = numbers.low; value <= numbers.high; ++value) {
            list->addItem(QString::number(value));
        }
        SelectValue(*list, m_options.*numbers.value, numbers.low);
    }
    // The quality position equals edgeQuality itself, so 0 picks the first entry and 1 the second.
    SelectValue(*static_cast<QComboBox*>(Control(kQualityList)), m_options.edgeQuality, 0);
    PaintSwatch(*Control(kNodeColorSwatch), m_options.nodeFontColor);
    PaintSwatch(*Control(kEdgeColorSwatch), m_options.edgeFontColor);
    PaintSwatch(*Control(kGraphColorSwatch), m_options.graphColor);
    PaintSwatch(*Control(kBackColorSwatch), m_options.backColor);
    auto* level = static_cast<QSlider*>(Control(kLevelBar));
    // The range matches heuristicLevel's 0 ... 9. QSlider clamps a stored value outside it on
    // setValue, but ShowLevel still shows m_options' value until the slider moves.
    level->setRange(0, 9);
    level->setValue(m_options.heuristicLevel);
    ShowLevel();
}

// activated fires only when the person picks an entry, not on setCurrentIndex. The check boxes are
// read into m_options first, so any font that change sends carries their current bold and italic
// state.
void CMapOptions::OnChoice(int32_t id, std::function<void(int32_t position)> change) {
    connect(static_cast<QComboBox*>(Control(id)), &QComboBox::activated, this,
            [this, change = std::move(change)](int position) {
                StoreBoundValues();
                change(position);
            });
}

// Only when a colour is chosen do the member, the swatch and the preview change; a cancelled
// prompt leaves all three as they were.
void CMapOptions::OnColorButton(int32_t button, int32_t swatch,
                                plotara::OleColor MapOptions::*color,
                                void (plotara::IPlotara::*send)(plotara::OleColor)) {
    connect(static_cast<QPushButton*>(Control(button)), &QPushButton::clicked, this,
            [this, swatch, color, send] {
                if (const std::optional<plotara::OleColor> chosen = m_prompts.ChooseColor()) {
                    m_options.*color = *chosen;
                    PaintSwatch(*Control(swatch), *chosen);
                    (m_preview->*send)(*chosen);
                }
            });
}

// Each list offset repeats the low end from kNumberLists; for example, entry 4 of the node font
// size list stores 14.
void CMapOptions::ConnectControls() {
    OnChoice(kNodeFontList, [this](int32_t position) {
        m_options.nodeFontIndex = position;
        SendNodeFont();
    });
    OnChoice(kEdgeFontList, [this](int32_t position) {
        m_options.edgeFontIndex = position;
        SendEdgeFont();
    });
    OnChoice(kNodeFontSizeList, [this](int32_t position) {
        m_options.nodeFontSize = position + 10;
        SendNodeFont();
    });
    OnChoice(kEdgeFontSizeList, [this](int32_t position) {
        m_options.edgeFontSize = position + 10;
        SendEdgeFont();
    });
    // node is fixed for each box when it is connected, so a box's handler sends only the font that
    // box belongs to.
    for (int32_t box : {kNodeBoldBox, kNodeItalicBox, kEdgeBoldBox, kEdgeItalicBox}) {
        const bool node = box == kNodeBoldBox || box == kNodeItalicBox;
        // The handler listens to clicked rather than toggled, so the setChecked calls in
        // ShowBoundValues never trigger a send.
        connect(static_cast<QCheckBox*>(Control(box)), &QCheckBox::clicked, this, [this, node] {
            StoreBoundValues();
            node ? SendNodeFont() : SendEdgeFont();
        });
    }
    OnChoice(kNodeSizeList, [this](int32_t position) {
        m_options.nodeSize = position + 2;
        m_preview->setNodeFigureSize(m_options.nodeSize);
    });
    OnChoice(kMarkSizeList, [this](int32_t position) {
        m_options.markSize = position + 18;
        m_preview->setMarkFigureSize(m_options.markSize);
    });
    OnChoice(kEdgeWidthList, [this](int32_t position) {
        m_options.edgeWidth = position + 1;
        m_preview->setEdgeWidth(m_options.edgeWidth);
    });
    OnChoice(kQualityList, [this](int32_t position) {
        m_options.edgeQuality = position;
        m_preview->setEdgeRenderQuality(m_options.edgeQuality);
    });
    OnColorButton(kNodeColorButton, kNodeColorSwatch, &MapOptions::nodeFontColor,
                  &plotara::IPlotara::setFontNodeColor);
    OnColorButton(kEdgeColorButton, kEdgeColorSwatch, &MapOptions::edgeFontColor,
                  &plotara::IPlotara::setFontEdgeColor);
    OnColorButton(kGraphColorButton, kGraphColorSwatch, &MapOptions::graphColor,
                  &plotara::IPlotara::setGraphColor);
    OnColorButton(kBackColorButton, kBackColorSwatch, &MapOptions::backColor,
                  &plotara::IPlotara::setMapBackColor);
    // The level reaches only the label, never the preview; the engine gets it only after Ok.
    connect(static_cast<QSlider*>(Control(kLevelBar)), &QSlider::valueChanged, this,
            [this](int level) {
                m_options.heuristicLevel = level;
                ShowLevel();
            });
    connect(static_cast<QPushButton*>(Control(kOptionsOk)), &QPushButton::clicked, this,
            &CMapOptions::Ok);
    // Cancel rejects without reading the boxes back, and ShowOptions then drops the dialog's
    // options.
    connect(static_cast<QPushButton*>(Control(kOptionsCancel)), &QPushButton::clicked, this,
            &CMapOptions::reject);
}

// Sends the whole node font from m_options, so every one of its fields must be current first.
void CMapOptions::SendNodeFont() {
    m_preview->SetNodeFont(m_options.nodeFontIndex, m_options.nodeFontSize, m_options.nodeBold,
                           m_options.nodeItalic, false);
}

void CMapOptions::SendEdgeFont() {
    m_preview->SetEdgeFont(m_options.edgeFontIndex, m_options.edgeFontSize, m_options.edgeBold,
                           m_options.edgeItalic, false);
}

// Only the check boxes are read back here; the lists, colours and slider write m_options in their
// own handlers.
void CMapOptions::StoreBoundValues() {
    for (const auto& [box, flag] : kBoxes) {
        m_options.*flag = static_cast<QCheckBox*>(Control(box))->isChecked();
    }
}

void CMapOptions::ShowBoundValues() {
    for (const auto& [box, flag] : kBoxes) {
        static_cast<QCheckBox*>(Control(box))->setChecked(m_options.*flag);
    }
}

void CMapOptions::ShowLevel() {
    static_cast<QLabel*>(Control(kLevelLabel))->setText(QString::number(m_options.heuristicLevel));
}

// Reads the boxes once more before accepting, so options() holds their final state.
void CMapOptions::Ok() {
    StoreBoundValues();
    accept();
}

// The dialog works on a copy of the settings, so nothing reaches the main control or the engine
// unless RunDialog reports acceptance.
void MapFilesController::ShowOptions() {
    CMapOptions dialog(ReadMapOptions(parts_.control, parts_.engine), createControl_,
                       *parts_.prompts, &parts_.window);
    if (!parts_.prompts->RunDialog(dialog)) {
        return;
    }
    const MapOptions& chosen = dialog.options();
    // The engine's heuristic level is set inside the same batch as the control's look.
    parts_.InUpdateBatch([&] {
        SendMapLook(chosen, parts_.control);
        parts_.engine.setHeuristicLevel(chosen.heuristicLevel);
    });
}

}  // namespace trovik::demo
