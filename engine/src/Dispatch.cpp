// Late-bound calls: one table row per dispatch identifier and kind.
#include "Dispatch.h"

#include "trovik/automation/DispatchTable.h"

namespace trovik {

namespace {

using automation::Act;
using automation::Answer;
using automation::Flag;
using automation::Int;
using automation::Ints;
using automation::Real;
using automation::Reals;
using Type = automation::ParamType;
using Member = automation::Member<ITrovik, TrovikDispId>;

using P = automation::Parameter;
using D = TrovikDispId;
using K = InvokeKind;
using Args = std::span<const Variant>;

const P kA{"A", Type::Int32};
const P kB{"B", Type::Int32};
const P kIndexes{"indexes", Type::Int32Array};
const P kAsyncMode{"AsyncMode", Type::Bool};
const P kIndex{"index", Type::Int32};

const Member kMembers[] = {
    {D::nodeCount, K::PropertyGet, "nodeCount", {}, Answer([](ITrovik& t, Args) {
         return t.nodeCount();
     })},
    {D::nodeCount, K::PropertyPut, "nodeCount", {{"n", Type::Int32}}, Act([](ITrovik& t, Args a) {
         t.setNodeCount(Int(a[0]));
     })},
    {D::AddEdge,
     K::Method,
     "AddEdge",
     {{"index1", Type::Int32},
      {"index2", Type::Int32},
      {"Weight", Type::Double},
      {"edgeType", Type::Int32}},
     Act([](ITrovik& t, Args a) { t.AddEdge(Int(a[0]), Int(a[1]), Real(a[2]), Int(a[3])); })},
    {D::Compile, K::Method, "Compile", {}, Act([](ITrovik& t, Args) { t.Compile(); })},
    {D::GetPath1, K::Method, "GetPath1", {kA, kB, kAsyncMode}, Act([](ITrovik& t, Args a) {
         t.GetPath1(Int(a[0]), Int(a[1]), Flag(a[2]));
     })},
    {D::GetPath2,
     K::Method,
     "GetPath2",
     {kA, kB, kIndexes, kAsyncMode},
     Act([](ITrovik& t, Args a) { t.GetPath2(Int(a[0]), Int(a[1]), Ints(a[2]), Flag(a[3])); })},
    {D::GetPath3, K::Method, "GetPath3", {kA, kAsyncMode}, Act([](ITrovik& t, Args a) {
         t.GetPath3(Int(a[0]), Flag(a[1]));
     })},
    {D::GetPath4, K::Method, "GetPath4", {kA, kIndexes, kAsyncMode}, Act([](ITrovik& t, Args a) {
         t.GetPath4(Int(a[0]), Ints(a[1]), Flag(a[2]));
     })},
    {D::InOneComponent, K::Method, "InOneComponent", {kIndexes}, Answer([](ITrovik& t, Args a) {
         return t.InOneComponent(Ints(a[0]));
     })},
    {D::GetSolution,
     K::Method,
     "GetSolution",
     {},
     [](ITrovik& t, Args) {
         Solution s = t.GetSolution();
         return std::vector<Variant>{std::move(s.Path), s.Weight};
     }},
    {D::Clear, K::Method, "Clear", {}, Act([](ITrovik& t, Args) { t.Clear(); })},
    {D::heuristicLevel, K::PropertyGet, "heuristicLevel", {}, Answer([](ITrovik& t, Args) {
         return t.heuristicLevel();
     })},
    {D::heuristicLevel,
     K::PropertyPut,
     "heuristicLevel",
     {{"v", Type::Int32}},
     Act([](ITrovik& t, Args a) { t.setHeuristicLevel(Int(a[0])); })},
    {D::SetMapArray,
     K::Method,
     "SetMapArray",
     {{"pArray", Type::ByteArray}},
     Act([](ITrovik& t, Args a) { t.SetMapArray(automation::Bytes(a[0])); })},
    {D::Break, K::Method, "Break", {}, Act([](ITrovik& t, Args) { t.Break(); })},
    {D::Skeleton,
     K::Method,
     "Skeleton",
     {},
     [](ITrovik& t, Args) {
         SkeletonTree tree = t.Skeleton();
         return std::vector<Variant>{std::move(tree.Skeleton), tree.Weight};
     }},
    {D::connectivity, K::PropertyGet, "connectivity", {}, Answer([](ITrovik& t, Args) {
         return t.connectivity();
     })},
    {D::edgeCount, K::PropertyGet, "edgeCount", {}, Answer([](ITrovik& t, Args) {
         return t.edgeCount();
     })},
    {D::GetEdgeType, K::Method, "GetEdgeType", {kIndex}, Answer([](ITrovik& t, Args a) {
         return t.GetEdgeType(Int(a[0]));
     })},
    {D::GetEdgeWeight, K::Method, "GetEdgeWeight", {kIndex}, Answer([](ITrovik& t, Args a) {
         return t.GetEdgeWeight(Int(a[0]));
     })},
    {D::improveRoutes, K::PropertyGet, "improveRoutes", {}, Answer([](ITrovik& t, Args) {
         return t.improveRoutes();
     })},
    {D::improveRoutes,
     K::PropertyPut,
     "improveRoutes",
     {{"on", Type::Bool}},
     Act([](ITrovik& t, Args a) { t.setImproveRoutes(Flag(a[0])); })},
    {D::GetAlternatives,
     K::Method,
     "GetAlternatives",
     {kA, kB, {"count", Type::Int32}, {"distinct", Type::Double}, kAsyncMode},
     Act([](ITrovik& t, Args a) {
         t.GetAlternatives(Int(a[0]), Int(a[1]), Int(a[2]), Real(a[3]), Flag(a[4]));
     })},
    {D::alternativeCount, K::PropertyGet, "alternativeCount", {}, Answer([](ITrovik& t, Args) {
         return t.alternativeCount();
     })},
    {D::GetAlternative,
     K::Method,
     "GetAlternative",
     {kIndex},
     [](ITrovik& t, Args a) {
         Solution s = t.GetAlternative(Int(a[0]));
         return std::vector<Variant>{std::move(s.Path), s.Weight};
     }},
    {D::GetReach,
     K::Method,
     "GetReach",
     {kA, {"within", Type::Double}},
     [](ITrovik& t, Args a) {
         ReachArea area = t.GetReach(Int(a[0]), Real(a[1]));
         std::vector<int32_t> edges, from;
         std::vector<double> fractions;
         for (const PartialEdge& e : area.PartialEdges) {
             edges.push_back(e.Edge);
             from.push_back(e.From);
             fractions.push_back(e.Fraction);
         }
         return std::vector<Variant>{std::move(area.Nodes), std::move(area.Weights),
                                     std::move(edges), std::move(from), std::move(fractions)};
     }},
    {D::GetMatrix,
     K::Method,
     "GetMatrix",
     {{"sources", Type::Int32Array}, {"targets", Type::Int32Array}, kAsyncMode},
     Act([](ITrovik& t, Args a) { t.GetMatrix(Ints(a[0]), Ints(a[1]), Flag(a[2])); })},
    {D::GetWeightMatrix,
     K::Method,
     "GetWeightMatrix",
     {},
     [](ITrovik& t, Args) {
         WeightMatrix m = t.GetWeightMatrix();
         return std::vector<Variant>{std::move(m.Weights), m.Rows, m.Columns, m.Interrupted};
     }},
    {D::SetNodePositions,
     K::Method,
     "SetNodePositions",
     {{"x", Type::DoubleArray}, {"y", Type::DoubleArray}},
     Act([](ITrovik& t, Args a) { t.SetNodePositions(Reals(a[0]), Reals(a[1])); })},
    {D::Nearest,
     K::Method,
     "Nearest",
     {{"X", Type::Double}, {"Y", Type::Double}},
     Answer([](ITrovik& t, Args a) { return t.Nearest(Real(a[0]), Real(a[1])); })},
};

}  // namespace

std::vector<Variant> InvokeMember(ITrovik& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args) {
    return automation::InvokeFromTable<ITrovik, TrovikDispId>(kMembers, "ITrovik", target, dispid,
                                                            kind, args);
}

}  // namespace trovik
