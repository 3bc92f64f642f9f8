#pragma once

#include <sys/resource.h>

// Writes that fail half way, as on a full disk, for tests of every writer (target
// trovik_mapdata_testing).
namespace trovik::mapdata::testing {

// Limits the size of the files this process writes while it lives; a write past the limit
// then fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
};

}  // namespace trovik::mapdata::testing
