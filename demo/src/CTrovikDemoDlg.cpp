/*
 * Builds and runs the demo's main window. The constructor creates the graph view control inside a
 * host widget, then the path engine, and subscribes an event sink to each. It then builds the
 * controls from DemoLayout and wires every button and list through RunHandler, which shows any
 * std::exception as a message and notes a change for the recovery copy. Six view flags and nine
 * texts are copied between members and widgets by StoreBoundValues and ShowBoundValues, which must
 * surround any code that reads or sets those members. Open, save, tab switches and stock maps hand
 * the control's map array to the engine and to UnsavedChanges, which decides whether the current
 * map may be discarded.
 */
#include "CTrovikDemoDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

#include "DemoLayout.h"
#include "DemoPictures.h"
#include "EventSinks.h"
#include "OsmOpen.h"
#include "RecoveryCopy.h"
#include "UnsavedChanges.h"

namespace trovik::demo {
namespace {

using plotara::PlotaraEventDispId;

// The map control's widget fills its host at this place, in window pixels.
const QRect kControlPlace{178, 95, 759, 502};
// ShowTab selects this entry of the Edit mode list on entering the Edit map tab.
constexpr int32_t kAddAndEditNodeEntry = 1;  // of the Edit mode list

// The view check boxes in the order of the view flags, with the property each one sets.
struct ViewBox {
    int32_t id;
    // Sets one control property from the box's tick. A captureless lambda converts to this plain
    // function pointer, so the table below can be a constant array.
    void (*apply)(plotara::IPlotara&, bool);
};
// Order matters: index i here is index i of m_viewFlags, so StoreBoundValues, ShowBoundValues and
// SetViewFlag pair boxes and flags by position. Index 5, the status bar, is the flag
// HandleControlEvent writes. The status bar takes 0 for shown and 2 for hidden.
const ViewBox kViewBoxes[] = {
    {kNodesBox, [](plotara::IPlotara& c, bool on) { c.setNodeVisible(on); }},
    {kEdgesBox, [](plotara::IPlotara& c, bool on) { c.setEdgeVisible(on); }},
    {kMarksBox, [](plotara::IPlotara& c, bool on) { c.setMarkVisible(on); }},
    {kWeightBox, [](plotara::IPlotara& c, bool on) { c.setEdgeWeightVisible(on); }},
    {kShadowBox, [](plotara::IPlotara& c, bool on) { c.setShadowVisible(on); }},
    {kStatusBarBox, [](plotara::IPlotara& c, bool on) { c.setStatusBarStatus(on ? 0 : 2); }},
};
// Ticks at start, in kViewBoxes order: every box but edge weight, matching the
// setEdgeWeightVisible(false) call in CreateObjects.
constexpr std::array<bool, 6> kStartViewFlags = {true, true, true, false, true, true};

// Whether a row of `tab` is visible while tab `selected` is current: Both rows always, ViewMap
// rows only on tab 0, EditMap rows on any other tab. Example: an EditMap row with selected 1 gives
// true.
bool ShownOnTab(ControlTab tab, int32_t selected) {
    return tab == ControlTab::Both || (tab == ControlTab::ViewMap && selected == 0) ||
           (tab == ControlTab::EditMap && selected != 0);
}

}  // namespace

// The order is needed: controls are built and connected only once the control exists, and
// ShowBoundValues must follow the m_viewFlags assignment so the boxes show the start flags. A
// throw from CreateObjects means the destructor never runs, so CreateObjects undoes its own
// subscription.
CTrovikDemoDlg::CTrovikDemoDlg(const DemoObjects& objects, QWidget* parent)
    : DemoDialog(kMainWindowUnits, parent), m_prompts(std::make_unique<DialogPrompts>(this)) {
    setWindowIcon(ApplicationIcon());
    CreateObjects(objects);
    CreateControls();
    ConnectControls();
    m_viewFlags = kStartViewFlags;
    ShowBoundValues();
    GenerateStockMap(0);
}

CTrovikDemoDlg::~CTrovikDemoDlg() {
    m_recovery.reset();  // a copy left now is offered by the next run
    // The engine first: destroying it waits for a run in progress, which Break shortens, and
    // no event follows.
    m_engine->Unadvise(m_engineCookie);
    m_engine->Break();
    m_engine.reset();
    // The control is unsubscribed while it still exists. Deleting the host here, rather than
    // leaving it to Qt's child cleanup, destroys the control's widget at a fixed point after the
    // engine is gone.
    m_control->Unadvise(m_controlCookie);
    delete m_controlHost;
}

void CTrovikDemoDlg::CreateObjects(const DemoObjects& objects) {
    m_createControl = objects.createControl;
    // The host is a child of the window; the destructor still deletes it explicitly to fix the
    // order.
    m_controlHost = new QWidget(this);
    m_controlHost->setGeometry(kControlPlace);
    // A missing factory and a factory that answers null end in the same StartupError.
    m_control = m_createControl ? m_createControl(m_controlHost) : nullptr;
    if (m_control == nullptr) {
        throw StartupError("Cannot create OVPlotara control.");
    }
    // The control's widget fills its host exactly.
    m_control->widget()->setGeometry(m_controlHost->rect());
    m_control->setEdgeWeightVisible(false);
    // The wheel, the arrow keys and the right button's menu on the map.
    m_control->setExtendedInput(true);
    m_unsaved = std::make_unique<UnsavedChanges>(*m_control, m_prompts);
    m_controlSink = std::make_unique<COVPlotaraEvents>(*this);
    // The cookie is kept for Unadvise in the destructor and on the engine failure below.
    m_controlCookie = m_control->Advise(m_controlSink.get());

    m_engine = objects.createEngine ? objects.createEngine() : nullptr;
    if (m_engine == nullptr) {
        // The constructor is failing, so the destructor will not run. The control's subscription
        // to a sink that is about to be destroyed is removed here.
        m_control->Unadvise(m_controlCookie);
        throw StartupError("Cannot create OVTrovikPath control.");
    }
    m_engineSink = std::make_unique<COVTrovikEvents>(*this);
    m_engineCookie = m_engine->Advise(m_engineSink.get());
    // The engine's notifications run on this window's thread, between its other events.
    m_engine->SetEventPoster([this](std::function<void()> deliver) {
        // QueuedConnection posts the call to this window's event loop even when the engine calls
        // from another thread, so a notification never runs inside the engine's own call.
        QMetaObject::invokeMethod(this, std::move(deliver), Qt::QueuedConnection);
    });
}

void CTrovikDemoDlg::CreateControls() {
    BuildControls(DemoLayout());
    for (const ControlRow& row : DemoLayout()) {
        // Rows with a parent are children of a group box and follow its visibility, so they stay
        // shown themselves. Top-level rows start as they should look on tab 0, View map.
        Control(row.id)->setVisible(row.parent != 0 || ShownOnTab(row.tab, 0));
    }
    m_tabs = static_cast<QTabBar*>(Control(kTabs));
    // The tab bar is 164 pixels wide and two pixels taller than its tabs.
    m_tabs->resize(164, m_tabs->tabRect(0).height() + 2);
}

void CTrovikDemoDlg::Connect(int32_t id, std::function<void()> handler) {
    // Every click goes through RunHandler, so an exception from the control or the engine becomes
    // a message instead of leaving the event loop.
    connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { RunHandler(handler); });
}

