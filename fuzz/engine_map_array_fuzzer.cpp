// The engine's SetMapArray on arbitrary bytes, then route questions between the first and the
// last node. A refused array raises Error and leaves the engine empty and refusing routes;
// a loaded one answers a route exactly when the last node can be reached from the first, as a
// node list from the first node to the last with a finite weight.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "trovik/ITrovik.h"

namespace {

using trovik::ITrovik;

void CheckRefused(ITrovik& engine) {
    if (engine.nodeCount() != 0 || engine.edgeCount() != 0) {
        std::abort();
    }
    try {
        engine.GetPath1(0, 0, false);
    } catch (const trovik::Error&) {
        return;
    }
    std::abort();
}

void CheckRoute(ITrovik& engine, int32_t from, int32_t to) {
    engine.GetPath1(from, to, false);
    const trovik::Solution solution = engine.GetSolution();
    const std::vector<int32_t> ends = {from, to};
    const bool reachable = engine.InOneComponent(ends);
    if (solution.Path.empty()) {
        if (solution.Weight != 0.0 || (reachable && from != to)) {
            std::abort();
        }
        return;
    }
    if (!reachable || solution.Path.front() != from || solution.Path.back() != to ||
        !std::isfinite(solution.Weight) || solution.Weight < 0.0) {
        std::abort();
    }
    for (const int32_t node : solution.Path) {
        if (node < 0 || node >= engine.nodeCount()) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<ITrovik> engine = trovik::CreateTrovik();
    try {
        engine->SetMapArray({data, size});
    } catch (const trovik::Error&) {
        CheckRefused(*engine);
        return 0;
    }
    const int32_t last = engine->nodeCount() - 1;
    if (last < 0) {
        return 0;
    }
    CheckRoute(*engine, 0, last);
    CheckRoute(*engine, last, 0);
    static_cast<void>(engine->connectivity());
    static_cast<void>(engine->Skeleton());
    return 0;
}
