/*
 * Turns a Qt widget into a thin front for a PlotaraView. The widget is created with a window
 * handle whose callback calls update(), so each new frame the view produces schedules a paint, and
 * paintEvent copies the matching part of the view's back buffer to the screen. Mouse, wheel, key
 * and context-menu events become view calls. The context menu is built from the view's entries,
 * may ask the user for a name or weight, and then runs the chosen action. QPointer guards let the
 * host destroy the widget while a menu or dialog is open. The interface members pass one to one to
 * the view, except setExtendedInput, which also sets the focus policy, and Invoke, which sends
 * late-bound calls through this object.
 */
#include "plotara/CPlotara.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

#include "PlotaraDispatch.h"
#include "PlotaraView.h"

// The widget is a shell: Qt's events go to the view, the view's frames come back through
// ShowFrame, and every member is the view's.
namespace trovik::plotara {

namespace {

// The weights the weight question takes: positive, shown to a thousandth.
constexpr int kWeightDecimals = 3;
// The floor is the smallest value three decimals can show above zero, so zero and negative weights
// cannot be entered.
constexpr double kLeastWeight = 0.001;
// The ceiling keeps the spin box's range finite.
constexpr double kMostWeight = 1e9;

// Where a menu applies: the clicked point; for one asked for with the keyboard, the pointer
// when it is over the widget, else the widget's middle.
QPoint MenuPoint(const QWidget& widget, const QContextMenuEvent& event) {
    // Only a mouse request carries the clicked point. Any other reason falls back to the pointer
    // or the widget's middle.
    if (event.reason() == QContextMenuEvent::Mouse) {
        return event.pos();
    }
    // QCursor::pos is global, so it is mapped into widget coordinates, where rect() starts at
    // (0,0). For a 200x100 widget with the pointer mapped to (250,40), the point lies outside and
    // the menu opens at the centre, (99,49).
    const QPoint pointer = widget.mapFromGlobal(QCursor::pos());
    return widget.rect().contains(pointer) ? pointer : widget.rect().center();
}

// Asks the user for what an entry needs, if anything; false when the user cancels or leaves
// the value as it was, which changes nothing. The question is a child of `parent` that goes
// with it should the host destroy the widget meanwhile.
bool AskForInput(QWidget* parent, MapAction action, const MapTarget& target,
                 MapActionInput& input) {
    // A node with no name is offered an empty text. input.name is written even on cancel, but
    // false is then returned, so it is never used. Accepting "A" unchanged also returns false.
    if (action == MapAction::RenameNode) {
        const QString name = QString::fromStdU16String(target.nodeSeen.name.value_or(u""));
        bool ok = false;
        const QString answer =
            QInputDialog::getText(parent, "Rename node", "Name:", QLineEdit::Normal, name, &ok);
        input.name = answer.toStdU16String();
        return ok && answer != name;
    }
    if (action == MapAction::EditWeight) {
        // As a child of parent, the dialog is deleted with it. The QPointer then reads null, which
        // is how destruction during exec is detected.
        const QPointer<QInputDialog> dialog = new QInputDialog(parent);
        dialog->setWindowTitle("Edit weight");
        dialog->setLabelText("Weight:");
        dialog->setInputMode(QInputDialog::DoubleInput);
        dialog->setDoubleDecimals(kWeightDecimals);
        dialog->setDoubleRange(kLeastWeight, kMostWeight);
        // Decimals and range are set before the value, so the value is already rounded and held in
        // range when it is read back as shown.
        dialog->setDoubleValue(target.edgeSeen.weight);
        // The box rounds what it shows; taking that back unchanged would change the weight.
        const double shown = dialog->doubleValue();
        // exec runs a nested event loop, during which the host may destroy the widget and, with
        // it, this dialog.
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (dialog.isNull()) {
            return false;
        }
        // The value is read before delete. The dialog is deleted here because, as a child, it
        // would otherwise live as long as the widget.
        input.weight = dialog->doubleValue();
        delete dialog;
        // A stored weight of 2.34567 shows as 2.346. Accepting it untouched gives input.weight ==
        // shown, so false is returned and the stored 2.34567 is kept rather than rounded.
        return accepted && input.weight != shown;
    }
    // Every other action needs nothing from the user and runs with an empty input.
    return true;
}

}  // namespace

// update() only schedules a paint, so several frames produced within one turn of the event loop
// end in a single paintEvent.
CPlotara::CPlotara(QWidget* parent)
    : QWidget(parent),
      view_(std::make_unique<PlotaraView>(ViewWindow{this, [this] { update(); }})) {
    // Every frame is painted whole off-screen, so the window system need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hovering shows what lies under the pointer.
    setMouseTracking(true);
}

// Defined here, where PlotaraView is a complete type, as the unique_ptr's deleter requires.
CPlotara::~CPlotara() = default;

// ---- Window events ----

void CPlotara::paintEvent(QPaintEvent* event) {
    // A null buffer, as before any frame exists, paints nothing and leaves the region as the
    // window system has it.
    const QImage& frame = view_->backBuffer();
    if (frame.isNull()) {
        return;
    }
    QPainter painter(this);
    // The buffer is in device pixels and the event rect in logical pixels. At a ratio of 2, a
    // dirty rect at (10,10) of 50x20 reads buffer pixels from (20,20), 100x40, and draws them into
    // the logical rect.
    painter.drawImage(event->rect(), frame,
                      QRectF(event->rect().topLeft() * frame.devicePixelRatio(),
                             event->rect().size() * frame.devicePixelRatio()));
}

void CPlotara::resizeEvent(QResizeEvent* event) {
    // The ratio is passed so the view can size its buffer in device pixels, which paintEvent's
    // scaling relies on.
    view_->Resize(event->size().width(), event->size().height(), devicePixelRatio());
}

void CPlotara::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only the left button reaches the view. Other buttons are still accepted, so they do not
        // propagate to the parent.
        view_->Press(event->position().toPoint());
    }
    event->accept();
}

