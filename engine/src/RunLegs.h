#pragma once

#include <optional>

#include "CPathGraph.h"
#include "LegTable.h"

namespace trovik {

struct CPathGraph::RunLegs {
    CPathGraph& fromBGraph;
    LegTable fromA;
    std::optional<LegTable> turned;  // only when the steps from B run on another graph

    const LegTable& fromB() const { return turned ? *turned : fromA; }
};

}  // namespace trovik