void CTrovikDemoDlg::ConnectChoice(int32_t id, std::function<void(int32_t)> handler) {
    // activated fires only on the person's choice, not on setCurrentIndex. When ChooseStockMap
    // puts the list back, the handler is therefore not called again.
    connect(
        static_cast<QComboBox*>(Control(id)), &QComboBox::activated, this,
        [this, handler = std::move(handler)](int entry) { RunHandler([&] { handler(entry); }); });
}

void CTrovikDemoDlg::ConnectControls() {
    // currentChanged also fires on a setCurrentIndex call, so a tab switched from code runs
    // ShowTab too.
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int tab) { RunHandler([&] { ShowTab(tab); }); });
    Connect(kActualSize, [this] { m_control->ActualSize(); });
    Connect(kZoomToFit, [this] { m_control->ZoomToFit(); });
    Connect(kZoomIn, [this] { m_control->ZoomIn(); });
    Connect(kZoomOut, [this] { m_control->ZoomOut(); });
    for (const ViewBox& box : kViewBoxes) {
        // Each box passes its own id; SetViewFlag finds that id's index in kViewBoxes.
        Connect(box.id, [this, id = box.id] { SetViewFlag(id); });
    }
    ConnectChoice(kMiniMapList, [this](int32_t entry) { m_control->setMiniMapStatus(entry); });
    ConnectChoice(kStockMapList, [this](int32_t entry) { ChooseStockMap(entry); });
    ConnectChoice(kSelectNodeList, [this](int32_t entry) { ChooseSelectNode(entry); });
    Connect(kNewButton, [this] {
        // New and Open ask UnsavedChanges first; a refusal leaves the current map untouched.
        if (MayDiscardMap()) {
            StartNewMap();
        }
    });
    Connect(kOpenButton, [this] {
        if (MayDiscardMap()) {
            OpenMap();
        }
    });
    Connect(kSaveButton, [this] { SaveMap(); });
    Connect(kOptionsButton, [this] { ShowOptions(); });
    Connect(kPathStartFinish, [this] { PathStartFinish(); });
    Connect(kPathStartStart, [this] { PathStartStart(); });
    Connect(kSkeletonButton, [this] { ShowSkeleton(); });
    Connect(kResetButton, [this] { ResetSolutionView(); });
    Connect(kBreakButton, [this] { m_engine->Break(); });
    Connect(kCloseButton, [this] { Close(); });
    ConnectEditControls();
}

