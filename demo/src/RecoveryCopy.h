#pragma once

// A copy of a map with unsaved edits in the program's state folder, so that a run that ends
// without saving (a crash, a kill, a power cut) leaves the work for the next run, which offers
// to open it. Copies are ordinary map files, each with a lock file that marks its run as
// still going.

#include <QDateTime>
#include <QElapsedTimer>
#include <QLockFile>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "UserPrompts.h"

namespace trovik::demo {

// $XDG_STATE_HOME/trovik, else ~/.local/state/trovik.
QString RecoveryFolder();

// A copy a run left behind, locked for the run that found it.
struct LeftCopy {
    QString path;
    QString mapName;
    QDateTime time;                   // when it was written
    std::unique_ptr<QLockFile> lock;  // the finder's hold on the copy
};

// The copies in `folder` whose runs have ended, newest first. Copies of runs still going, and
// files that hold no readable map, are left alone.
std::vector<LeftCopy> FindLeftCopies(const QString& folder);

class RecoveryCopy {
public:
    // Copies go into `folder`, made when first needed. `unsavedMap` answers the map array to
    // keep, or nothing when the map has no unsaved edits; `report` tells the person why a copy
    // cannot be kept, once a run.
    RecoveryCopy(QString folder, std::function<std::optional<std::vector<uint8_t>>()> unsavedMap,
                 std::function<void(const QString&)> report);
    // Ending the run by any other way than saving or discarding keeps the copy.
    ~RecoveryCopy() = default;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Shortest time between two writes of the copy.
    static constexpr int kIntervalMs = 10'000;

    // The map may have changed: the copy follows at once, or 10 s after its last write.
    void NoteChange();
    // The run may end before the next write is due: the copy follows now.
    void WriteNow();
    // The map was saved or its edits discarded: the copy goes.
    void Remove();
    // This run's copy, which may not exist.
    QString path() const;

    // Offers the copies runs have left, newest first, until `open` opens one (true when it
    // could); that copy becomes this run's own, and each one the person refuses is removed.
    void OfferLeftCopies(IUserPrompts& prompts, const std::function<bool(const QString&)>& open);

private:
    // Writes the copy, or removes it when nothing is unsaved.
    void Update();
    void Write(const std::vector<uint8_t>& map);
    // Holds this run's lock; false, after telling why, when it cannot be taken.
    bool Lock();
    void Report(const QString& why);

    const QString folder_;
    const QString base_;  // this run's file name without extension
    std::function<std::optional<std::vector<uint8_t>>()> unsavedMap_;
    std::function<void(const QString&)> report_;
    QLockFile lock_;               // held while this run has a copy
    QTimer timer_;                 // the next write, while one is due
    QElapsedTimer sinceWrite_;     // invalid before the first write
    std::vector<uint8_t> copied_;  // what the copy holds; empty while there is none
    bool reported_ = false;        // a failure was told already
};

}  // namespace trovik::demo
