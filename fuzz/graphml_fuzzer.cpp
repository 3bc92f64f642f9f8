// The GraphML reader on arbitrary bytes: every input is either refused with a GraphFileError or
// read, and what is read writes out and reads back as the same graph.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "trovik/graphio/GraphMl.h"

namespace {

using trovik::graphio::GraphMlContent;

GraphMlContent Read(const std::string& text) {
    std::istringstream in(text);
    return trovik::graphio::ReadGraphMl(in, "fuzz.graphml");
}

bool Same(const GraphMlContent& a, const GraphMlContent& b) {
    return a.graph.nodeCount == b.graph.nodeCount && a.graph.edges == b.graph.edges &&
           a.name == b.name && a.names == b.names && a.nodeTypes == b.nodeTypes &&
           a.layout == b.layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GraphMlContent read;
    try {
        read = Read(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const trovik::graphio::GraphFileError&) {
        return 0;
    }
    if (!Same(Read(trovik::graphio::GraphMlText(read)), read)) {
        std::abort();
    }
    return 0;
}
