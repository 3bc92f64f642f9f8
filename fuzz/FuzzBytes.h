#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Takes values from the front of a fuzzer's input; past the end every value reads as zero, so
// that any input decodes to something.
class FuzzBytes {
public:
    explicit FuzzBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool empty() const { return bytes_.empty(); }

    template <typename T>
    T Take() {
        T value{};
        const size_t n = sizeof(T) < bytes_.size() ? sizeof(T) : bytes_.size();
        std::memcpy(&value, bytes_.data(), n);
        bytes_ = bytes_.subspan(n);
        return value;
    }

private:
    std::span<const uint8_t> bytes_;
};
