/*
 * Writes a double in the shortest form std::to_chars finds that reads back as the same value, or
 * "?" if it does not fit the 32-byte buffer.
 */
#include "trovik/graphio/ExactNumber.h"

#include <array>
#include <charconv>

namespace trovik::graphio {

std::string ExactNumber(double value) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("?");
}

}  // namespace trovik::graphio
