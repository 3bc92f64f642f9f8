#include "Shot.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "plotara/OffscreenView.h"
#include "trovik/ITrovik.h"
#include "trovik/graphio/SameFile.h"
#include "trovik/graphio/Unicode.h"

namespace trovik::shot {

namespace {

// The path engine's minimum spanning tree of the view's map, as edge indexes; throws
// Error naming the map file when the engine refuses the map.
std::vector<int32_t> Skeleton(const plotara::OffscreenView& view, const std::string& mapFile) {
    std::unique_ptr<ITrovik> engine = CreateTrovik();
    try {
        engine->SetMapArray(view.MapArray());
    } catch (const Error& e) {
        throw Error(e.kind(), mapFile + ": the path engine refuses the map: " + e.what());
    }
    return engine->Skeleton().Skeleton;
}

// A refusal: what is wrong and where, printable and of bounded length whatever the file names
// and the map hold.
int Refuse(std::ostream& errors, const std::string& message, int code) {
    errors << "trovik-shot: " << graphio::MessageText(message) << "\n";
    return code;
}

// Renders and writes the picture; raises Error for a refusal.
int Shoot(const ShotOptions& options, std::ostream& errors) {
    plotara::OffscreenView view(options.width, options.height);
    view.LoadMap(options.mapFile);
    if (options.fit) {
        view.ZoomToFit();
    }
    if (!options.path.empty() && !view.SetPath(options.path)) {
        const int32_t count = view.nodeCount();
        const int32_t missing = *std::find_if(options.path.begin(), options.path.end(),
                                              [count](int32_t node) { return node >= count; });
        return Refuse(errors,
                      "--path names node " + std::to_string(missing) + ", but " + options.mapFile +
                          " has " + std::to_string(count) + " nodes (0 to " +
                          std::to_string(count - 1) + ")",
                      kExitFailed);
    }
    if (options.skeleton) {
        const std::vector<int32_t> edges = Skeleton(view, options.mapFile);
        if (edges.empty()) {
            return Refuse(errors,
                          options.mapFile +
                              " has no skeleton (it needs two or more nodes, all reachable "
                              "from node 0, and two-way edges only)",
                          kExitFailed);
        }
        view.SetSkeleton(edges);
    }
    if (options.whole) {
        view.SaveWholeMap(options.pngFile);
    } else {
        view.SavePng(options.pngFile);
    }
    return kExitWritten;
}

}  // namespace

int RunShot(const ShotOptions& options, std::ostream& errors) {
    if (graphio::IsSameFile(options.mapFile, options.pngFile)) {
        return Refuse(errors,
                      options.pngFile + " is the map file " + options.mapFile +
                          "; write the picture to another file",
                      kExitUsage);
    }
    try {
        return Shoot(options, errors);
    } catch (const std::bad_alloc&) {
        return Refuse(errors, "out of memory while rendering " + options.mapFile, kExitFailed);
    } catch (const std::exception& e) {
        return Refuse(errors, e.what(), kExitFailed);
    }
}

}  // namespace trovik::shot
