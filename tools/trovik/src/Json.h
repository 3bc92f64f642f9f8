#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovik::cli {

// A quoted JSON string; control characters, quotes and backslashes escaped, UTF-8 kept.
std::string JsonString(std::string_view text);

// "[a,b,...]" from values already in JSON form.
std::string JsonArray(const std::vector<std::string>& values);

// One JSON object, keys in the order added.
class JsonObject {
public:
    JsonObject& String(std::string_view key, std::string_view value);
    JsonObject& Bool(std::string_view key, bool value);
    JsonObject& Integer(std::string_view key, int64_t value);
    // Exact; null for a value JSON cannot hold (an infinite sum).
    JsonObject& Number(std::string_view key, double value);
    // A value already in JSON form.
    JsonObject& Raw(std::string_view key, std::string_view json);
    std::string str() const { return text_ + "}"; }

private:
    std::string text_ = "{";
};

}  // namespace trovik::cli
