#pragma once

// Late-bound calls through a table: one row per dispatch identifier and kind, whose parameter
// list is checked before the member is called through its interface. Each interface keeps its
// own table; the checking and the refusals are the same for all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "trovik/automation/Automation.h"
#include "trovik/automation/MemberList.h"

namespace trovik::automation {

// The alternatives of Variant, in its order.
enum class ParamType : size_t { Bool, Int32, Double, String, Int32Array, ByteArray, DoubleArray };

struct Parameter {
    std::string_view name;
    ParamType type;
};

template <class Target>
using Call = std::function<std::vector<Variant>(Target&, std::span<const Variant>)>;

template <class Target, class DispId>
struct Member {
    DispId id;
    InvokeKind kind;
    std::string_view name;
    std::vector<Parameter> parameters;
    Call<Target> call;
};

inline bool Flag(const Variant& v) {
    return std::get<bool>(v);
}
inline int32_t Int(const Variant& v) {
    return std::get<int32_t>(v);
}
inline double Real(const Variant& v) {
    return v.index() == static_cast<size_t>(ParamType::Int32) ? std::get<int32_t>(v)
                                                              : std::get<double>(v);
}
inline const std::string& Text(const Variant& v) {
    return std::get<std::string>(v);
}

namespace detail {

inline constexpr std::string_view kTypeNames[] = {"a bool",        "an int32",       "a double",
                                                  "a string",      "an int32 array", "a byte array",
                                                  "a double array"};
inline constexpr std::string_view kKindNames[] = {"method", "property get", "property put"};

inline std::string_view TypeName(const Variant& value) {
    return value.valueless_by_exception() ? "no value" : kTypeNames[value.index()];
}

inline bool Fits(const Variant& value, ParamType type) {
    // An int32 widens to a double without loss.
    return value.index() == static_cast<size_t>(type) ||
           (type == ParamType::Double && value.index() == static_cast<size_t>(ParamType::Int32));
}

[[noreturn]] inline void Fail(DispatchError::Reason reason, const std::ostringstream& message) {
    throw DispatchError(reason, "Invoke: " + message.str());
}

inline void CheckKind(InvokeKind kind) {
    const auto kindValue = static_cast<int32_t>(kind);
    if (kindValue < 0 || kindValue >= static_cast<int32_t>(std::size(kKindNames))) {
        std::ostringstream message;
        message << "kind " << kindValue << " is not a method, property get or property put";
        Fail(DispatchError::Reason::WrongKind, message);
    }
}

[[noreturn]] inline void FailNotFound(std::string_view interfaceName, std::string_view named,
                                      int32_t dispid, InvokeKind kind) {
    std::ostringstream message;
    if (named.empty()) {
        message << dispid << " is not a dispatch identifier of " << interfaceName;
        Fail(DispatchError::Reason::UnknownMember, message);
    }
    message << named << " (" << dispid << ") has no " << kKindNames[static_cast<size_t>(kind)];
    Fail(DispatchError::Reason::WrongKind, message);
}

inline void CheckArguments(std::string_view name, int32_t dispid,
                           const std::vector<Parameter>& parameters,
                           std::span<const Variant> args) {
    std::ostringstream message;
    message << name << " (" << dispid << ") ";
    if (args.size() != parameters.size()) {
        message << "takes " << parameters.size() << " argument"
                << (parameters.size() == 1 ? "" : "s") << ", " << args.size() << " given";
        Fail(DispatchError::Reason::WrongArgumentCount, message);
    }
    size_t i = 0;
    for (const Parameter& p : parameters) {
        const Variant& arg = args[i++];
        if (!Fits(arg, p.type)) {
            message << "argument " << i << " (" << p.name << ") must be "
                    << kTypeNames[static_cast<size_t>(p.type)] << ", not " << TypeName(arg);
            Fail(DispatchError::Reason::WrongArgumentType, message);
        }
    }
}

}  // namespace detail

// How a C++ type of members' parameters and results travels in a Variant: `type` and `From`
// for a parameter, `To` (appending the outputs) for a result. An interface specializes it for
// its own types, such as strings or answers of several values.
template <class T>
struct Marshal;

template <>
struct Marshal<bool> {
    static constexpr ParamType type = ParamType::Bool;
    static bool From(const Variant& v) { return Flag(v); }
    static void To(std::vector<Variant>& out, bool v) { out.emplace_back(v); }
};
template <>
struct Marshal<int32_t> {
    static constexpr ParamType type = ParamType::Int32;
    static int32_t From(const Variant& v) { return Int(v); }
    static void To(std::vector<Variant>& out, int32_t v) { out.emplace_back(v); }
};
// Unsigned 32-bit values, such as colours, travel as the bits of an int32.
template <>
struct Marshal<uint32_t> {
    static constexpr ParamType type = ParamType::Int32;
    static uint32_t From(const Variant& v) { return static_cast<uint32_t>(Int(v)); }
    static void To(std::vector<Variant>& out, uint32_t v) {
        out.emplace_back(static_cast<int32_t>(v));
    }
};
template <>
struct Marshal<double> {
    static constexpr ParamType type = ParamType::Double;
    static double From(const Variant& v) { return Real(v); }
    static void To(std::vector<Variant>& out, double v) { out.emplace_back(v); }
};
// Arrays: lent to the member as a view of the argument, returned as the member's own vector.
template <class Element, ParamType arrayType>
struct ArrayMarshal {
    static constexpr ParamType type = arrayType;
    static std::span<const Element> From(const Variant& v) {
        return std::get<std::vector<Element>>(v);
    }
    static void To(std::vector<Variant>& out, std::vector<Element> v) {
        out.emplace_back(std::move(v));
    }
};
template <>
struct Marshal<std::span<const int32_t>> : ArrayMarshal<int32_t, ParamType::Int32Array> {};
template <>
struct Marshal<std::vector<int32_t>> : ArrayMarshal<int32_t, ParamType::Int32Array> {};
template <>
struct Marshal<std::span<const uint8_t>> : ArrayMarshal<uint8_t, ParamType::ByteArray> {};
template <>
struct Marshal<std::vector<uint8_t>> : ArrayMarshal<uint8_t, ParamType::ByteArray> {};
template <>
struct Marshal<std::span<const double>> : ArrayMarshal<double, ParamType::DoubleArray> {};

namespace detail {

template <class F>
struct MemberOf;
template <class C, class R, class... P>
struct MemberOf<R (C::*)(P...)> {
    using Class = C;
    using Result = std::remove_cvref_t<R>;
    using Parameters = std::tuple<std::remove_cvref_t<P>...>;
    static constexpr size_t arity = sizeof...(P);
};
template <class C, class R, class... P>
struct MemberOf<R (C::*)(P...) const> : MemberOf<R (C::*)(P...)> {};

// Not constexpr: reached while the build checks a member list, it stops the build.
void ArgumentNamesDoNotMatchTheParameters();

// The names of a member list's "(A, B, AsyncMode)", checked while building against the
// member's parameter count.
template <size_t count>
struct ArgumentNames {
    std::array<std::string_view, count> names{};