void CPlotara::mouseMoveEvent(QMouseEvent* event) {
    // Moves are always passed on, including hovering thanks to mouse tracking. leftHeld lets the
    // view tell a drag from a hover.
    view_->Move(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
    event->accept();
}

void CPlotara::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Release takes no point; the view works from the press and the moves before it.
        view_->Release();
    }
    event->accept();
}

void CPlotara::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only a left double click reaches the view; others are accepted and dropped.
        view_->DoubleClick(event->position().toPoint());
    }
    event->accept();
}

void CPlotara::leaveEvent(QEvent* event) {
    // Lets the view drop whatever it shows for a hover once the pointer is gone.
    view_->Leave();
    event->accept();
}

void CPlotara::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A horizontal-only wheel gives a zero y delta. It, and every wheel while extendedInput is
    // off, goes to QWidget's handler, which ignores it, so a scrolling parent receives it.
    if (!view_->extendedInput() || delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    view_->Wheel(event->position().toPoint(), delta);
    event->accept();
}

void CPlotara::keyPressEvent(QKeyEvent* event) {
    // Arrows with a modifier are the host's.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // ArrowKey returns false for keys it does not handle. Those go to the base handler, as do
    // modified keys such as Shift+Left. The keypad flag is masked so keypad arrows count as plain.
    if (plain && view_->ArrowKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CPlotara::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint point = MenuPoint(*this, *event);
    const MapTarget target = view_->TargetAt(point);
    // With no entries the event goes to the base handler, which ignores it so the parent may offer
    // its own menu.
    const std::vector<MenuEntry> entries = view_->ContextMenu(target);
    // The target is hit-tested once, at the menu point, and both it and the entries are local
    // copies that outlive the widget if the host destroys it.
    if (entries.empty()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    // The menu has no parent, so that a host destroying the widget while it is open does not
    // destroy it under its own exec.
    QMenu menu;
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        if (entry.separatorBefore) {
            menu.addSeparator();
        }
        QAction* item = menu.addAction(entry.text);
        item->setEnabled(entry.enabled);
        item->setCheckable(entry.checkable);
        item->setChecked(entry.checked);
        // The entry's index is stored in the action, so the chosen action maps straight back to
        // its row in entries.
        item->setData(static_cast<qulonglong>(i));
    }
    // exec runs a nested event loop, so the widget may be destroyed before it returns; alive
    // detects that.
    const QPointer<CPlotara> alive(this);
    const QAction* chosen = menu.exec(mapToGlobal(point));
    // A null result means the menu was dismissed without a choice.
    if (chosen == nullptr || alive.isNull()) {
        return;
    }
    const MapAction action = entries[chosen->data().toULongLong()].action;
    MapActionInput input;
    // alive is checked again because AskForInput may run a dialog of its own. The action then
    // applies to the target found when the menu opened, not to what lies under the pointer now.
    if (AskForInput(this, action, target, input) && !alive.isNull()) {
        view_->RunMapAction(action, target, input);
    }
}

// ---- Beyond the interface ----

void CPlotara::Redraw() {
    // Redraw and the calls down to framesPainted are outside IPlotara and carry no dispatch
    // identifier. Each returns or forwards the view's own state.
    view_->Redraw();
}

void CPlotara::RefreshMiniMap() {
    view_->RefreshMiniMap();
}

bool CPlotara::SavePicture(const std::u16string& fileName, PictureFormat format, QString* whyNot) {
    // whyNot is handed to the view as given; this widget neither reads nor fills it.
    return view_->SavePicture(fileName, format, whyNot);
}

const mapdata::CMapScene& CPlotara::scene() const {
    return view_->scene();
}

const mapdata::Viewport& CPlotara::viewport() const {
    return view_->viewport();
}

const mapdata::DisplayStyle& CPlotara::style() const {
    return view_->style();
}

const EditingState& CPlotara::editing() const {
    return view_->editing();
}

const QImage& CPlotara::backBuffer() const {
    return view_->backBuffer();
}

QString CPlotara::statusBarText() const {
    return view_->statusBarText();
}

size_t CPlotara::undoCount() const {
    return view_->undoCount();
}

bool CPlotara::waitTimerRunning() const {
    return view_->waitTimerRunning();
}

uint64_t CPlotara::framesPainted() const {
    return view_->framesPainted();
}

// ---- IPlotara, one to one ----

int32_t CPlotara::mapMode() const {
    // Each IPlotara member from here through Copy passes straight to the view with no work of its
    // own, except setExtendedInput, which also changes the focus policy.
    return view_->mapMode();
}

void CPlotara::setMapMode(int32_t mode) {
    view_->setMapMode(mode);
}

void CPlotara::ResetNodeStatus() {
    view_->ResetNodeStatus();
}

int32_t CPlotara::startNode() const {
    return view_->startNode();
}

void CPlotara::setStartNode(int32_t node) {
    view_->setStartNode(node);
}

int32_t CPlotara::finishNode() const {
    return view_->finishNode();
}

void CPlotara::setFinishNode(int32_t node) {
    view_->setFinishNode(node);
}

int32_t CPlotara::selectedNode() const {
    return view_->selectedNode();
}

void CPlotara::setSelectedNode(int32_t node) {
    view_->setSelectedNode(node);
}

int32_t CPlotara::selectedEdge() const {
    return view_->selectedEdge();
}

void CPlotara::setSelectedEdge(int32_t edge) {
    view_->setSelectedEdge(edge);
}

int32_t CPlotara::selectedMark() const {
    return view_->selectedMark();
}

void CPlotara::setSelectedMark(int32_t mark) {
    view_->setSelectedMark(mark);
}

void CPlotara::SetVisiteNodes(std::span<const int32_t> nodes) {
    // The span is passed on without copying here; it only has to stay valid for the call.
    view_->SetVisiteNodes(nodes);
}

std::vector<int32_t> CPlotara::GetVisiteNodes() const {
    return view_->GetVisiteNodes();
}

void CPlotara::SetPath(std::span<const int32_t> nodes) {
    view_->SetPath(nodes);
}

void CPlotara::SetSkeleton(std::span<const int32_t> edges) {
    view_->SetSkeleton(edges);
}

void CPlotara::ResetSolution() {
    view_->ResetSolution();
}

bool CPlotara::edgeVisible() const {
    return view_->edgeVisible();
}

void CPlotara::setEdgeVisible(bool visible) {
    view_->setEdgeVisible(visible);
}

bool CPlotara::nodeVisible() const {
    return view_->nodeVisible();
}

void CPlotara::setNodeVisible(bool visible) {
    view_->setNodeVisible(visible);
}

bool CPlotara::markVisible() const {
    return view_->markVisible();
}

void CPlotara::setMarkVisible(bool visible) {
    view_->setMarkVisible(visible);
}

bool CPlotara::nameVisible() const {
    return view_->nameVisible();
}

void CPlotara::setNameVisible(bool visible) {
    view_->setNameVisible(visible);
}

bool CPlotara::shadowVisible() const {
    return view_->shadowVisible();
}

void CPlotara::setShadowVisible(bool visible) {
    view_->setShadowVisible(visible);
}

bool CPlotara::edgeWeightVisible() const {
    return view_->edgeWeightVisible();
}

void CPlotara::setEdgeWeightVisible(bool visible) {
    view_->setEdgeWeightVisible(visible);
}

int32_t CPlotara::edgeRenderQuality() const {
    return view_->edgeRenderQuality();
}

void CPlotara::setEdgeRenderQuality(int32_t quality) {
    view_->setEdgeRenderQuality(quality);
}

int32_t CPlotara::edgeWidth() const {
    return view_->edgeWidth();
}

void CPlotara::setEdgeWidth(int32_t width) {
    view_->setEdgeWidth(width);
}

int32_t CPlotara::nodeFigureSize() const {
    return view_->nodeFigureSize();
}

void CPlotara::setNodeFigureSize(int32_t size) {
    view_->setNodeFigureSize(size);
}

int32_t CPlotara::markFigureSize() const {
    return view_->markFigureSize();
}

void CPlotara::setMarkFigureSize(int32_t size) {
    view_->setMarkFigureSize(size);
}

OleColor CPlotara::frameColor() const {
    return view_->frameColor();
}

void CPlotara::setFrameColor(OleColor color) {
    view_->setFrameColor(color);
}

OleColor CPlotara::mapBackColor() const {
    return view_->mapBackColor();
}

void CPlotara::setMapBackColor(OleColor color) {
    view_->setMapBackColor(color);
}

OleColor CPlotara::graphColor() const {
    return view_->graphColor();
}

void CPlotara::setGraphColor(OleColor color) {
    view_->setGraphColor(color);
}

OleColor CPlotara::fontNodeColor() const {
    return view_->fontNodeColor();
}

void CPlotara::setFontNodeColor(OleColor color) {
    view_->setFontNodeColor(color);
}

OleColor CPlotara::fontEdgeColor() const {
    return view_->fontEdgeColor();
}

void CPlotara::setFontEdgeColor(OleColor color) {
    view_->setFontEdgeColor(color);
}

void CPlotara::SetNodeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                           bool underline) {
    view_->SetNodeFont(fontIndex, size, bold, italic, underline);
}

