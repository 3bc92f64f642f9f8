#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace trovik::platform {

// Notifications posted by any thread and delivered one at a time, in posting order, on a
// thread the owner chooses: by DeliverPending / WaitAndDeliver on the owner's thread, or by a
// poster that schedules a callable on a host's event loop.
//
// Deliveries never overlap: one that starts while another runs on a different thread waits
// for it. Closing (and destroying) the queue drops what is pending, waits for a delivery that
// runs on another thread, and makes every later post and every callable already handed to a
// poster do nothing, so nothing is delivered once the queue is gone. A notification may close
// or destroy the queue that is delivering it.
class NotificationQueue {
public:
    using Notification = std::function<void()>;
    // Schedules a callable to run later on the host's thread; called on the posting thread.
    // Callables must run in the order they were handed over.
    using Poster = std::function<void(std::function<void()>)>;

    NotificationQueue();
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;
    ~NotificationQueue();

    // Any thread. Ignored once the queue is closed.
    void Post(Notification notification);
    // Delivers every pending notification, including those posted meanwhile; returns how many.
    size_t DeliverPending();
    // Waits until a notification is pending or the time has passed, then delivers every
    // pending one; returns how many.
    size_t WaitAndDeliver(std::chrono::milliseconds timeout);
    // From now on every post also hands the poster a callable that delivers the oldest pending
    // notification; notifications already pending are handed over at once. An empty poster
    // leaves delivery to DeliverPending and WaitAndDeliver.
    void SetPoster(Poster poster);
    void Close();

private:
    struct State;
    // A callable for the poster that delivers the oldest pending notification while the
    // queue exists and does nothing afterwards.
    static std::function<void()> Deliverer(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace trovik::platform
