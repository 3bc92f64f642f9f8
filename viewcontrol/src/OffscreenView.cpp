/*
 * Runs a PlotaraView without a visible window. It loads maps from files or byte arrays, sizes and
 * redraws the view, and feeds it pointer presses, moves and releases. It also writes the back
 * buffer or the whole map to picture files. The view sits behind a private Impl, created only
 * after an application object exists, because Qt needs one before any widget is built. Failures
 * come back as Error exceptions, or as false from the byte loader and the index-checking setters.
 */
#include "plotara/OffscreenView.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>

#include "ExportPicture.h"
#include "PlotaraView.h"
#include "mapdata/MapArray.h"
#include "mapdata/MapFile.h"
#include "platform/ByteReader.h"

namespace trovik::plotara {

namespace {

// A program without a user interface gets an application object on the offscreen platform.
// It lives until the program ends.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // Static because QApplication keeps argc and argv for its whole life; argc counts the three
    // strings and leaves out the trailing null.
    static int argc = 3;
    static char name[] = "plotara";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    new QApplication(argc, argv);
}

// True when every index lies in [0, count); an empty span passes, so an empty path or skeleton is
// accepted.
bool AllBelow(std::span<const int32_t> indices, int32_t count) {
    return std::all_of(indices.begin(), indices.end(),
                       [count](int32_t i) { return i >= 0 && i < count; });
}

}  // namespace

struct OffscreenView::Impl {
    PlotaraView view;
};

OffscreenView::OffscreenView(int32_t width, int32_t height) {
    EnsureApplication();
    impl_ = std::make_unique<Impl>();
    Resize(width, height);
}

OffscreenView::~OffscreenView() = default;

void OffscreenView::LoadMap(const std::string& fileName) {
    const std::vector<uint8_t> bytes = mapdata::ReadMapFile(fileName);
    // Errors from ReadMapFile pass through unchanged; only errors from parsing the bytes are
    // turned into a Format Error that names the file.
    try {
        impl_->view.LoadFromMapArray(bytes);
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise also catch bad_alloc
        // and report running out of memory as a bad file.
        throw;
    } catch (const std::exception& e) {
        throw Error(ErrorKind::Format, fileName + " is not a readable map file: " + e.what());
    }
}

bool OffscreenView::LoadMapArray(std::span<const uint8_t> bytes) {
    // Only FormatError becomes false; any other exception leaves this method.
    try {
        impl_->view.LoadFromMapArray(bytes);
    } catch (const platform::FormatError&) {
        return false;
    }
    return true;
}

std::vector<uint8_t> OffscreenView::MapArray() const {
    return impl_->view.GetMapArray();
}
int32_t OffscreenView::nodeCount() const {
    return impl_->view.nodeCount();
}
int32_t OffscreenView::edgeCount() const {
    return impl_->view.edgeCount();
}

void OffscreenView::Resize(int32_t width, int32_t height) {
    // Each side is raised to at least 1, so a zero or negative size gives a one-pixel side.
    impl_->view.Resize(std::max(width, 1), std::max(height, 1));
}

void OffscreenView::ZoomToFit() {
    impl_->view.ZoomToFit();
}

bool OffscreenView::SetPath(std::span<const int32_t> nodes) {
    // Checked before anything is set, so one out-of-range index leaves the current path as it was.
    if (!AllBelow(nodes, impl_->view.nodeCount())) {
        return false;
    }
    impl_->view.SetPath(nodes);
    return true;
}

bool OffscreenView::SetSkeleton(std::span<const int32_t> edges) {
    if (!AllBelow(edges, impl_->view.edgeCount())) {
        return false;
    }
    impl_->view.SetSkeleton(edges);
    return true;
}

void OffscreenView::Redraw(int32_t times) {
    // A count of zero or less paints nothing.
    for (int32_t i = 0; i < times; ++i) {
        impl_->view.Redraw();
    }
}

void OffscreenView::RefreshMiniMap() {
    impl_->view.RefreshMiniMap();
}

void OffscreenView::SavePng(const std::string& fileName) const {
    QString whyNot;
    if (!WritePictureFile(impl_->view.backBuffer(), QString::fromStdString(fileName), "image/png",
                          -1, &whyNot)) {
        throw Error(ErrorKind::IO, whyNot.toStdString());
    }
}

IPlotara& OffscreenView::control() {
    return impl_->view;
}

std::pair<int32_t, int32_t> OffscreenView::WindowPoint(int32_t mapX, int32_t mapY) const {
    const QPoint p = impl_->view.WindowPoint(mapX, mapY);
    return {p.x(), p.y()};
}

void OffscreenView::PressLeft(int32_t x, int32_t y) {
    impl_->view.Press({x, y});
}

void OffscreenView::MovePointer(int32_t x, int32_t y, bool leftHeld) {
    impl_->view.Move({x, y}, leftHeld);
}

// The view's Release takes no point, so x and y are not used.
void OffscreenView::ReleaseLeft(int32_t /*x*/, int32_t /*y*/) {
    impl_->view.Release();
}

void OffscreenView::SaveWholeMap(const std::string& fileName) {
    const QString name = QString::fromStdString(fileName);
    // The lowercased extension alone picks the format, so ".PNG" works; any other extension throws
    // Argument before anything is written.
    const QString suffix = QFileInfo(name).suffix().toLower();
    PictureFormat format;
    if (suffix == "png") {
        format = PictureFormat::Png;
    } else if (suffix == "jpg" || suffix == "jpeg") {
        format = PictureFormat::Jpeg;
    } else if (suffix == "bmp") {
        format = PictureFormat::Bmp;
    } else {
        throw Error(ErrorKind::Argument, "cannot write picture file " + fileName +
                                             ": its extension is not .png, .jpg, .jpeg or .bmp");
    }
    QString whyNot;
    if (!impl_->view.SavePicture(name.toStdU16String(), format, &whyNot)) {
        throw Error(ErrorKind::IO, whyNot.toStdString());
    }
}

}  // namespace trovik::plotara
