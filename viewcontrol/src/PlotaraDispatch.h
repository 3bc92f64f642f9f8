#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plotara/IPlotara.h"
#include "trovik/automation/DispatchTable.h"

namespace trovik::plotara {

// Calls the member of `target` named by a dispatch identifier and kind with arguments checked
// against its parameters, and returns its output, if any. Raises DispatchError for a call that
// does not fit; nothing is called then.
std::vector<Variant> InvokeMember(IPlotara& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args);

// The rows of the table, one per dispatch identifier and kind; for tests.
using PlotaraMember = automation::Member<IPlotara, PlotaraDispId>;
std::span<const PlotaraMember> DispatchTable();

}  // namespace trovik::plotara
