/*
 * Builds JSON text by concatenating strings. JsonString quotes and escapes, JsonArray joins values
 * that are already JSON, and JsonObject appends key/value pairs to `text_`. `text_` starts as "{"
 * and gets its closing brace only in the copy returned by str(). Every typed setter passes through
 * Raw, which adds the comma between pairs and does not check the JSON it is given.
 */
#include "Json.h"

#include <cmath>

#include "trovik/graphio/ExactNumber.h"

namespace trovik::cli {

using graphio::ExactNumber;

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A quote or a backslash gets a backslash in front of it.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonArray(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        out += (i == 0 ? "" : ",") + values[i];
    }
    return out + "]";
}

JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
    return Raw(key, JsonString(value));
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
    return Raw(key, value ? "true" : "false");
}

JsonObject& JsonObject::Integer(std::string_view key, int64_t value) {
    return Raw(key, std::to_string(value));
}

JsonObject& JsonObject::Number(std::string_view key, double value) {
    // NaN and both infinities become null, since JSON has no way to write them.
    return Raw(key, std::isfinite(value) ? ExactNumber(value) : "null");
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
    // A size of 1 means only the opening brace is there, so the first pair gets no comma in front
    // of it.
    if (text_.size() > 1) {
        text_ += ',';
    }
    // Keys are escaped the same way as string values.
    text_ += JsonString(key);
    text_ += ':';
    text_ += json;
    return *this;
}

}  // namespace trovik::cli
