#pragma once

// Another X client (a window tool, a test driver) can destroy the main window outright instead
// of asking it to close. Qt then keeps running without a window, so the run would never end;
// this filter tells the window when that happens.

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <span>

namespace trovik::demo {

// Whether the X event `event` (as the xcb platform hands it over) tells that `window` was
// destroyed. Events too short to be one are not.
bool IsDestroyOf(std::span<const uint8_t> event, uint32_t window);

class WindowGoneWatch final : public QAbstractNativeEventFilter {
public:
    // `gone` runs once, from the event loop, after `window`'s X window is destroyed.
    WindowGoneWatch(QWidget& window, std::function<void()> gone);
    ~WindowGoneWatch() override;
    WindowGoneWatch(const WindowGoneWatch&) = delete;
    WindowGoneWatch& operator=(const WindowGoneWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    const uint32_t windowId_;
    std::function<void()> gone_;  // emptied once it has been handed to the event loop
};

}  // namespace trovik::demo
