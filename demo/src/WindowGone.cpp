#include "WindowGone.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstring>
#include <utility>

namespace trovik::demo {
namespace {

// Every X event is 32 bytes. A DestroyNotify (type 17; the top bit marks events another client
// sent) holds the destroyed window at offset 8.
constexpr size_t kEventSize = 32;
constexpr uint8_t kDestroyNotify = 17;
constexpr size_t kWindowOffset = 8;

}  // namespace

bool IsDestroyOf(std::span<const uint8_t> event, uint32_t window) {
    if (event.size() < kEventSize || (event[0] & 0x7f) != kDestroyNotify) {
        return false;
    }
    uint32_t destroyed = 0;
    std::memcpy(&destroyed, event.data() + kWindowOffset, sizeof destroyed);
    return destroyed == window;
}

WindowGoneWatch::WindowGoneWatch(QWidget& window, std::function<void()> gone)
    : window_(window), windowId_(static_cast<uint32_t>(window.winId())), gone_(std::move(gone)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowGoneWatch::~WindowGoneWatch() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowGoneWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (gone_ && eventType == "xcb_generic_event_t" &&
        IsDestroyOf({static_cast<const uint8_t*>(message), kEventSize}, windowId_)) {
        // Not from inside the platform's event handling: the window may close from here.
        QTimer::singleShot(0, &window_, std::exchange(gone_, {}));
    }
    return false;
}

}  // namespace trovik::demo
