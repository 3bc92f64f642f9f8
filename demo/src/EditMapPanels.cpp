// The Edit map tab: the edit modes, the map name field, the three selection panels filled from
// the control's element events with their Apply buttons, and Undo, Redo and Reset all change.
#include <cmath>
#include <limits>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include "CTrovikDemoDlg.h"
#include "DemoLayout.h"

namespace trovik::demo {
namespace {

using plotara::PlotaraEventDispId;

// Pairs an edit mode list entry, by its index, with the map mode given to the control and the hint
// shown for it.
struct EditModeEntry {
    int32_t mapMode;
    const char* hint;
};
const EditModeEntry kEditModes[] = {
    {0, "View mode"},
    {1, "Click on the map and create new node or select existing one"},
    {3, "Click on a node and remove it"},
    {5, "Add new edge or select existing one"},
    {7, "Click on an edge and remove it"},
    {9, "Click on the map and create new mark or select existing one"},
    {11, "Click on a mark and remove it"},
};

// The edge type list's entries, in order, and the edge type each one applies; no entry
// applies 2, the edge reversed.
const char* const kEdgeTypeJoins[] = {" - ", " -> ", " <- "};
// Indexed like kEdgeTypeJoins: " - " applies 1 and " -> " applies 0, which matches FillEdgePanel's
// 1 - type. ApplyEdge takes the last value for any other entry.
constexpr int32_t kEdgeTypes[] = {1, 0, 2};

// A whole decimal number, an optional minus sign and digits, within [low, high].
std::optional<int64_t> WholeNumber(const QString& text, int64_t low, int64_t high) {
    // The pattern is built once for all calls. It rejects a leading plus, inner spaces, decimals
    // and empty text: "  -12 " passes as -12 after trimming, but "+5" and "1.0" do not.
    static const QRegularExpression kWhole(QStringLiteral("^-?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!kWhole.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // Digits beyond the 64-bit range make toLongLong fail, so such text is rejected instead of
    // wrapped.
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Accepts the full 32-bit range. The narrowing cast is exact because WholeNumber has already
// checked the bounds.
std::optional<int32_t> Coordinate(const QString& text) {
    const auto value =
        WholeNumber(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

// The weight cut toward zero to a whole number, as the weight field shows it.
QString WholeWeight(double weight) {
    // 2.9 shows as "2" and -2.9 as "-2"; the 'f' format with no decimals keeps large weights out
    // of exponent form.
    return QString::number(std::trunc(weight), 'f', 0);
}

// Reads the widget's current text, not its bound string, so a value is checked as it was typed.
QString FieldText(const CTrovikDemoDlg& window, int32_t id) {
    return static_cast<QLineEdit*>(window.Control(id))->text();
}

}  // namespace

// The map is renamed on every edit, through RunHandler. Undo and Redo hide the panels because the
// elements those panels showed may have changed. Reset all change first asks MayDiscardMap.
void CTrovikDemoDlg::ConnectEditControls() {
    ConnectChoice(kEditModeList, [this](int32_t entry) { ChooseEditMode(entry); });
    connect(static_cast<QLineEdit*>(Control(kMapNameEdit)), &QLineEdit::textEdited, this,
            [this] { RunHandler([this] { RenameMap(); }); });
    Connect(kNodeApply, [this] { ApplyNode(); });
    Connect(kMarkApply, [this] { ApplyMark(); });
    Connect(kMarkColorButton, [this] { ChooseMarkColor(); });
    Connect(kEdgeApply, [this] { ApplyEdge(); });
    Connect(kUndoButton, [this] {
        m_control->Undo();
        HideSelectionPanels();
    });
    Connect(kRedoButton, [this] {
        m_control->Redo();
        HideSelectionPanels();
    });
    Connect(kResetAllButton, [this] {
        if (MayDiscardMap()) {
            ResetAllChanges();
        }
    });
}

// Takes the entry unchecked; ChooseEditMode validates it. The table's order must match the list's
// seven entries.
void CTrovikDemoDlg::SelectEditMode(int32_t entry) {
    static_cast<QComboBox*>(Control(kEditModeList))->setCurrentIndex(entry);
    m_control->setMapMode(kEditModes[entry].mapMode);
    m_hint = QString::fromUtf8(kEditModes[entry].hint);
}

// An index outside the table is ignored. After the mode changes, any open selection panel is
// hidden.
void CTrovikDemoDlg::ChooseEditMode(int32_t entry) {
    if (entry < 0 || entry >= static_cast<int32_t>(std::size(kEditModes))) {
        return;
    }
    SelectEditMode(entry);
    ShowBoundValues();
    HideSelectionPanels();
}

// The name is read after StoreBoundValues, so it carries the field's edited text; the caption is
// then updated.
void CTrovikDemoDlg::RenameMap() {
    StoreBoundValues();
    m_control->setMapName(m_mapNameText.toStdU16String());
    UpdateCaption();
}

// Added and selected events both fill the panel. An index below zero still records no selection
// but leaves the panel as it was. Moves refresh only the place fields, so name and type edits in
// progress are kept.
void CTrovikDemoDlg::HandleElementEvent(PlotaraEventDispId event, int32_t index) {
    switch (event) {
        case PlotaraEventDispId::OnNodeAdded:
        case PlotaraEventDispId::OnNodeSelected:
            m_nodeIndex = index;
            if (index >= 0) {
                FillNodePanel(index);
            }
            if (event == PlotaraEventDispId::OnNodeAdded) {
                m_control->ResetNodeStatus();  // a new node clears start, finish and visits
            }
            break;
        case PlotaraEventDispId::OnMarkAdded:
        case PlotaraEventDispId::OnMarkSelected:
            m_markIndex = index;
            if (index >= 0) {
                FillMarkPanel(index);
            }
            break;
        case PlotaraEventDispId::OnEdgeAdded:
        case PlotaraEventDispId::OnEdgeSelected:
            m_edgeIndex = index;
            if (index >= 0) {
                FillEdgePanel(index);
            }
            break;
        case PlotaraEventDispId::OnNodeMove:
            m_nodeIndex = index;
            if (index >= 0) {
                ShowPlace(kNodeXEdit, kNodeYEdit, m_control->GetNodeX(index),
                          m_control->GetNodeY(index));
            }
            break;
        case PlotaraEventDispId::OnMarkMove:
            m_markIndex = index;
            if (index >= 0) {
                ShowPlace(kMarkXEdit, kMarkYEdit, m_control->GetMarkX(index),
                          m_control->GetMarkY(index));
            }
            break;
        case PlotaraEventDispId::OnNodeRemoved:
        case PlotaraEventDispId::OnEdgeRemoved:
        case PlotaraEventDispId::OnMarkRemoved:
            // Removal renumbers the later elements: no panel may show or apply to one that
            // is gone or moved.
            HideSelectionPanels();
            break;
        default:
            break;
    }
}

// Sets both the bound string and the field, so the two agree.
void CTrovikDemoDlg::ShowPlace(int32_t xField, int32_t yField, int32_t x, int32_t y) {
    for (const auto& [id, text] : BoundTexts()) {
        if (id == xField || id == yField) {
            *text = QString::number(id == xField ? x : y);
            static_cast<QLineEdit*>(Control(id))->setText(*text);
        }
    }
}

// Shows only the named group and resets the other two indices to -1, so their Apply handlers do
// nothing. Any id other than the three hides all the groups and clears all the indices.
void CTrovikDemoDlg::ShowPanel(int32_t panel) {
    for (int32_t group : {kNodePanel, kMarkPanel, kEdgePanel}) {
        Control(group)->setVisible(group == panel);
    }
    m_nodeIndex = panel == kNodePanel ? m_nodeIndex : -1;
    m_markIndex = panel == kMarkPanel ? m_markIndex : -1;
    m_edgeIndex = panel == kEdgePanel ? m_edgeIndex : -1;
}

void CTrovikDemoDlg::ShowNodePanel() {
    ShowPanel(kNodePanel);
}

void CTrovikDemoDlg::ShowMarkPanel() {
    ShowPanel(kMarkPanel);
}

void CTrovikDemoDlg::ShowEdgePanel() {
    ShowPanel(kEdgePanel);
}

// A type outside the list's range leaves no entry selected; ApplyNode then keeps the control's
// type.
void CTrovikDemoDlg::FillNodePanel(int32_t node) {
    m_nodeXText = QString::number(m_control->GetNodeX(node));
    m_nodeYText = QString::number(m_control->GetNodeY(node));
    m_nodeNameText = QString::fromStdU16String(m_control->GetNodeName(node));
    auto* types = static_cast<QComboBox*>(Control(kNodeTypeList));
    const int32_t type = m_control->GetNodeType(node);
    types->setCurrentIndex(type >= 0 && type < types->count() ? type : -1);
    ShowBoundValues();
    ShowNodePanel();
}

// The colour lives in m_markColor, not in a field, until Apply; meanwhile the swatch shows it.
void CTrovikDemoDlg::FillMarkPanel(int32_t mark) {
    m_markXText = QString::number(m_control->GetMarkX(mark));
    m_markYText = QString::number(m_control->GetMarkY(mark));
    m_markNameText = QString::fromStdU16String(m_control->GetMarkName(mark));
    m_markColor = m_control->GetMarkColor(mark);
    PaintSwatch(*Control(kMarkSwatch), m_markColor);
    ShowBoundValues();
    ShowMarkPanel();
}

// The type entries hold both node names, so the list is rebuilt for each edge. For example, nodes
// A and B give "A - B", "A -> B" and "A <- B".
void CTrovikDemoDlg::FillEdgePanel(int32_t edge) {
    const double weight = m_control->GetEdgeWeight1(edge);
    const int32_t type = m_control->GetEdgeType1(edge);
    m_edgeWeightText = WholeWeight(weight);
    m_keyEdge = m_control->keyEdge() == edge;
    const auto name = [this](int32_t node) {
        return QString::fromStdU16String(m_control->GetNodeName(node));
    };
    const QString a = name(m_control->GetEdgeRefNode1(edge));
    const QString b = name(m_control->GetEdgeRefNode2(edge));
    auto* types = static_cast<QComboBox*>(Control(kEdgeTypeList));
    types->clear();
    for (const char* join : kEdgeTypeJoins) {
        types->addItem(a + QString::fromUtf8(join) + b);
    }
    // Long names still show whole in the open list.
    types->view()->setMinimumWidth(types->view()->sizeHintForColumn(0) + 8);
    // Two-way shows " - ", one-way " -> "; the control never stores the reversed type.
    types->setCurrentIndex(type == 0 || type == 1 ? 1 - type : -1);
    ShowBoundValues();
    ShowEdgePanel();
}

// A cancelled picker leaves the colour as it was. A new colour reaches the map only when Apply is
// pressed.
void CTrovikDemoDlg::ChooseMarkColor() {
    if (const std::optional<uint32_t> color = m_prompts->ChooseColor()) {
        m_markColor = *color;
        PaintSwatch(*Control(kMarkSwatch), m_markColor);
    }
}

// X is checked first, so only the first invalid coordinate is reported, and no place is returned.
std::optional<QPoint> CTrovikDemoDlg::ReadPlace(int32_t xField, int32_t yField) {
    const std::optional<int32_t> x = Coordinate(FieldText(*this, xField));
    if (!x) {
        ShowMessage(QStringLiteral("X coordinate is not valid."));
        return std::nullopt;
    }
    const std::optional<int32_t> y = Coordinate(FieldText(*this, yField));
    if (!y) {
        ShowMessage(QStringLiteral("Y coordinate is not valid."));
        return std::nullopt;
    }
    return QPoint(*x, *y);
}

// Validation comes before StoreBoundValues, so rejected input stores nothing and leaves the node
// as it is.
void CTrovikDemoDlg::ApplyNode() {
    if (m_nodeIndex < 0) {
        return;
    }
    const std::optional<QPoint> place = ReadPlace(kNodeXEdit, kNodeYEdit);
    if (!place) {
        return;
    }
    StoreBoundValues();
    // A type the list does not offer stays as it is unless the person picks one.
    const int32_t listed = static_cast<QComboBox*>(Control(kNodeTypeList))->currentIndex();
    const int32_t type = listed >= 0 ? listed : m_control->GetNodeType(m_nodeIndex);
    m_control->EditNode(m_nodeIndex, place->x(), place->y(), type, m_nodeNameText.toStdU16String());
}

void CTrovikDemoDlg::ApplyMark() {
    if (m_markIndex < 0) {
        return;  // the panel names no mark: there is nothing to change
    }
    const std::optional<QPoint> place = ReadPlace(kMarkXEdit, kMarkYEdit);
    if (!place) {
        return;
    }
    // The name comes from the bound string, and the colour from whatever FillMarkPanel or
    // ChooseMarkColor last set.
    StoreBoundValues();
    m_control->EditMark(m_markIndex, place->x(), place->y(), m_markColor,
                        m_markNameText.toStdU16String());
}

// The weight is parsed over the whole 64-bit range and must then be positive: "abc" gives the
// first message, and "0" or "-3" the second. Entry 0 or 1 of the type list picks its own type; any
// other entry applies kEdgeTypes[2].
void CTrovikDemoDlg::ApplyEdge() {
    if (m_edgeIndex < 0) {
        return;
    }
    const std::optional<int64_t> weight =
        WholeNumber(FieldText(*this, kEdgeWeightEdit), std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max());
    if (!weight) {
        ShowMessage(QStringLiteral("Weight is not valid."));
        return;
    }
    if (*weight <= 0) {
        ShowMessage(QStringLiteral("Weight must be more than zero."));
        return;
    }
    const int32_t entry = static_cast<QComboBox*>(Control(kEdgeTypeList))->currentIndex();
    const int32_t type = entry >= 0 && entry < 2 ? kEdgeTypes[entry] : kEdgeTypes[2];
    m_control->EditEdge1(m_edgeIndex, static_cast<double>(*weight), type);
    StoreBoundValues();
    // m_keyEdge is read after StoreBoundValues. The key edge changes only where it and the control
    // disagree: unchecking the key edge clears the key with -1, and checking another edge sets
    // that edge as the key.
    const int32_t key = m_control->keyEdge();
    if (key == m_edgeIndex && !m_keyEdge) {
        m_control->setKeyEdge(-1);
    } else if (key != m_edgeIndex && m_keyEdge) {
        m_control->setKeyEdge(m_edgeIndex);
    }
}

// Without a snapshot, only the panels are hidden and the map stays as it is.
void CTrovikDemoDlg::ResetAllChanges() {
    if (m_mapSnapshot) {
        m_control->LoadFromMapArray(*m_mapSnapshot);  // the map as the tab found it
    }
    HideSelectionPanels();
}

}  // namespace trovik::demo
