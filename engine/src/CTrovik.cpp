#include "CTrovik.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "MapArrayGraph.h"
#include "platform/ByteReader.h"

namespace trovik {

TrovikError::TrovikError(const std::string& message) : std::runtime_error(message) {}
TrovikError::~TrovikError() = default;
_ITrovikEvents::~_ITrovikEvents() = default;
ITrovik::~ITrovik() = default;

std::unique_ptr<ITrovik> CreateTrovik() {
    return std::make_unique<CTrovik>();
}

namespace {

// "GetPath1: B = 7 is not a node index (0 ... 4)"
template <typename Value>
[[noreturn]] void Refuse(std::string_view member, std::string_view argument, Value value,
                         std::string_view reason) {
    std::ostringstream message;
    message << member << ": " << argument << " = " << value << " is not " << reason;
    throw TrovikError(message.str());
}

constexpr std::string_view kWeightRule = "a finite weight of 0 or more";

bool ValidWeight(double weight) {
    return std::isfinite(weight) && weight >= 0.0;
}

std::string IndexRange(int32_t count, std::string_view noneLeft) {
    std::ostringstream range;
    if (count == 0) {
        range << '(' << noneLeft << ')';
    } else {
        range << "(0 ... " << count - 1 << ')';
    }
    return range.str();
}

}  // namespace

void CTrovik::CheckNode(std::string_view member, std::string_view argument, int32_t value) const {
    if (value < 0 || value >= graph_.nodeCount()) {
        Refuse(member, argument, value,
               "a node index " + IndexRange(graph_.nodeCount(), "the graph has no nodes"));
    }
}

void CTrovik::CheckEdge(std::string_view member, int32_t index) const {
    if (index < 0 || index >= graph_.edgeCount()) {
        Refuse(member, "index", index,
               "an edge index " + IndexRange(graph_.edgeCount(), "the graph has no edges"));
    }
}

void CTrovik::CheckCompiled(std::string_view member) const {
    if (!graph_.compiled()) {
        throw TrovikError(std::string(member) +
                          ": the graph is not compiled; call Compile after changing nodes or "
                          "edges");
    }
}

std::vector<int32_t> CTrovik::ViaList(std::string_view member, std::span<const int32_t> indexes,
                                      int32_t a, int32_t b) const {
    std::vector<int32_t> via;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const int32_t v = indexes[i];
        CheckNode(member, "indexes[" + std::to_string(i) + "]", v);
        if (v != a && v != b && std::find(via.begin(), via.end(), v) == via.end()) {
            via.push_back(v);
        }
    }
    return via;
}

void CTrovik::AddEdge(int32_t index1, int32_t index2, double Weight, int32_t edgeType) {
    CheckNode("AddEdge", "index1", index1);
    CheckNode("AddEdge", "index2", index2);
    if (!ValidWeight(Weight)) {
        Refuse("AddEdge", "Weight", Weight, kWeightRule);
    }
    graph_.AddEdge(index1, index2, Weight, static_cast<uint8_t>(edgeType & 0xFF));
}

void CTrovik::GetPath1(int32_t A, int32_t B, bool AsyncMode) {
    CheckCompiled("GetPath1");
    CheckNode("GetPath1", "A", A);
    CheckNode("GetPath1", "B", B);
    Run(AsyncMode, [&](CRoute& out) { graph_.ShortestRoute(A, B, out); });
}

void CTrovik::GetPath2(int32_t A, int32_t B, std::span<const int32_t> indexes, bool AsyncMode) {
    CheckCompiled("GetPath2");
    CheckNode("GetPath2", "A", A);
    CheckNode("GetPath2", "B", B);
    const std::vector<int32_t> via = ViaList("GetPath2", indexes, A, B);
    Run(AsyncMode, [&](CRoute& out) { graph_.RouteThrough(A, B, via, out); });
}

void CTrovik::GetPath3(int32_t A, bool AsyncMode) {
    CheckCompiled("GetPath3");
    CheckNode("GetPath3", "A", A);
    Run(AsyncMode, [&](CRoute& out) { graph_.TourThroughAll(A, out); });
}

void CTrovik::GetPath4(int32_t A, std::span<const int32_t> indexes, bool AsyncMode) {
    CheckCompiled("GetPath4");
    CheckNode("GetPath4", "A", A);
    const std::vector<int32_t> via = ViaList("GetPath4", indexes, A, A);
    Run(AsyncMode, [&](CRoute& out) { graph_.RouteThrough(A, A, via, out); });
}

