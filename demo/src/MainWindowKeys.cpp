// What a desktop user expects of the main window beyond its buttons: the standard keys, a
// file menu with the recent files, drag and drop of maps and pictures, and a window that
// resizes.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QTabBar>

#include "CTrovikDemoDlg.h"
#include "DemoLayout.h"
#include "OsmOpen.h"
#include "RecentFiles.h"
#include "WindowLayout.h"

namespace trovik::demo {
namespace {

constexpr int32_t kEditTab = 1;

// The map modes in which Delete removes the selected element.
constexpr int32_t kNodeMode = 1;
constexpr int32_t kEdgeMode = 5;
constexpr int32_t kMarkMode = 9;

// The panel fields whose Return applies their panel.
const struct {
    int32_t field;
    int32_t apply;
} kApplyOnReturn[] = {
    {kNodeXEdit, kNodeApply},       {kNodeYEdit, kNodeApply}, {kNodeNameEdit, kNodeApply},
    {kMarkXEdit, kMarkApply},       {kMarkYEdit, kMarkApply}, {kMarkNameEdit, kMarkApply},
    {kEdgeWeightEdit, kEdgeApply},
};

// The platform's keys for `key`, or `fallback` where the platform names none (as a headless
// one may for Quit).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty()) {
        keys.push_back(fallback);
    }
    return keys;
}

bool IsPicture(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "jpg" || suffix == "jpeg" || suffix == "bmp" || suffix == "png";
}

}  // namespace

void CTrovikDemoDlg::MakeResizable() {
    setMinimumSize(kSmallestClientSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(DemoClientRect().size());
    setAcceptDrops(true);
}

void CTrovikDemoDlg::resizeEvent(QResizeEvent* event) {
    m_layout->Apply(event->size());
    m_control->widget()->setGeometry(m_controlHost->rect());
    DemoDialog::resizeEvent(event);
}

void CTrovikDemoDlg::AddKey(const QList<QKeySequence>& keys, std::function<void()> handler) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this,
            [this, handler = std::move(handler)] { RunHandler(handler); });
}

void CTrovikDemoDlg::PressButton(int32_t id) {
    static_cast<QAbstractButton*>(Control(id))->click();  // nothing while it is disabled
}

void CTrovikDemoDlg::ConnectKeys() {
    AddKey(StandardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)), [this] { PressButton(kOpenButton); });
    AddKey(StandardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)), [this] { SaveToMapFile(); });
    AddKey({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { PressButton(kSaveButton); });
    AddKey(StandardKeys(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N)), [this] { PressButton(kNewButton); });
    AddKey(StandardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)), [this] { close(); });
    AddKey(StandardKeys(QKeySequence::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z)), [this] {
        if (m_tabs->currentIndex() == kEditTab) {
            PressButton(kUndoButton);
        }
    });
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
           [this] {
               if (m_tabs->currentIndex() == kEditTab) {
                   PressButton(kRedoButton);
               }
           });
    AddKey({QKeySequence(Qt::Key_Delete)}, [this] { DeleteSelection(); });
    AddKey({QKeySequence(Qt::Key_F1)}, [this] { ShowAbout(); });
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_Backtab),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
           [this] {
               if (m_tabs->isEnabled()) {
                   m_tabs->setCurrentIndex(1 - m_tabs->currentIndex());
               }
           });
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { PressButton(kActualSize); });
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_9)}, [this] { PressButton(kZoomToFit); });
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
           [this] { PressButton(kZoomIn); });
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { PressButton(kZoomOut); });
    for (const auto& [field, apply] : kApplyOnReturn) {
        connect(static_cast<QLineEdit*>(Control(field)), &QLineEdit::returnPressed, this,
                [this, apply] { PressButton(apply); });
    }
    BuildFileMenu();
    AddKey({QKeySequence(Qt::ALT | Qt::Key_F)}, [this] {
        m_fileMenu->popup(mapToGlobal(Control(kHeaderBand)->geometry().bottomLeft()));
    });
    Control(kHeaderBand)->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Control(kHeaderBand), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_fileMenu->popup(Control(kHeaderBand)->mapToGlobal(at)); });
}

