#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plotara/Export.h"
#include "plotara/IPlotara.h"

namespace trovik::plotara {

// The graph view without a screen, for programs that have no user interface of their own: it
// loads a map, shows it at a size and zoom, highlights a solution and saves the frame as a PNG
// file, exactly as the widget paints it. It holds the widget's view object itself, without a
// widget. Its header needs no Qt.
//
// The first view creates the application object when the program has none, on the offscreen
// platform, so no display is needed. Use views on the thread that created the first one.
class PLOTARA_API OffscreenView {
public:
    OffscreenView(int32_t width, int32_t height);
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    // Raises Error, with the view unchanged, when the file cannot be read (kind IO) or is not a
    // map (kind Format); the message names the file and says what is wrong with it.
    void LoadMap(const std::string& fileName);
    // False, with the view unchanged, when the bytes are not a readable map array.
    bool LoadMapArray(std::span<const uint8_t> bytes);
    // The map as a map array, for the path engine.
    std::vector<uint8_t> MapArray() const;
    int32_t nodeCount() const;
    int32_t edgeCount() const;

    // A new size returns to actual size, as the widget does on every resize.
    void Resize(int32_t width, int32_t height);
    void ZoomToFit();
    // The highlighted route through the listed nodes or the listed edges; false, with nothing
    // changed, when an index names no node or edge.
    bool SetPath(std::span<const int32_t> nodes);
    bool SetSkeleton(std::span<const int32_t> edges);

    // Paints the frame `times` times.
    void Redraw(int32_t times = 1);
    // Rebuilds the minimap's picture of the whole map.
    void RefreshMiniMap();
    // The last painted frame as a PNG file; raises Error (kind IO) when it cannot be written.
    void SavePng(const std::string& fileName) const;
    // The whole map at actual size, as the widget exports it, in the format of the file's
    // extension: .png, .jpg or .jpeg, .bmp (any case).
    // Both write beside the file and rename over it. They raise Error, naming the file and the
    // reason, for another extension (kind Argument), a map without size or a file that cannot
    // be written (kind IO); an existing file then stays as it was.
    void SaveWholeMap(const std::string& fileName);

    // The widget's members, for what the calls above do not cover.
    IPlotara& control();
    // Where a map point lies in the window.
    std::pair<int32_t, int32_t> WindowPoint(int32_t mapX, int32_t mapY) const;
    // The left mouse button and the pointer at a window point, as the widget hands them on.
    void PressLeft(int32_t x, int32_t y);
    void MovePointer(int32_t x, int32_t y, bool leftHeld);
    void ReleaseLeft(int32_t x, int32_t y);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace trovik::plotara
