// Late-bound calls: one table row per dispatch identifier and kind, made from the member list.
#include "Dispatch.h"

#include "trovik/ITrovikMembers.h"
#include "trovik/automation/DispatchTable.h"

namespace trovik {

namespace automation {

// Answers of several values travel as one output each, in the order of their fields.
template <>
struct Marshal<Solution> {
    static void To(std::vector<Variant>& out, Solution s) {
        out.emplace_back(std::move(s.Path));
        out.emplace_back(s.Weight);
    }
};
template <>
struct Marshal<SkeletonTree> {
    static void To(std::vector<Variant>& out, SkeletonTree tree) {
        out.emplace_back(std::move(tree.Skeleton));
        out.emplace_back(tree.Weight);
    }
};
// Nodes, weights, then the partial edges as three lists: edges, their reached ends, fractions.
template <>
struct Marshal<ReachArea> {
    static void To(std::vector<Variant>& out, ReachArea area) {
        std::vector<int32_t> edges, from;
        std::vector<double> fractions;
        for (const PartialEdge& e : area.PartialEdges) {
            edges.push_back(e.Edge);
            from.push_back(e.From);
            fractions.push_back(e.Fraction);
        }
        out.emplace_back(std::move(area.Nodes));
        out.emplace_back(std::move(area.Weights));
        out.emplace_back(std::move(edges));
        out.emplace_back(std::move(from));
        out.emplace_back(std::move(fractions));
    }
};
template <>
struct Marshal<WeightMatrix> {
    static void To(std::vector<Variant>& out, WeightMatrix m) {
        out.emplace_back(std::move(m.Weights));
        out.emplace_back(m.Rows);
        out.emplace_back(m.Columns);
        out.emplace_back(m.Interrupted);
    }
};

}  // namespace automation

namespace {

using Interface = ITrovik;
using DispId = TrovikDispId;

TROVIK_CHECK_MEMBER_LIST(TROVIK_ITROVIK_MEMBERS);

const automation::Member<ITrovik, TrovikDispId> kMembers[] = {
    TROVIK_DISPATCH_ROWS(TROVIK_ITROVIK_MEMBERS)};

}  // namespace

std::vector<Variant> InvokeMember(ITrovik& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args) {
    return automation::InvokeFromTable<ITrovik, TrovikDispId>(kMembers, "ITrovik", target, dispid,
                                                              kind, args);
}

}  // namespace trovik
