#include "CTrovikDemoDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "DemoLayout.h"
#include "DemoPictures.h"
#include "EventSinks.h"

namespace trovik::demo {
namespace {

using plotara::PlotaraEventDispId;

const QRect kControlPlace{178, 95, 759, 502};
const QString kHeaderText = QStringLiteral(
    "This is a prototype of your application. It demonstrates how to use main features of "
    "OVPlotara and of OVTrovikPath libraries.");
const QString kEditHint =
    QStringLiteral("Click on the map and create new node or select existing one");
// Group captions sit on the frame's top line, which stops at the caption.
const QString kGroupStyle = QStringLiteral(
    "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px;"
    " background-color: palette(window); }");
constexpr int32_t kAddAndEditNodeEntry = 1;  // of the Edit mode list
constexpr int32_t kAddAndEditNodeMode = 1;

// The view check boxes in the order of the view flags, with the property each one sets.
struct ViewBox {
    int32_t id;
    void (*apply)(plotara::IPlotara&, bool);
};
const ViewBox kViewBoxes[] = {
    {kNodesBox, [](plotara::IPlotara& c, bool on) { c.setNodeVisible(on); }},
    {kEdgesBox, [](plotara::IPlotara& c, bool on) { c.setEdgeVisible(on); }},
    {kMarksBox, [](plotara::IPlotara& c, bool on) { c.setMarkVisible(on); }},
    {kWeightBox, [](plotara::IPlotara& c, bool on) { c.setEdgeWeightVisible(on); }},
    {kShadowBox, [](plotara::IPlotara& c, bool on) { c.setShadowVisible(on); }},
    {kStatusBarBox, [](plotara::IPlotara& c, bool on) { c.setStatusBarStatus(on ? 0 : 2); }},
};
constexpr std::array<bool, 6> kStartViewFlags = {true, true, true, false, true, true};

QWidget* CreateWidget(const ControlRow& row, QWidget* parent) {
    const QStringList items = QString::fromUtf8(row.caption).split('|', Qt::SkipEmptyParts);
    switch (row.kind) {
        case ControlKind::Band: {
            auto* band = new QFrame(parent);
            band->setAutoFillBackground(true);
            band->setPalette(QPalette(Qt::white));
            return band;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(parent);
            picture->setPixmap(ApplicationPicture(DialogUnitsToPixels(row.place).size()));
            return picture;
        }
        case ControlKind::HeaderText: {
            auto* text = new QLabel(kHeaderText, parent);
            text->setStyleSheet(QStringLiteral("color: rgb(0, 0, 120); background: white;"));
            return text;
        }
        case ControlKind::TabBar: {
            auto* tabs = new QTabBar(parent);
            tabs->setExpanding(false);
            for (const QString& item : items) {
                tabs->addTab(item);
            }
            tabs->setCurrentIndex(0);
            return tabs;
        }
        case ControlKind::Group: {
            auto* group = new QGroupBox(items.value(0), parent);
            group->setStyleSheet(kGroupStyle);
            return group;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(items.value(0), parent);
            button->setAutoDefault(false);  // Enter presses no button
            return button;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(items.value(0), parent);
        case ControlKind::Label:
            return new QLabel(items.value(0), parent);
        case ControlKind::DropList: {
            auto* list = new QComboBox(parent);
            list->addItems(items);
            return list;
        }
        case ControlKind::HintLine: {
            auto* hint = new QLineEdit(parent);
            hint->setReadOnly(true);
            return hint;
        }
        case ControlKind::Edit:
            return new QLineEdit(parent);
        case ControlKind::ListBox:
            return new QListWidget(parent);
        case ControlKind::Swatch: {
            auto* swatch = new QFrame(parent);
            swatch->setFrameShape(QFrame::Box);
            swatch->setAutoFillBackground(true);
            swatch->setPalette(QPalette(Qt::white));
            return swatch;
        }
    }
    return nullptr;
}

bool ShownOnTab(ControlTab tab, int32_t selected) {
    return tab == ControlTab::Both || (tab == ControlTab::ViewMap && selected == 0) ||
           (tab == ControlTab::EditMap && selected != 0);
}

}  // namespace

CTrovikDemoDlg::CTrovikDemoDlg(const DemoObjects& objects, QWidget* parent)
    : QDialog(parent), m_prompts(std::make_unique<DialogPrompts>(this)) {
    setWindowIcon(ApplicationIcon());
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);  // 8 points at 96 dpi, the size the layout is measured in
    setFont(dialogFont);
    setFixedSize(DemoClientRect().size());
    CreateObjects(objects);
    CreateControls();
    ConnectControls();
    m_viewFlags = kStartViewFlags;
    ShowBoundValues();
    GenerateStockMap(0);
}

CTrovikDemoDlg::~CTrovikDemoDlg() {
    // The engine first: destroying it waits for a run in progress, which Break shortens, and
    // no event follows.
    m_engine->Unadvise(m_engineCookie);
    m_engine->Break();
    m_engine.reset();
    m_control->Unadvise(m_controlCookie);
    delete m_controlHost;
}

void CTrovikDemoDlg::CreateObjects(const DemoObjects& objects) {
    m_controlHost = new QWidget(this);
    m_controlHost->setGeometry(kControlPlace);
    m_control = objects.createControl ? objects.createControl(m_controlHost) : nullptr;
    if (m_control == nullptr) {
        throw StartupError("Cannot create OVPlotara control.");
    }
    m_control->widget()->setGeometry(m_controlHost->rect());
    m_control->setEdgeWeightVisible(false);
    m_controlSink = std::make_unique<COVPlotaraEvents>(*this);
    m_controlCookie = m_control->Advise(m_controlSink.get());

    m_engine = objects.createEngine ? objects.createEngine() : nullptr;
    if (m_engine == nullptr) {
        m_control->Unadvise(m_controlCookie);
        throw StartupError("Cannot create OVTrovikPath control.");
    }
    m_engineSink = std::make_unique<COVTrovikEvents>(*this);
    m_engineCookie = m_engine->Advise(m_engineSink.get());
    // The engine's notifications run on this window's thread, between its other events.
    m_engine->SetEventPoster([this](std::function<void()> deliver) {
        QMetaObject::invokeMethod(this, std::move(deliver), Qt::QueuedConnection);
    });
}

void CTrovikDemoDlg::CreateControls() {
    for (const ControlRow& row : DemoLayout()) {
        QWidget* parent = row.parent ? Control(row.parent) : this;
        QWidget* widget = CreateWidget(row, parent);
        widget->setObjectName(QString::number(row.id));
        QRect place = row.units == Units::DialogUnits ? DialogUnitsToPixels(row.place) : row.place;
        if (row.kind == ControlKind::CheckBox || row.kind == ControlKind::Label) {
            // This system's font runs wider than the one the places were measured with; a
            // caption takes the room it needs to the right rather than being cut off.
            place.setWidth(std::max(place.width(), widget->sizeHint().width()));
        }
        widget->setGeometry(place);
        widget->setVisible(row.parent != 0 || ShownOnTab(row.tab, 0));
    }
    m_tabs = static_cast<QTabBar*>(Control(kTabs));
    m_tabs->resize(164, m_tabs->tabRect(0).height() + 2);
}

void CTrovikDemoDlg::Connect(int32_t id, std::function<void()> handler) {
    connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { RunHandler(handler); });
}

