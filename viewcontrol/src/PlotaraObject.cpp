// Creation of the widget by name, for hosts that load the library at run time.
#include <cstring>
#include <new>

#include "plotara/CPlotara.h"
#include "plotara/IPlotara.h"

namespace trovik::plotara {

_IPlotaraEvents::~_IPlotaraEvents() = default;
IPlotara::~IPlotara() = default;

}  // namespace trovik::plotara

extern "C" trovik::plotara::IPlotara* PlotaraCreateObject(const char* progId,
                                                          QWidget* parent) noexcept {
    if (progId == nullptr || (std::strcmp(progId, "OVPlotara.Plotara.1") != 0 &&
                              std::strcmp(progId, "OVPlotara.Plotara") != 0)) {
        return nullptr;
    }
    try {
        return new trovik::plotara::CPlotara(parent);
    } catch (...) {
        return nullptr;
    }
}
