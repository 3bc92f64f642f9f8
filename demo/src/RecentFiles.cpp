#include "RecentFiles.h"

#include <QDir>

namespace trovik::demo {
namespace {

const QString kKey = QStringLiteral("recentFiles");

}  // namespace

RecentFiles::RecentFiles(std::unique_ptr<QSettings> store) : store_(std::move(store)) {
    if (!store_) {
        return;
    }
    // The settings file is anyone's to edit: only what could be a file name is taken.
    for (const QString& path : store_->value(kKey).toStringList()) {
        if (files_.size() < kMost && !path.isEmpty() && QDir::isAbsolutePath(path) &&
            !files_.contains(path)) {
            files_.push_back(path);
        }
    }
}

void RecentFiles::Add(const QString& path) {
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kMost) {
        files_.removeLast();
    }
    Store();
}

void RecentFiles::Remove(const QString& path) {
    if (files_.removeAll(path) > 0) {
        Store();
    }
}

void RecentFiles::Store() {
    if (store_) {
        store_->setValue(kKey, files_);
        store_->sync();
    }
}

}  // namespace trovik::demo
