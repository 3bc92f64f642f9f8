#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "WindowGone.h"

namespace trovik::demo {
namespace {

std::array<uint8_t, 32> Event(uint8_t type, uint32_t window) {
    std::array<uint8_t, 32> event{};
    event[0] = type;
    std::memcpy(event.data() + 4, &window, sizeof window);  // the window told, for a destroy
    std::memcpy(event.data() + 8, &window, sizeof window);
    return event;
}

TEST(WindowGone, OnlyADestroyOfTheWatchedWindowCounts) {
    const struct {
        uint8_t type;
        uint32_t window;
        size_t size;
        bool counts;
    } cases[] = {
        {17, 0x200006, 32, true},         // DestroyNotify
        {17 | 0x80, 0x200006, 32, true},  // the same, sent by another client
        {17, 0x200007, 32, false},        // another window
        {18, 0x200006, 32, false},        // UnmapNotify: hidden, not gone
        {17, 0x200006, 12, false},        // too short to be an event
    };
    for (const auto& c : cases) {
        const auto event = Event(c.type, c.window);
        EXPECT_EQ(IsDestroyOf({event.data(), c.size}, 0x200006), c.counts)
            << int{c.type} << " " << c.window << " " << c.size;
    }
}

}  // namespace
}  // namespace trovik::demo