void CPlotara::SetEdgeFont(int32_t fontIndex, int32_t size, bool bold, bool italic,
                           bool underline) {
    view_->SetEdgeFont(fontIndex, size, bold, italic, underline);
}

int32_t CPlotara::fontNodeIndex() const {
    return view_->fontNodeIndex();
}

int32_t CPlotara::fontNodeSize() const {
    return view_->fontNodeSize();
}

bool CPlotara::fontNodeBold() const {
    return view_->fontNodeBold();
}

bool CPlotara::fontNodeItalic() const {
    return view_->fontNodeItalic();
}

bool CPlotara::fontNodeUnderline() const {
    return view_->fontNodeUnderline();
}

int32_t CPlotara::fontEdgeIndex() const {
    return view_->fontEdgeIndex();
}

int32_t CPlotara::fontEdgeSize() const {
    return view_->fontEdgeSize();
}

bool CPlotara::fontEdgeBold() const {
    return view_->fontEdgeBold();
}

bool CPlotara::fontEdgeItalic() const {
    return view_->fontEdgeItalic();
}

bool CPlotara::fontEdgeUnderline() const {
    return view_->fontEdgeUnderline();
}

int32_t CPlotara::fontCount() const {
    return view_->fontCount();
}

std::u16string CPlotara::GetFontName(int32_t index) const {
    return view_->GetFontName(index);
}

