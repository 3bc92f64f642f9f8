#include "platform/LargeBlocks.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace trovik::platform {

namespace {

constexpr uintptr_t kHugePageBytes = uintptr_t{2} << 20;
// Smaller blocks keep their small pages: a huge page half used would only waste memory.
constexpr size_t kAdvisedBytes = size_t{4} << 20;

}  // namespace

void AdviseHugePages(void* data, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size < kAdvisedBytes) {
        return;
    }
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (begin + size) & ~(kHugePageBytes - 1);
    if (first < end) {
        // Refused advice changes nothing but the speed.
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)size;
#endif
}

std::vector<uint8_t> ReservedBytes(size_t size) {
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    AdviseHugePages(bytes.data(), size);
    return bytes;
}

}  // namespace trovik::platform
