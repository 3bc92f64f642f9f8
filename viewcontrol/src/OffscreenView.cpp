#include "plotara/OffscreenView.h"

#include <QApplication>

#include <algorithm>

#include "mapdata/CMapScene.h"
#include "platform/ByteReader.h"
#include "plotara/CPlotara.h"

namespace trovik::plotara {

namespace {

// A program without a user interface gets an application object on the offscreen platform.
// It lives until the program ends.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 3;
    static char name[] = "plotara";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    new QApplication(argc, argv);
}

bool AllBelow(std::span<const int32_t> indices, int32_t count) {
    return std::all_of(indices.begin(), indices.end(),
                       [count](int32_t i) { return i >= 0 && i < count; });
}

}  // namespace

struct OffscreenView::Impl {
    CPlotara widget;
};

OffscreenView::OffscreenView(int32_t width, int32_t height) {
    EnsureApplication();
    impl_ = std::make_unique<Impl>();
    impl_->widget.setAttribute(Qt::WA_DontShowOnScreen);
    impl_->widget.resize(std::max(width, 1), std::max(height, 1));
    impl_->widget.show();
}

OffscreenView::~OffscreenView() = default;

bool OffscreenView::LoadMap(const std::string& fileName) {
    return impl_->widget.LoadMap(QString::fromStdString(fileName));
}

bool OffscreenView::LoadMapArray(std::span<const uint8_t> bytes) {
    try {
        impl_->widget.LoadFromMapArray(bytes);
    } catch (const platform::FormatError&) {
        return false;
    }
    return true;
}

std::vector<uint8_t> OffscreenView::MapArray() const {
    return impl_->widget.GetMapArray();
}
int32_t OffscreenView::nodeCount() const {
    return impl_->widget.nodeCount();
}
int32_t OffscreenView::edgeCount() const {
    return impl_->widget.edgeCount();
}

void OffscreenView::Resize(int32_t width, int32_t height) {
    impl_->widget.resize(std::max(width, 1), std::max(height, 1));
}

void OffscreenView::ZoomToFit() {
    impl_->widget.ZoomToFit();
}

bool OffscreenView::SetPath(std::span<const int32_t> nodes) {
    if (!AllBelow(nodes, impl_->widget.nodeCount())) {
        return false;
    }
    impl_->widget.SetPath(nodes);
    return true;
}

bool OffscreenView::SetSkeleton(std::span<const int32_t> edges) {
    if (!AllBelow(edges, impl_->widget.edgeCount())) {
        return false;
    }
    impl_->widget.SetSkeleton(edges);
    return true;
}

void OffscreenView::Redraw(int32_t times) {
    for (int32_t i = 0; i < times; ++i) {
        impl_->widget.Redraw();
    }
}

void OffscreenView::RefreshMiniMap() {
    impl_->widget.RefreshMiniMap();
}

bool OffscreenView::SavePng(const std::string& fileName) const {
    return impl_->widget.backBuffer().save(QString::fromStdString(fileName), "PNG");
}

}  // namespace trovik::plotara
