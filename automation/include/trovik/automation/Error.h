#pragma once

// The one error type of the project's libraries. Every refusal, whichever library raises it, is
// a trovik::Error or a thin subclass of it that only fixes its kind, so a caller catches the
// root and looks at kind() where its answer depends on what went wrong.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

/// Marks the classes whose type information hosts share with the libraries, so that an error
/// thrown in one library is caught by its type in another.
#define TROVIK_AUTOMATION_API __attribute__((visibility("default")))

namespace trovik {

/// What a refusal is about.
enum class ErrorKind : int32_t {
    Format,    ///< bytes or a file that do not hold what their format promises
    Argument,  ///< an argument outside what the member takes
    State,     ///< a member that cannot answer in its object's present state
    IO,        ///< a file that cannot be found, opened, read or written
    Usage,     ///< a command line, or a node named on it, that cannot be carried out as given
};

/// The name of a kind as messages and bindings give it: "format", "argument", "state", "I/O",
/// "usage".
constexpr std::string_view KindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Format:
            return "format";
        case ErrorKind::Argument:
            return "argument";
        case ErrorKind::State:
            return "state";
        case ErrorKind::IO:
            return "I/O";
        case ErrorKind::Usage:
            return "usage";
    }
    return "unknown";
}

/// A refusal. The message names what was refused and why, e.g. "GetPath1: B = 7 is not a node
/// index (0 ... 4)"; unless the member says otherwise, its object is left exactly as it was.
class TROVIK_AUTOMATION_API Error : public std::runtime_error {
public:
    /// A refusal of `kind` with its message.
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    /// What the refusal is about.
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

}  // namespace trovik
