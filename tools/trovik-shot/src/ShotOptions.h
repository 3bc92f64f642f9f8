#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trovik/graphio/UsageError.h"

namespace trovik::shot {

// A command line that cannot be run; the message says which argument is wrong.
using graphio::UsageError;

inline constexpr const char* kUsage =
    "usage: trovik-shot MAP.qmx OUT.png [--size WxH] [--fit] [--path N,N,...] [--skeleton] "
    "[--whole]\n"
    "       trovik-shot --help\n"
    "       trovik-shot --version";

// Largest width and height of a picture: 8192 x 8192 frames take 256 MiB.
inline constexpr int32_t kMaxSide = 8192;

struct ShotOptions {
    std::string mapFile;
    std::string pngFile;
    int32_t width = 759;
    int32_t height = 502;
    bool fit = false;
    // The route to highlight, node by node; empty for none.
    std::vector<int32_t> path;
    bool skeleton = false;
    // The whole map at actual size, as the widget exports it, instead of the window's frame.
    bool whole = false;
    // --help was given: print the usage and do nothing else.
    bool help = false;
    // --version was given: print the version and do nothing else.
    bool version = false;
};

// Reads the arguments after the program name; throws UsageError.
ShotOptions ParseShotOptions(const std::vector<std::string>& args);

}  // namespace trovik::shot
