// What a desktop user expects of the main window beyond its buttons: the standard keys, drag
// and drop of maps and pictures, and a window that resizes.
#include <QAbstractButton>
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QTabBar>

#include "CTrovikDemoDlg.h"
#include "DemoLayout.h"
#include "EditTabController.h"
#include "MapFilesController.h"
#include "WindowLayout.h"

namespace trovik::demo {
namespace {

// The platform's keys for `key`, or `fallback` where the platform names none (as a headless
// one may for Quit).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // On a platform that names no Quit keys, the list is empty and only Ctrl+Q is bound; where the
    // platform names keys, the fallback is not added.
    if (keys.isEmpty()) {
        keys.push_back(fallback);
    }
    return keys;
}

}  // namespace

// Lifts any fixed-size cap with the largest allowed maximum, shows the minimise and maximise
// buttons, starts at the demo layout's size and turns on drops, without which dragEnterEvent and
// dropEvent are never called.
void CTrovikDemoDlg::MakeResizable() {
    setMinimumSize(kSmallestClientSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(DemoClientRect().size());
    setAcceptDrops(true);
}

// The layout must run first so that the control host already has its new rectangle; the control's
// widget is then stretched to fill it, and would keep the old host size if the two steps were
// swapped.
void CTrovikDemoDlg::resizeEvent(QResizeEvent* event) {
    m_layout->Apply(event->size());
    m_control->widget()->setGeometry(m_controlHost->rect());
    DemoDialog::resizeEvent(event);
}

// The window parents and owns each action; addAction makes its shortcut live, and its handler runs
// through RunHandler like the event sinks' handlers.
void CTrovikDemoDlg::AddKey(const QList<QKeySequence>& keys, std::function<void()> handler) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    // Also while the window manager has not made the window active (a key sent to it, a
    // session without a window manager); a modal box or dialog still blocks the keys.
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this,
            [this, handler = std::move(handler)] { RunHandler(handler); });
}

void CTrovikDemoDlg::ConnectKeys() {
    // A key presses the button it stands for, which does nothing while disabled.
    const auto press = [this](int32_t button) {
        // The cast assumes the part with that id is a button.
        return [this, button] { static_cast<QAbstractButton*>(Control(button))->click(); };
    };
    AddKey(StandardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)),
           press(kOpenButton));
    AddKey(StandardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)),
           [this] { m_mapFiles->SaveToMapFile(); });
    // Ctrl+Shift+S presses the Save button, which always asks for a target (Save As), while Ctrl+S
    // writes into the map's own file when there is one.
    AddKey({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, press(kSaveButton));
    AddKey(StandardKeys(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N)), press(kNewButton));
    AddKey(StandardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)),
           [this] { close(); });
    AddKey(StandardKeys(QKeySequence::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z)),
           [this] { m_editTab->UndoKey(); });
    // Redo is not looked up as a standard key: both Ctrl+Y and Ctrl+Shift+Z are bound everywhere.
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
           [this] { m_editTab->RedoKey(); });
    AddKey({QKeySequence(Qt::Key_Delete)}, [this] { m_editTab->DeleteSelection(); });
    AddKey({QKeySequence(Qt::Key_F1)}, [this] { ShowAbout(); });
    // Shift+Tab arrives as Backtab, so both spellings are bound; 1 - index swaps tab 0 and tab 1,
    // which assumes exactly two tabs; nothing happens while the tab bar is disabled.
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_Backtab),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
           [this] {
               if (m_tabs->isEnabled()) {
                   m_tabs->setCurrentIndex(1 - m_tabs->currentIndex());
               }
           });
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_0)}, press(kActualSize));
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_9)}, press(kZoomToFit));
    // Ctrl+= is bound as well, so zoom in also works where the plus key needs Shift.
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
           press(kZoomIn));
    AddKey({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, press(kZoomOut));

    QMenu& menu = m_mapFiles->fileMenu();
    // The menu opens at the bottom-left corner of the header band; `menu` is captured by
    // reference, so it must outlive this action.
    AddKey({QKeySequence(Qt::ALT | Qt::Key_F)}, [this, &menu] {
        menu.popup(mapToGlobal(Control(kHeaderBand)->geometry().bottomLeft()));
    });
    // A right-click on the header band opens the same file menu at the click point.
    Control(kHeaderBand)->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Control(kHeaderBand), &QWidget::customContextMenuRequested, this,
            [this, &menu](const QPoint& at) { menu.popup(Control(kHeaderBand)->mapToGlobal(at)); });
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

void CTrovikDemoDlg::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only for a file DroppedFile takes; otherwise the proposed action is not
    // accepted.
    if (m_mapFiles->DroppedFile(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void CTrovikDemoDlg::dropEvent(QDropEvent* event) {
    // The check repeats on drop, and the path is copied into the handler so it outlives the event.
    const std::optional<QString> path = m_mapFiles->DroppedFile(*event->mimeData());
    if (!path) {
        return;
    }
    event->acceptProposedAction();
    RunHandler([this, file = *path] { m_mapFiles->OpenDroppedFile(file); });
}

}  // namespace trovik::demo
