#include "atomicfile.h"

#include "circuitfixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korlan {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string Content(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFileTest, WritesANewFileAndLeavesNothingElse) {
    const TempDir dir;
    const fs::path path = dir.path() / "OUT.CIR";
    fs::path seen;
    const auto problem =
        WriteFileAtomically(path, "bytes\r\n", false, [&](const fs::path& written) {
            seen = written;
            EXPECT_EQ(Content(written), "bytes\r\n");
            EXPECT_EQ(written.parent_path(), dir.path()); // same folder: the rename is atomic
            EXPECT_FALSE(fs::exists(path));
            return std::optional<Error>();
        });
    ASSERT_FALSE(problem) << problem->message;
    EXPECT_EQ(Content(path), "bytes\r\n");
    EXPECT_FALSE(fs::exists(seen));
    EXPECT_EQ(FilesIn(dir.path()), 1U);
}

TEST(AtomicFileTest, NeverReplacesUnlessAskedAndKeepsThePermissions) {
    const TempDir dir;
    const fs::path path = dir.write("OUT.CIR", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    const auto refused = WriteFileAtomically(path, "new", false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "\"" + path.string() + "\" already exists");
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(FilesIn(dir.path()), 1U);

    const auto replaced = WriteFileAtomically(path, "new", true);
    ASSERT_FALSE(replaced) << replaced->message;
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesIn(dir.path()), 1U);
}

TEST(AtomicFileTest, AFailedCheckWritesNothing) {
    const TempDir dir;
    const fs::path path = dir.write("OUT.CIR", "old");
    const auto problem = WriteFileAtomically(path, "new", true, [](const fs::path&) {
        return std::optional<Error>(Error{"the check says no"});
    });
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, "the check says no");
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(FilesIn(dir.path()), 1U);
}

TEST(AtomicFileTest, ImpossibleTargetsAreRefused) {
    const TempDir dir;
    const fs::path noFolder = dir.path() / "missing" / "OUT.CIR";
    const auto missing = WriteFileAtomically(noFolder, "x", false);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message, "cannot create a file in \"" + noFolder.parent_path().string() +
                                    "\": No such file or directory");
    const auto folder = WriteFileAtomically(dir.path(), "x", true);
    ASSERT_TRUE(folder);
    EXPECT_EQ(FilesIn(dir.path()), 0U);
}

} // namespace
} // namespace korlan
