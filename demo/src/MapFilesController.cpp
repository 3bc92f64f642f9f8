/*
 * Loads, saves and creates whole maps for the window, and keeps track of whether the current map
 * has unsaved edits. Each shown path that gives the window a kept map (a loaded file, a converted
 * extract, a save into a map file) ends in MapKept: UnsavedChanges receives that map array as the
 * new baseline, and any recovery copy is dropped. mapFile_ is the file Ctrl+S writes without
 * asking; it is cleared when the map came from an extract or a recovery copy. Actions that replace
 * the map call MayDiscardMap first, and recovery_ exists only after KeepRecoveryCopies, so every
 * use checks it.
 */
#include "MapFilesController.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>

#include "DemoLayout.h"
#include "OsmOpen.h"
#include "RecentFiles.h"
#include "RecoveryCopy.h"
#include "UnsavedChanges.h"

namespace trovik::demo {
namespace {

// The suffix is lowered first, so "Photo.PNG" counts; only these four suffixes do.
bool IsPicture(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "jpg" || suffix == "jpeg" || suffix == "bmp" || suffix == "png";
}

}  // namespace

// parts_ is declared before unsaved_, so it is built first and parts_.control is ready when
// UnsavedChanges takes it; recent_ starts unstored until KeepRecentFilesIn.
MapFilesController::MapFilesController(
    WindowParts parts, std::function<plotara::IPlotara*(QWidget* host)> createControl,
    std::function<std::vector<uint8_t>()> enterEditTab)
    : parts_(std::move(parts)),
      createControl_(std::move(createControl)),
      enterEditTab_(std::move(enterEditTab)),
      unsaved_(std::make_unique<UnsavedChanges>(parts_.control, parts_.prompts)),
      recent_(std::make_unique<RecentFiles>()) {
    parts_.ConnectChoice(kStockMapList, [this](int32_t entry) { ChooseStockMap(entry); });
    // New and Open ask before replacing the map; Save and Options replace nothing, so they do not
    // ask.
    parts_.Connect(kNewButton, [this] {
        if (MayDiscardMap()) {
            StartNewMap();
        }
    });
    parts_.Connect(kOpenButton, [this] {
        if (MayDiscardMap()) {
            OpenMap();
        }
    });
    parts_.Connect(kSaveButton, [this] { SaveMap(); });
    parts_.Connect(kOptionsButton, [this] { ShowOptions(); });
    BuildFileMenu();
}

MapFilesController::~MapFilesController() = default;  // a copy left now is offered by the next run

void MapFilesController::OpenMap() {
    if (const std::optional<QString> path = parts_.prompts->ChooseMapToOpen()) {
        OpenMapFile(*path);
    }
}

bool MapFilesController::OpenMapFile(const QString& path) {
    // The absolute form is what goes into mapFile_ and the recent list, so each file appears in
    // one form only.
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (!LoadMapFile(fullPath)) {
        return false;
    }
    NoteMapFile(fullPath);
    // The extract's path stays in the recent list, but with mapFile_ cleared, Ctrl+S goes through
    // the Save box instead.
    if (IsOsmExtract(fullPath)) {
        mapFile_.clear();  // converted as it opened: Save must not write a map over it
    }
    return true;
}

bool MapFilesController::LoadMapFile(const QString& path) {
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (IsOsmExtract(fullPath)) {
        return OpenExtract(fullPath);
    }
    if (!parts_.control.LoadMap(fullPath.toStdU16String())) {
        parts_.ShowMessage(FileRefusal(QStringLiteral("Cannot load map "), fullPath));
        return false;
    }
    // The array HandMapToEngine returns becomes the baseline that later edits are compared
    // against.
    std::vector<uint8_t> map = parts_.HandMapToEngine();
    parts_.UpdateCaption();
    MapKept(std::move(map));
    return true;
}

// With a reason from the control, for example "Cannot load map /m/a.qmx: " followed by that
// reason; with none, the text and path alone.
QString MapFilesController::FileRefusal(const QString& text, const QString& path) {
    const QString why = QString::fromStdU16String(parts_.control.fileError());
    return why.isEmpty() ? text + path : text + path + QStringLiteral(": ") + why;
}

bool MapFilesController::OpenExtract(const QString& fullPath) {
    const ConvertedExtract converted = ConvertExtract(parts_.control, fullPath);
    if (!converted.refusal.isEmpty()) {
        parts_.ShowMessage(QStringLiteral("Cannot load map ") + fullPath + ": " +
                           converted.refusal);
        return false;
    }
    parts_.control.LoadFromMapArray(converted.mapArray);
    std::vector<uint8_t> map = parts_.HandMapToEngine();
    parts_.UpdateCaption();
    MapKept(std::move(map));
    return true;
}

void MapFilesController::SaveMap() {
    const std::optional<SaveTarget> target = parts_.prompts->ChooseSaveTarget();
    if (!target) {
        return;
    }
    plotara::IPlotara& control = parts_.control;
    const QString fullPath = QFileInfo(target->path).absoluteFilePath();
    const std::u16string file = fullPath.toStdU16String();
    bool saved = false;
    // Only the map filter changes mapFile_ and the baseline; picture exports leave the unsaved
    // state as it was, and a filter value outside the four cases leaves saved false.
    switch (static_cast<SaveFilter>(target->filter)) {
        case SaveFilter::Map:
            saved = control.SaveMap(file);
            if (saved) {
                NoteMapFile(fullPath);
                MapKept(control.GetMapArray());
            }
            break;
        case SaveFilter::Jpeg:
            saved = control.SaveAsJPG(file);
            break;
        case SaveFilter::Bitmap:
            saved = control.SaveAsBMP(file);
            break;
        case SaveFilter::Png:
            saved = control.SaveAsPNG(file);
            break;
    }
    if (!saved) {
        const QString text = QStringLiteral("Cannot save the file ");
        // Filter values 1 to 4 add the control's reason; any other value shows the bare text and
        // path.
        parts_.ShowMessage(target->filter >= 1 && target->filter <= 4 ? FileRefusal(text, fullPath)
                                                                      : text + fullPath);
    }
}

void MapFilesController::SaveToMapFile() {
    // Without a map file of its own, or while Save is disabled, Ctrl+S falls back to the Save
    // button and its box.
    if (mapFile_.isEmpty() || !parts_.Control(kSaveButton)->isEnabled()) {
        parts_.PressButton(kSaveButton);
        return;
    }
    if (!parts_.control.SaveMap(mapFile_.toStdU16String())) {
        parts_.ShowMessage(FileRefusal(QStringLiteral("Cannot save the file "), mapFile_));
        return;
    }
    // The array just written becomes the baseline, so the map no longer counts as unsaved.
    MapKept(parts_.control.GetMapArray());
}

bool MapFilesController::MayDiscardMap() {
    return unsaved_->MayDiscard([this] { SaveMap(); });
}

bool MapFilesController::WindowGone() {
    // With nothing unsaved the run may end. Otherwise the recovery copy is written at once and
    // false keeps the run going; without recovery_, the edits stay only in memory.
    if (!unsaved_->HasUnsavedEdits()) {
        return true;
    }
    if (recovery_) {
        recovery_->WriteNow();
    }
    return false;
}

void MapFilesController::Closing() {
    if (recovery_) {
        recovery_->Remove();  // the map is saved or its edits discarded
    }
}

void MapFilesController::NoteChange() {
    if (recovery_) {
        recovery_->NoteChange();
    }
}

void MapFilesController::NoteMapFile(const QString& path) {
    mapFile_ = path;
    recent_->Add(path);
}

// The kept map matches what is on disk or was just made, so any recovery copy of older edits is
// removed.
void MapFilesController::MapKept(std::vector<uint8_t> map) {
    unsaved_->MarkKept(std::move(map));
    if (recovery_) {
        recovery_->Remove();
    }
}

void MapFilesController::ChooseStockMap(int32_t entry) {
    if (!MayDiscardMap()) {
        // On a refusal the list returns to the entry last built, so it names the map still shown.
        static_cast<QComboBox*>(parts_.Control(kStockMapList))->setCurrentIndex(stockEntry_);
        return;
    }
    stockEntry_ = entry;
    GenerateStockMap(entry);
}

void MapFilesController::KeepRecoveryCopies(const QString& folder) {
    // The copy pulls its map through UnsavedMap when it writes, and reports its own failures as
    // window messages.
    recovery_ = std::make_unique<RecoveryCopy>(
        folder, [this] { return unsaved_->UnsavedMap(); },
        [this](const QString& why) { parts_.ShowMessage(why); });
    recovery_->OfferLeftCopies(*parts_.prompts, [this](const QString& copy) {
        // opened stays false unless the load ran and succeeded.
        bool opened = false;
        parts_.run([&] { opened = LoadMapFile(copy); });
        if (opened) {
            // MarkUnkept makes the opened copy count as unsaved edits, so closing asks before it
            // is lost.
            mapFile_.clear();        // the copy is no file of the person's
            unsaved_->MarkUnkept();  // no file but the copy keeps it
        }
        return opened;
    });
}

void MapFilesController::KeepRecentFilesIn(std::unique_ptr<QSettings> settings) {
    // Replaces the list in use, so entries added before this call are not carried over.
    recent_ = std::make_unique<RecentFiles>(std::move(settings));
}

void MapFilesController::BuildFileMenu() {
    fileMenu_ = new QMenu(QStringLiteral("&File"), &parts_.window);
    // The keys are shown only: the window's own keys do the work.
    const auto item = [this](const QString& text, const QKeySequence& key,
                             std::function<void()> act) {
        QAction* action = fileMenu_->addAction(text, &parts_.window,
                                               [this, act = std::move(act)] { parts_.run(act); });
        action->setShortcut(key);
        // WidgetShortcut confines these keys to the menu, so they do not clash with the window's
        // application-wide actions for the same keys.
        action->setShortcutContext(Qt::WidgetShortcut);
    };
    item(QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O),
         [this] { parts_.PressButton(kOpenButton); });
    QMenu* recent = fileMenu_->addMenu(QStringLiteral("Recent &files"));
    // The recent submenu is rebuilt each time the File menu opens, so it shows the current list
    // and the Open button's state.
    QObject::connect(fileMenu_, &QMenu::aboutToShow, &parts_.window,
                     [this, recent] { ShowRecentFiles(*recent); });
    item(QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveToMapFile(); });
    item(QStringLiteral("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         [this] { parts_.PressButton(kSaveButton); });
    item(QStringLiteral("&New..."), QKeySequence(Qt::CTRL | Qt::Key_N),
         [this] { parts_.PressButton(kNewButton); });
    fileMenu_->addSeparator();
    item(QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] {
        // Quit does nothing until SetQuit has given it a function.
        if (quit_) {
            quit_();
        }
    });
}

