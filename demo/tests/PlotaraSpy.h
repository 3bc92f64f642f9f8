#pragma once

// A recording spy of the real graph view control (which its parent widget owns): every call
// is written to a CallTrace and then forwarded unchanged, so tests check the order of calls against
// the real object's answers. Its members are made from the control's member list.

#include <type_traits>

#include "CallTrace.h"
#include "plotara/IPlotara.h"
#include "plotara/IPlotaraMembers.h"

namespace trovik::demo {

class PlotaraSpy final : public plotara::IPlotara {
public:
    PlotaraSpy(plotara::IPlotara* inner, CallTrace& trace, const char* who = "control")
        : inner_(inner), trace_(trace), who_(who) {}

    TROVIK_IPLOTARA_MEMBERS(TROVIK_RECORD_METHOD, TROVIK_RECORD_PROPERTY, TROVIK_RECORD_READONLY,
                            TROVIK_RECORD_LOCAL)

private:
    plotara::IPlotara* inner_;  // owned by its parent widget
    CallTrace& trace_;
    const char* who_;
};

static_assert(!std::is_abstract_v<PlotaraSpy>, "IPlotara has a member the list leaves out");

}  // namespace trovik::demo
