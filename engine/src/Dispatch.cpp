// Late-bound calls: one table row per dispatch identifier and kind, made from the member list.
#include "Dispatch.h"

#include <type_traits>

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

using Member = automation::Member<ITrovik, TrovikDispId>;

// The list and the interface agree: a class of the listed members alone is complete.
class ListedMembers final : public ITrovik {
    TROVIK_ITROVIK_MEMBERS(TROVIK_OVERRIDE_METHOD, TROVIK_OVERRIDE_PROPERTY,
                           TROVIK_OVERRIDE_READONLY, TROVIK_OVERRIDE_LOCAL)
};
static_assert(!std::is_abstract_v<ListedMembers>, "ITrovik has a member the list leaves out");

#define ROW_OF_METHOD(id, Result, Name, parameters, arguments, qualifier) \
    automation::MethodRow<&ITrovik::Name>(TrovikDispId::Name, #Name, #arguments),
#define ROWS_OF_PROPERTY(id, Type, name, setName, argument)        \
    automation::GetRow<&ITrovik::name>(TrovikDispId::name, #name), \
        automation::PutRow<&ITrovik::setName>(TrovikDispId::name, #name, #argument),
#define ROW_OF_READONLY(id, Type, name, qualifier) \
    automation::GetRow<&ITrovik::name>(TrovikDispId::name, #name),

const Member kMembers[] = {
    TROVIK_ITROVIK_MEMBERS(ROW_OF_METHOD, ROWS_OF_PROPERTY, ROW_OF_READONLY, TROVIK_SKIP_LOCAL)};

#undef ROW_OF_METHOD
#undef ROWS_OF_PROPERTY
#undef ROW_OF_READONLY

}  // namespace

std::vector<Variant> InvokeMember(ITrovik& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args) {
    return automation::InvokeFromTable<ITrovik, TrovikDispId>(kMembers, "ITrovik", target, dispid,
                                                              kind, args);
}

}  // namespace trovik
