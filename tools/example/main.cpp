// Builds a small road map through the engine's public interface, then asks for the shortest
// route between two towns and for the best round trip through three of them.
#include <cstdio>
#include <exception>
#include <vector>

#include "trovik/ITrovik.h"

namespace {

constexpr const char* kTowns[] = {"Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Gum"};

struct Road {
    int32_t from, to;
    double km;
    int32_t type;  // 1 two-way, 0 one-way from -> to
};

constexpr Road kRoads[] = {
    {0, 1, 7.0, 1},  {0, 2, 9.0, 1},  {0, 5, 14.0, 1}, {1, 2, 10.0, 1},
    {1, 3, 15.0, 1}, {2, 3, 11.0, 1}, {2, 5, 2.0, 1},  {3, 4, 6.0, 1},
    {4, 5, 9.0, 1},  {4, 6, 3.0, 0},  {6, 0, 12.0, 0},
};

void Print(const char* question, const trovik::Solution& solution) {
    std::printf("%s\n  ", question);
    if (solution.Path.empty()) {
        std::printf("no route\n");
        return;
    }
    for (size_t i = 0; i < solution.Path.size(); ++i) {
        std::printf("%s%s", i == 0 ? "" : " -> ", kTowns[solution.Path[i]]);
    }
    std::printf("\n  weight %g\n", solution.Weight);
}

}  // namespace

int main() {
    try {
        auto engine = trovik::CreateTrovik();
        engine->setNodeCount(static_cast<int32_t>(std::size(kTowns)));
        for (const Road& road : kRoads) {
            engine->AddEdge(road.from, road.to, road.km, road.type);
        }
        engine->Compile();

        engine->GetPath1(0, 4, false);
        Print("Shortest route from Alder to Elm:", engine->GetSolution());

        const std::vector<int32_t> visits = {3, 6, 1};
        engine->GetPath4(0, visits, false);
        Print("Round trip from Alder through Dogwood, Gum and Birch:", engine->GetSolution());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "route-example: %s\n", e.what());
        return 1;
    }
}
