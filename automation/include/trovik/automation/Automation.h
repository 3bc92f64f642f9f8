#pragma once

// The types of late-bound calls that the engine's and the widget's interfaces share: how a
// member is called, its arguments and results, and the errors a call raises. Header only, so
// that each library carries its own copy and neither depends on the other; the classes are
// visible to hosts so that an error thrown in one library is caught by its type in another.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#define TROVIK_AUTOMATION_API __attribute__((visibility("default")))

namespace trovik {

// Raised when a member refuses its arguments or cannot answer in its object's present state.
// Unless the member says otherwise, the object is left exactly as it was. The message names
// the member, the argument and its value, e.g. "GetPath1: B = 7 is not a node index (0 ... 4)".
class TROVIK_AUTOMATION_API TrovikError : public std::runtime_error {
public:
    explicit TrovikError(const std::string& message) : std::runtime_error(message) {}
};

// How Invoke calls a member: a property's get and put are two kinds of one identifier.
enum class InvokeKind : int32_t {
    Method,
    PropertyGet,
    PropertyPut,
};

// An argument or result of a late-bound call.
using Variant = std::variant<bool, int32_t, double, std::string, std::vector<int32_t>,
                             std::vector<uint8_t>, std::vector<double>>;

// Raised by Invoke when the call names no member, a kind the member does not have, or
// arguments that do not fit its parameters. Nothing was called.
class TROVIK_AUTOMATION_API DispatchError : public TrovikError {
public:
    enum class Reason : int32_t {
        UnknownMember,
        WrongKind,
        WrongArgumentCount,
        WrongArgumentType,
    };
    DispatchError(Reason reason, const std::string& message)
        : TrovikError(message), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

}  // namespace trovik
