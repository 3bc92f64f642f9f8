// Routes on a map file through the path engine: the shortest route between two nodes, the best
// route between them through further nodes, and a closed tour through every node, run on the
// engine's worker thread with its progress events.
//
// Usage: route MAP.qmx FROM TO [VIA ...]    (nodes by their index, from 0)
#include <trovik/ITrovik.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void Print(const char* what, const trovik::Solution& route) {
    if (route.Path.empty()) {
        std::printf("%s: none\n", what);
        return;
    }
    std::printf("%s:", what);
    for (int32_t node : route.Path) {
        std::printf(" %d", node);
    }
    std::printf("  (weight %g)\n", route.Weight);
}

// The engine's events: how far a run on its worker has come, and that it has ended.
struct Events : trovik::_ITrovikEvents {
    bool ended = false;
    void OnSolutionIsReady() override { ended = true; }
    void OnProgress(int32_t percent) override { std::printf("tour: %d%%\n", percent); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MAP.qmx FROM TO [VIA ...]\n", argv[0]);
        return 2;
    }
    // A map file holds the map array the engine reads: nodes and edges in the map's order.
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<uint8_t> map{std::istreambuf_iterator<char>(file), {}};
    const int32_t from = std::atoi(argv[2]), to = std::atoi(argv[3]);
    std::vector<int32_t> via;
    for (int i = 4; i < argc; ++i) {
        via.push_back(std::atoi(argv[i]));
    }

    const auto engine = trovik::CreateTrovik();
    try {
        engine->SetMapArray(map);  // loads and compiles
        std::printf("%d nodes, %d edges\n", engine->nodeCount(), engine->edgeCount());
        engine->GetPath1(from, to, /*AsyncMode=*/false);
        Print("shortest route", engine->GetSolution());
        engine->GetPath2(from, to, via, false);
        Print("through the via nodes", engine->GetSolution());

        Events events;
        const int32_t cookie = engine->Advise(&events);
        engine->GetPath3(from, /*AsyncMode=*/true);  // returns at once
        while (!events.ended) {
            engine->WaitForEvents(100);  // delivers the events here, on this thread
        }
        engine->Unadvise(cookie);
        Print("tour", engine->GetSolution());
    } catch (const trovik::Error& e) {  // a damaged map, a node that is not in it, ...
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
