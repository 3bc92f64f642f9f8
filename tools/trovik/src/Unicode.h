#pragma once

#include <string>
#include <string_view>

namespace trovik::cli {

// Map names are UTF-16; the command line and the output are UTF-8. Unpaired surrogates and
// malformed UTF-8 become U+FFFD, so any stored name can be printed.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

}  // namespace trovik::cli