void MapFilesController::ShowRecentFiles(QMenu& menu) {
    menu.clear();
    const QStringList& files = recent_->files();
    // The submenu is disabled when the list is empty or Open is disabled.
    menu.setEnabled(!files.isEmpty() && parts_.Control(kOpenButton)->isEnabled());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // Entry i gets the mnemonic i + 1 and shows only the file name, for example "&1 city.qmx";
        // the full path goes into the tooltip.
        menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()),
                       &parts_.window,
                       [this, path] { parts_.run([this, path] { OpenRecentFile(path); }); })
            ->setToolTip(path);
    }
}

void MapFilesController::OpenRecentFile(const QString& path) {
    if (!MayDiscardMap()) {
        return;
    }
    // A file that has gone is removed from the list before the message, so it is not offered
    // again.
    if (!QFileInfo::exists(path)) {
        recent_->Remove(path);
        parts_.ShowMessage(QStringLiteral("Cannot load map ") + path +
                           QStringLiteral(": no such file"));
        return;
    }
    OpenMapFile(path);
}

std::optional<QString> MapFilesController::DroppedFile(const QMimeData& data) const {
    const QList<QUrl> urls = data.urls();
    // Accepts exactly one local file, and only while the tab bar is enabled.
    if (urls.size() != 1 || !urls.front().isLocalFile() || !parts_.Control(kTabs)->isEnabled()) {
        return std::nullopt;  // one file at a time, and none during a route run
    }
    const QFileInfo info(urls.front().toLocalFile());
    if (!info.isFile()) {
        return std::nullopt;
    }
    const QString path = info.absoluteFilePath();
    // A regular file is taken when its suffix is qmx in any case, one of the picture suffixes or
    // an extract; anything else gives nothing.
    if (info.suffix().compare("qmx", Qt::CaseInsensitive) == 0 || IsPicture(path) ||
        IsOsmExtract(path)) {
        return path;
    }
    return std::nullopt;
}

void MapFilesController::OpenDroppedFile(const QString& path) {
    if (!MayDiscardMap()) {
        return;
    }
    // A picture starts the New map dialog with that picture preset; any other accepted file opens
    // as a map.
    if (IsPicture(path)) {
        StartNewMap(path);
    } else {
        OpenMapFile(path);
    }
}

}  // namespace trovik::demo
