/*
 * Keeps a mutex-guarded table of event sinks. A freed slot holds null and is reused before the
 * table grows, and a sink's cookie is its slot index plus one. Advise fills a slot, and Unadvise
 * and DisconnectAll empty slots. Fire walks the slots, taking the lock separately for the size and
 * for each slot.
 */
#include "ConnectionPoint.h"

#include <algorithm>
#include <string>

namespace trovik {

namespace {

constexpr size_t kFirstRoom = 4;

}  // namespace

int32_t ConnectionPoint::Advise(_ITrovikEvents* sink) {
    if (sink == nullptr) {
        throw TrovikError("Advise: sink = null is not an event sink");
    }
    std::lock_guard lock(mutex_);
    // The first empty slot is reused, so the cookie of a removed sink can be handed out again.
    auto place = std::find(places_.begin(), places_.end(), nullptr);
    if (place == places_.end()) {
        const size_t used = places_.size();
        // The table starts at four slots and then doubles. A fifth sink grows it to eight and
        // lands in slot 4, with cookie 5.
        places_.resize(used == 0 ? kFirstRoom : 2 * used, nullptr);
        place = places_.begin() + static_cast<std::ptrdiff_t>(used);
    }
    *place = sink;
    return static_cast<int32_t>(place - places_.begin()) + 1;
}

void ConnectionPoint::Unadvise(int32_t cookie) {
    std::lock_guard lock(mutex_);
    if (cookie < 1 || static_cast<size_t>(cookie) > places_.size() ||
        places_[static_cast<size_t>(cookie) - 1] == nullptr) {
        throw TrovikError("Unadvise: cookie = " + std::to_string(cookie) +
                          " is not the cookie of a connected sink");
    }
    places_[static_cast<size_t>(cookie) - 1] = nullptr;
}

void ConnectionPoint::DisconnectAll() {
    std::lock_guard lock(mutex_);
    std::fill(places_.begin(), places_.end(), nullptr);
}

_ITrovikEvents* ConnectionPoint::SinkAt(size_t place) const {
    std::lock_guard lock(mutex_);
    return place < places_.size() ? places_[place] : nullptr;
}

void ConnectionPoint::Fire(const std::function<void(_ITrovikEvents&)>& event) {
    // The lock is not held while a sink runs, so that its handler may call the engine.
    for (size_t place = 0; place < room(); ++place) {
        _ITrovikEvents* sink = SinkAt(place);
        if (sink == nullptr) {
            continue;
        }
        try {
            event(*sink);
        } catch (...) {
            // A sink's failure is its own; the others still hear of the event.
        }
    }
}

size_t ConnectionPoint::room() const {
    std::lock_guard lock(mutex_);
    return places_.size();
}

}  // namespace trovik
