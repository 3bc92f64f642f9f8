/*
 * Keeps a copy of the unsaved map on disk so the work survives a run that ends without saving, and
 * offers copies left by runs that have ended. Each RecoveryCopy names its file from the process id
 * and construction time, and holds a matching lock file while a copy exists. NoteChange arms a
 * single-shot timer paced by kIntervalMs; its timeout runs Update. Update asks unsavedMap_ for the
 * bytes, removes the copy when there are none, and writes them when they differ from the last
 * write. FindLeftCopies takes only copies whose lock it can get, and OfferLeftCopies moves an
 * accepted one under this run's name.
 */
#include "RecoveryCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "mapdata/MapArray.h"
#include "mapdata/MapFile.h"

namespace trovik::demo {
namespace {

const QString kCopySuffix = QStringLiteral(".qmx");
const QString kLockSuffix = QStringLiteral(".lock");

std::filesystem::path FilePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// "folder/name.qmx" is locked by "folder/name.lock".
QString LockPathOf(const QString& copy) {
    return copy.chopped(kCopySuffix.size()) + kLockSuffix;
}

// A lock that only a run still going holds: its age never makes it stale, the end of the run
// that holds it does.
std::unique_ptr<QLockFile> RunLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

QString RecoveryQuestion(const LeftCopy& copy) {
    const QString time = copy.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return copy.mapName.isEmpty()
               ? QStringLiteral("Recover unsaved map from %1?").arg(time)
               : QStringLiteral("Recover unsaved map %1 from %2?").arg(copy.mapName, time);
}

}  // namespace

QString RecoveryFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) {  // a relative one is to be ignored
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/trovik");
}

std::vector<LeftCopy> FindLeftCopies(const QString& folder) {
    std::vector<LeftCopy> copies;
    // QDir::Time sorts newest first, so the latest copy is offered first.
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        std::unique_ptr<QLockFile> lock = RunLock(LockPathOf(path));
        if (!lock->tryLock(0)) {
            continue;  // its run is still going
        }
        // From here the held lock moves into the LeftCopy, keeping the copy claimed while it is
        // offered. If reading throws, the lock is released as it leaves scope.
        try {
            const mapdata::MapContent map =
                mapdata::ReadMapArray(mapdata::ReadMapFile(FilePath(path)));
            copies.push_back({path, QString::fromStdU16String(map.mapName.value_or(u"")),
                              file.lastModified(), std::move(lock)});
        } catch (const std::exception&) {
            // Not a readable map: nothing to offer, and not ours to remove.
        }
    }
    return copies;
}

RecoveryCopy::RecoveryCopy(QString folder,
                           std::function<std::optional<std::vector<uint8_t>>()> unsavedMap,
                           std::function<void(const QString&)> report)
    : folder_(std::move(folder)),
      base_(QStringLiteral("map-%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QDateTime::currentMSecsSinceEpoch())),
      unsavedMap_(std::move(unsavedMap)),
      report_(std::move(report)),
      lock_(folder_ + QLatin1Char('/') + base_ + kLockSuffix) {
    lock_.setStaleLockTime(0);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Update(); });
}

QString RecoveryCopy::path() const {
    return folder_ + QLatin1Char('/') + base_ + kCopySuffix;
}

void RecoveryCopy::NoteChange() {
    if (timer_.isActive()) {
        return;  // the write already due takes this change along
    }
    // If kIntervalMs were 5000 and 2000 ms had passed since the last write, the timer would fire
    // in 3000 ms. Before any write, or once the interval has passed, the delay is 0.
    const qint64 since = sinceWrite_.isValid() ? sinceWrite_.elapsed() : kIntervalMs;
    timer_.start(static_cast<int>(std::max<qint64>(0, kIntervalMs - since)));
}

void RecoveryCopy::WriteNow() {
    timer_.stop();
    Update();
}

void RecoveryCopy::Update() {
    std::optional<std::vector<uint8_t>> map;
    try {
        map = unsavedMap_();
    } catch (const std::exception& e) {
        Report(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (!map) {
        Remove();
    } else if (*map != copied_) {
        Write(*map);
    }
}

void RecoveryCopy::Write(const std::vector<uint8_t>& map) {
    if (!Lock()) {
        return;
    }
    try {
        mapdata::WriteMapFile(FilePath(path()), map);
    } catch (const std::exception& e) {
        Report(QString::fromLocal8Bit(e.what()));
        return;
    }
    // Only a successful write updates copied_ and the clock, so a failed write is tried again on
    // the next Update.
    copied_ = map;
    sinceWrite_.start();
}

bool RecoveryCopy::Lock() {
    if (lock_.isLocked()) {
        return true;
    }
    if (!QDir(folder_).exists()) {
        // The copies are the person's work: a new folder is theirs alone.
        if (!QDir().mkpath(folder_) ||
            !QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner)) {
            Report(QStringLiteral("cannot make the folder ") + folder_);
            return false;
        }
    }
    if (!lock_.tryLock(0)) {
        Report(QStringLiteral("cannot create the lock file ") + lock_.fileName());
        return false;
    }
    return true;
}

void RecoveryCopy::Remove() {
    timer_.stop();
    QFile::remove(path());
    copied_.clear();
    // The lock is released last, so no other run finds this copy unlocked while it still exists.
    lock_.unlock();
}

void RecoveryCopy::Report(const QString& why) {
    // reported_ is never reset, so a run reports at most one failure.
    if (!reported_) {
        reported_ = true;
        report_(QStringLiteral("Cannot keep a recovery copy of the map: ") + why);
    }
}

void RecoveryCopy::OfferLeftCopies(IUserPrompts& prompts,
                                   const std::function<bool(const QString&)>& open) {
    for (LeftCopy& copy : FindLeftCopies(folder_)) {
        if (!prompts.AskYesNo(RecoveryQuestion(copy))) {
            QFile::remove(copy.path);
            continue;
        }
        // The skipped copy's lock is released when copy is destroyed, so a later run can take it
        // and offer it again.
        if (!open(copy.path) || !Lock()) {
            continue;  // kept for a later run
        }
        std::error_code error;
        // Renaming puts the accepted copy under this run's name and lock, so later Updates
        // overwrite it and Remove deletes it. Only the first accepted copy that opens is adopted.
        std::filesystem::rename(FilePath(copy.path), FilePath(path()), error);
        if (error) {
            Report(QString::fromLocal8Bit(error.message()));
        }
        sinceWrite_.start();
        return;
    }
}

}  // namespace trovik::demo
