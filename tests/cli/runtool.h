#pragma once

#include "testfolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

} // namespace korlan::test
