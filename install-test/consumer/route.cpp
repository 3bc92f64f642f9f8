// A user's program of the installed path engine: one route and its weight, from an engine made
// by each way of creating one, and the file the engine's code was loaded from.
#include <dlfcn.h>
#include <trovik/ITrovik.h>

#include <cstdio>
#include <memory>
#include <vector>

int main() {
    std::unique_ptr<trovik::ITrovik> engines[] = {
        trovik::CreateTrovik(),
        std::unique_ptr<trovik::ITrovik>(TrovikCreateObject("OVTrovikPath.Trovik.1")),
    };
    for (const auto& engine : engines) {
        if (!engine) {
            std::fprintf(stderr, "the engine cannot be created\n");
            return 1;
        }
        engine->setNodeCount(4);
        engine->AddEdge(0, 1, 1.5, 1);
        engine->AddEdge(1, 2, 2.0, 1);
        engine->AddEdge(0, 2, 4.0, 1);
        engine->AddEdge(2, 3, 0.25, 0);
        engine->Compile();
        engine->GetPath1(0, 3, false);
        const trovik::Solution solution = engine->GetSolution();
        if (solution.Path != std::vector<int32_t>{0, 1, 2, 3} || solution.Weight != 3.75) {
            std::fprintf(stderr, "wrong route, of weight %g\n", solution.Weight);
            return 1;
        }
    }
    // The engine's table of virtual functions lies in the library that made it.
    Dl_info where{};
    if (dladdr(*reinterpret_cast<void**>(engines[0].get()), &where) == 0) {
        std::fprintf(stderr, "the engine's library is not known\n");
        return 1;
    }
    std::printf("%s\n", where.dli_fname);
    return 0;
}
