#pragma once

#include <stdexcept>

namespace trovik::graphio {

// A geographic file (an OpenStreetMap extract, a DIMACS coordinate file) that cannot be read as
// what it claims to be, or holds nothing to route on. The message names the file.
class GeoFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace trovik::graphio
