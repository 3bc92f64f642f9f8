#include "Shot.h"

#include <exception>
#include <memory>

#include "plotara/OffscreenView.h"
#include "trovik/ITrovik.h"

namespace trovik::shot {

namespace {

// The path engine's minimum spanning tree of the view's map, as edge indexes.
std::vector<int32_t> Skeleton(const plotara::OffscreenView& view) {
    std::unique_ptr<ITrovik> engine = CreateTrovik();
    engine->SetMapArray(view.MapArray());
    return engine->Skeleton().Skeleton;
}

}  // namespace

int RunShot(const ShotOptions& options, std::ostream& errors) {
    try {
        plotara::OffscreenView view(options.width, options.height);
        if (!view.LoadMap(options.mapFile)) {
            errors << "trovik-shot: " << options.mapFile << " cannot be read as a map file\n";
            return 1;
        }
        if (options.fit) {
            view.ZoomToFit();
        }
        if (!options.path.empty() && !view.SetPath(options.path)) {
            errors << "trovik-shot: --path names a node the map does not have (it has "
                   << view.nodeCount() << " nodes)\n";
            return 1;
        }
        if (options.skeleton) {
            const std::vector<int32_t> edges = Skeleton(view);
            if (edges.empty()) {
                errors << "trovik-shot: the map has no skeleton (it needs two or more nodes, all "
                          "reachable from node 0, and two-way edges only)\n";
                return 1;
            }
            view.SetSkeleton(edges);
        }
        if (!(options.whole ? view.SaveWholeMap(options.pngFile) : view.SavePng(options.pngFile))) {
            errors << "trovik-shot: " << options.pngFile << " cannot be written\n";
            return 1;
        }
    } catch (const std::exception& e) {
        errors << "trovik-shot: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace trovik::shot
