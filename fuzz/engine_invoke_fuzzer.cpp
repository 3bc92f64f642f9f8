// Late-bound calls on an engine holding a small graph: a sequence of Invoke calls with
// arbitrary dispatch identifiers, kinds and arguments of every variant type, runs on the worker
// included. Each call either answers or raises Error (DispatchError for a call that does
// not fit); nothing else escapes, and destroying the engine ends any run.
//
// Input, per call: dispatch identifier (signed byte), kind (byte, used as it is), argument
// count (byte, modulo 6), then per argument a type byte and its value: a bool, a small or a
// full 32-bit integer, a double, or a string or int32 or byte array of up to 255 elements.
// Integers are mostly small so that node indexes and counts hit the graph.
//
// The engine takes memory in proportion to the node count a caller sets (some 28 bytes a node at
// Compile), so node counts above kMaxNodes are left out: two billion nodes would need 60 GB.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "FuzzBytes.h"
#include "trovik/ITrovik.h"

namespace {

using trovik::Variant;

constexpr int32_t kMaxNodes = 1'000'000;

bool TooManyNodes(int32_t dispid, trovik::InvokeKind kind, const std::vector<Variant>& args) {
    return dispid == static_cast<int32_t>(trovik::TrovikDispId::nodeCount) &&
           kind == trovik::InvokeKind::PropertyPut && args.size() == 1 &&
           std::holds_alternative<int32_t>(args[0]) && std::get<int32_t>(args[0]) > kMaxNodes;
}

Variant TakeVariant(FuzzBytes& in) {
    switch (in.Take<uint8_t>() % 8) {
        case 0:
            return (in.Take<uint8_t>() & 1) != 0;
        case 1:
            return int32_t{in.Take<int8_t>()};
        case 2:
            return in.Take<int32_t>();
        case 3:
            return in.Take<double>();
        case 4: {
            std::string text(in.Take<uint8_t>(), '\0');
            for (char& c : text) {
                c = static_cast<char>(in.Take<uint8_t>());
            }
            return text;
        }
        case 5: {
            std::vector<int32_t> ints(in.Take<uint8_t>());
            for (int32_t& v : ints) {
                v = in.Take<int8_t>();
            }
            return ints;
        }
        case 6: {
            std::vector<double> reals(in.Take<uint8_t>());
            for (double& v : reals) {
                v = in.Take<double>();
            }
            return reals;
        }
        default: {
            std::vector<uint8_t> bytes(in.Take<uint8_t>());
            for (uint8_t& b : bytes) {
                b = in.Take<uint8_t>();
            }
            return bytes;
        }
    }
}

// Eight nodes in a ring of two-way edges with one one-way chord.
void LoadRing(trovik::ITrovik& engine) {
    constexpr int32_t kNodes = 8;
    engine.setNodeCount(kNodes);
    for (int32_t i = 0; i < kNodes; ++i) {
        engine.AddEdge(i, (i + 1) % kNodes, 1.0 + i, 1);
    }
    engine.AddEdge(0, kNodes / 2, 2.5, 0);
    engine.Compile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in({data, size});
    const std::unique_ptr<trovik::ITrovik> engine = trovik::CreateTrovik();
    LoadRing(*engine);
    while (!in.empty()) {
        const int32_t dispid = in.Take<int8_t>();
        const auto kind = static_cast<trovik::InvokeKind>(in.Take<uint8_t>());
        std::vector<Variant> args(in.Take<uint8_t>() % 6);
        for (Variant& arg : args) {
            arg = TakeVariant(in);
        }
        if (TooManyNodes(dispid, kind, args)) {
            continue;
        }
        try {
            static_cast<void>(engine->Invoke(dispid, kind, args));
        } catch (const trovik::Error&) {
        }
    }
    return 0;
}