void CPlotara::DefaultSettings() {
    view_->DefaultSettings();
}

void CPlotara::BeginUpdate() {
    // BeginUpdate and EndUpdate are forwarded singly; any pairing or nesting is the view's.
    view_->BeginUpdate();
}

void CPlotara::EndUpdate() {
    view_->EndUpdate();
}

void CPlotara::Compile() {
    view_->Compile();
}

void CPlotara::ActualSize() {
    view_->ActualSize();
}

void CPlotara::ZoomToFit() {
    view_->ZoomToFit();
}

void CPlotara::ZoomIn() {
    view_->ZoomIn();
}

void CPlotara::ZoomOut() {
    view_->ZoomOut();
}

int32_t CPlotara::miniMapStatus() const {
    return view_->miniMapStatus();
}

void CPlotara::setMiniMapStatus(int32_t status) {
    view_->setMiniMapStatus(status);
}

int32_t CPlotara::statusBarStatus() const {
    return view_->statusBarStatus();
}

void CPlotara::setStatusBarStatus(int32_t status) {
    view_->setStatusBarStatus(status);
}

void CPlotara::StartWaitWindow() {
    view_->StartWaitWindow();
}

void CPlotara::StopWaitWindow() {
    view_->StopWaitWindow();
}

int32_t CPlotara::progress() const {
    return view_->progress();
}

