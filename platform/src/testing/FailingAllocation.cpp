#include "platform/testing/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace trovik::platform::testing {
namespace {

// Allocations left before the armed one; negative when none is armed. Per thread, so that a
// worker thread or the test framework elsewhere never meets the failure.
thread_local long long allocationsBeforeFailure = -1;
thread_local bool failureHappened = false;

void* Allocate(size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        failureHappened = true;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) {
        --allocationsBeforeFailure;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

FailingAllocation::FailingAllocation(size_t skipped) {
    allocationsBeforeFailure = static_cast<long long>(skipped);
    failureHappened = false;
}

FailingAllocation::~FailingAllocation() {
    allocationsBeforeFailure = -1;
}

bool FailingAllocation::Failed() const {
    return failureHappened;
}

}  // namespace trovik::platform::testing

// Every plain form of new and delete is replaced, so that memory from one is never given to
// another's counterpart (a sanitizer would report the mismatch). Aligned forms stay as they are,
// on both sides. Kept out of line: inlined, the compiler would see malloc's memory given to
// operator delete.
using trovik::platform::testing::Allocate;

[[gnu::noinline]] void* operator new(size_t size) {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new[](size_t size) {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
[[gnu::noinline]] void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
