#pragma once

// Each interface lists its members once, in a macro that takes four others and calls them for
// each member in dispatch order:
//
//   METHOD(id, Result, Name, (parameters), (arguments), qualifier)   a method
//   PROPERTY(id, Type, name, setName, argument)                      a property, get and put
//   READONLY(id, Type, name, qualifier)                              a property, get only
//   LOCAL(Result, Name, (parameters), (arguments))                   a member Invoke does not reach
//
// where (parameters) is the declaration's parameter list, (arguments) the same names in the same
// order, and qualifier `const` or nothing. The dispatch identifiers, the rows of Invoke's table
// and the recording test doubles are made from the list; the declarations stay written out and
// documented in the interface. The macros below make the identifiers and check that the list
// and the interface agree.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace trovik::automation {

// How a property's put takes its value: scalars by value, anything else by const reference.
template <class T>
using In = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

namespace detail {

// The next comma-separated part of a parenthesized list, from `at` on; commas inside <> or ()
// belong to the part. Moves `at` past the part and its comma.
consteval std::string_view NextPart(std::string_view list, size_t& at) {
    int depth = 0;
    const size_t begin = at;
    for (; at < list.size(); ++at) {
        const char c = list[at];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            return list.substr(begin, at++ - begin);
        }
    }
    return list.substr(begin);
}

consteval bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The name a parameter declaration ends with: "std::span<const int32_t> indexes" -> "indexes".
consteval std::string_view DeclaredName(std::string_view declaration) {
    size_t end = declaration.find_last_not_of(' ');
    if (end == std::string_view::npos) {
        return {};
    }
    size_t begin = end + 1;
    while (begin > 0 && IsNameChar(declaration[begin - 1])) {
        --begin;
    }
    return declaration.substr(begin, end + 1 - begin);
}

// Whether "(A, B)" names, in order, the parameters that "(int32_t A, double B)" declares.
consteval bool ArgumentsNameParameters(std::string_view parameters, std::string_view arguments) {
    parameters = parameters.substr(1, parameters.size() - 2);
    arguments = arguments.substr(1, arguments.size() - 2);
    size_t p = 0;
    size_t a = 0;
    while (p < parameters.size() || a < arguments.size()) {
        const std::string_view declared = DeclaredName(NextPart(parameters, p));
        std::string_view named = NextPart(arguments, a);
        named.remove_prefix(std::min(named.find_first_not_of(' '), named.size()));
        if (declared.empty() || declared != DeclaredName(named)) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

}  // namespace trovik::automation

// Enumerators of the dispatch identifiers: `Name = id,` for every member Invoke reaches.
#define TROVIK_DISPID_OF_METHOD(id, Result, Name, parameters, arguments, qualifier) Name = id,
#define TROVIK_DISPID_OF_PROPERTY(id, Type, name, setName, argument) name = id,
#define TROVIK_DISPID_OF_READONLY(id, Type, name, qualifier) name = id,
#define TROVIK_SKIP_LOCAL(Result, Name, parameters, arguments)

// Declarations that override each listed member. A class of these alone that is not abstract
// shows that the list names every member of its interface, and `override` that it names no
// other; each method's arguments are checked to name its parameters in order, so that a double
// made from the list forwards every argument to its own parameter.
#define TROVIK_OVERRIDE_METHOD(id, Result, Name, parameters, arguments, qualifier)                \
    Result Name parameters qualifier override;                                                    \
    static_assert(::trovik::automation::detail::ArgumentsNameParameters(#parameters, #arguments), \
                  #Name ": the arguments do not name the parameters in order");
#define TROVIK_OVERRIDE_PROPERTY(id, Type, name, setName, argument) \
    Type name() const override;                                     \
    void setName(::trovik::automation::In<Type> argument) override;
#define TROVIK_OVERRIDE_READONLY(id, Type, name, qualifier) Type name() qualifier override;
#define TROVIK_OVERRIDE_LOCAL(Result, Name, parameters, arguments) \
    TROVIK_OVERRIDE_METHOD(0, Result, Name, parameters, arguments, )

// Stops the build unless LIST names every member of `Interface` (a name in scope) with its
// signature, and no other.
#define TROVIK_CHECK_MEMBER_LIST(LIST)                                                   \
    class ListedMembers final : public Interface {                                       \
        LIST(TROVIK_OVERRIDE_METHOD, TROVIK_OVERRIDE_PROPERTY, TROVIK_OVERRIDE_READONLY, \
             TROVIK_OVERRIDE_LOCAL)                                                      \
    };                                                                                   \
    static_assert(!std::is_abstract_v<ListedMembers>,                                    \
                  "the interface has a member its list leaves out")
