/*
 * Checks that repeated Sets leave a single signal and that a Set on one thread wakes a Wait on
 * another.
 */
#include "platform/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <thread>

namespace trovik::platform {
namespace {

using namespace std::chrono_literals;

TEST(AutoResetEvent, ReleasesOneWaitPerSetAndResetsItself) {
    AutoResetEvent e;
    EXPECT_FALSE(e.WaitFor(1ms));
    e.Set();
    e.Set();  // still one pending signal
    // A zero timeout still succeeds, since the flag is tested before any waiting.
    EXPECT_TRUE(e.WaitFor(0ms));
    EXPECT_FALSE(e.WaitFor(1ms));
}

TEST(AutoResetEvent, WakesAWaiterOnAnotherThread) {
    AutoResetEvent started, finished;
    std::thread t([&] {
        started.Wait();
        finished.Set();
    });
    started.Set();
    EXPECT_TRUE(finished.WaitFor(10s));
    t.join();
}

}  // namespace
}  // namespace trovik::platform
