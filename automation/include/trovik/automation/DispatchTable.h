#pragma once

// Late-bound calls through a table: one row per dispatch identifier and kind, whose parameter
// list is checked before the member is called through its interface. Each interface keeps its
// own table; the checking and the refusals are the same for all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "trovik/automation/Automation.h"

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
inline const std::vector<int32_t>& Ints(const Variant& v) {
    return std::get<std::vector<int32_t>>(v);
}
inline const std::vector<uint8_t>& Bytes(const Variant& v) {
    return std::get<std::vector<uint8_t>>(v);
}
inline const std::vector<double>& Reals(const Variant& v) {
    return std::get<std::vector<double>>(v);
}

// Members that return nothing.
template <typename F>
auto Act(F f) {
    return [f](auto& target, std::span<const Variant> args) {
        f(target, args);
        return std::vector<Variant>{};
    };
}
// Members that return one value.
template <typename F>
auto Answer(F f) {
    return [f](auto& target, std::span<const Variant> args) {
        return std::vector<Variant>{f(target, args)};
    };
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