void CPlotara::setProgress(int32_t value) {
    view_->setProgress(value);
}

bool CPlotara::LoadImage(const std::u16string& fileName) {
    // The result is the view's. A host wanting the reason for a failed load has fileError.
    return view_->LoadImage(fileName);
}

bool CPlotara::LoadImageFromArray(int32_t width, int32_t height, std::span<const uint8_t> rows) {
    return view_->LoadImageFromArray(width, height, rows);
}

void CPlotara::SetMapSize(int32_t width, int32_t height) {
    view_->SetMapSize(width, height);
}

int32_t CPlotara::nodeCount() const {
    return view_->nodeCount();
}

void CPlotara::AddNode(int32_t x, int32_t y, int32_t type, const std::u16string& name) {
    view_->AddNode(x, y, type, name);
}

void CPlotara::EditNode(int32_t index, int32_t x, int32_t y, int32_t type,
                        const std::u16string& name) {
    view_->EditNode(index, x, y, type, name);
}

void CPlotara::RemoveNode(int32_t index) {
    view_->RemoveNode(index);
}

int32_t CPlotara::GetNodeX(int32_t index) const {
    return view_->GetNodeX(index);
}

int32_t CPlotara::GetNodeY(int32_t index) const {
    return view_->GetNodeY(index);
}

int32_t CPlotara::GetNodeType(int32_t index) const {
    return view_->GetNodeType(index);
}

std::u16string CPlotara::GetNodeName(int32_t index) const {
    return view_->GetNodeName(index);
}

int32_t CPlotara::edgeCount() const {
    return view_->edgeCount();
}

void CPlotara::AddEdge(int32_t node1, int32_t node2, double weight, int32_t type) {
    view_->AddEdge(node1, node2, weight, type);
}

void CPlotara::EditEdge1(int32_t index, double weight, int32_t type) {
    view_->EditEdge1(index, weight, type);
}

void CPlotara::EditEdge2(int32_t node1, int32_t node2, double weight, int32_t type) {
    view_->EditEdge2(node1, node2, weight, type);
}

void CPlotara::RemoveEdge1(int32_t index) {
    view_->RemoveEdge1(index);
}

void CPlotara::RemoveEdge2(int32_t node1, int32_t node2) {
    view_->RemoveEdge2(node1, node2);
}

double CPlotara::GetEdgeWeight1(int32_t index) const {
    return view_->GetEdgeWeight1(index);
}

int32_t CPlotara::GetEdgeType1(int32_t index) const {
    return view_->GetEdgeType1(index);
}

double CPlotara::GetEdgeWeight2(int32_t node1, int32_t node2) const {
    return view_->GetEdgeWeight2(node1, node2);
}

int32_t CPlotara::GetEdgeType2(int32_t node1, int32_t node2) const {
    return view_->GetEdgeType2(node1, node2);
}

int32_t CPlotara::GetEdgeRefNode1(int32_t index) const {
    return view_->GetEdgeRefNode1(index);
}

int32_t CPlotara::GetEdgeRefNode2(int32_t index) const {
    return view_->GetEdgeRefNode2(index);
}

int32_t CPlotara::markCount() const {
    return view_->markCount();
}

void CPlotara::AddMark(int32_t x, int32_t y, OleColor color, const std::u16string& name) {
    view_->AddMark(x, y, color, name);
}

void CPlotara::EditMark(int32_t index, int32_t x, int32_t y, OleColor color,
                        const std::u16string& name) {
    view_->EditMark(index, x, y, color, name);
}