void CTrovikDemoDlg::SetPrompts(std::unique_ptr<IUserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void CTrovikDemoDlg::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        // Only std::exception is caught, and its what() text is shown as it is. Example: a failing
        // GetPath1 shows "GetPath1: fails for the test".
        ShowMessage(QString::fromUtf8(error.what()));
    }
    // Every change of the map comes through a handler: a person's action or a control event.
    if (m_recovery) {
        // The change is noted after a failing handler too, since a call may have changed the map
        // before it threw.
        m_recovery->NoteChange();
    }
}

void CTrovikDemoDlg::ShowMessage(const QString& text) {
    m_prompts->ShowMessage(text);
}

void CTrovikDemoDlg::InUpdateBatch(const std::function<void()>& batch) {
    // BeginUpdate and EndUpdate stay paired when batch throws: EndUpdate runs before the exception
    // is passed on, so a failed stock map build still ends its batch.
    m_control->BeginUpdate();
    try {
        batch();
    } catch (...) {
        m_control->EndUpdate();
        throw;
    }
    m_control->EndUpdate();
}

void CTrovikDemoDlg::StoreBoundValues() {
    // The box count, m_viewFlags' size and kViewBoxes' length are all 6.
    for (size_t i = 0; i < m_viewFlags.size(); ++i) {
        m_viewFlags[i] = static_cast<QCheckBox*>(Control(kViewBoxes[i].id))->isChecked();
    }
    for (const auto& [id, text] : BoundTexts()) {
        *text = static_cast<QLineEdit*>(Control(id))->text();
    }
    m_keyEdge = static_cast<QCheckBox*>(Control(kKeyEdgeBox))->isChecked();
}

