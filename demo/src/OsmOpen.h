#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "plotara/IPlotara.h"

namespace trovik::demo {

// Whether the Open box's file is an OpenStreetMap extract (.osm, .osm.bz2, .osm.gz, .osm.pbf,
// .pbf), which is converted into a map instead of read as one.
bool IsOsmExtract(const QString& path);

// A map array of the extract's streets for cars, as `trovik convert` writes it, or why there is
// none.
struct ConvertedExtract {
    std::vector<uint8_t> mapArray;
    QString refusal;  // empty when the map array is there
};

// Converts the extract on a worker thread while the control's wait panel shows the progress;
// the window keeps painting meanwhile but takes no input.
ConvertedExtract ConvertExtract(plotara::IPlotara& control, const QString& path);

}  // namespace trovik::demo
