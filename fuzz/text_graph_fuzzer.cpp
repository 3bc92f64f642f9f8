// One text graph reader on arbitrary bytes; built once per format with TROVIK_FUZZ_FORMAT set
// to Dimacs, Tsplib or EdgeList. Every input is refused with a GraphFileError or read as a
// graph whose edges join its nodes with finite weights that are not negative. A DIMACS graph or
// edge list read this way writes out and reads back as the same graph; a TSPLIB instance is the
// complete graph over its placed nodes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "trovik/graphio/GraphFiles.h"
#include "trovik/graphio/GraphWriters.h"

namespace {

using trovik::graphio::TextFormat;
using trovik::graphio::TextGraph;

constexpr TextFormat kFormat = TextFormat::TROVIK_FUZZ_FORMAT;

TextGraph Read(const std::string& text) {
    std::istringstream in(text);
    return trovik::graphio::ReadTextGraph(kFormat, in, "fuzz");
}

bool EdgesFit(const TextGraph& graph) {
    for (const trovik::graphio::GraphEdge& e : graph.edges) {
        if (e.index1 < 0 || e.index1 >= graph.nodeCount || e.index2 < 0 ||
            e.index2 >= graph.nodeCount || !std::isfinite(e.weight) || e.weight < 0.0) {
            return false;
        }
    }
    return true;
}

bool Complete(const TextGraph& graph) {
    const auto n = static_cast<size_t>(graph.nodeCount);
    return graph.positions.size() == n && graph.edges.size() == n * (n - 1) / 2;
}

bool Same(const TextGraph& a, const TextGraph& b) {
    return a.nodeCount == b.nodeCount && a.edges == b.edges && a.arcPairs == b.arcPairs;
}

std::string Written(const TextGraph& graph) {
    return kFormat == TextFormat::Dimacs ? trovik::graphio::DimacsText(graph)
                                         : trovik::graphio::EdgeListText(graph);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextGraph read;
    try {
        read = Read(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const trovik::graphio::GraphFileError&) {
        return 0;
    }
    if (!EdgesFit(read)) {
        std::abort();
    }
    if (kFormat == TextFormat::Tsplib) {
        if (!Complete(read)) {
            std::abort();
        }
    } else if (!Same(Read(Written(read)), read)) {
        std::abort();
    }
    return 0;
}
