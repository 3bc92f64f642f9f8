#include "mapdata/MapFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "mapdata/MapArray.h"

namespace trovik::mapdata {

namespace {

// `kind` names what the file holds, such as "map file".
[[noreturn]] void Fail(const char* doing, std::string_view kind, const std::filesystem::path& file,
                       int error) {
    throw MapDataError(ErrorKind::IO, std::string("cannot ") + doing + " " + std::string(kind) +
                                          " " + file.string() + ": " + std::strerror(error));
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now and answers errno, or 0; a failed close can mean lost data on some file systems.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// 0 or the errno of the first failing write.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return 0;
}

struct Temporary {
    std::filesystem::path path;
    int fd = -1;
    int error = 0;
};

// A name beside the target for the new file, until it is renamed over the target.
std::filesystem::path TemporaryName(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = file;
    name += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return name;
}

// A new file next to the target, created exclusively so that no other file is touched.
Temporary CreateTemporary(const std::filesystem::path& file) {
    Temporary t;
    for (int attempt = 0; attempt < 100; ++attempt) {
        t.path = TemporaryName(file);
        t.fd = ::open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        t.error = t.fd < 0 ? errno : 0;
        if (t.error != EEXIST) {
            break;
        }
    }
    return t;
}

// While the new file has a name beside the target, the signals that end a program wait: an
// interrupt then lands once the file is renamed or removed, never leaving it behind.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&ending, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// 0 or the errno of the step that failed. The temporary file is the caller's to remove.
int FillTemporary(int fd, const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    struct stat target;
    if (::stat(file.c_str(), &target) == 0 && ::fchmod(fd, target.st_mode & 07777) != 0) {
        return errno;
    }
    if (const int error = WriteAll(fd, bytes)) {
        return error;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Gives the filled unnamed file `fd` the name `file` in place of what was there; 0 or errno.
// The new name exists only between the link and the rename, with the ending signals held.
int NameUnnamed(int fd, const std::filesystem::path& file) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    EndingSignalsHeld held;
    std::filesystem::path name;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        name = TemporaryName(file);
        error = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                    ? 0
                    : errno;
    }
    if (error == 0 && ::rename(name.c_str(), file.c_str()) != 0) {
        error = errno;
        ::unlink(name.c_str());
    }
    return error;
}

// Writes through a file without a name, which the system removes with the process however
// it ends, even by SIGKILL; false when the file system or /proc cannot do it, and nothing
// was changed. Throws MapDataError for a write that fails.
bool WriteUnnamed(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                  std::string_view kind) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed < 0) {
        return false;
    }
    FileDescriptor fd(unnamed);
    if (const int error = FillTemporary(fd.get(), file, bytes)) {
        Fail("write", kind, file, error);
    }
    const int error = NameUnnamed(fd.get(), file);
    if (error == ENOENT || error == EPERM || error == EXDEV) {
        return false;  // no /proc, or links refused: the named way below writes it again
    }
    if (error != 0) {
        Fail("write", kind, file, error);
    }
    if (const int closeError = fd.Close()) {
        Fail("write", kind, file, closeError);
    }
    return true;
}

// A read that races with a truncation can copy zeros where the file had data, with no error
// and no short count; the truncation shows afterwards in the size or the change time, so a
// file that changed while it was read is refused rather than taken for good data.
void RefuseIfChanged(int fd, const std::filesystem::path& file, const struct stat& before) {
    struct stat after;
    if (::fstat(fd, &after) != 0) {
        Fail("read the size of", "map file", file, errno);
    }
    if (after.st_size != before.st_size || after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
        after.st_ctim.tv_nsec != before.st_ctim.tv_nsec) {
        throw MapDataError(ErrorKind::IO,
                           "map file " + file.string() + " changed while it was read");
    }
}

}  // namespace

std::vector<uint8_t> ReadMapFile(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        Fail("open", "map file", file, errno);
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
        Fail("read the size of", "map file", file, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw MapDataError(ErrorKind::IO, "map file " + file.string() + " is not a regular file");
    }
    if (static_cast<uintmax_t>(info.st_size) > kMaxMapFileBytes) {
        throw MapDataError(ErrorKind::IO, "map file " + file.string() + " has " +
                                              std::to_string(info.st_size) +
                                              " bytes, more than any map");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            Fail("read", "map file", file, errno);
        }
        if (got == 0) {
            break;  // the file shrank while being read: the reader refuses what is missing
        }
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    RefuseIfChanged(fd.get(), file, info);
    return bytes;
}

void WriteMapFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    WriteWholeFile(file, bytes, "map file");
}

void WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string_view kind) {
    if (WriteUnnamed(file, bytes, kind)) {
        return;
    }
    EndingSignalsHeld held;
    Temporary temporary = CreateTemporary(file);
    if (temporary.fd < 0) {
        Fail("create a temporary file for", kind, file, temporary.error);
    }
    FileDescriptor fd(temporary.fd);
    int error = FillTemporary(fd.get(), file, bytes);
    const int closeError = fd.Close();
    if (error == 0) {
        error = closeError;
    }
    if (error == 0 && ::rename(temporary.path.c_str(), file.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.path.c_str());
        Fail("write", kind, file, error);
    }
}

}  // namespace trovik::mapdata