void CTrovikDemoDlg::ConnectChoice(int32_t id, std::function<void(int32_t)> handler) {
    connect(
        static_cast<QComboBox*>(Control(id)), &QComboBox::activated, this,
        [this, handler = std::move(handler)](int entry) { RunHandler([&] { handler(entry); }); });
}

void CTrovikDemoDlg::ConnectControls() {
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int tab) { RunHandler([&] { ShowTab(tab); }); });
    Connect(kActualSize, [this] { m_control->ActualSize(); });
    Connect(kZoomToFit, [this] { m_control->ZoomToFit(); });
    Connect(kZoomIn, [this] { m_control->ZoomIn(); });
    Connect(kZoomOut, [this] { m_control->ZoomOut(); });
    for (const ViewBox& box : kViewBoxes) {
        Connect(box.id, [this, id = box.id] { SetViewFlag(id); });
    }
    ConnectChoice(kMiniMapList, [this](int32_t entry) { m_control->setMiniMapStatus(entry); });
    ConnectChoice(kStockMapList, [this](int32_t entry) { GenerateStockMap(entry); });
    ConnectChoice(kSelectNodeList, [this](int32_t entry) { ChooseSelectNode(entry); });
    Connect(kOpenButton, [this] { OpenMap(); });
    Connect(kSaveButton, [this] { SaveMap(); });
    Connect(kPathStartFinish, [this] { PathStartFinish(); });
    Connect(kPathStartStart, [this] { PathStartStart(); });
    Connect(kSkeletonButton, [this] { ShowSkeleton(); });
    Connect(kResetButton, [this] { ResetSolutionView(); });
    Connect(kBreakButton, [this] { m_engine->Break(); });
    Connect(kCloseButton, [this] { Close(); });
}

void CTrovikDemoDlg::SetPrompts(std::unique_ptr<IUserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

QWidget* CTrovikDemoDlg::Control(int32_t id) const {
    return findChild<QWidget*>(QString::number(id));
}

void CTrovikDemoDlg::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowMessage(QString::fromUtf8(error.what()));
    }
}

void CTrovikDemoDlg::ShowMessage(const QString& text) {
    m_prompts->ShowMessage(text);
}

void CTrovikDemoDlg::InUpdateBatch(const std::function<void()>& batch) {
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
    for (size_t i = 0; i < m_viewFlags.size(); ++i) {
        m_viewFlags[i] = static_cast<QCheckBox*>(Control(kViewBoxes[i].id))->isChecked();
    }
    m_hint = static_cast<QLineEdit*>(Control(kHintLine))->text();
    m_mapNameText = static_cast<QLineEdit*>(Control(kMapNameEdit))->text();
}

