#pragma once

// The map as a whole: Open, Save and Save As, New, Options, the stock maps, the recent files,
// maps and pictures dropped on the window, the question asked before unsaved edits are lost,
// and the recovery copy of a map with unsaved edits.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "WindowParts.h"

class QMenu;
class QMimeData;
class QSettings;

namespace trovik::demo {

class RecentFiles;
class RecoveryCopy;
class UnsavedChanges;

class MapFilesController {
public:
    // `createControl` makes the Options dialog's preview; `enterEditTab` selects the Edit map
    // tab, as New does, and answers the map array the tab kept.
    MapFilesController(WindowParts parts,
                       std::function<plotara::IPlotara*(QWidget* host)> createControl,
                       std::function<std::vector<uint8_t>()> enterEditTab);
    ~MapFilesController();

    // Loads a map file as the Open button does after its box, converting an OpenStreetMap
    // extract into a map of its streets; false, after a message, when it is refused.
    bool OpenMapFile(const QString& path);
    // Builds stock map 0 ... 2, or the metro map for any other index, and hands it on.
    void GenerateStockMap(int32_t index);
    // Save (Ctrl+S): into the map's own file when it has one, else through the Save box.
    void SaveToMapFile();

    // Asks before unsaved edits would be lost; true when the action may go on.
    bool MayDiscardMap();
    // The window closes with the map saved or its edits discarded: the recovery copy goes.
    void Closing();
    // Another program destroyed the window: true when the run may end, as it may with nothing
    // unsaved; else the recovery copy is brought up to date, and the run goes on.
    bool WindowGone();
    // A handler has run: the map may have changed, and its recovery copy follows.
    void NoteChange();

    // Keeps a copy of a map with unsaved edits in `folder` from now on, and first offers to
    // open a copy that an earlier run left there.
    void KeepRecoveryCopies(const QString& folder);
    // Keeps the recent files list in `settings` from now on, reading what it holds.
    void KeepRecentFilesIn(std::unique_ptr<QSettings> settings);
    const RecentFiles& recentFiles() const { return *recent_; }
    // Open, Recent files, Save, Save As, New and Quit (which runs `quit`).
    QMenu& fileMenu() { return *fileMenu_; }
    void SetQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    // The map file Save writes without asking; empty when the map has none.
    const QString& mapFile() const { return mapFile_; }

    // The file a drag brings, when it is one the window opens: a map, an extract or a
    // picture; nothing during a route run.
    std::optional<QString> DroppedFile(const QMimeData& data) const;
    // A map opens, a picture starts New with it; both after asking about unsaved edits.
    void OpenDroppedFile(const QString& path);

private:
    void OpenMap();
    void SaveMap();
    bool LoadMapFile(const QString& path);
    bool OpenExtract(const QString& fullPath);
    // "Cannot load map <path>" and the like, with the control's reason.
    QString FileRefusal(const QString& text, const QString& path);
    // The map now comes from, or was saved into, the map file `path`.
    void NoteMapFile(const QString& path);
    // The map just loaded, made or saved is the one kept: `map`, its map array.
    void MapKept(std::vector<uint8_t> map);
    // A stock map chosen in the list, after asking; a refusal shows the entry as it was.
    void ChooseStockMap(int32_t entry);
    // The Options dialog; on Ok every setting goes to the control and the engine.
    void ShowOptions();
    // The New map dialog, on `presetPicture` when one is given; on Ok an empty map of its
    // size or picture in the Edit map tab.
    void StartNewMap(const QString& presetPicture = {});
    void BuildFileMenu();
    void ShowRecentFiles(QMenu& menu);
    void OpenRecentFile(const QString& path);

    WindowParts parts_;
    std::function<plotara::IPlotara*(QWidget* host)> createControl_;
    std::function<std::vector<uint8_t>()> enterEditTab_;
    std::function<void()> quit_;
    std::unique_ptr<UnsavedChanges> unsaved_;  // knows the map last loaded, made or saved
    std::unique_ptr<RecoveryCopy> recovery_;   // none until KeepRecoveryCopies
    std::unique_ptr<RecentFiles> recent_;
    QMenu* fileMenu_ = nullptr;  // owned by the window
    QString mapFile_;            // the map file the map was opened from or saved into
    int32_t stockEntry_ = 0;     // the stock map list's entry last built
};

}  // namespace trovik::demo
