#pragma once

// The types of late-bound calls that the engine's and the widget's interfaces share: how a
// member is called, its arguments and results, and the error a call that does not fit raises.
// Header only, so that each library carries its own copy and neither depends on the other.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "trovik/automation/Error.h"

namespace trovik {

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
// arguments that do not fit its parameters; its kind is Argument. Nothing was called.
class TROVIK_AUTOMATION_API DispatchError : public Error {
public:
    enum class Reason : int32_t {
        UnknownMember,
        WrongKind,
        WrongArgumentCount,
        WrongArgumentType,
    };
    DispatchError(Reason reason, const std::string& message)
        : Error(ErrorKind::Argument, message), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

}  // namespace trovik