void CTrovikDemoDlg::ShowBoundValues() {
    for (size_t i = 0; i < m_viewFlags.size(); ++i) {
        static_cast<QCheckBox*>(Control(kViewBoxes[i].id))->setChecked(m_viewFlags[i]);
    }
    static_cast<QLineEdit*>(Control(kHintLine))->setText(m_hint);
    static_cast<QLineEdit*>(Control(kMapNameEdit))->setText(m_mapNameText);
}

void CTrovikDemoDlg::SetViewFlag(int32_t box) {
    StoreBoundValues();
    for (size_t i = 0; i < m_viewFlags.size(); ++i) {
        if (kViewBoxes[i].id == box) {
            kViewBoxes[i].apply(*m_control, m_viewFlags[i]);
        }
    }
}

void CTrovikDemoDlg::HandMapToEngine() {
    const std::vector<uint8_t> map = m_control->GetMapArray();
    m_engine->SetMapArray(map);
}

void CTrovikDemoDlg::UpdateCaption() {
    const QString name = QString::fromStdU16String(m_control->mapName());
    setWindowTitle(QStringLiteral("Trovik Demo: ") + name);
    m_mapNameText = name;
}

void CTrovikDemoDlg::SetRouteControlsEnabled(bool enabled) {
    m_tabs->setEnabled(enabled);
    for (int32_t id = kFirstRouteControl; id <= kLastRouteControl; ++id) {
        Control(id)->setEnabled(enabled);
    }
}

void CTrovikDemoDlg::HideSelectionPanels() {
    for (int32_t panel : {kNodePanel, kMarkPanel, kEdgePanel}) {
        Control(panel)->hide();
    }
    m_nodeIndex = m_markIndex = m_edgeIndex = -1;
}

void CTrovikDemoDlg::ShowTab(int32_t tab) {
    for (const ControlRow& row : DemoLayout()) {
        if (row.tab == ControlTab::ViewMap || row.tab == ControlTab::EditMap) {
            Control(row.id)->setVisible(ShownOnTab(row.tab, tab));
        }
    }
    HideSelectionPanels();
    if (tab != 0) {
        ResetSolutionView();
        m_mapSnapshot = m_control->GetMapArray();
        static_cast<QComboBox*>(Control(kEditModeList))->setCurrentIndex(kAddAndEditNodeEntry);
        m_control->setMapMode(kAddAndEditNodeMode);
        m_hint = kEditHint;
        m_control->ResetUndoRedoSession();
    } else {
        m_control->setMapMode(0);
        m_hint = QStringLiteral("View mode");
        static_cast<QComboBox*>(Control(kSelectNodeList))->setCurrentIndex(0);
        HandMapToEngine();
    }
    ShowBoundValues();
}

void CTrovikDemoDlg::HandleControlEvent(PlotaraEventDispId event, int32_t argument) {
    switch (event) {
        case PlotaraEventDispId::OnMiniMapChangeStatus: {
            auto* list = static_cast<QComboBox*>(Control(kMiniMapList));
            if (argument >= 0 && argument < list->count()) {
                list->setCurrentIndex(argument);
            }
            break;
        }
        case PlotaraEventDispId::OnStatusBarChangeStatus:
            m_viewFlags[5] = argument == 0;
            ShowBoundValues();
            break;
        case PlotaraEventDispId::OnNodeAdded:
            m_control->ResetNodeStatus();
            break;
        case PlotaraEventDispId::OnUndoEnable:
        case PlotaraEventDispId::OnUndoDisable: {
            const bool enable = event == PlotaraEventDispId::OnUndoEnable;
            Control(kUndoButton)->setEnabled(enable);
            Control(kResetAllButton)->setEnabled(enable);
            break;
        }
        case PlotaraEventDispId::OnRedoEnable:
        case PlotaraEventDispId::OnRedoDisable:
            Control(kRedoButton)->setEnabled(event == PlotaraEventDispId::OnRedoEnable);
            break;
        default:  // the selection panels' events arrive with the Edit map tab's panels
            break;
    }
}

void CTrovikDemoDlg::HandleEngineEvent(TrovikEventDispId event, int32_t argument) {
    switch (event) {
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

void CTrovikDemoDlg::OpenMapFile(const QString& path) {
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (m_control->LoadMap(fullPath.toStdU16String())) {
        HandMapToEngine();
        UpdateCaption();
    } else {
        ShowMessage(QStringLiteral("Cannot load map ") + fullPath);
    }
}

void CTrovikDemoDlg::SaveMap() {
    const std::optional<SaveTarget> target = m_prompts->ChooseSaveTarget();
    if (!target) {
        return;
    }
    const QString fullPath = QFileInfo(target->path).absoluteFilePath();
    const std::u16string file = fullPath.toStdU16String();
    bool saved = false;
    switch (static_cast<SaveFilter>(target->filter)) {
        case SaveFilter::Map:
            saved = m_control->SaveMap(file);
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
        ShowMessage(QStringLiteral("Cannot save the file ") + fullPath);
    }
}

void CTrovikDemoDlg::Close() {
    StoreBoundValues();
    accept();
}

void CTrovikDemoDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();  // Enter does nothing; Escape still ends the window
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace trovik::demo
