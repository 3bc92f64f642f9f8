#pragma once

#include <cstddef>
#include <new>

namespace trovik::platform::testing {

// Makes one allocation by operator new on this thread fail with std::bad_alloc: the one that
// comes `skipped` allocations after construction. Only one failure is armed at a time on a
// thread; other threads allocate as usual. Linking this library replaces the program's
// operator new, so only test programs link it.
class FailingAllocation {
public:
    explicit FailingAllocation(size_t skipped);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the armed allocation was asked for, and so failed.
    bool Failed() const;
};

// Runs `action` once for each allocation it makes, with that one allocation failing, and a
// last time with none failing; after each run, `check(skipped, threw)` looks at what the run
// left, told how many allocations went before the failing one and whether the action ended in
// std::bad_alloc. Answers the number of allocations the action makes when nothing fails.
template <typename Action, typename Check>
size_t ForEachFailingAllocation(Action&& action, Check&& check) {
    for (size_t skipped = 0;; ++skipped) {
        bool threw = false;
        bool failed = false;
        {
            const FailingAllocation failure(skipped);
            try {
                action();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            failed = failure.Failed();
        }
        check(skipped, threw);
        if (!failed) {
            return skipped;
        }
    }
}

}  // namespace trovik::platform::testing
