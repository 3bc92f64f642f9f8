#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace trovik::platform {

// A signal that releases exactly one waiter and then resets itself. Setting it while it is
// already set changes nothing, so many Set calls before a Wait wake the waiter once.
class AutoResetEvent {
public:
    void Set();
    void Wait();
    // Returns false when the time passed without the event being set.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;  // written under mutex_ by any thread
};

}  // namespace trovik::platform
