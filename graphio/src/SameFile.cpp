/*
 * Compares the device and inode numbers that stat gives for two paths; if either stat call fails,
 * the answer is false.
 */
#include "trovik/graphio/SameFile.h"

#include <sys/stat.h>

namespace trovik::graphio {

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a;
    struct stat b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace trovik::graphio
