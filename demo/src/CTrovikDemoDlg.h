#pragma once

// The application's one window: it hosts the graph view control, owns one path engine, and
// turns the person's buttons and lists into calls on both.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QPoint>
#include <QString>

#include "DemoDialog.h"
#include "UserPrompts.h"
#include "plotara/IPlotara.h"
#include "trovik/ITrovik.h"

class QKeyEvent;
class QTabBar;

namespace trovik::demo {

class COVPlotaraEvents;
class COVTrovikEvents;
class RecoveryCopy;
class UnsavedChanges;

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

    // The engine receives the control's map array; the only way it gets a graph. Answers the
    // array handed over.
    std::vector<uint8_t> HandMapToEngine();
    // Converts an OpenStreetMap extract into a map of its streets and opens it; false, after a
    // message, when the extract is refused.
    bool OpenExtract(const QString& fullPath);
    // Caption "Trovik Demo: <map name>" and the map name field.
    void UpdateCaption();
    // The tab control and the View map tab's route controls (not Break, not the view settings).
    void SetRouteControlsEnabled(bool enabled);
    void HideSelectionPanels();
    // Builds stock map 0 ... 2, or the metro map for any other index, and hands it on.
    void GenerateStockMap(int32_t index);
    // Ends a route run and shows the engine's route, on the map, in the hint and the list.
    void ShowSolution();
    void ResetSolutionView();
    // Loads a map file as the Open button does after its box, converting an OpenStreetMap
    // extract into a map of its streets; false, after a message, when it is refused.
    bool OpenMapFile(const QString& path);
    // Keeps a copy of a map with unsaved edits in `folder` from now on, and first offers to
    // open a copy that an earlier run left there.
    void KeepRecoveryCopies(const QString& folder);
    // Path Start -> Finish and Path Start -> Start.
    void PathStartFinish();
    void PathStartStart();
    void ShowSkeleton();
    // An asynchronous route run is under way: Break is shown until its result arrives.
    bool RunInProgress() const;

    // Runs one handler at the event loop's edge: an error raised by a call on the control or
    // the engine is shown in a message box and the window stays usable.
    void RunHandler(const std::function<void()>& handler);
    // The events of both objects, by dispatch identifier with their one argument (0 if none).
    void HandleControlEvent(plotara::PlotaraEventDispId event, int32_t argument);
    void HandleEngineEvent(TrovikEventDispId event, int32_t argument);

    plotara::IPlotara& control() { return *m_control; }
    ITrovik& engine() { return *m_engine; }

    // The selection panels of the Edit map tab: each shows its own group and hides the other
    // two, whose indexes become -1.
    void ShowNodePanel();
    void ShowMarkPanel();
    void ShowEdgePanel();

protected:
    // Closing asks before unsaved edits are lost; Escape never closes the window.
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateObjects(const DemoObjects& objects);
    void CreateControls();
    void ConnectControls();
    void Connect(int32_t id, std::function<void()> handler);
    void ConnectChoice(int32_t id, std::function<void(int32_t)> handler);
    void StoreBoundValues();
    void ShowBoundValues();
    // The edit fields bound to text values, with their values.
    std::array<std::pair<int32_t, QString*>, 9> BoundTexts();
    void ShowTab(int32_t tab);
    void SetViewFlag(int32_t box);
    void ChooseSelectNode(int32_t entry);
    void OpenMap();
    void SaveMap();
    // "Cannot load map <path>" and the like, with the control's reason.
    QString FileRefusal(const QString& text, const QString& path);
    // Asks before unsaved edits would be lost; true when the action may go on.
    bool MayDiscardMap();
    // The map just loaded, made or saved is the one kept: `map`, its map array.
    void MapKept(std::vector<uint8_t> map);
    // A stock map chosen in the list, after asking; a refusal shows the entry as it was.
    void ChooseStockMap(int32_t entry);
    // The Options dialog; on Ok every setting goes to the control and the engine.
    void ShowOptions();
    // The New map dialog; on Ok an empty map of its size or picture in the Edit map tab.
    void StartNewMap();
    // The Edit map tab: modes, map name, panel fills from the control's events, Apply buttons
    // and history.
    void ConnectEditControls();
    // Selects an entry of the Edit mode list with its map mode and hint.
    void SelectEditMode(int32_t entry);
    void ChooseEditMode(int32_t entry);
    void RenameMap();
    void HandleElementEvent(plotara::PlotaraEventDispId event, int32_t index);
    void ShowPanel(int32_t panel);
    void FillNodePanel(int32_t node);
    void FillMarkPanel(int32_t mark);
    void FillEdgePanel(int32_t edge);
    // Refreshes a panel's X and Y fields alone.
    void ShowPlace(int32_t xField, int32_t yField, int32_t x, int32_t y);
    void ChooseMarkColor();
    // The panel's X and Y fields as whole numbers; a message for the first that is not one.
    std::optional<QPoint> ReadPlace(int32_t xField, int32_t yField);
    void ApplyNode();
    void ApplyMark();
    void ApplyEdge();
    void ResetAllChanges();
    void Close();
    void ClearResults();
    // Starts a route run with `count` visit nodes: synchronous calls end with ShowSolution,
    // asynchronous ones show Break and the wait panel and end on OnSolutionIsReady.
    void RunRoute(size_t count, const std::function<void(bool async)>& call);
    void EndRunControls();
    void ShowMessage(const QString& text);
    // Runs a batch of control calls between BeginUpdate and EndUpdate; a batch that fails
    // still ends, so the control repaints and takes its undo step.
    void InUpdateBatch(const std::function<void()>& batch);

    // Makes the main control, and the Options dialog's preview.
    std::function<plotara::IPlotara*(QWidget* host)> m_createControl;
    QWidget* m_controlHost = nullptr;        // owns the control's widget; destroyed first
    plotara::IPlotara* m_control = nullptr;  // lives as long as m_controlHost
    std::unique_ptr<ITrovik> m_engine;
    std::unique_ptr<COVPlotaraEvents> m_controlSink;
    std::unique_ptr<COVTrovikEvents> m_engineSink;
    int32_t m_controlCookie = 0;
    int32_t m_engineCookie = 0;
    std::unique_ptr<IUserPrompts> m_prompts;
    std::unique_ptr<UnsavedChanges> m_unsaved;  // knows the map last loaded, made or saved
    std::unique_ptr<RecoveryCopy> m_recovery;   // none until KeepRecoveryCopies
    QTabBar* m_tabs = nullptr;
    int32_t m_stockEntry = 0;  // the stock map list's entry last built

    // Bound values: stored from the screen by StoreBoundValues, shown by ShowBoundValues.
    std::array<bool, 6> m_viewFlags{};  // Nodes, Edges, Marks, Weight, Shadow, Status bar
    QString m_hint;
    QString m_mapNameText;
    QString m_nodeXText, m_nodeYText, m_nodeNameText;  // Selected node panel
    QString m_markXText, m_markYText, m_markNameText;  // Selected mark panel
    QString m_edgeWeightText;                          // Selected edge panel
    bool m_keyEdge = false;                            // its Key edge box
    uint32_t m_markColor = 0xFFFFFF;  // the mark panel's colour, 0x00BBGGRR; white at start

    int32_t m_nodeIndex = -1;  // element shown in the selection panels; -1 none
    int32_t m_markIndex = -1;
    int32_t m_edgeIndex = -1;
    std::optional<std::vector<uint8_t>> m_mapSnapshot;  // the map as the Edit map tab found it
};

}  // namespace trovik::demo