void CTrovik::Run(bool async, const std::function<void(CRoute&)>& job) {
    if (async) {
        graph_.SetProgressTarget([this](int32_t progress) {
            for (_ITrovikEvents* sink : ConnectedSinks()) {
                sink->OnProgress(progress);
            }
        });
    }
    // A synchronous run neither reports progress nor can be broken; the target is dropped
    // even when the job throws.
    struct TargetOff {
        CPathGraph& graph;
        ~TargetOff() { graph.SetProgressTarget({}); }
    } targetOff{graph_};
    job(result_);
    if (async) {
        for (_ITrovikEvents* sink : ConnectedSinks()) {
            sink->OnSolutionIsReady();
        }
    }
}

bool CTrovik::InOneComponent(std::span<const int32_t> indexes) {
    if (indexes.size() < 2) {
        return true;
    }
    for (size_t i = 0; i < indexes.size(); ++i) {
        CheckNode("InOneComponent", "indexes[" + std::to_string(i) + "]", indexes[i]);
    }
    return graph_.ReachesAll(indexes[0], indexes[1], indexes.subspan(2));
}

void CTrovik::SetMapArray(std::span<const uint8_t> pArray) {
    // Whatever the array holds, the previous graph is gone: a refused array leaves the store
    // empty and uncompiled, so that no route is answered from a map the caller replaced.
    graph_.Clear();
    MapArrayGraph loaded;
    try {
        loaded = ReadMapArrayGraph(pArray);
    } catch (const platform::FormatError& e) {
        throw TrovikError(std::string("SetMapArray: ") + e.what());
    }
    for (size_t i = 0; i < loaded.edges.size(); ++i) {
        const CPathEdge& e = loaded.edges[i];
        const std::string edge = "edge " + std::to_string(i) + " ";
        const std::string nodes =
            "a node index " + IndexRange(loaded.nodeCount, "the map has no nodes");
        if (e.index1 >= loaded.nodeCount) {
            Refuse("SetMapArray", edge + "node1", e.index1, nodes);
        }
        if (e.index2 >= loaded.nodeCount) {
            Refuse("SetMapArray", edge + "node2", e.index2, nodes);
        }
        if (!ValidWeight(e.weight)) {
            Refuse("SetMapArray", edge + "weight", e.weight, kWeightRule);
        }
    }
    graph_.SetNodeCount(loaded.nodeCount);
    for (const CPathEdge& e : loaded.edges) {
        graph_.AddEdge(e.index1, e.index2, e.weight, e.type);
    }
    graph_.Compile();
}

SkeletonTree CTrovik::Skeleton() {
    SkeletonTree tree;
    graph_.SpanningTree(tree.Skeleton, tree.Weight);
    return tree;
}

int32_t CTrovik::GetEdgeType(int32_t index) const {
    CheckEdge("GetEdgeType", index);
    return graph_.edge(index).type;
}

double CTrovik::GetEdgeWeight(int32_t index) const {
    CheckEdge("GetEdgeWeight", index);
    return graph_.edge(index).weight;
}

int32_t CTrovik::Advise(_ITrovikEvents* sink) {
    if (sink == nullptr) {
        throw TrovikError("Advise: sink = null is not an event sink");
    }
    auto freePlace = std::find(sinks_.begin(), sinks_.end(), nullptr);
    if (freePlace == sinks_.end()) {
        freePlace = sinks_.insert(sinks_.end(), sink);
    } else {
        *freePlace = sink;
    }
    return static_cast<int32_t>(freePlace - sinks_.begin()) + 1;
}

void CTrovik::Unadvise(int32_t cookie) {
    if (cookie < 1 || cookie > static_cast<int32_t>(sinks_.size()) ||
        sinks_[cookie - 1] == nullptr) {
        Refuse("Unadvise", "cookie", cookie, "the cookie of a connected sink");
    }
    sinks_[cookie - 1] = nullptr;
}

std::vector<_ITrovikEvents*> CTrovik::ConnectedSinks() const {
    std::vector<_ITrovikEvents*> connected;
    std::copy_if(sinks_.begin(), sinks_.end(), std::back_inserter(connected),
                 [](_ITrovikEvents* sink) { return sink != nullptr; });
    return connected;
}

void CTrovik::SetTickSource(std::function<uint32_t()> tickCount) {
    graph_.SetTickSource(std::move(tickCount));
}

}  // namespace trovik
