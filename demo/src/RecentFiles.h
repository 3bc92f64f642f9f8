#pragma once

// The map files opened or saved last, newest first, kept between runs in the program's
// settings when it has a place for them.

#include <memory>

#include <QSettings>
#include <QStringList>

namespace trovik::demo {

class RecentFiles {
public:
    static constexpr qsizetype kMost = 8;

    // Reads the list from `store`; without a store it lives as long as this object. Entries
    // that are not absolute paths, and those past the eighth, are dropped.
    explicit RecentFiles(std::unique_ptr<QSettings> store = nullptr);

    // `path` goes to the front, once.
    void Add(const QString& path);
    // A file that can no longer be opened leaves the list.
    void Remove(const QString& path);
    const QStringList& files() const { return files_; }

private:
    void Store();

    std::unique_ptr<QSettings> store_;  // none: the list is not kept
    QStringList files_;
};

}  // namespace trovik::demo
