// The tests load both libraries at run time and link neither, so they carry their own
// out-of-line destructors of the two interfaces the recording spies derive from.
#include "plotara/IPlotara.h"
#include "trovik/ITrovik.h"

trovik::ITrovik::~ITrovik() = default;
trovik::plotara::IPlotara::~IPlotara() = default;
