#pragma once

#include <string>

#include "trovik/automation/Error.h"

namespace trovik::graphio {

// A command line or a node argument that cannot be carried out as given; an Error of kind
// Usage. Both tools raise it for their command lines.
class UsageError : public Error {
public:
    explicit UsageError(const std::string& message) : Error(ErrorKind::Usage, message) {}
};

}  // namespace trovik::graphio