void CTrovikDemoDlg::ShowBoundValues() {
    // The reverse of StoreBoundValues: members are written into the widgets.
    for (size_t i = 0; i < m_viewFlags.size(); ++i) {
        static_cast<QCheckBox*>(Control(kViewBoxes[i].id))->setChecked(m_viewFlags[i]);
    }
    for (const auto& [id, text] : BoundTexts()) {
        static_cast<QLineEdit*>(Control(id))->setText(*text);
    }
    static_cast<QCheckBox*>(Control(kKeyEdgeBox))->setChecked(m_keyEdge);
}

// Each edit id is paired with the member that holds its text. StoreBoundValues and ShowBoundValues
// copy along these pointers in opposite directions.
std::array<std::pair<int32_t, QString*>, 9> CTrovikDemoDlg::BoundTexts() {
    return {{{kHintLine, &m_hint},
             {kMapNameEdit, &m_mapNameText},
             {kNodeXEdit, &m_nodeXText},
             {kNodeYEdit, &m_nodeYText},
             {kNodeNameEdit, &m_nodeNameText},
             {kMarkXEdit, &m_markXText},
             {kMarkYEdit, &m_markYText},
             {kMarkNameEdit, &m_markNameText},
             {kEdgeWeightEdit, &m_edgeWeightText}}};
}

void CTrovikDemoDlg::SetViewFlag(int32_t box) {
    // Stores first so m_viewFlags holds the box's new tick, then sets only the clicked box's
    // property. Example: clicking the ticked nodes box stores false at index 0 and calls
    // setNodeVisible(false).
    StoreBoundValues();
    for (size_t i = 0; i < m_viewFlags.size(); ++i) {
        if (kViewBoxes[i].id == box) {
            kViewBoxes[i].apply(*m_control, m_viewFlags[i]);
        }
    }
}

std::vector<uint8_t> CTrovikDemoDlg::HandMapToEngine() {
    // The engine gets the array, and callers get it back, so they can mark it kept without asking
    // the control again.
    std::vector<uint8_t> map = m_control->GetMapArray();
    m_engine->SetMapArray(map);
    return map;
}

void CTrovikDemoDlg::UpdateCaption() {
    const QString name = QString::fromStdU16String(m_control->mapName());
    setWindowTitle(QStringLiteral("Trovik Demo: ") + name);
    // Only the member changes here; the map name edit shows it at the next ShowBoundValues.
    m_mapNameText = name;
}

void CTrovikDemoDlg::SetRouteControlsEnabled(bool enabled) {
    m_tabs->setEnabled(enabled);
    // Relies on the route controls having consecutive ids from kFirstRouteControl to
    // kLastRouteControl.
    for (int32_t id = kFirstRouteControl; id <= kLastRouteControl; ++id) {
        Control(id)->setEnabled(enabled);
    }
}

void CTrovikDemoDlg::HideSelectionPanels() {
    for (int32_t panel : {kNodePanel, kMarkPanel, kEdgePanel}) {
        Control(panel)->hide();
    }
    // -1 marks that no node, mark or edge is selected.
    m_nodeIndex = m_markIndex = m_edgeIndex = -1;
}

void CTrovikDemoDlg::ShowTab(int32_t tab) {
    for (const ControlRow& row : DemoLayout()) {
        // Rows of tab Both are left as they are.
        if (row.tab == ControlTab::ViewMap || row.tab == ControlTab::EditMap) {
            Control(row.id)->setVisible(ShownOnTab(row.tab, tab));
        }
    }
    HideSelectionPanels();
    if (tab != 0) {
        // Entering Edit map clears the route display, keeps the current array as m_mapSnapshot,
        // sets the edit mode and starts a fresh undo history, in that order.
        ResetSolutionView();
        m_mapSnapshot = m_control->GetMapArray();
        SelectEditMode(kAddAndEditNodeEntry);
        m_control->ResetUndoRedoSession();
    } else {
        // Back on View map, the map mode returns to 0 and the select list to its View entry. The
        // edited map is handed to the engine, so routes use the edits.
        m_control->setMapMode(0);
        m_hint = QStringLiteral("View mode");
        static_cast<QComboBox*>(Control(kSelectNodeList))->setCurrentIndex(0);
        HandMapToEngine();
    }
    // Pushes m_hint and the other members set above into the widgets.
    ShowBoundValues();
}

