#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "CPathGraph.h"
#include "CRoute.h"
#include "trovik/ITrovik.h"

namespace trovik {

// The engine object: one graph store, the result of the last route run and the connected
// event sinks. Every argument from outside is checked before anything changes.
class CTrovik final : public ITrovik {
public:
    int32_t nodeCount() const override { return graph_.nodeCount(); }
    void setNodeCount(int32_t n) override { graph_.SetNodeCount(n); }
    void AddEdge(int32_t index1, int32_t index2, double Weight, int32_t edgeType) override;
    void Compile() override { graph_.Compile(); }
    void GetPath1(int32_t A, int32_t B, bool AsyncMode) override;
    void GetPath2(int32_t A, int32_t B, std::span<const int32_t> indexes, bool AsyncMode) override;
    void GetPath3(int32_t A, bool AsyncMode) override;
    void GetPath4(int32_t A, std::span<const int32_t> indexes, bool AsyncMode) override;
    bool InOneComponent(std::span<const int32_t> indexes) override;
    Solution GetSolution() const override { return Solution{result_.nodes, result_.weight}; }
    void Clear() override { graph_.Clear(); }
    int32_t heuristicLevel() const override { return graph_.heuristicLevel(); }
    void setHeuristicLevel(int32_t v) override { graph_.SetHeuristicLevel(v); }
    void SetMapArray(std::span<const uint8_t> pArray) override;
    void Break() override { graph_.RequestBreak(); }
    SkeletonTree Skeleton() override;
    bool connectivity() override { return graph_.Connectivity(); }
    int32_t edgeCount() const override { return graph_.edgeCount(); }
    int32_t GetEdgeType(int32_t index) const override;
    double GetEdgeWeight(int32_t index) const override;
    int32_t Advise(_ITrovikEvents* sink) override;
    void Unadvise(int32_t cookie) override;

    // Lets tests drive the 500 ms progress rule without waiting.
    void SetTickSource(std::function<uint32_t()> tickCount);

private:
    void CheckNode(std::string_view member, std::string_view argument, int32_t value) const;
    void CheckEdge(std::string_view member, int32_t index) const;
    void CheckCompiled(std::string_view member) const;
    // The checked via list, without repeats and without the route's own ends.
    std::vector<int32_t> ViaList(std::string_view member, std::span<const int32_t> indexes,
                                 int32_t a, int32_t b) const;
    // Runs a route job into the result. An asynchronous run reports progress to the sinks
    // and ends with OnSolutionIsReady; it still runs on the caller's thread.
    void Run(bool async, const std::function<void(CRoute&)>& job);
    std::vector<_ITrovikEvents*> ConnectedSinks() const;

    CPathGraph graph_;
    CRoute result_;
    std::vector<_ITrovikEvents*> sinks_;  // position = cookie - 1; null where a sink left
};

}  // namespace trovik
