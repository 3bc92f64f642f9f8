// Soak of the worker thread: many rounds, each an engine put through asynchronous runs while the
// host connects and disconnects sinks, a second thread storms it with Break, events are
// delivered by ProcessEvents and WaitForEvents, by a host poster that runs them late, or on the
// worker itself, and the engine is destroyed mid-run or from inside an event handler. No sink
// may hear an event after the engine is gone, nor (where the host delivers) after it was
// disconnected. Meant for ThreadSanitizer.
//
// TROVIK_SOAK_ROUNDS sets the number of rounds (default 1000) and TROVIK_SOAK_FIRST the first
// round's number (default 0); a round's scenario follows from its number alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CTrovik.h"
#include "EngineTestGraphs.h"

namespace trovik {
namespace {

using testing::MakeEngine;
using testing::RandomEdges;
using testing::Range;

constexpr int32_t kSinks = 3;  // sink 0 observes every round and is never disconnected
constexpr int32_t kMaxRuns = 4;

enum class Delivery {
    Host,        // ProcessEvents and WaitForEvents on the engine's thread
    LatePoster,  // a poster whose callables the host runs in batches, some after destruction
    Worker,      // a poster that runs each callable at once, on the worker
};

uint32_t EnvironmentNumber(const char* name, uint32_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || value > UINT32_MAX) {
        ADD_FAILURE() << name << "=" << text << " is not a number of rounds";
        return 0;
    }
    return static_cast<uint32_t>(value);
}

// Events the sinks heard that they must not have.
struct Faults {
    std::atomic<int32_t> afterDestruction{0};
    std::atomic<int32_t> afterDisconnection{0};
};

struct SoakSink : _ITrovikEvents {
    Faults& faults;
    const std::atomic<bool>& engineGone;
    bool checkDisconnection;
    int32_t cookie = 0;  // 0 while disconnected; the host's thread only
    std::atomic<int32_t> readies{0};
    std::function<void()> onEvent;  // the host's thread only

    SoakSink(Faults& f, const std::atomic<bool>& gone, bool check)
        : faults(f), engineGone(gone), checkDisconnection(check) {}

    void OnSolutionIsReady() override {
        Heard();
        ++readies;
    }
    void OnProgress(int32_t) override { Heard(); }
    void Heard() {
        if (engineGone) {
            ++faults.afterDestruction;
        }
        if (checkDisconnection && cookie == 0) {
            ++faults.afterDisconnection;
        }
        if (onEvent) {
            onEvent();
        }
    }
};

// Callables the late poster holds until the host runs them.
struct HeldCallables {
    std::mutex mutex;
    std::deque<std::function<void()>> callables;  // posted by the worker, run by the host

    ITrovik::EventPoster Poster() {
        return [this](std::function<void()> callable) {
            std::lock_guard lock(mutex);
            callables.push_back(std::move(callable));
        };
    }
    // Runs up to `count` of the oldest callables; a callable may destroy the engine.
    void Run(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            std::function<void()> callable;
            {
                std::lock_guard lock(mutex);
                if (callables.empty()) {
                    return;
                }
                callable = std::move(callables.front());
                callables.pop_front();
            }
            callable();
        }
    }
};

