#pragma once

#include <string>

namespace trovik::graphio {

// Whether both names lead to one existing file (the same device and inode), whatever links or
// spellings lead there: a program that wrote its output over its input would destroy the input.
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace trovik::graphio
