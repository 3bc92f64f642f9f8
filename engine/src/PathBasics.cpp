/*
 * Implements the run-control and sizing helpers declared in PathBasics.h. PostProgress throttles
 * reports, and ReportPosition maps a search position onto the run's progress range before posting
 * it. The break flag is read and written only under graphLock. WindowPlan, BeamWidth and Factorial
 * size the heuristic passes.
 */
#include "PathBasics.h"

#include <algorithm>

#include "platform/LargeBlocks.h"

namespace trovik {

namespace {

// Reports closer together than this are dropped, except 0.
constexpr uint32_t kReportIntervalMs = 500;

// A last window larger than this is shared out with the window before it.
constexpr int32_t kLargestLastWindow = 6;

}  // namespace

void RunControl::PostProgress(int32_t v) {
    if (!progressTarget) {
        return;
    }
    const uint32_t now = tickCount();
    // Unsigned difference, so that the wrap of the tick count every 49.7 days does no harm.
    if (v != 0 && now - lastReportTime <= kReportIntervalMs) {
        return;
    }
    lastReportTime = now;
    progressTarget(v);
}

void RunControl::ReportPosition(int64_t position, int64_t last) {
    if (!asynchronous()) {
        return;
    }
    // With progressLow 1, progressHigh 99 and position 5 of last 10, step is 9.8 and 50 is posted;
    // last 0 posts progressLow.
    const double step = last > 0 ? static_cast<double>(progressHigh - progressLow) / last : 0.0;
    PostProgress(static_cast<int32_t>(progressLow + step * static_cast<double>(position)));
}

void RunControl::RequestBreak() {
    std::lock_guard lock(graphLock);
    cancelRequested = true;
}

void RunControl::ClearBreak() {
    std::lock_guard lock(graphLock);
    cancelRequested = false;
}

bool RunControl::BreakRequested() {
    std::lock_guard lock(graphLock);
    return cancelRequested;
}

void AdviseHugePages(void* data, size_t bytes) {
    platform::AdviseHugePages(data, bytes);
}

std::vector<int32_t> WindowPlan(int32_t length) {
    const int32_t count = length / (kWindowSize + 1);
    if (count <= 0) {
        return {};
    }
    std::vector<int32_t> windows(static_cast<size_t>(count), kWindowSize);
    // The last window takes the remainder plus 3: length 14 gives count 2 and windows 4 and 7,
    // then 7 exceeds 6, so the combined 11 becomes 5 and 6. Fewer than 5 nodes give no windows.
    windows.back() = length - (kWindowSize + 1) * count + 3;
    if (windows.back() > kLargestLastWindow && windows.size() >= 2) {
        const int32_t combined = windows[windows.size() - 2] + windows.back();
        windows[windows.size() - 2] = combined / 2;
        windows.back() = combined - combined / 2;
    }
    return windows;
}

int32_t BeamWidth(int32_t k, int32_t heuristicLevel) {
    const int64_t g = k <= 15 ? 32000 : k <= 23 ? 16000 : k <= 31 ? 12000 : k <= 47 ? 8000 : 6000;
    // Each level adds a quarter of g: 20 via nodes at level 2 give 16000 + 2 * 4000 = 24000. The
    // clamp keeps negative levels at least 1.
    const int64_t width = g + (g / 4) * heuristicLevel;
    return static_cast<int32_t>(std::clamp<int64_t>(width, 1, kMaxBeamWidth));
}

int64_t Factorial(size_t k) {
    int64_t product = 1;
    // k of 0 or 1 skips the loop and gives 1.
    for (size_t i = 2; i <= k; ++i) {
        product *= static_cast<int64_t>(i);
    }
    return product;
}

}  // namespace trovik
