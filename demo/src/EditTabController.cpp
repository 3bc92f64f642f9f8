/*
 * Runs the Edit map tab. It turns the edit mode list into the control's map mode and hint, fills
 * the node, mark and edge panels from the control's selection events, and writes typed values back
 * through the control on Apply. Each panel's line edits are mirrored in member strings that
 * StoreBoundValues and ShowBoundValues copy to and from the widgets, and a node, mark or edge
 * index of -1 means that panel names nothing. Enter must run whenever the tab is entered: it takes
 * the snapshot that Reset all returns to and starts a new undo session. Undo, Redo and Reset all
 * hide the panels and resync the weights-from-length box with the key edge.
 */
#include "EditTabController.h"

#include <cmath>
#include <limits>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>

#include "DemoLayout.h"

namespace trovik::demo {
namespace {

// Add and edit node, the mode the tab opens in.
constexpr int32_t kAddAndEditNodeEntry = 1;  // of the Edit mode list
// The index of the Edit map tab in the tab bar.
constexpr int32_t kEditTab = 1;

// The map modes in which Delete removes the selected element.
constexpr int32_t kNodeMode = 1;
constexpr int32_t kEdgeMode = 5;
constexpr int32_t kMarkMode = 9;

// There is one row per Edit mode list entry, in list order. ChooseEditMode checks the entry
// against this table before indexing it.
struct EditModeEntry {
    int32_t mapMode;
    const char* hint;
};
// The map modes skip values: entry 3 sets mode 5, and entry 6 sets mode 11.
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
// Entry 0 (two-way) applies 1, entry 1 (one-way) applies 0 and entry 2 applies 2. FillEdgePanel
// turns a stored 0 or 1 back into an entry with 1 - type.
constexpr int32_t kEdgeTypes[] = {1, 0, 2};

// A whole decimal number, an optional minus sign and digits, within [low, high].
std::optional<int64_t> WholeNumber(const QString& text, int64_t low, int64_t high) {
    // Built once and reused. The pattern allows no plus sign, inner spaces, decimals or exponents,
    // so "+5", "12.5" and "1e3" all fail here.
    static const QRegularExpression kWhole(QStringLiteral("^-?[0-9]+$"));
    // Surrounding spaces are dropped first, so " 40 " reads as 40.
    const QString trimmed = text.trimmed();
    if (!kWhole.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // toLongLong reports failure when the digits overflow 64 bits, so such text is rejected as
    // well.
    const qlonglong value = trimmed.toLongLong(&ok);
    // For coordinates the bounds are the 32-bit range, so "2147483648" parses but fails the high
    // bound.
    if (!ok || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> Coordinate(const QString& text) {
    const auto value =
        WholeNumber(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // The cast loses nothing, because WholeNumber already held the value inside the int32_t range.
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

// The weight cut toward zero to a whole number, as the weight field shows it.
QString WholeWeight(double weight) {
    // trunc cuts toward zero, 7.6 to 7 and -2.5 to -2, and format 'f' with 0 decimals prints no
    // point.
    return QString::number(std::trunc(weight), 'f', 0);
}

QString FieldText(const WindowParts& parts, int32_t id) {
    return static_cast<QLineEdit*>(parts.Control(id))->text();
}

}  // namespace

EditTabController::EditTabController(WindowParts parts, std::function<bool()> mayDiscardMap)
    : parts_(std::move(parts)), mayDiscardMap_(std::move(mayDiscardMap)) {
    // Connected once here. ChooseEditMode checks the entry, because an activation can carry -1.
    parts_.ConnectChoice(kEditModeList, [this](int32_t entry) { ChooseEditMode(entry); });
    // textEdited is emitted only for the person's edits, not for setText, so filling the field
    // never renames the map.
    QObject::connect(static_cast<QLineEdit*>(parts_.Control(kMapNameEdit)), &QLineEdit::textEdited,
                     &parts_.window, [this] { parts_.run([this] { RenameMap(); }); });
    parts_.Connect(kNodeApply, [this] { ApplyNode(); });
    parts_.Connect(kMarkApply, [this] { ApplyMark(); });
    parts_.Connect(kMarkColorButton, [this] { ChooseMarkColor(); });
    parts_.Connect(kEdgeApply, [this] { ApplyEdge(); });
    parts_.Connect(kUndoButton, [this] { StepHistory(&plotara::IPlotara::Undo); });
    parts_.Connect(kRedoButton, [this] { StepHistory(&plotara::IPlotara::Redo); });
    parts_.Connect(kWeightsFromLengthBox, [this] { ChooseWeightsFromLength(); });
    // If mayDiscardMap_ answers false, the map and panels are left untouched.
    parts_.Connect(kResetAllButton, [this] {
        if (mayDiscardMap_()) {
            ResetAllChanges();
        }
    });
    // Return in a panel field applies its panel.
    const struct {
        int32_t field;
        int32_t apply;
    } applyOnReturn[] = {
        {kNodeXEdit, kNodeApply},      {kNodeYEdit, kNodeApply}, {kNodeNameEdit, kNodeApply},
        {kMarkXEdit, kMarkApply},      {kMarkYEdit, kMarkApply}, {kMarkNameEdit, kMarkApply},
        {kEdgeWeightEdit, kEdgeApply},
    };
    // Return in a field presses that panel's Apply button, so it takes the same path as a click,
    // validation included.
    for (const auto& [field, apply] : applyOnReturn) {
        QObject::connect(static_cast<QLineEdit*>(parts_.Control(field)), &QLineEdit::returnPressed,
                         &parts_.window, [this, apply] { parts_.PressButton(apply); });
    }
}

void EditTabController::Enter() {
    // The snapshot is taken first, so Reset all returns to the map as the tab found it.
    mapSnapshot_ = parts_.control.GetMapArray();
    // Every entry to the tab starts in add and edit node mode.
    SelectEditMode(kAddAndEditNodeEntry);
    parts_.control.ResetUndoRedoSession();
    ShowWeightsFromLength();
}

void EditTabController::StepHistory(void (plotara::IPlotara::*step)()) {
    (parts_.control.*step)();
    HideSelectionPanels();
    ShowWeightsFromLength();
}

void EditTabController::ShowWeightsFromLength() {
    // The box is ticked exactly when a key edge exists, that is when keyEdge() >= 0.
    static_cast<QCheckBox*>(parts_.Control(kWeightsFromLengthBox))
        ->setChecked(parts_.control.keyEdge() >= 0);
}

void EditTabController::ChooseWeightsFromLength() {
    const bool ticked = static_cast<QCheckBox*>(parts_.Control(kWeightsFromLengthBox))->isChecked();
    // Unticking drops the key edge and leaves weights as they are. Ticking with no key edge only
    // shows a hint; EdgeAdded then makes the next drawn edge the key edge.
    if (!ticked) {
        parts_.control.setKeyEdge(-1);
        parts_.ShowHint(QStringLiteral("Edges keep their weights; a new edge weighs 1"));
    } else if (parts_.control.keyEdge() < 0) {
        parts_.ShowHint(QStringLiteral(
            "Draw an edge and give it its weight: every other edge then weighs in proportion "
            "to its drawn length"));
    }
}

bool EditTabController::Shown() const {
    // The undo, redo and delete keys act only while the Edit map tab is current.
    return static_cast<QTabBar*>(parts_.Control(kTabs))->currentIndex() == kEditTab;
}

void EditTabController::UndoKey() {
    if (Shown()) {
        // Goes through the button, so keyboard undo reaches StepHistory the same way a click does.
        parts_.PressButton(kUndoButton);
    }
}

void EditTabController::RedoKey() {
    if (Shown()) {
        parts_.PressButton(kRedoButton);
    }
}

void EditTabController::DeleteSelection() {
    if (!Shown()) {
        return;
    }
    plotara::IPlotara& control = parts_.control;
    const int32_t mode = control.mapMode();
    // Delete acts only in the add-or-select modes 1, 5 and 9. In any other mode all three are -1
    // and the method returns.
    const int32_t node = mode == kNodeMode ? control.selectedNode() : -1;
    const int32_t edge = mode == kEdgeMode ? control.selectedEdge() : -1;
    const int32_t mark = mode == kMarkMode ? control.selectedMark() : -1;
    if (node < 0 && edge < 0 && mark < 0) {
        return;
    }
    // One batch is one undo step, as a click in a remove mode leaves.
    parts_.InUpdateBatch([&] {
        // A node wins if set, but only one of the three can be set, since each needs a different
        // mode.
        if (node >= 0) {
            control.RemoveNode(node);
        } else if (edge >= 0) {
            control.RemoveEdge1(edge);
        } else {
            control.RemoveMark(mark);
        }
    });
    ElementRemoved();  // as the control's removal events are taken
}

void EditTabController::UndoEnabled(bool enabled) {
    parts_.Control(kUndoButton)->setEnabled(enabled);
    // Reset all is enabled together with Undo: with nothing to undo, there is nothing to reset.
    parts_.Control(kResetAllButton)->setEnabled(enabled);
}

void EditTabController::RedoEnabled(bool enabled) {
    parts_.Control(kRedoButton)->setEnabled(enabled);
}

void EditTabController::StoreBoundValues() {
    // Copies each bound field into its member string and the key edge box into keyEdge_. Apply
    // reads those members afterwards.
    for (const auto& [id, text] : BoundTexts()) {
        *text = static_cast<QLineEdit*>(parts_.Control(id))->text();
    }
    keyEdge_ = static_cast<QCheckBox*>(parts_.Control(kKeyEdgeBox))->isChecked();
}

void EditTabController::ShowBoundValues() {
    // Restores each bound field from its member string, which drops typing not yet stored.
    for (const auto& [id, text] : BoundTexts()) {
        static_cast<QLineEdit*>(parts_.Control(id))->setText(*text);
    }
    static_cast<QCheckBox*>(parts_.Control(kKeyEdgeBox))->setChecked(keyEdge_);
}

// The one table pairing each of the seven line edits with its member string. The store, show and
// ShowPlace loops all use it.
std::array<std::pair<int32_t, QString*>, 7> EditTabController::BoundTexts() {
    return {{{kNodeXEdit, &nodeXText_},
             {kNodeYEdit, &nodeYText_},
             {kNodeNameEdit, &nodeNameText_},
             {kMarkXEdit, &markXText_},
             {kMarkYEdit, &markYText_},
             {kMarkNameEdit, &markNameText_},
             {kEdgeWeightEdit, &edgeWeightText_}}};
}

void EditTabController::HideSelectionPanels() {
    for (int32_t panel : {kNodePanel, kMarkPanel, kEdgePanel}) {
        parts_.Control(panel)->hide();
    }
    // With every index at -1, each Apply returns at once until a panel is filled again.
    nodeIndex_ = markIndex_ = edgeIndex_ = -1;
}

void EditTabController::SelectEditMode(int32_t entry) {
    // Sets the list itself as well, because Enter calls this without the person choosing.
    static_cast<QComboBox*>(parts_.Control(kEditModeList))->setCurrentIndex(entry);
    // The entry must lie within kEditModes: ChooseEditMode checks it, and Enter passes 1.
    parts_.control.setMapMode(kEditModes[entry].mapMode);
    parts_.ShowHint(QString::fromUtf8(kEditModes[entry].hint));
}

void EditTabController::ChooseEditMode(int32_t entry) {
    if (entry < 0 || entry >= static_cast<int32_t>(std::size(kEditModes))) {
        return;
    }
    SelectEditMode(entry);
    // Fields go back to the last stored values before the panels hide, so typed but unapplied text
    // is dropped.
    ShowBoundValues();
    HideSelectionPanels();
}

void EditTabController::RenameMap() {
    // Panel texts are stored first, so what was typed in them stays in the bound copies.
    StoreBoundValues();
    parts_.control.setMapName(FieldText(parts_, kMapNameEdit).toStdU16String());
    parts_.UpdateCaption();
}

void EditTabController::NodeAdded(int32_t index) {
    NodeSelected(index);
    parts_.control.ResetNodeStatus();  // a new node clears start, finish and visits
}

void EditTabController::NodeSelected(int32_t index) {
    // An index of -1 only clears the node index and leaves the shown panel in place.
    nodeIndex_ = index;
    if (index >= 0) {
        FillNodePanel(index);
    }
}

void EditTabController::MarkAdded(int32_t index) {
    MarkSelected(index);
}

void EditTabController::MarkSelected(int32_t index) {
    markIndex_ = index;
    if (index >= 0) {
        FillMarkPanel(index);
    }
}

void EditTabController::EdgeAdded(int32_t index) {
    // The first edge drawn after "Weights from drawn length" is ticked sets the scale.
    if (index >= 0 && parts_.control.keyEdge() < 0 &&
        static_cast<QCheckBox*>(parts_.Control(kWeightsFromLengthBox))->isChecked()) {
        parts_.control.setKeyEdge(index);
    }
    // The new edge is then shown like any selected one.
    EdgeSelected(index);
}

void EditTabController::EdgeSelected(int32_t index) {
    edgeIndex_ = index;
    if (index >= 0) {
        FillEdgePanel(index);
    }
}

void EditTabController::NodeMove(int32_t index) {
    // A move also sets the node index, so an Apply after a drag edits the moved node.
    nodeIndex_ = index;
    if (index >= 0) {
        ShowPlace(kNodeXEdit, kNodeYEdit, parts_.control.GetNodeX(index),
                  parts_.control.GetNodeY(index));
    }
}

void EditTabController::MarkMove(int32_t index) {
    markIndex_ = index;
    if (index >= 0) {
        ShowPlace(kMarkXEdit, kMarkYEdit, parts_.control.GetMarkX(index),
                  parts_.control.GetMarkY(index));
    }
}

void EditTabController::ShowPlace(int32_t xField, int32_t yField, int32_t x, int32_t y) {
    // Writes both the member string and the widget, so the place survives a later ShowBoundValues.
    // The other fields keep whatever was typed.
    for (const auto& [id, text] : BoundTexts()) {
        if (id == xField || id == yField) {
            *text = QString::number(id == xField ? x : y);
            static_cast<QLineEdit*>(parts_.Control(id))->setText(*text);
        }
    }
}

void EditTabController::ShowPanel(int32_t panel) {
    for (int32_t group : {kNodePanel, kMarkPanel, kEdgePanel}) {
        // Exactly one panel is visible afterwards.
        parts_.Control(group)->setVisible(group == panel);
    }
    // The shown panel keeps its index and the other two drop to -1, so a hidden panel's Apply
    // cannot edit anything.
    nodeIndex_ = panel == kNodePanel ? nodeIndex_ : -1;
    markIndex_ = panel == kMarkPanel ? markIndex_ : -1;
    edgeIndex_ = panel == kEdgePanel ? edgeIndex_ : -1;
}

void EditTabController::ShowNodePanel() {
    ShowPanel(kNodePanel);
}

void EditTabController::ShowMarkPanel() {
    ShowPanel(kMarkPanel);
}

void EditTabController::ShowEdgePanel() {
    ShowPanel(kEdgePanel);
}

void EditTabController::FillNodePanel(int32_t node) {
    // The member strings are set first, and ShowBoundValues then writes all seven, replacing
    // unapplied typing in every panel.
    nodeXText_ = QString::number(parts_.control.GetNodeX(node));
    nodeYText_ = QString::number(parts_.control.GetNodeY(node));
    nodeNameText_ = QString::fromStdU16String(parts_.control.GetNodeName(node));
    auto* types = static_cast<QComboBox*>(parts_.Control(kNodeTypeList));
    const int32_t type = parts_.control.GetNodeType(node);
    // A type the list does not offer selects no entry (-1), which ApplyNode reads as keeping the
    // stored type.
    types->setCurrentIndex(type >= 0 && type < types->count() ? type : -1);
    ShowBoundValues();
    ShowNodePanel();
}

void EditTabController::FillMarkPanel(int32_t mark) {
    markXText_ = QString::number(parts_.control.GetMarkX(mark));
    markYText_ = QString::number(parts_.control.GetMarkY(mark));
    markNameText_ = QString::fromStdU16String(parts_.control.GetMarkName(mark));
    // markColor_ holds the colour Apply will send. The picker changes it without touching the map.
    markColor_ = parts_.control.GetMarkColor(mark);
    PaintSwatch(*parts_.Control(kMarkSwatch), markColor_);
    ShowBoundValues();
    ShowMarkPanel();
}

void EditTabController::FillEdgePanel(int32_t edge) {
    const double weight = parts_.control.GetEdgeWeight1(edge);
    const int32_t type = parts_.control.GetEdgeType1(edge);
    // keyEdge_ is set only when this edge is the key edge.
    edgeWeightText_ = WholeWeight(weight);
    keyEdge_ = parts_.control.keyEdge() == edge;
    const auto name = [this](int32_t node) {
        return QString::fromStdU16String(parts_.control.GetNodeName(node));
    };
    // Each entry names the first referenced node, then the join, then the second, as in "Node 0 ->
    // Node 2".
    const QString a = name(parts_.control.GetEdgeRefNode1(edge));
    const QString b = name(parts_.control.GetEdgeRefNode2(edge));
    auto* types = static_cast<QComboBox*>(parts_.Control(kEdgeTypeList));
    // Cleared and refilled on every fill, since the names change with the edge. Type 1 later
    // selects entry 0, type 0 selects entry 1, and any other type selects no entry.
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

void EditTabController::ChooseMarkColor() {
    // An empty answer, meaning the picker was cancelled, leaves both the colour and the swatch
    // unchanged.
    if (const std::optional<uint32_t> color = parts_.prompts->ChooseColor()) {
        markColor_ = *color;
        PaintSwatch(*parts_.Control(kMarkSwatch), markColor_);
    }
}

std::optional<QPoint> EditTabController::ReadPlace(int32_t xField, int32_t yField) {
    // X is checked first, and a bad X returns before Y is read, so only one message shows.
    const std::optional<int32_t> x = Coordinate(FieldText(parts_, xField));
    if (!x) {
        parts_.ShowMessage(QStringLiteral("X coordinate is not valid."));
        return std::nullopt;
    }
    const std::optional<int32_t> y = Coordinate(FieldText(parts_, yField));
    if (!y) {
        parts_.ShowMessage(QStringLiteral("Y coordinate is not valid."));
        return std::nullopt;
    }
    return QPoint(*x, *y);
}

void EditTabController::ApplyNode() {
    // With no node named, it returns without a message.
    if (nodeIndex_ < 0) {
        return;
    }
    // Validation comes before StoreBoundValues, so rejected text is never stored.
    const std::optional<QPoint> place = ReadPlace(kNodeXEdit, kNodeYEdit);
    if (!place) {
        return;
    }
    StoreBoundValues();
    // A type the list does not offer stays as it is unless the person picks one.
    const int32_t listed = static_cast<QComboBox*>(parts_.Control(kNodeTypeList))->currentIndex();
    // A stored type outside the list shows as -1 and is sent back unchanged.
    const int32_t type = listed >= 0 ? listed : parts_.control.GetNodeType(nodeIndex_);
    parts_.control.EditNode(nodeIndex_, place->x(), place->y(), type,
                            nodeNameText_.toStdU16String());
}

void EditTabController::ApplyMark() {
    if (markIndex_ < 0) {
        return;  // the panel names no mark: there is nothing to change
    }
    const std::optional<QPoint> place = ReadPlace(kMarkXEdit, kMarkYEdit);
    if (!place) {
        return;
    }
    // Stored only after the place passes, so the name is read from the member string.
    StoreBoundValues();
    parts_.control.EditMark(markIndex_, place->x(), place->y(), markColor_,
                            markNameText_.toStdU16String());
}

void EditTabController::ApplyEdge() {
    if (edgeIndex_ < 0) {
        return;
    }
    // The full 64-bit range is accepted here, so zero and negative weights reach their own message
    // below.
    const std::optional<int64_t> weight =
        WholeNumber(FieldText(parts_, kEdgeWeightEdit), std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max());
    if (!weight) {
        parts_.ShowMessage(QStringLiteral("Weight is not valid."));
        return;
    }
    if (*weight <= 0) {
        parts_.ShowMessage(QStringLiteral("Weight must be more than zero."));
        return;
    }
    const int32_t entry = static_cast<QComboBox*>(parts_.Control(kEdgeTypeList))->currentIndex();
    // Entry 0 applies 1 and entry 1 applies 0. Entry 2, or any index outside 0..1, applies 2.
    const int32_t type = entry >= 0 && entry < 2 ? kEdgeTypes[entry] : kEdgeTypes[2];
    // The whole weight is sent as a double, so "20" becomes 20.0.
    parts_.control.EditEdge1(edgeIndex_, static_cast<double>(*weight), type);
    // This also reads the key edge box into keyEdge_ before the comparison below.
    StoreBoundValues();
    // Ticked on another edge moves the key edge here, and unticked on the key edge clears it. The
    // other two combinations change nothing.
    const int32_t key = parts_.control.keyEdge();
    if (key == edgeIndex_ && !keyEdge_) {
        parts_.control.setKeyEdge(-1);
    } else if (key != edgeIndex_ && keyEdge_) {
        parts_.control.setKeyEdge(edgeIndex_);
    }
    // The weights box follows the key edge just set or cleared.
    ShowWeightsFromLength();
}

void EditTabController::ResetAllChanges() {
    // With no snapshot yet, because Enter has not run, only the panels and the box are reset.
    if (mapSnapshot_) {
        parts_.control.LoadFromMapArray(*mapSnapshot_);  // the map as the tab found it
    }
    HideSelectionPanels();
    ShowWeightsFromLength();
}

}  // namespace trovik::demo
