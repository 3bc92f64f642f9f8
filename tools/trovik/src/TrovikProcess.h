// The built tool run as a separate process, as users and scripts run it, for the process tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace trovik::cli {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// The tool running as a child process with its stdout and stderr on pipes.
class Tool {
public:
    explicit Tool(const std::vector<std::string>& arguments) {
        int outPipe[2], errPipe[2];
        EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(errPipe, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::vector<char*> argv = {const_cast<char*>(TROVIK_EXE)};
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, TROVIK_EXE, &actions, &attributes, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
    }

    // Reads until stderr holds `text`; false when the tool ended first.
    bool WaitForError(const std::string& text) {
        while (result_.err.find(text) == std::string::npos) {
            if (!ReadSome()) {
                return false;
            }
        }
        return true;
    }

    void Signal(int signal) { ::kill(pid_, signal); }

    Finished Finish() {
        while (ReadSome()) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result_;
    }

private:
    // Waits for output on either pipe and reads it; false once both are closed.
    bool ReadSome() {
        std::vector<pollfd> open;
        for (int fd : {out_, err_}) {
            if (fd >= 0) {
                open.push_back({fd, POLLIN, 0});
            }
        }
        if (open.empty()) {
            return false;
        }
        ::poll(open.data(), open.size(), -1);
        for (const pollfd& p : open) {
            if (p.revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            int& fd = p.fd == out_ ? out_ : err_;
            std::string& text = p.fd == out_ ? result_.out : result_.err;
            if (n > 0) {
                text.append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fd);
                fd = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    Finished result_;
};

inline Finished RunTrovik(const std::vector<std::string>& arguments) {
    return Tool(arguments).Finish();
}

// Replaces the number after each `label` by `mask`.
inline std::string Masked(std::string text, const std::string& label, const std::string& mask) {
    for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
        const size_t start = at + label.size();
        const size_t end = text.find_first_not_of("0123456789.e+-", start);
        text.replace(start, end - start, mask);
    }
    return text;
}

// Times vary from run to run; everything else in the output is fixed.
inline std::string WithoutTimes(const std::string& text) {
    return Masked(Masked(text, "\"seconds\":", "S"), "Time: ", "T");
}

// A folder of files for one test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "trovik-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }

    std::string Write(const std::string& name, const std::string& content) const {
        const fs::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

}  // namespace trovik::cli
