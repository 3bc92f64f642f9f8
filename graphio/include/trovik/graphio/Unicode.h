#pragma once

#include <string>
#include <string_view>

namespace trovik::graphio {

// Map names are UTF-16; the command line and the output are UTF-8. Unpaired surrogates and
// malformed UTF-8 become U+FFFD, so any stored name can be printed.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

// Text from a file or the command line as a message quotes it: in double quotes, at most
// kQuotedCharacters characters (then "..."), with control characters, marks that change how
// text is shown (byte-order mark, direction marks) and malformed bytes as escapes such as \x00,
// \x1b or \u202e, so that a message is always whole, printable and short.
inline constexpr size_t kQuotedCharacters = 40;
std::string Quoted(std::string_view text);

// Names from files as output shows them: control characters, which would act on the
// terminal, become '?'.
std::string Printable(std::string text);

// A message for the terminal: printable as above and cut after kMessageCharacters characters
// (then "..."), so that no message floods it whatever file or argument it names.
inline constexpr size_t kMessageCharacters = 1000;
std::string MessageText(std::string_view text);

}  // namespace trovik::graphio