void CTrovikDemoDlg::HandleControlEvent(PlotaraEventDispId event, int32_t argument) {
    switch (event) {
        case PlotaraEventDispId::OnMiniMapChangeStatus: {
            auto* list = static_cast<QComboBox*>(Control(kMiniMapList));
            // An argument outside the list, such as 7 with fewer entries, leaves the list as it
            // is.
            if (argument >= 0 && argument < list->count()) {
                list->setCurrentIndex(argument);
            }
            break;
        }
        case PlotaraEventDispId::OnStatusBarChangeStatus:
            // Status 0 means shown and ticks the box; any other value clears it.
            m_viewFlags[5] = argument == 0;
            ShowBoundValues();
            break;
        case PlotaraEventDispId::OnUndoEnable:
        case PlotaraEventDispId::OnUndoDisable: {
            // Enabling undo also enables Reset all; redo events touch only the Redo button.
            const bool enable = event == PlotaraEventDispId::OnUndoEnable;
            Control(kUndoButton)->setEnabled(enable);
            Control(kResetAllButton)->setEnabled(enable);
            break;
        }
        case PlotaraEventDispId::OnRedoEnable:
        case PlotaraEventDispId::OnRedoDisable:
            Control(kRedoButton)->setEnabled(event == PlotaraEventDispId::OnRedoEnable);
            break;
        default:
            // Every other control event goes to HandleElementEvent.
            HandleElementEvent(event, argument);
            break;
    }
}

void CTrovikDemoDlg::HandleEngineEvent(TrovikEventDispId event, int32_t argument) {
    switch (event) {
        // The switch has no default, so any other engine event is ignored.
        case TrovikEventDispId::OnSolutionIsReady:
            ShowSolution();
            break;
        case TrovikEventDispId::OnProgress:
            m_control->setProgress(argument);
            break;
    }
}

void CTrovikDemoDlg::OpenMap() {
    if (const std::optional<QString> path = m_prompts->ChooseMapToOpen()) {
        OpenMapFile(*path);
    }
}

bool CTrovikDemoDlg::OpenMapFile(const QString& path) {
    // The absolute path is used both for loading and in every message.
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    // OSM extracts are converted rather than loaded directly.
    if (IsOsmExtract(fullPath)) {
        return OpenExtract(fullPath);
    }
    // On a failed load, the engine, the caption and the kept map are not touched.
    if (!m_control->LoadMap(fullPath.toStdU16String())) {
        ShowMessage(FileRefusal(QStringLiteral("Cannot load map "), fullPath));
        return false;
    }
    std::vector<uint8_t> map = HandMapToEngine();
    UpdateCaption();
    // MapKept records the loaded array as kept and drops any recovery copy.
    MapKept(std::move(map));
    return true;
}

QString CTrovikDemoDlg::FileRefusal(const QString& text, const QString& path) {
    const QString why = QString::fromStdU16String(m_control->fileError());
    // The control's error text is added after a colon only when there is one; otherwise the
    // message ends at the path.
    return why.isEmpty() ? text + path : text + path + QStringLiteral(": ") + why;
}

bool CTrovikDemoDlg::OpenExtract(const QString& fullPath) {
    const ConvertedExtract converted = ConvertExtract(*m_control, fullPath);
    // A non-empty refusal stops the open; otherwise the converted array is loaded as a whole.
    if (!converted.refusal.isEmpty()) {
        ShowMessage(QStringLiteral("Cannot load map ") + fullPath + ": " + converted.refusal);
        return false;
    }
    m_control->LoadFromMapArray(converted.mapArray);
    std::vector<uint8_t> map = HandMapToEngine();
    UpdateCaption();
    MapKept(std::move(map));
    return true;
}

