#pragma once

// A recording spy of the real path engine (which it owns): every call is written to a
// CallTrace and then forwarded unchanged, so tests check the order of calls against the real
// object's answers.

#include <memory>
#include <utility>

#include "CallTrace.h"
#include "trovik/ITrovik.h"

namespace trovik::demo {

class TrovikSpy final : public ITrovik {
public:
    TrovikSpy(std::unique_ptr<ITrovik> inner, CallTrace& trace, const char* who = "engine")
        : inner_(std::move(inner)), trace_(trace), who_(who) {}

    int32_t nodeCount() const override {
        trace_.Record(who_, "nodeCount");
        return inner_->nodeCount();
    }
    void setNodeCount(int32_t n) override {
        trace_.Record(who_, "setNodeCount", n);
        return inner_->setNodeCount(n);
    }
    void AddEdge(int32_t index1, int32_t index2, double Weight, int32_t edgeType) override {
        trace_.Record(who_, "AddEdge", index1, index2, Weight, edgeType);
        return inner_->AddEdge(index1, index2, Weight, edgeType);
    }
    void Compile() override {
        trace_.Record(who_, "Compile");
        return inner_->Compile();
    }
    void GetPath1(int32_t A, int32_t B, bool AsyncMode) override {
        trace_.Record(who_, "GetPath1", A, B, AsyncMode);
        return inner_->GetPath1(A, B, AsyncMode);
    }
    void GetPath2(int32_t A, int32_t B, std::span<const int32_t> indexes, bool AsyncMode) override {
        trace_.Record(who_, "GetPath2", A, B, indexes, AsyncMode);
        return inner_->GetPath2(A, B, indexes, AsyncMode);
    }
    void GetPath3(int32_t A, bool AsyncMode) override {
        trace_.Record(who_, "GetPath3", A, AsyncMode);
        return inner_->GetPath3(A, AsyncMode);
    }
    void GetPath4(int32_t A, std::span<const int32_t> indexes, bool AsyncMode) override {
        trace_.Record(who_, "GetPath4", A, indexes, AsyncMode);
        return inner_->GetPath4(A, indexes, AsyncMode);
    }
    bool InOneComponent(std::span<const int32_t> indexes) override {
        trace_.Record(who_, "InOneComponent", indexes);
        return inner_->InOneComponent(indexes);
    }
    Solution GetSolution() const override {
        trace_.Record(who_, "GetSolution");
        return inner_->GetSolution();
    }
    void Clear() override {
        trace_.Record(who_, "Clear");
        return inner_->Clear();
    }
    int32_t heuristicLevel() const override {
        trace_.Record(who_, "heuristicLevel");
        return inner_->heuristicLevel();
    }
    void setHeuristicLevel(int32_t v) override {
        trace_.Record(who_, "setHeuristicLevel", v);
        return inner_->setHeuristicLevel(v);
    }
    bool improveRoutes() const override {
        trace_.Record(who_, "improveRoutes");
        return inner_->improveRoutes();
    }
    void setImproveRoutes(bool on) override {
        trace_.Record(who_, "setImproveRoutes", on);
        return inner_->setImproveRoutes(on);
    }
    void SetMapArray(std::span<const uint8_t> pArray) override {
        trace_.Record(who_, "SetMapArray", pArray);
        return inner_->SetMapArray(pArray);
    }
    void Break() override {
        trace_.Record(who_, "Break");
        return inner_->Break();
    }
    void GetAlternatives(int32_t A, int32_t B, int32_t count, double distinct,
                         bool AsyncMode) override {
        trace_.Record(who_, "GetAlternatives", A, B, count, distinct, AsyncMode);
        inner_->GetAlternatives(A, B, count, distinct, AsyncMode);
    }
    int32_t alternativeCount() const override {
        trace_.Record(who_, "alternativeCount");
        return inner_->alternativeCount();
    }
    Solution GetAlternative(int32_t index) const override {
        trace_.Record(who_, "GetAlternative", index);
        return inner_->GetAlternative(index);
    }
    ReachArea GetReach(int32_t A, double within) override {
        trace_.Record(who_, "GetReach", A, within);
        return inner_->GetReach(A, within);
    }
    void GetMatrix(std::span<const int32_t> sources, std::span<const int32_t> targets,
                   bool AsyncMode) override {
        trace_.Record(who_, "GetMatrix", sources, targets, AsyncMode);
        inner_->GetMatrix(sources, targets, AsyncMode);
    }
    WeightMatrix GetWeightMatrix() const override {
        trace_.Record(who_, "GetWeightMatrix");
        return inner_->GetWeightMatrix();
    }
    void SetNodePositions(std::span<const double> x, std::span<const double> y) override {
        trace_.Record(who_, "SetNodePositions", x, y);
        inner_->SetNodePositions(x, y);
    }
    int32_t Nearest(double X, double Y) override {
        trace_.Record(who_, "Nearest", X, Y);
        return inner_->Nearest(X, Y);
    }
    SkeletonTree Skeleton() override {
        trace_.Record(who_, "Skeleton");
        return inner_->Skeleton();
    }
    bool connectivity() override {
        trace_.Record(who_, "connectivity");
        return inner_->connectivity();
    }
    int32_t edgeCount() const override {
        trace_.Record(who_, "edgeCount");
        return inner_->edgeCount();
    }
    int32_t GetEdgeType(int32_t index) const override {
        trace_.Record(who_, "GetEdgeType", index);
        return inner_->GetEdgeType(index);
    }
    double GetEdgeWeight(int32_t index) const override {
        trace_.Record(who_, "GetEdgeWeight", index);
        return inner_->GetEdgeWeight(index);
    }
    int32_t Advise(_ITrovikEvents* sink) override {
        trace_.Record(who_, "Advise", sink);
        return inner_->Advise(sink);
    }
    void Unadvise(int32_t cookie) override {
        trace_.Record(who_, "Unadvise", cookie);
        return inner_->Unadvise(cookie);
    }
    int32_t ProcessEvents() override {
        trace_.Record(who_, "ProcessEvents");
        return inner_->ProcessEvents();
    }
    int32_t WaitForEvents(int32_t timeoutMs) override {
        trace_.Record(who_, "WaitForEvents", timeoutMs);
        return inner_->WaitForEvents(timeoutMs);
    }
    void SetEventPoster(EventPoster poster) override {
        trace_.Record(who_, "SetEventPoster", poster);
        return inner_->SetEventPoster(std::move(poster));
    }
    std::vector<Variant> Invoke(int32_t dispid, InvokeKind kind,
                                std::span<const Variant> args) override {
        trace_.Record(who_, "Invoke", dispid, kind, args);
        return inner_->Invoke(dispid, kind, args);
    }

private:
    std::unique_ptr<ITrovik> inner_;
    CallTrace& trace_;
    const char* who_;
};

}  // namespace trovik::demo