void CPlotara::RemoveMark(int32_t index) {
    view_->RemoveMark(index);
}

int32_t CPlotara::GetMarkX(int32_t index) const {
    return view_->GetMarkX(index);
}

int32_t CPlotara::GetMarkY(int32_t index) const {
    return view_->GetMarkY(index);
}

OleColor CPlotara::GetMarkColor(int32_t index) const {
    return view_->GetMarkColor(index);
}

std::u16string CPlotara::GetMarkName(int32_t index) const {
    return view_->GetMarkName(index);
}

int32_t CPlotara::GetNearestNodeFromMark(int32_t index) const {
    return view_->GetNearestNodeFromMark(index);
}

int32_t CPlotara::keyEdge() const {
    return view_->keyEdge();
}

void CPlotara::setKeyEdge(int32_t edge) {
    view_->setKeyEdge(edge);
}

int32_t CPlotara::defaultNodeType() const {
    return view_->defaultNodeType();
}

void CPlotara::setDefaultNodeType(int32_t type) {
    view_->setDefaultNodeType(type);
}

int32_t CPlotara::defaultEdgeType() const {
    return view_->defaultEdgeType();
}

void CPlotara::setDefaultEdgeType(int32_t type) {
    view_->setDefaultEdgeType(type);
}

OleColor CPlotara::defaultMarkColor() const {
    return view_->defaultMarkColor();
}

void CPlotara::setDefaultMarkColor(OleColor color) {
    view_->setDefaultMarkColor(color);
}

std::u16string CPlotara::mapName() const {
    return view_->mapName();
}

void CPlotara::setMapName(const std::u16string& name) {
    view_->setMapName(name);
}

void CPlotara::Clear() {
    view_->Clear();
}

void CPlotara::Undo() {
    view_->Undo();
}

void CPlotara::Redo() {
    view_->Redo();
}

void CPlotara::ResetUndoRedoSession() {
    view_->ResetUndoRedoSession();
}

std::vector<uint8_t> CPlotara::GetMapArray() const {
    return view_->GetMapArray();
}

void CPlotara::LoadFromMapArray(std::span<const uint8_t> bytes) {
    // No result is returned here, unlike LoadMap's bool.
    view_->LoadFromMapArray(bytes);
}

bool CPlotara::SaveMap(const std::u16string& fileName) {
    return view_->SaveMap(fileName);
}

bool CPlotara::LoadMap(const std::u16string& fileName) {
    return view_->LoadMap(fileName);
}

std::u16string CPlotara::fileError() const {
    return view_->fileError();
}

bool CPlotara::extendedInput() const {
    return view_->extendedInput();
}

void CPlotara::setExtendedInput(bool on) {
    view_->setExtendedInput(on);
    // Tab and a click give the widget focus only while its keys do something.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    // setFocusPolicy does not take focus away from a widget that already has it, so focus is
    // cleared explicitly when the keys stop doing anything.
    if (!on && hasFocus()) {
        clearFocus();
    }
}

bool CPlotara::SaveAsJPG(const std::u16string& fileName) {
    return view_->SaveAsJPG(fileName);
}

bool CPlotara::SaveAsBMP(const std::u16string& fileName) {
    return view_->SaveAsBMP(fileName);
}

bool CPlotara::SaveAsPNG(const std::u16string& fileName) {
    return view_->SaveAsPNG(fileName);
}

void CPlotara::Copy() {
    view_->Copy();
}

int32_t CPlotara::Advise(_IPlotaraEvents* sink) {
    // The returned cookie is what Unadvise takes back; both the sink list and the cookies belong
    // to the view.
    return view_->Advise(sink);
}

void CPlotara::Unadvise(int32_t cookie) {
    view_->Unadvise(cookie);
}

std::vector<Variant> CPlotara::Invoke(int32_t dispid, InvokeKind kind,
                                      std::span<const Variant> args) {
    // Late-bound calls reach this object's members, as direct calls do: some do more than the
    // view's (extendedInput also sets the focus policy).
    return InvokeMember(*this, dispid, kind, args);
}

QWidget* CPlotara::widget() {
    // The control's widget is this object itself, which a host embeds and parents as any QWidget.
    return this;
}

}  // namespace trovik::plotara
