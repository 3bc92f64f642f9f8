#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "trovik/automation/Automation.h"

namespace trovik::automation {

// The event sinks connected to one object, by cookie. A sink takes the first free place of a
// list that starts with room for 4 and doubles when full; its cookie is its place + 1. The
// caller keeps ownership of its sinks.
template <class Sink>
class ConnectionPoint {
public:
    int32_t Advise(Sink* sink) {
        if (sink == nullptr) {
            throw Error(ErrorKind::Argument, "Advise: sink = null is not an event sink");
        }
        std::lock_guard lock(mutex_);
        auto place = std::find(places_.begin(), places_.end(), nullptr);
        if (place == places_.end()) {
            const size_t used = places_.size();
            places_.resize(used == 0 ? kFirstRoom : 2 * used, nullptr);
            place = places_.begin() + static_cast<std::ptrdiff_t>(used);
        }
        *place = sink;
        return static_cast<int32_t>(place - places_.begin()) + 1;
    }

    void Unadvise(int32_t cookie) {
        std::lock_guard lock(mutex_);
        if (cookie < 1 || static_cast<size_t>(cookie) > places_.size() ||
            places_[static_cast<size_t>(cookie) - 1] == nullptr) {
            throw Error(ErrorKind::Argument, "Unadvise: cookie = " + std::to_string(cookie) +
                                                 " is not the cookie of a connected sink");
        }
        places_[static_cast<size_t>(cookie) - 1] = nullptr;
    }

    // Drops every sink; an event being fired reaches none of the sinks it has not reached yet.
    void DisconnectAll() {
        std::lock_guard lock(mutex_);
        std::fill(places_.begin(), places_.end(), nullptr);
    }

    // Calls `event` on every connected sink in list order on the calling thread. A sink that
    // throws does not keep the event from the others. A sink may connect or disconnect sinks,
    // or destroy the object, from its handler: the places after its own are read afresh.
    void Fire(const std::function<void(Sink&)>& event) {
        // The lock is not held while a sink runs, so that its handler may call the object.
        for (size_t place = 0; place < room(); ++place) {
            Sink* sink = SinkAt(place);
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

    // How many sinks the list has room for.
    size_t room() const {
        std::lock_guard lock(mutex_);
        return places_.size();
    }

private:
    static constexpr size_t kFirstRoom = 4;

    Sink* SinkAt(size_t place) const {
        std::lock_guard lock(mutex_);
        return place < places_.size() ? places_[place] : nullptr;
    }

    mutable std::mutex mutex_;   // the list may also be read by a thread that delivers events
    std::vector<Sink*> places_;  // written by the owner's thread; null where free
};

}  // namespace trovik::automation
