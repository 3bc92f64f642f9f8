#pragma once

// A recording spy of the real path engine (which it owns): every call is written to a
// CallTrace and then forwarded unchanged, so tests check the order of calls against the real
// object's answers. Its members are made from the engine's member list.

#include <memory>
#include <type_traits>
#include <utility>

#include "CallTrace.h"
#include "trovik/ITrovik.h"
#include "trovik/ITrovikMembers.h"

namespace trovik::demo {

class TrovikSpy final : public ITrovik {
public:
    TrovikSpy(std::unique_ptr<ITrovik> inner, CallTrace& trace, const char* who = "engine")
        : inner_(std::move(inner)), trace_(trace), who_(who) {}

    TROVIK_ITROVIK_MEMBERS(TROVIK_RECORD_METHOD, TROVIK_RECORD_PROPERTY, TROVIK_RECORD_READONLY,
                           TROVIK_RECORD_LOCAL)

private:
    std::unique_ptr<ITrovik> inner_;
    CallTrace& trace_;
    const char* who_;
};

static_assert(!std::is_abstract_v<TrovikSpy>, "ITrovik has a member the list leaves out");

}  // namespace trovik::demo
