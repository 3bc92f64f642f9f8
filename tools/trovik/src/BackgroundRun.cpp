#include "BackgroundRun.h"

#include <algorithm>
#include <string>

namespace trovik::cli {
namespace {

// Written by the SIGINT handler, read by the thread that waits for the run.
volatile sig_atomic_t interruptRequested = 0;

extern "C" void OnInterrupt(int) {
    interruptRequested = 1;
}

// How long the waiting thread sleeps between looks at the Ctrl-C flag.
constexpr int32_t kPollMs = 50;

class ProgressMeter {
public:
    ProgressMeter(ProgressStyle style, std::ostream& err) : style_(style), err_(err) {}

    void Show(int32_t percent) {
        if (style_ == ProgressStyle::Lines) {
            err_ << "progress " << percent << "%" << std::endl;
        } else if (style_ == ProgressStyle::Bar) {
            constexpr int32_t kWidth = 40;
            const int32_t filled = kWidth * std::clamp(percent, 0, 100) / 100;
            err_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
                 << std::string(static_cast<size_t>(kWidth - filled), '.') << "] " << percent << "%"
                 << std::flush;
            barShown_ = true;
        }
    }

    void Say(const std::string& text) {
        Erase();
        err_ << text << std::endl;
    }

    // Leaves the terminal line as it was before the bar.
    void Erase() {
        if (barShown_) {
            err_ << "\r\033[K" << std::flush;
            barShown_ = false;
        }
    }

private:
    ProgressStyle style_;
    std::ostream& err_;
    bool barShown_ = false;
};

// Receives the run's events on the waiting thread.
class RunSink final : public _ITrovikEvents {
public:
    explicit RunSink(ProgressMeter& meter) : meter_(meter) {}
    void OnSolutionIsReady() override { ready_ = true; }
    void OnProgress(int32_t progress) override { meter_.Show(progress); }
    bool ready() const { return ready_; }

private:
    ProgressMeter& meter_;
    bool ready_ = false;
};

// Keeps a sink connected for one run, also when the run throws.
class Connection {
public:
    Connection(ITrovik& engine, _ITrovikEvents& sink)
        : engine_(engine), cookie_(engine.Advise(&sink)) {}
    ~Connection() { engine_.Unadvise(cookie_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    ITrovik& engine_;
    int32_t cookie_;
};

}  // namespace

RunTiming RunOnWorker(ITrovik& engine, const std::function<void(bool)>& ask, ProgressStyle style,
                      std::ostream& err) {
    InterruptWatch watch;
    ProgressMeter meter(style, err);
    RunSink sink(meter);
    Connection connection(engine, sink);
    bool breakSent = false;
    const Stopwatch clock;
    ask(true);
    while (!sink.ready()) {
        if (watch.requested()) {
            if (!breakSent) {
                meter.Say("interrupted: stopping the search (Ctrl-C again quits at once)");
                breakSent = true;
            }
            // Repeated until the run ends: a Break before the search has begun is dropped.
            engine.Break();
        }
        // The run's progress and its end are delivered here, on this thread.
        engine.WaitForEvents(kPollMs);
    }
    const double seconds = clock.seconds();
    meter.Erase();
    return {seconds, breakSent};
}

InterruptWatch::InterruptWatch() {
    interruptRequested = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &previous_, nullptr);
}

bool InterruptWatch::requested() const {
    return interruptRequested != 0;
}

RouteRun RunRoute(ITrovik& engine, const std::function<void(bool)>& ask, bool background,
                  ProgressStyle style, std::ostream& err) {
    if (background) {
        const RunTiming run = RunOnWorker(engine, ask, style, err);
        return {engine.GetSolution(), run.seconds, run.interrupted};
    }
    const Stopwatch clock;
    ask(false);
    const double seconds = clock.seconds();
    return {engine.GetSolution(), seconds, false};
}

}  // namespace trovik::cli
