// Late-bound calls: one table row per dispatch identifier and kind, whose parameter list is
// checked before the member is called through the interface.
#include "Dispatch.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string_view>

namespace trovik {

DispatchError::DispatchError(Reason reason, const std::string& message)
    : TrovikError(message), reason_(reason) {}
DispatchError::~DispatchError() = default;

namespace {

// The alternatives of Variant, in its order.
enum class Type : size_t { Bool, Int32, Double, String, Int32Array, ByteArray };

constexpr std::string_view kTypeNames[] = {"a bool",   "an int32",       "a double",
                                           "a string", "an int32 array", "a byte array"};

constexpr std::string_view kKindNames[] = {"method", "property get", "property put"};

std::string_view TypeName(const Variant& value) {
    return value.valueless_by_exception() ? "no value" : kTypeNames[value.index()];
}

struct Parameter {
    std::string_view name;
    Type type;
};

using Call = std::function<std::vector<Variant>(ITrovik&, std::span<const Variant>)>;

struct Member {
    TrovikDispId id;
    InvokeKind kind;
    std::string_view name;
    std::vector<Parameter> parameters;
    Call call;
};

bool Fits(const Variant& value, Type type) {
    // An int32 widens to a double without loss.
    return value.index() == static_cast<size_t>(type) ||
           (type == Type::Double && value.index() == static_cast<size_t>(Type::Int32));
}

bool Flag(const Variant& v) {
    return std::get<bool>(v);
}
int32_t Int(const Variant& v) {
    return std::get<int32_t>(v);
}
double Real(const Variant& v) {
    return v.index() == static_cast<size_t>(Type::Int32) ? std::get<int32_t>(v)
                                                         : std::get<double>(v);
}
const std::vector<int32_t>& Ints(const Variant& v) {
    return std::get<std::vector<int32_t>>(v);
}

// Members that return nothing.
template <typename F>
Call Act(F f) {
    return [f](ITrovik& t, std::span<const Variant> a) {
        f(t, a);
        return std::vector<Variant>{};
    };
}
// Members that return one value.
template <typename F>
Call Answer(F f) {
    return [f](ITrovik& t, std::span<const Variant> a) { return std::vector<Variant>{f(t, a)}; };
}

using P = Parameter;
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
     Act([](ITrovik& t, Args a) { t.SetMapArray(std::get<std::vector<uint8_t>>(a[0])); })},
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
};

[[noreturn]] void Fail(DispatchError::Reason reason, const std::ostringstream& message) {
    throw DispatchError(reason, "Invoke: " + message.str());
}

const Member& Find(int32_t dispid, InvokeKind kind) {
    const auto kindValue = static_cast<int32_t>(kind);
    if (kindValue < 0 || kindValue >= static_cast<int32_t>(std::size(kKindNames))) {
        std::ostringstream message;
        message << "kind " << kindValue << " is not a method, property get or property put";
        Fail(DispatchError::Reason::WrongKind, message);
    }
    const Member* named = nullptr;
    for (const Member& m : kMembers) {
        if (static_cast<int32_t>(m.id) == dispid) {
            if (m.kind == kind) {
                return m;
            }
            named = &m;
        }
    }
    std::ostringstream message;
    if (named == nullptr) {
        message << dispid << " is not a dispatch identifier of ITrovik";
        Fail(DispatchError::Reason::UnknownMember, message);
    }
    message << named->name << " (" << dispid << ") has no " << kKindNames[kindValue];
    Fail(DispatchError::Reason::WrongKind, message);
}

void CheckArguments(const Member& m, std::span<const Variant> args) {
    std::ostringstream message;
    message << m.name << " (" << static_cast<int32_t>(m.id) << ") ";
    if (args.size() != m.parameters.size()) {
        message << "takes " << m.parameters.size() << " argument"
                << (m.parameters.size() == 1 ? "" : "s") << ", " << args.size() << " given";
        Fail(DispatchError::Reason::WrongArgumentCount, message);
    }
    size_t i = 0;
    for (const Parameter& p : m.parameters) {
        const Variant& arg = args[i++];
        if (!Fits(arg, p.type)) {
            message << "argument " << i << " (" << p.name << ") must be "
                    << kTypeNames[static_cast<size_t>(p.type)] << ", not " << TypeName(arg);
            Fail(DispatchError::Reason::WrongArgumentType, message);
        }
    }
}

}  // namespace

std::vector<Variant> InvokeMember(ITrovik& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args) {
    const Member& member = Find(dispid, kind);
    CheckArguments(member, args);
    return member.call(target, args);
}

}  // namespace trovik
