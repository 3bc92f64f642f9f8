#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "trovik/ITrovik.h"

namespace trovik {

// The sinks connected to one engine, by cookie. A sink takes the first free place of a list
// that starts with room for 4 and doubles when full; its cookie is its place + 1. The caller
// keeps ownership of its sinks.
class ConnectionPoint {
public:
    int32_t Advise(_ITrovikEvents* sink);
    void Unadvise(int32_t cookie);
    // Drops every sink; an event being fired reaches none of the sinks it has not reached yet.
    void DisconnectAll();
    // Calls `event` on every connected sink in list order on the calling thread. A sink that
    // throws does not keep the event from the others. A sink may connect or disconnect sinks,
    // or destroy the engine, from its handler: the places after its own are read afresh.
    void Fire(const std::function<void(_ITrovikEvents&)>& event);
    // How many sinks the list has room for.
    size_t room() const;

private:
    _ITrovikEvents* SinkAt(size_t place) const;

    mutable std::mutex mutex_;  // the list is also read by the thread that delivers events
    std::vector<_ITrovikEvents*> places_;  // written by the engine's thread; null where free
};

}  // namespace trovik
