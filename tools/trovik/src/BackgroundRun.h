#pragma once

#include <signal.h>

#include <chrono>
#include <functional>
#include <ostream>

#include "trovik/ITrovik.h"

namespace trovik::cli {

// Ctrl-C while a run lasts. The first SIGINT only sets a flag that the waiting thread reads,
// and gives SIGINT back its default action, so that a second one ends the process at once
// whatever the tool is doing. Destruction restores the action found at construction.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool requested() const;

private:
    struct sigaction previous_ {};
};

// Seconds since construction, from a monotonic clock.
class Stopwatch {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

enum class ProgressStyle {
    None,
    Bar,    // one line redrawn in place, for a terminal
    Lines,  // "progress N%" lines
};

struct RunTiming {
    double seconds = 0.0;  // from the question to the answer
    bool interrupted = false;
};

struct RouteRun {
    Solution solution;
    double seconds = 0.0;  // from the question to the answer
    bool interrupted = false;
};

// Asks a question on the engine's worker (ask(true) calls GetPath1 ... GetPath4,
// GetAlternatives or GetMatrix) and waits for its end while this thread shows progress on
// `err` and turns Ctrl-C into Break; the answer is then whatever the engine holds.
RunTiming RunOnWorker(ITrovik& engine, const std::function<void(bool asyncMode)>& ask,
                      ProgressStyle style, std::ostream& err);

// Asks a route question (ask(asyncMode) calls one of GetPath1 ... GetPath4) and waits for
// the answer. In the background the engine's worker runs it while this thread shows progress
// on `err` and turns Ctrl-C into Break; the answer is then whatever route the engine holds.
RouteRun RunRoute(ITrovik& engine, const std::function<void(bool asyncMode)>& ask, bool background,
                  ProgressStyle style, std::ostream& err);

}  // namespace trovik::cli
