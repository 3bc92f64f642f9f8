#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "trovik/graphio/GeoFileError.h"
#include "trovik/graphio/Projection.h"

namespace trovik::graphio {

// The coordinate file that goes with a DIMACS graph: "c" comments, one "p aux sp co N" line,
// then one "v ID X Y" line per node, ID 1 ... N, X the longitude and Y the latitude in
// millionths of a degree. Answers the nodes' places by index (ID - 1). Throws GeoFileError
// "FILE:LINE: what is wrong" for a damaged file, a node count other than nodeCount, a node
// given twice or not at all, and a place off the earth.
std::vector<GeoPoint> ReadDimacsCoordinates(std::istream& in, const std::string& fileName,
                                            int32_t nodeCount);

// The coordinate file beside a graph file: the same name with .co in place of its extension.
std::string CoordinateFileBeside(const std::string& graphFile);

}  // namespace trovik::graphio
