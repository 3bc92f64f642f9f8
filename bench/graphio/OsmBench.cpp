// Reading an OpenStreetMap extract (the Monaco PBF, or the file named by TROVIK_OSM_FILE) into
// a road network, beside libosmium reading the same file's nodes and ways and doing nothing
// with them: the floor under any reader built on it. The counter `nodes` is OpenStreetMap
// nodes per second. `convert` is the whole way from the file to a map file's bytes: reading,
// building, drawing the 4096-pixel picture and packing the map array.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include "trovik/graphio/RoadMap.h"

namespace {

std::string Extract() {
    const char* file = std::getenv("TROVIK_OSM_FILE");
    return file != nullptr ? file : TROVIK_MONACO;
}

struct Counter : osmium::handler::Handler {
    int64_t nodes = 0;
    int64_t ways = 0;
    void node(const osmium::Node&) { ++nodes; }
    void way(const osmium::Way&) { ++ways; }
};

void Rate(benchmark::State& state, int64_t nodes) {
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void OsmiumBareRead(benchmark::State& state) {
    int64_t nodes = 0;
    for (auto _ : state) {
        osmium::io::Reader reader(Extract(), osmium::osm_entity_bits::node | osmium::osm_entity_bits::way,
                                  osmium::io::read_meta::no);
        Counter counter;
        while (osmium::memory::Buffer buffer = reader.read()) {
            osmium::apply(buffer, counter);
        }
        reader.close();
        nodes = counter.nodes;
        benchmark::DoNotOptimize(counter.ways);
    }
    Rate(state, nodes);
}

void ReadOsmRoads(benchmark::State& state) {
    int64_t nodes = 0;
    for (auto _ : state) {
        const trovik::graphio::RoadNetwork network = trovik::graphio::ReadOsmRoads(Extract(), {});
        nodes = network.counts.osmNodes;
        benchmark::DoNotOptimize(network.edges.data());
    }
    Rate(state, nodes);
}

void Convert(benchmark::State& state) {
    for (auto _ : state) {
        const trovik::graphio::RoadNetwork network = trovik::graphio::ReadOsmRoads(Extract(), {});
        std::vector<std::u16string> names(network.nodeNames.size(), u"n");
        const std::vector<uint8_t> bytes =
            trovik::graphio::RoadNetworkToMap(network, names, u"map", "bench",
                                              trovik::graphio::kDefaultMapSide)
                .GetMapArray();
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(OsmiumBareRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(ReadOsmRoads)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Convert)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