// Calls Break from its own thread until stopped.
class BreakStorm {
public:
    void Start(CTrovik& engine) {
        thread_ = std::thread([this, &engine] {
            while (!stop_) {
                engine.Break();
                std::this_thread::yield();
            }
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    ~BreakStorm() { Stop(); }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Round {
public:
    explicit Round(uint32_t number)
        : random_(number),
          delivery_(static_cast<Delivery>(Below(3))),
          nodes_(static_cast<int32_t>(6 + Below(8))),
          engine_(MakeEngine(nodes_, RandomEdges(nodes_, nodes_, 20, number))) {
        for (int32_t i = 0; i < kSinks; ++i) {
            sinks_.push_back(std::make_unique<SoakSink>(faults_, engineGone_,
                                                        delivery_ != Delivery::Worker));
        }
    }

    void Play() {
        Prepare();
        const int32_t runs = static_cast<int32_t>(1 + Below(kMaxRuns));
        for (int32_t run = 0; run < runs && engine_; ++run) {
            PlayRun();
        }
        Destroy();
        held_.Run(SIZE_MAX);
    }

    const Faults& faults() const { return faults_; }

private:
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

    void Prepare() {
        // A clock that stands still (only the first progress report goes out), a slow one, or
        // one so fast that every report goes out.
        const uint32_t steps[] = {0, 50, 501};
        engine_->SetTickSource([now = uint32_t{0}, step = steps[Below(3)]]() mutable {
            return now += step;
        });
        if (delivery_ == Delivery::LatePoster) {
            engine_->SetEventPoster(held_.Poster());
        } else if (delivery_ == Delivery::Worker) {
            engine_->SetEventPoster([](std::function<void()> deliver) { deliver(); });
        }
        Connect(0);
        if (OneIn(2)) {
            storm_.Start(*engine_);
        }
        if (delivery_ != Delivery::Worker && OneIn(8)) {
            // Destroys the engine from inside a handler, at one of its first events.
            sinks_[0]->onEvent = [this, left = Below(6)]() mutable {
                if (left-- == 0 && engine_) {
                    Destroy();
                }
            };
        }
    }

    void Connect(int32_t sink) { sinks_[sink]->cookie = engine_->Advise(sinks_[sink].get()); }

    void Disconnect(int32_t sink) {
        engine_->Unadvise(sinks_[sink]->cookie);
        sinks_[sink]->cookie = 0;
    }

    void Destroy() {
        storm_.Stop();
        engine_.reset();
        engineGone_ = true;
    }

    void StartRun() {
        engine_->setImproveRoutes(OneIn(2));
        const int32_t a = static_cast<int32_t>(Below(static_cast<uint32_t>(nodes_)));
        std::vector<int32_t> via = Range(0, nodes_ - 1);
        std::shuffle(via.begin(), via.end(), random_);
        via.resize(Below(static_cast<uint32_t>(nodes_)) + 1);
        switch (Below(4)) {
            case 0:
                engine_->GetPath1(a, via[0], true);
                break;
            case 1:
                engine_->GetPath2(a, via[0], via, true);
                break;
            case 2:
                engine_->GetPath3(a, true);
                break;
            default:
                engine_->GetPath4(a, via, true);
                break;
        }
    }

    // One asynchronous run, with the host busy until its solution-ready event, or destroyed.
    void PlayRun() {
        const int32_t readies = sinks_[0]->readies;
        StartRun();
        const int32_t destroyAfter = OneIn(8) ? static_cast<int32_t>(Below(20)) : -1;
        for (int32_t step = 0; engine_ && sinks_[0]->readies == readies; ++step) {
            if (step == destroyAfter) {
                Destroy();
                return;
            }
            HostStep();
        }
    }

    // Something a host may do while a run goes on.
    void HostStep() {
        const int32_t sink = static_cast<int32_t>(1 + Below(kSinks - 1));
        switch (Below(5)) {
            case 0:
                if (sinks_[sink]->cookie == 0) {
                    Connect(sink);
                } else {
                    Disconnect(sink);
                }
                break;
            case 1:
                engine_->Break();
                break;
            default:
                Deliver();
                break;
        }
    }

    void Deliver() {
        switch (delivery_) {
            case Delivery::Host:
                if (OneIn(2)) {
                    engine_->ProcessEvents();
                } else {
                    engine_->WaitForEvents(1);
                }
                break;
            case Delivery::LatePoster:
                held_.Run(Below(4));
                std::this_thread::yield();
                break;
            case Delivery::Worker:
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                break;
        }
    }

    std::mt19937 random_;
    Delivery delivery_;
    int32_t nodes_;
    Faults faults_;
    std::atomic<bool> engineGone_{false};
    std::vector<std::unique_ptr<SoakSink>> sinks_;  // outlive the engine
    HeldCallables held_;                            // outlives the engine
    std::unique_ptr<CTrovik> engine_;
    BreakStorm storm_;  // declared after the engine: stopped before it is destroyed
};

TEST(WorkerSoak, NoEventAfterDestructionOrDisconnectionInAnyRound) {
    const uint32_t first = EnvironmentNumber("TROVIK_SOAK_FIRST", 0);
    const uint32_t rounds = EnvironmentNumber("TROVIK_SOAK_ROUNDS", 1000);
    for (uint32_t number = first; number - first < rounds; ++number) {
        Round round(number);
        round.Play();
        const Faults& faults = round.faults();
        ASSERT_EQ(faults.afterDestruction, 0)
            << "round " << number << "; rerun it alone with TROVIK_SOAK_FIRST=" << number
            << " TROVIK_SOAK_ROUNDS=1";
        ASSERT_EQ(faults.afterDisconnection, 0)
            << "round " << number << "; rerun it alone with TROVIK_SOAK_FIRST=" << number
            << " TROVIK_SOAK_ROUNDS=1";
    }
}

}  // namespace
}  // namespace trovik
