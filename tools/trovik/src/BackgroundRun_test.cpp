/*
 * Checks that an InterruptWatch notes the first SIGINT and puts back the default action while it
 * lives, that it restores the handler found at construction when destroyed, and that a later watch
 * starts with its flag cleared.
 */
#include "BackgroundRun.h"

#include <gtest/gtest.h>

namespace trovik::cli {
namespace {

void OtherHandler(int) {}

sighandler_t CurrentHandler() {
    struct sigaction action {};
    sigaction(SIGINT, nullptr, &action);
    return action.sa_handler;
}

TEST(InterruptWatch, FirstCtrlCIsNotedAndTheSecondWouldEndTheProcess) {
    const sighandler_t before = signal(SIGINT, OtherHandler);
    {
        InterruptWatch watch;
        EXPECT_FALSE(watch.requested());
        raise(SIGINT);
        EXPECT_TRUE(watch.requested());
        EXPECT_EQ(CurrentHandler(), SIG_DFL);
    }
    EXPECT_EQ(CurrentHandler(), &OtherHandler);
    {
        InterruptWatch next;
        EXPECT_FALSE(next.requested()) << "a new watch starts without a request";
    }
    signal(SIGINT, before);
}

}  // namespace
}  // namespace trovik::cli
