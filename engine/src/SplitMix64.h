#pragma once

#include <cstdint>

namespace trovik {

// SplitMix64 pseudo-random numbers: the same on every platform and standard library.
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 ... bound - 1
    int32_t Below(int32_t bound) {
        return static_cast<int32_t>(Next() % static_cast<uint64_t>(bound));
    }
    int32_t Between(int32_t low, int32_t high) { return low + Below(high - low + 1); }
    bool Percent(int32_t p) { return Below(100) < p; }

private:
    uint64_t state_;
};

}  // namespace trovik