    // Implicit, so that a row takes the list's text as it stands.
    consteval ArgumentNames(const char* list) {
        size_t found = 0;
        size_t begin = 0;
        size_t end = 0;
        const auto take = [&] {
            if (end > begin) {
                if (found == count) {
                    ArgumentNamesDoNotMatchTheParameters();
                }
                names[found++] = std::string_view(list + begin, end - begin);
            }
        };
        for (size_t i = 0; list[i] != '\0'; ++i) {
            const char c = list[i];
            if (c == '(' || c == ' ' || c == ',' || c == ')') {
                take();
                begin = end = i + 1;
            } else {
                end = i + 1;
            }
        }
        take();
        if (found != count) {
            ArgumentNamesDoNotMatchTheParameters();
        }
    }
};

template <auto member>
using Of = MemberOf<decltype(member)>;

// Calls `member` with the arguments converted to its parameters and its result to outputs.
template <auto member>
std::vector<Variant> CallMember(typename Of<member>::Class& target, std::span<const Variant> args) {
    using Parameters = typename Of<member>::Parameters;
    using Result = typename Of<member>::Result;
    return [&]<size_t... i>(std::index_sequence<i...>) {
        std::vector<Variant> outputs;
        if constexpr (std::is_void_v<Result>) {
            (target.*member)(Marshal<std::tuple_element_t<i, Parameters>>::From(args[i])...);
        } else {
            Marshal<Result>::To(
                outputs,
                (target.*member)(Marshal<std::tuple_element_t<i, Parameters>>::From(args[i])...));
        }
        return outputs;
    }
    (std::make_index_sequence<Of<member>::arity>{});
}

template <auto member, class DispId>
Member<typename Of<member>::Class, DispId> Row(DispId id, InvokeKind kind, std::string_view name,
                                               ArgumentNames<Of<member>::arity> names) {
    using Parameters = typename Of<member>::Parameters;
    std::vector<Parameter> parameters;
    [&]<size_t... i>(std::index_sequence<i...>) {
        (parameters.push_back({names.names[i], Marshal<std::tuple_element_t<i, Parameters>>::type}),
         ...);
    }
    (std::make_index_sequence<Of<member>::arity>{});
    return {id, kind, name, std::move(parameters), &CallMember<member>};
}

}  // namespace detail

// The rows of a member list's entries: a method, a property's get and put, by member pointer.
template <auto member, class DispId>
auto MethodRow(DispId id, std::string_view name,
               detail::ArgumentNames<detail::Of<member>::arity> names) {
    return detail::Row<member>(id, InvokeKind::Method, name, names);
}
template <auto member, class DispId>
auto GetRow(DispId id, std::string_view name) {
    return detail::Row<member>(id, InvokeKind::PropertyGet, name, "()");
}
template <auto member, class DispId>
auto PutRow(DispId id, std::string_view name, detail::ArgumentNames<1> names) {
    return detail::Row<member>(id, InvokeKind::PropertyPut, name, names);
}

// A dispatch table made from a member list (trovik/automation/MemberList.h), in a scope where
// `Interface` names the interface and `DispId` its dispatch identifiers:
//
//   const automation::Member<Interface, DispId> kMembers[] = {TROVIK_DISPATCH_ROWS(LIST)};
//
// A property gives a get row and, unless read-only, a put row; members Invoke does not reach
// give none.
#define TROVIK_DISPATCH_ROWS(LIST) \
    LIST(TROVIK_ROW_OF_METHOD, TROVIK_ROWS_OF_PROPERTY, TROVIK_ROW_OF_READONLY, TROVIK_SKIP_LOCAL)
#define TROVIK_ROW_OF_METHOD(id, Result, Name, parameters, arguments, qualifier) \
    ::trovik::automation::MethodRow<&Interface::Name>(DispId::Name, #Name, #arguments),
#define TROVIK_ROWS_OF_PROPERTY(id, Type, name, setName, argument)       \
    ::trovik::automation::GetRow<&Interface::name>(DispId::name, #name), \
        ::trovik::automation::PutRow<&Interface::setName>(DispId::name, #name, #argument),
#define TROVIK_ROW_OF_READONLY(id, Type, name, qualifier) \
    ::trovik::automation::GetRow<&Interface::name>(DispId::name, #name),

// Calls the row of `table` named by a dispatch identifier and kind with arguments checked
// against its parameters, and returns its outputs in order. Raises DispatchError for a call
// that does not fit; nothing is called then.
template <class Target, class DispId>
std::vector<Variant> InvokeFromTable(std::span<const Member<Target, DispId>> table,
                                     std::string_view interfaceName, Target& target, int32_t dispid,
                                     InvokeKind kind, std::span<const Variant> args) {
    detail::CheckKind(kind);
    std::string_view named;
    for (const Member<Target, DispId>& m : table) {
        if (static_cast<int32_t>(m.id) != dispid) {
            continue;
        }
        if (m.kind == kind) {
            detail::CheckArguments(m.name, dispid, m.parameters, args);
            return m.call(target, args);
        }
        named = m.name;
    }
    detail::FailNotFound(interfaceName, named, dispid, kind);
}

}  // namespace trovik::automation
