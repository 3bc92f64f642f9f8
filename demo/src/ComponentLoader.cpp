/*
 * Finds the graph view control's and the path engine's factories in shared libraries at run time
 * and wraps them as the creators DemoObjects holds. Each candidate list is tried in order until a
 * library both opens and exports the named symbol. A missing factory gives a creator that returns
 * null when called, rather than a failure at load.
 */
#include "ComponentLoader.h"

#include <dlfcn.h>

namespace trovik::demo {
namespace {

void* FindFactory(const std::vector<std::string>& candidates, const char* symbol) {
    for (const std::string& candidate : candidates) {
        // RTLD_NOW resolves every symbol at open, so a library with unmet dependencies fails here
        // and the next candidate is tried; RTLD_LOCAL keeps its symbols out of the global
        // namespace.
        if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* factory = dlsym(library, symbol)) {
                // The library is left open because the returned pointer points into its code.
                return factory;
            }
            // A library without the symbol is closed before the next candidate is tried.
            dlclose(library);
        }
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> LibraryCandidates(const std::string& fileName,
                                           const std::string& programDirectory) {
    return {programDirectory + "/" + fileName, fileName};
}

DemoObjects LoadDemoObjects(const std::vector<std::string>& controlCandidates,
                            const std::vector<std::string>& engineCandidates) {
    const auto createControl = reinterpret_cast<PlotaraCreateObjectFunction>(
        FindFactory(controlCandidates, "PlotaraCreateObject"));
    const auto createEngine = reinterpret_cast<TrovikCreateObjectFunction>(
        FindFactory(engineCandidates, "TrovikCreateObject"));
    DemoObjects objects;
    // The captured pointer is checked on every call, so a missing library shows up only when an
    // object is asked for.
    objects.createControl = [createControl](QWidget* host) -> plotara::IPlotara* {
        return createControl ? createControl("OVPlotara.Plotara.1", host) : nullptr;
    };
    objects.createEngine = [createEngine]() -> std::unique_ptr<ITrovik> {
        return std::unique_ptr<ITrovik>(createEngine ? createEngine("OVTrovikPath.Trovik.1")
                                                     : nullptr);
    };
    return objects;
}

}  // namespace trovik::demo
