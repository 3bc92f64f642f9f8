#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "trovik/ITrovik.h"

namespace trovik {

// Calls the member of `target` named by a dispatch identifier and kind with arguments checked
// against its parameters, and returns its outputs in order. Raises DispatchError for a call
// that does not fit; nothing is called then.
std::vector<Variant> InvokeMember(ITrovik& target, int32_t dispid, InvokeKind kind,
                                  std::span<const Variant> args);

}  // namespace trovik