void CTrovikDemoDlg::SaveMap() {
    const std::optional<SaveTarget> target = m_prompts->ChooseSaveTarget();
    if (!target) {
        return;
    }
    const QString fullPath = QFileInfo(target->path).absoluteFilePath();
    const std::u16string file = fullPath.toStdU16String();
    bool saved = false;
    // The filter index is cast to SaveFilter. A value that matches no case calls no member and
    // leaves saved false.
    switch (static_cast<SaveFilter>(target->filter)) {
        case SaveFilter::Map:
            saved = m_control->SaveMap(file);
            if (saved) {
                // Only a save as a map marks the map kept; a picture does not keep its edits.
                MapKept(m_control->GetMapArray());
            }
            break;
        case SaveFilter::Jpeg:
            saved = m_control->SaveAsJPG(file);
            break;
        case SaveFilter::Bitmap:
            saved = m_control->SaveAsBMP(file);
            break;
        case SaveFilter::Png:
            saved = m_control->SaveAsPNG(file);
            break;
    }
    if (!saved) {
        const QString text = QStringLiteral("Cannot save the file ");
        // The control's reason is added only for filters 1 to 4, the ones where a save member was
        // called.
        ShowMessage(target->filter >= 1 && target->filter <= 4 ? FileRefusal(text, fullPath)
                                                               : text + fullPath);
    }
}

void CTrovikDemoDlg::Close() {
    StoreBoundValues();
    // Stores the widgets' values first, so the members are current when the window ends.
    accept();
}

void CTrovikDemoDlg::done(int result) {
    // mayClose stays false when MayDiscardMap throws, so a failing save shows its error and keeps
    // the window open.
    bool mayClose = false;
    RunHandler([&] { mayClose = MayDiscardMap(); });
    if (!mayClose) {
        return;
    }
    if (m_recovery) {
        m_recovery->Remove();  // the map is saved or its edits discarded
    }
    DemoDialog::done(result);
}

void CTrovikDemoDlg::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();  // a slip of the finger must not end the window and its work
        return;
    }
    DemoDialog::keyPressEvent(event);
}

bool CTrovikDemoDlg::MayDiscardMap() {
    // The save action offered to UnsavedChanges is this window's SaveMap, with its own file box.
    return m_unsaved->MayDiscard([this] { SaveMap(); });
}

void CTrovikDemoDlg::MapKept(std::vector<uint8_t> map) {
    m_unsaved->MarkKept(std::move(map));
    if (m_recovery) {
        m_recovery->Remove();
    }
}

void CTrovikDemoDlg::ChooseStockMap(int32_t entry) {
    if (!MayDiscardMap()) {
        // A refused discard puts the list back on the last accepted entry.
        static_cast<QComboBox*>(Control(kStockMapList))->setCurrentIndex(m_stockEntry);
        return;
    }
    // Recorded before building, so a later refusal can restore it.
    m_stockEntry = entry;
    GenerateStockMap(entry);
}

void CTrovikDemoDlg::KeepRecoveryCopies(const QString& folder) {
    // Copies are taken of the map array that UnsavedChanges reports as unsaved; a failing copy
    // reaches the person as a message.
    m_recovery = std::make_unique<RecoveryCopy>(
        folder, [this] { return m_unsaved->UnsavedMap(); },
        [this](const QString& why) { ShowMessage(why); });
    m_recovery->OfferLeftCopies(*m_prompts, [this](const QString& copy) {
        bool opened = false;
        // Opening runs through RunHandler, so an unreadable copy is shown as a message and counts
        // as not opened.
        RunHandler([&] { opened = OpenMapFile(copy); });
        if (opened) {
            m_unsaved->MarkUnkept();  // no file but the copy keeps it
        }
        return opened;
    });
}

}  // namespace trovik::demo
