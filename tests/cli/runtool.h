#pragma once

#include "testfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The built korlan-lap (KORLAN_LAP_PROGRAM) run as a separate process, as a shell would.
namespace korlan::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs "korlan-lap ARGS..." with its standard input read from `stdinPath` (a file, a folder or
// a device) and keeps its exit status and both output streams.
inline Outcome RunToolFrom(const std::vector<std::string>& args,
                           const std::filesystem::path& stdinPath) {
    namespace fs = std::filesystem;
    static int runs = 0;
    const fs::path scratch =
        fs::path(::testing::TempDir()) /
        ("korlan-lap-run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    fs::create_directories(scratch);
    std::string command = ShellQuoted(KORLAN_LAP_PROGRAM);
    for (const std::string& arg : args) {
        command += " " + ShellQuoted(arg);
    }
    command += " < " + ShellQuoted(stdinPath.string()) + " > " +
               ShellQuoted((scratch / "out").string()) + " 2> " +
               ShellQuoted((scratch / "err").string());
    Outcome outcome;
    const int status = std::system(command.c_str()); // NOLINT(cert-env33-c): runs the tool
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadAll(scratch / "out");
    outcome.err = ReadAll(scratch / "err");
    fs::remove_all(scratch);
    return outcome;
}

// Runs "korlan-lap ARGS..." with `input` on its standard input; each run has a scratch folder
// of its own, removed afterwards.
inline Outcome RunTool(const std::vector<std::string>& args, const std::string& input = "") {
    namespace fs = std::filesystem;
    static int runs = 0;
    const fs::path folder =
        fs::path(::testing::TempDir()) /
        ("korlan-lap-input-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    fs::create_directories(folder);
    std::ofstream(folder / "in", std::ios::binary) << input;
    Outcome outcome = RunToolFrom(args, folder / "in");
    fs::remove_all(folder);
    return outcome;
}

// "korlan-lap ARGS..." started in the background with its outputs going to files of a scratch
// folder, for tests that act on the running process (send it a signal). The destructor ends a
// process that still runs and removes the folder.
class RunningTool {
public:
    explicit RunningTool(const std::vector<std::string>& args) {
        static int runs = 0;
        scratch_ = std::filesystem::path(::testing::TempDir()) /
                   ("korlan-lap-bg-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        std::filesystem::create_directories(scratch_);
        const std::string out = (scratch_ / "out").string();
        const std::string err = (scratch_ / "err").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> words{KORLAN_LAP_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        started_ =
            posix_spawn(&pid_, KORLAN_LAP_PROGRAM, &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningTool() {
        if (started_ && !waited_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::filesystem::remove_all(scratch_);
    }
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;
    RunningTool(RunningTool&&) = delete;
    RunningTool& operator=(RunningTool&&) = delete;

    [[nodiscard]] bool started() const { return started_; }

    // Waits up to `patience` until the process has a handler for `signal` (Linux: the SigCgt
    // mask of /proc/PID/status); false when it never does or has ended.
    [[nodiscard]] bool WaitUntilCatching(int signal, std::chrono::seconds patience) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) == 0) {
                    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                    if ((mask >> (signal - 1)) & 1ULL) {
                        return true;
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    void Send(int signal) const { ::kill(pid_, signal); }

    // Waits for the end and gives the exit status (-1 when it did not exit by itself) and both
    // outputs.
    Outcome Wait() {
        Outcome outcome;
        int status = 0;
        if (started_ && !waited_ && ::waitpid(pid_, &status, 0) == pid_) {
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        waited_ = true;
        outcome.out = ReadAll(scratch_ / "out");
        outcome.err = ReadAll(scratch_ / "err");
        return outcome;
    }

private:
    std::filesystem::path scratch_;
    pid_t pid_ = -1;
    bool started_ = false;
    bool waited_ = false;
};

} // namespace korlan::test
