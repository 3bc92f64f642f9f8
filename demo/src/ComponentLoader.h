#pragma once

// Loads the graph view control's and the path engine's libraries at run time and creates the
// two objects through their C factories, by name.

#include <string>
#include <vector>

#include "CTrovikDemoDlg.h"

namespace trovik::demo {

inline constexpr char kControlLibrary[] = "libOVPlotara.so.1";
inline constexpr char kEngineLibrary[] = "libOVTrovikPath.so.1";

// Where a library is looked for, in order: beside the program, then by its bare name, which
// the dynamic linker finds on the library path.
std::vector<std::string> LibraryCandidates(const std::string& fileName,
                                           const std::string& programDirectory);

// The window's objects from the first candidate of each list that loads and exports its
// factory; a list where none does gives a creator that answers null. Loaded libraries stay
// loaded for the life of the process, as the objects' code must.
DemoObjects LoadDemoObjects(const std::vector<std::string>& controlCandidates,
                            const std::vector<std::string>& engineCandidates);

}  // namespace trovik::demo
