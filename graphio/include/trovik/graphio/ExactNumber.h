#pragma once

#include <string>

namespace trovik::graphio {

// The shortest text that reads back as exactly the same double.
std::string ExactNumber(double value);

}  // namespace trovik::graphio
