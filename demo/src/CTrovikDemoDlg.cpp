#include "CTrovikDemoDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>

#include "DemoLayout.h"
#include "DemoPictures.h"
#include "EditTabController.h"
#include "EventSinks.h"
#include "MapFilesController.h"
#include "ViewTabController.h"
#include "WindowLayout.h"

namespace trovik::demo {
namespace {

const QRect kControlPlace{178, 95, 759, 502};
constexpr int32_t kEditTab = 1;

bool ShownOnTab(ControlTab tab, int32_t selected) {
    return tab == ControlTab::Both || (tab == ControlTab::ViewMap && selected == 0) ||
           (tab == ControlTab::EditMap && selected != 0);
}

}  // namespace

CTrovikDemoDlg::CTrovikDemoDlg(const DemoObjects& objects, QWidget* parent)
    : DemoDialog(kMainWindowUnits, parent), m_prompts(std::make_unique<DialogPrompts>(this)) {
    setWindowIcon(ApplicationIcon());
    CreateObjects(objects);
    CreateControls();
    CreateControllers(objects);
    ConnectKeys();
    qApp->installEventFilter(this);
    MakeResizable();
    m_mapFiles->GenerateStockMap(0);
}

CTrovikDemoDlg::~CTrovikDemoDlg() {
    qApp->removeEventFilter(this);
    m_mapFiles.reset();  // a recovery copy left now is offered by the next run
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
    // The wheel, the arrow keys and the right button's menu on the map.
    m_control->setExtendedInput(true);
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
    BuildControls(DemoLayout());
    m_layout = std::make_unique<WindowLayout>(*this, *m_controlHost);
    for (const ControlRow& row : DemoLayout()) {
        Control(row.id)->setVisible(row.parent != 0 || ShownOnTab(row.tab, 0));
    }
    m_tabs = static_cast<QTabBar*>(Control(kTabs));
    m_tabs->resize(164, m_tabs->tabRect(0).height() + 2);
}

void CTrovikDemoDlg::CreateControllers(const DemoObjects& objects) {
    const WindowParts parts{*this, *m_control, *m_engine, m_prompts,
                            [this](const std::function<void()>& handler) { RunHandler(handler); }};
    m_viewTab = std::make_unique<ViewTabController>(parts);
    m_mapFiles = std::make_unique<MapFilesController>(parts, objects.createControl, [this] {
        {
            const QSignalBlocker quiet(m_tabs);  // the switch below is the whole of it
            m_tabs->setCurrentIndex(kEditTab);
        }
        ShowTab(kEditTab);
        return *m_editTab->mapSnapshot();
    });
    m_mapFiles->SetQuit([this] { close(); });
    m_editTab =
        std::make_unique<EditTabController>(parts, [this] { return m_mapFiles->MayDiscardMap(); });
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int tab) { RunHandler([&] { ShowTab(tab); }); });
    connect(static_cast<QAbstractButton*>(Control(kCloseButton)), &QAbstractButton::clicked, this,
            [this] {
                RunHandler([this] {
                    m_viewTab->StoreBoundValues();
                    m_editTab->StoreBoundValues();
                    accept();
                });
            });
    m_viewTab->ShowBoundValues();
    m_editTab->ShowBoundValues();
}

std::vector<uint8_t> CTrovikDemoDlg::HandMapToEngine() {
    return HandMapToEngineOf(*m_control, *m_engine);
}

void CTrovikDemoDlg::SetPrompts(std::unique_ptr<IUserPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void CTrovikDemoDlg::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        m_prompts->ShowMessage(QString::fromUtf8(error.what()));
    }
    // Every change of the map comes through a handler: a person's action or a control event.
    if (m_mapFiles) {
        m_mapFiles->NoteChange();
    }
}

void CTrovikDemoDlg::ShowTab(int32_t tab) {
    for (const ControlRow& row : DemoLayout()) {
        if (row.tab == ControlTab::ViewMap || row.tab == ControlTab::EditMap) {
            Control(row.id)->setVisible(ShownOnTab(row.tab, tab));
        }
    }
    m_editTab->HideSelectionPanels();
    if (tab != 0) {
        m_viewTab->ResetSolutionView();
        m_editTab->Enter();
    } else {
        m_viewTab->Enter();
    }
    m_viewTab->ShowBoundValues();
    m_editTab->ShowBoundValues();
}

void CTrovikDemoDlg::done(int result) {
    bool mayClose = false;
    RunHandler([&] { mayClose = m_mapFiles->MayDiscardMap(); });
    if (!mayClose) {
        return;
    }
    m_mapFiles->Closing();
    DemoDialog::done(result);
}

void CTrovikDemoDlg::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();  // a slip of the finger must not end the window and its work
        return;
    }
    DemoDialog::keyPressEvent(event);
}

bool CTrovikDemoDlg::eventFilter(QObject* watched, QEvent* event) {
    // Qt matches the window's keys only while a window is active; without a window manager
    // (or for keys sent to the window) none may be, and a key press then arrives as such. It
    // is matched here, unless the widget it goes to takes it for itself (a text field's Delete).
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || widget == nullptr || widget->window() != this) {
        return DemoDialog::eventFilter(watched, event);
    }
    auto& press = static_cast<QKeyEvent&>(*event);
    QKeyEvent override(QEvent::ShortcutOverride, press.key(), press.modifiers(), press.text());
    override.setAccepted(false);  // a widget that wants the key accepts it
    QApplication::sendEvent(widget, &override);
    return !override.isAccepted() && TriggerKey(press);
}

bool CTrovikDemoDlg::TriggerKey(QKeyEvent& event) {
    const QKeySequence pressed(event.keyCombination());
    for (QAction* action : actions()) {
        if (action->shortcuts().contains(pressed)) {
            event.accept();
            action->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace trovik::demo
