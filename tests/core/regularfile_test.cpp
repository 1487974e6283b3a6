#include "regularfile.h"

#include "circuitfixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace korlan {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(ReadRegularFileTest, ReadsWholeUpToOneByteOverTheLimit) {
    const TempDir dir;
    const fs::path file = dir.write("ten.txt", "0123456789");
    EXPECT_EQ(ReadRegularFile(file, 10).bytes, "0123456789");
    const FileBytes over = ReadRegularFile(file, 4);
    EXPECT_EQ(over.bytes, "01234"); // one byte more than the limit tells a longer file
    EXPECT_FALSE(over.cannotOpen);
    EXPECT_FALSE(over.cannotRead);
}

TEST(ReadRegularFileTest, SaysWhyAFileCannotBeOpenedOrRead) {
    const TempDir dir;
    const fs::path pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadRegularFile(pipe, 100).cannotOpen, "it is a named pipe, not a regular file");
    EXPECT_EQ(ReadRegularFile(dir.path() / "missing", 100).cannotOpen, "no such file");
    // The process's own memory file is a regular file whose first page cannot be read.
    const FileBytes memory = ReadRegularFile("/proc/self/mem", 100);
    EXPECT_FALSE(memory.cannotOpen);
    EXPECT_EQ(memory.cannotRead, "Input/output error");
}

} // namespace
} // namespace korlan
