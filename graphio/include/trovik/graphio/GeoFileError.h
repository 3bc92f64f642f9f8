#pragma once

#include <string>

#include "trovik/graphio/GraphFiles.h"

namespace trovik::graphio {

// A geographic file (an OpenStreetMap extract, a DIMACS coordinate file) that cannot be read as
// what it claims to be, or holds nothing to route on (kind Format), or cannot be found or read
// (kind IO). The message names the file.
class GeoFileError : public GraphFileError {
public:
    using GraphFileError::GraphFileError;
};

}  // namespace trovik::graphio
