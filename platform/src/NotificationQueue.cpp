#include "platform/NotificationQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace trovik::platform {

// Shared with the callables handed to a poster, which reach it only while the queue exists.
struct NotificationQueue::State {
    // Held for the whole of one delivery. Recursive, so that a notification may deliver
    // further ones or close the queue from its own thread.
    std::recursive_mutex delivering;
    std::mutex mutex;  // guards the fields below; taken after `delivering`
    std::condition_variable posted;
    std::deque<Notification> pending;  // written by any thread
    Poster poster;                     // written by the owner's thread
    bool closed = false;               // written by the owner's thread

    // Runs the oldest pending notification; false when there is none or the queue is closed.
    bool DeliverOldest() {
        std::lock_guard delivery(delivering);
        Notification next;
        {
            std::lock_guard lock(mutex);
            if (closed || pending.empty()) {
                return false;
            }
            next = std::move(pending.front());
            pending.pop_front();
        }
        next();
        return true;
    }
};

std::function<void()> NotificationQueue::Deliverer(const std::shared_ptr<State>& state) {
    return [weak = std::weak_ptr(state)] {
        if (const auto alive = weak.lock()) {
            alive->DeliverOldest();
        }
    };
}

NotificationQueue::NotificationQueue() : state_(std::make_shared<State>()) {}

NotificationQueue::~NotificationQueue() {
    Close();
}

void NotificationQueue::Post(Notification notification) {
    Poster poster;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) {
            return;
        }
        state_->pending.push_back(std::move(notification));
        poster = state_->poster;
    }
    state_->posted.notify_all();
    // Called outside the lock: a poster may run the callable at once, on this thread.
    if (poster) {
        poster(Deliverer(state_));
    }
}

size_t NotificationQueue::DeliverPending() {
    // A notification may destroy this queue; the state outlives it until the loop ends.
    const std::shared_ptr<State> state = state_;
    size_t delivered = 0;
    while (state->DeliverOldest()) {
        ++delivered;
    }
    return delivered;
}

size_t NotificationQueue::WaitAndDeliver(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(state_->mutex);
        state_->posted.wait_for(lock, timeout,
                                [this] { return state_->closed || !state_->pending.empty(); });
    }
    return DeliverPending();
}

void NotificationQueue::SetPoster(Poster poster) {
    size_t waiting = 0;
    {
        std::lock_guard lock(state_->mutex);
        state_->poster = poster;
        waiting = state_->pending.size();
    }
    for (size_t i = 0; poster && i < waiting; ++i) {
        poster(Deliverer(state_));
    }
}

void NotificationQueue::Close() {
    std::deque<Notification> dropped;
    {
        std::lock_guard delivery(state_->delivering);
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->poster = nullptr;
        dropped.swap(state_->pending);
    }
    state_->posted.notify_all();
}

}  // namespace trovik::platform
