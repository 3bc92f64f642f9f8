#pragma once

// The graph class the algorithm tests run against: the shipped engine, or, when built with
// TROVIK_TEST_REFERENCE, the plain transcription that the engine must match.

#ifdef TROVIK_TEST_REFERENCE
#include "ReferenceGraph.h"
namespace trovik::testing {
using Graph = reference::CPathGraph;
}
#else
#include "CPathGraph.h"
namespace trovik::testing {
using Graph = CPathGraph;
}
#endif
