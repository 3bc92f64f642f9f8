#pragma once

// The application's one window: a shell that hosts the graph view control, owns one path
// engine, builds the controls from the control table and the two tabs, and hands each part of
// the window to its controller: the View map tab's (routes, view settings), the Edit map tab's
// (selection panels, history) and the map files' (open, save, new, options, stock maps, recent
// files, recovery). The objects' events go straight to the controller that owns them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "DemoDialog.h"
#include "UserPrompts.h"
#include "plotara/IPlotara.h"
#include "trovik/ITrovik.h"

class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QKeySequence;
class QResizeEvent;
class QTabBar;

namespace trovik::demo {

class COVPlotaraEvents;
class COVTrovikEvents;
class EditTabController;
class MapFilesController;
class ViewTabController;
class WindowLayout;

// How the window gets its two objects; each answers null when it cannot create one.
struct DemoObjects {
    // The control as a child of `host`, which owns it.
    std::function<plotara::IPlotara*(QWidget* host)> createControl;
    std::function<std::unique_ptr<ITrovik>()> createEngine;
};

// The control or the engine could not be created (an Error of kind State); what() is the
// message to show.
class StartupError : public Error {
public:
    explicit StartupError(const std::string& message) : Error(ErrorKind::State, message) {}
};

class CTrovikDemoDlg final : public DemoDialog {
    Q_OBJECT

public:
    // Creates the control, then the engine, connects both, and builds the first stock map.
    // Raises StartupError when an object cannot be created.
    CTrovikDemoDlg(const DemoObjects& objects, QWidget* parent = nullptr);
    ~CTrovikDemoDlg() override;

    // Replaces how messages and file boxes reach the person (modal boxes by default).
    void SetPrompts(std::unique_ptr<IUserPrompts> prompts);

    // Runs one handler at the event loop's edge: an error raised by a call on the control or
    // the engine is shown in a message box and the window stays usable.
    void RunHandler(const std::function<void()>& handler);

    // The engine receives the control's map array, as the View map tab, Open and the stock
    // maps hand it over. Answers the array handed over.
    std::vector<uint8_t> HandMapToEngine();

    plotara::IPlotara& control() { return *m_control; }
    ITrovik& engine() { return *m_engine; }
    ViewTabController& viewTab() { return *m_viewTab; }
    EditTabController& editTab() { return *m_editTab; }
    MapFilesController& mapFiles() { return *m_mapFiles; }

protected:
    // Closing asks before unsaved edits are lost; Escape never closes the window.
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A map file or a picture dragged from a file manager.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateObjects(const DemoObjects& objects);
    void CreateControls();
    void CreateControllers(const DemoObjects& objects);
    // The tab control reports a new selection.
    void ShowTab(int32_t tab);
    // Resizing: the window's smallest size, maximise, and the layout that follows the size.
    void MakeResizable();
    // The keys of the main window, each running a controller's action.
    void ConnectKeys();
    void AddKey(const QList<QKeySequence>& keys, std::function<void()> handler);
    void ShowAbout();
    // Runs the window's key action for `event`, if it has one; true when it did.
    bool TriggerKey(QKeyEvent& event);

    QWidget* m_controlHost = nullptr;        // owns the control's widget; destroyed first
    plotara::IPlotara* m_control = nullptr;  // lives as long as m_controlHost
    std::unique_ptr<ITrovik> m_engine;
    std::unique_ptr<COVPlotaraEvents> m_controlSink;
    std::unique_ptr<COVTrovikEvents> m_engineSink;
    int32_t m_controlCookie = 0;
    int32_t m_engineCookie = 0;
    std::unique_ptr<IUserPrompts> m_prompts;
    QTabBar* m_tabs = nullptr;
    std::unique_ptr<WindowLayout> m_layout;
    // The controllers, made once the objects and the controls exist; the sinks reach them.
    std::unique_ptr<ViewTabController> m_viewTab;
    std::unique_ptr<EditTabController> m_editTab;
    std::unique_ptr<MapFilesController> m_mapFiles;
};

}  // namespace trovik::demo
