#pragma once

// Limits of the route analysis questions: alternatives, reach, weight matrices.

#include <cstddef>
#include <cstdint>

namespace trovik {

// At most this many alternative routes are asked for at once.
inline constexpr int32_t kMaxAlternatives = 1000;
// Alternatives that must differ enough look at no more routes than this many per route asked.
inline constexpr int64_t kRoutesLookedAtPerAlternative = 100;
// A weight matrix holds at most this many weights (128 MiB).
inline constexpr int64_t kMaxMatrixWeights = int64_t{1} << 24;

}  // namespace trovik
