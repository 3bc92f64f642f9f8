#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trovik::platform {

// Asks the system to back the whole 2 MiB pages inside [data, data + size) with huge pages.
// A block of many MiB that is written right after it is allocated then costs one page fault
// per 2 MiB instead of one per 4 KiB; where faults are dear, they cost more than the coding.
// Only advice: blocks below a few MiB and systems without huge pages are left as they are.
void AdviseHugePages(void* data, size_t size);

// An empty vector with room for `size` bytes, advised before anything is written to it; filling
// it up to `size` bytes keeps that memory.
std::vector<uint8_t> ReservedBytes(size_t size);

}  // namespace trovik::platform