void CTrovikDemoDlg::BuildFileMenu() {
    m_fileMenu = new QMenu(QStringLiteral("&File"), this);
    const auto item = [this](const QString& text, const QKeySequence& key, int32_t button) {
        QAction* action = m_fileMenu->addAction(text, this, [this, button] {
            RunHandler([this, button] { PressButton(button); });
        });
        action->setShortcut(key);  // shown only: the window's own keys do the work
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    item(QStringLiteral("&Open..."), QKeySequence::Open, kOpenButton);
    QMenu* recent = m_fileMenu->addMenu(QStringLiteral("Recent &files"));
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this, recent] { ShowRecentFiles(*recent); });
    QAction* save = m_fileMenu->addAction(QStringLiteral("&Save"), this,
                                          [this] { RunHandler([this] { SaveToMapFile(); }); });
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WidgetShortcut);
    item(QStringLiteral("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         kSaveButton);
    item(QStringLiteral("&New..."), QKeySequence::New, kNewButton);
    m_fileMenu->addSeparator();
    QAction* quit = m_fileMenu->addAction(QStringLiteral("&Quit"), this, [this] { close(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WidgetShortcut);
}

void CTrovikDemoDlg::ShowRecentFiles(QMenu& menu) {
    menu.clear();
    const QStringList& files = m_recent->files();
    menu.setEnabled(!files.isEmpty() && Control(kOpenButton)->isEnabled());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this,
                       [this, path] { RunHandler([this, path] { OpenRecentFile(path); }); })
            ->setToolTip(path);
    }
}

void CTrovikDemoDlg::OpenRecentFile(const QString& path) {
    if (!MayDiscardMap()) {
        return;
    }
    if (!QFileInfo::exists(path)) {
        m_recent->Remove(path);
        ShowMessage(QStringLiteral("Cannot load map ") + path + QStringLiteral(": no such file"));
        return;
    }
    OpenMapFile(path);
}

void CTrovikDemoDlg::KeepRecentFilesIn(std::unique_ptr<QSettings> settings) {
    m_recent = std::make_unique<RecentFiles>(std::move(settings));
}

void CTrovikDemoDlg::NoteMapFile(const QString& path) {
    m_mapFile = path;
    m_recent->Add(path);
}

void CTrovikDemoDlg::SaveToMapFile() {
    if (m_mapFile.isEmpty() || !Control(kSaveButton)->isEnabled()) {
        PressButton(kSaveButton);
        return;
    }
    if (!m_control->SaveMap(m_mapFile.toStdU16String())) {
        ShowMessage(FileRefusal(QStringLiteral("Cannot save the file "), m_mapFile));
        return;
    }
    MapKept(m_control->GetMapArray());
}

void CTrovikDemoDlg::DeleteSelection() {
    if (m_tabs->currentIndex() != kEditTab) {
        return;
    }
    const int32_t mode = m_control->mapMode();
    const int32_t node = mode == kNodeMode ? m_control->selectedNode() : -1;
    const int32_t edge = mode == kEdgeMode ? m_control->selectedEdge() : -1;
    const int32_t mark = mode == kMarkMode ? m_control->selectedMark() : -1;
    if (node < 0 && edge < 0 && mark < 0) {
        return;
    }
    // One batch is one undo step, as a click in a remove mode leaves.
    InUpdateBatch([&] {
        if (node >= 0) {
            m_control->RemoveNode(node);
        } else if (edge >= 0) {
            m_control->RemoveEdge1(edge);
        } else {
            m_control->RemoveMark(mark);
        }
    });
    // The window takes the removal as it takes the control's removal events.
    HideSelectionPanels();
}

void CTrovikDemoDlg::ShowAbout() {
    m_prompts->ShowAbout(
        QStringLiteral("Trovik Demo %1\n\n"
                       "Finds and draws the best routes on a map, and edits the map.\n\n"
                       "Keys: Ctrl+O open, Ctrl+S save, Ctrl+Shift+S save as, Ctrl+N new map, "
                       "Ctrl+Q quit, Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo, Delete removes "
                       "the selection (Edit map tab), Ctrl+Tab the other tab, Ctrl+0 actual "
                       "size, Ctrl+plus and Ctrl+minus zoom, Ctrl+9 zoom to fit, Alt+F the file "
                       "menu.\n\nThe manual page: man TrovikDemo")
            .arg(QStringLiteral(TROVIK_VERSION)));
}

std::optional<QString> CTrovikDemoDlg::DroppedFile(const QDropEvent& event) const {
    const QList<QUrl> urls = event.mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile() || !m_tabs->isEnabled()) {
        return std::nullopt;  // one file at a time, and none during a route run
    }
    const QString path = urls.front().toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile()) {
        return std::nullopt;
    }
    if (info.suffix().compare("qmx", Qt::CaseInsensitive) == 0 || IsPicture(path) ||
        IsOsmExtract(path)) {
        return info.absoluteFilePath();
    }
    return std::nullopt;
}

void CTrovikDemoDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(*event)) {
        event->acceptProposedAction();
    }
}

void CTrovikDemoDlg::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppedFile(*event);
    if (!path) {
        return;
    }
    event->acceptProposedAction();
    RunHandler([this, file = *path] { OpenDroppedFile(file); });
}

void CTrovikDemoDlg::OpenDroppedFile(const QString& path) {
    if (!MayDiscardMap()) {
        return;
    }
    if (IsPicture(path)) {
        StartNewMap(path);
    } else {
        OpenMapFile(path);
    }
}

}  // namespace trovik::demo
