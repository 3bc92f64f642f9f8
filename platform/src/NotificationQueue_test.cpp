/*
 * Tests the queue's delivery order across threads, its counts and timeouts, and the callables it
 * hands a poster. It also checks that closing or destroying the queue stops all further delivery,
 * even from inside a notification or while a delivery runs on another thread.
 */
#include "platform/NotificationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace trovik::platform {
namespace {

using namespace std::chrono_literals;

// Records notifications; safe to post to from any thread.
struct Log {
    std::mutex mutex;
    std::vector<int> values;
    // The closure keeps a pointer to the Log, so the Log must outlive every queue and callable
    // that holds it.
    NotificationQueue::Notification Record(int value) {
        return [this, value] {
            std::lock_guard lock(mutex);
            values.push_back(value);
        };
    }
};

// Keeps what the queue hands a poster, to be run whenever the test decides.
struct HeldCallables {
    std::mutex mutex;
    std::vector<std::function<void()>> callables;
    NotificationQueue::Poster Poster() {
        return [this](std::function<void()> callable) {
            std::lock_guard lock(mutex);
            callables.push_back(std::move(callable));
        };
    }
    void RunAll() {
        // Runs without the lock, so it is called only once nothing posts to this holder any more.
        for (auto& callable : callables) {
            callable();
        }
    }
};

TEST(NotificationQueue, DeliversWhatEachThreadPostedInItsOrderOnTheDeliveringThread) {
    constexpr int kPerThread = 500;
    NotificationQueue queue;
    std::vector<std::pair<int, std::thread::id>> delivered;
    auto post = [&](int thread) {
        for (int i = 0; i < kPerThread; ++i) {
            queue.Post([&, value = thread * kPerThread + i] {
                // Appended without a lock, because only the test's own thread delivers.
                delivered.emplace_back(value, std::this_thread::get_id());
            });
        }
    };
    std::thread first(post, 0), second(post, 1);
    // Loops because one wait may return after only part of the 1000 posts have arrived.
    while (delivered.size() < 2 * kPerThread) {
        queue.WaitAndDeliver(60s);
    }
    first.join();
    second.join();
    EXPECT_EQ(queue.DeliverPending(), 0u);
    // Thread 0 posts 0..499 and thread 1 posts 500..999. Starting from -1 and 499, each thread's
    // first value must be 0 or 500 and every later one the next number.
    int last[2] = {-1, kPerThread - 1};
    for (const auto& [value, thread] : delivered) {
        EXPECT_EQ(thread, std::this_thread::get_id());
        int& previous = last[value / kPerThread];
        EXPECT_EQ(value, previous + 1);
        previous = value;
    }
}

TEST(NotificationQueue, DeliverPendingCountsAndWaitingEndsAtTheTimeout) {
    NotificationQueue queue;
    Log log;
    EXPECT_EQ(queue.WaitAndDeliver(1ms), 0u);
    queue.Post(log.Record(1));
    queue.Post(log.Record(2));
    // A zero timeout still delivers, since both notifications are already pending.
    EXPECT_EQ(queue.WaitAndDeliver(0ms), 2u);
    EXPECT_EQ(queue.DeliverPending(), 0u);
    EXPECT_EQ(log.values, (std::vector<int>{1, 2}));
}

TEST(NotificationQueue, PosterDeliversEachNotificationOnceInPostingOrder) {
    NotificationQueue queue;
    Log log;
    HeldCallables held;
    queue.Post(log.Record(1));  // pending before the poster comes: handed over with it
    queue.SetPoster(held.Poster());
    queue.Post(log.Record(2));
    queue.Post(log.Record(3));
    ASSERT_EQ(held.callables.size(), 3u);
    // This drains 1, 2 and 3, so the three held callables find nothing to deliver. After 4 is
    // posted, the first callable run delivers it and the rest do nothing.
    EXPECT_EQ(queue.DeliverPending(), 3u);  // the owner may still drain the queue itself
    queue.Post(log.Record(4));
    held.RunAll();
    EXPECT_EQ(log.values, (std::vector<int>{1, 2, 3, 4}));

    queue.SetPoster({});
    queue.Post(log.Record(5));
    // The empty poster hands over nothing more, which leaves 5 to DeliverPending.
    EXPECT_EQ(held.callables.size(), 4u);
    EXPECT_EQ(queue.DeliverPending(), 1u);
}

TEST(NotificationQueue, NothingIsDeliveredOnceTheQueueIsGone) {
    Log log;
    HeldCallables held;
    {
        NotificationQueue queue;
        queue.SetPoster(held.Poster());
        queue.Post(log.Record(1));
    }
    // The queue and its pending 1 are gone, so the held callable does nothing.
    held.RunAll();

    NotificationQueue closed;
    closed.Post(log.Record(2));
    closed.Close();
    closed.Post(log.Record(3));
    EXPECT_EQ(closed.DeliverPending(), 0u);
    EXPECT_TRUE(log.values.empty());
}

TEST(NotificationQueue, ANotificationMayDestroyItsQueue) {
    Log log;
    auto queue = std::make_unique<NotificationQueue>();
    NotificationQueue* raw = queue.get();
    raw->Post([&] { queue.reset(); });
    raw->Post(log.Record(1));
    // Counts only the first notification: destroying the queue dropped the second.
    EXPECT_EQ(raw->DeliverPending(), 1u);
    EXPECT_EQ(queue, nullptr);
    EXPECT_TRUE(log.values.empty());
}

// A delivery running on a poster's thread finishes before Close returns, so the owner may
// release what notifications use as soon as the queue is closed.
TEST(NotificationQueue, CloseWaitsForADeliveryOnAnotherThread) {
    auto queue = std::make_unique<NotificationQueue>();
    HeldCallables held;
    queue->SetPoster(held.Poster());
    std::latch started(1), release(1);
    std::atomic<bool> finished = false;
    queue->Post([&] {
        started.count_down();
        release.wait();
        finished = true;
    });
    // The host thread runs the delivery, which blocks on release while holding the queue's
    // delivery lock.
    std::thread host([&] { held.RunAll(); });
    started.wait();
    // Released from a separate thread so that the main thread can sit in Close meanwhile.
    std::thread releaser([&] { release.count_down(); });
    queue.reset();
    EXPECT_TRUE(finished);
    host.join();
    releaser.join();
}

}  // namespace
}  // namespace trovik::platform
