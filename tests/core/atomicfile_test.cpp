/*
 * Tests WriteFileAtomically, which writes the bytes to a temporary file in the target's own
 * folder, lets an optional check inspect that file, and then renames it over the target. After
 * every call, whether it succeeds or is refused, the tests count the folder's entries to show that
 * no temporary file is left behind. They also cover refusing to replace without the replace flag,
 * keeping permissions, a failing check, impossible targets, non-regular files, names at the length
 * limit and symbolic links.
 */
#include "atomicfile.h"

#include "circuitfixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korlan {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Reads the whole file in binary so that "\r\n" is compared byte for byte; a file that cannot be
// opened reads as an empty string.
std::string Content(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The number of entries in a folder, used to prove that a temporary file did not outlive the call.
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
    // Once renamed, the temporary name no longer exists, so the folder holds only the target.
    EXPECT_FALSE(fs::exists(seen));
    EXPECT_EQ(FilesIn(dir.path()), 1U);
}

TEST(AtomicFileTest, NeverReplacesUnlessAskedAndKeepsThePermissions) {
    const TempDir dir;
    const fs::path path = dir.write("OUT.CIR", "old");
    // The mode 0640 is set before replacing; afterwards owner read, owner write and group read are
    // expected, which is 0640, so the new file takes the old file's permissions.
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
    // A check's error is returned unchanged, the old content stays and the temporary file is
    // removed.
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
    // The target is the folder itself; this is refused, and the folder stays empty.
    const auto folder = WriteFileAtomically(dir.path(), "x", true);
    ASSERT_TRUE(folder);
    EXPECT_EQ(FilesIn(dir.path()), 0U);
}

TEST(AtomicFileTest, RefusesAnythingButARegularFileEvenWhenReplacing) {
    const TempDir dir;
    const fs::path pipe = dir.path() / "PIPE.CIR";
    // A named pipe is refused whether or not replacing is asked, and the pipe is left in place
    // rather than renamed over.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const bool replace : {false, true}) {
        const auto problem = WriteFileAtomically(pipe, "new", replace);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message,
                  "cannot write \"" + pipe.string() + "\": it is a named pipe, not a regular file");
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
    // Through a link to the pipe just the same.
    const fs::path link = dir.path() / "LINK.CIR";
    fs::create_symlink(pipe, link);
    const auto problem = WriteFileAtomically(link, "new", true);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->message.find("named pipe"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    // The two entries are the pipe and the link, so nothing was written beside them.
    EXPECT_EQ(FilesIn(dir.path()), 2U);
}

// A name as long as the folder allows is written, new or replaced: the temporary file's own
// name stays within the limit.
TEST(AtomicFileTest, WritesNamesUpToTheFoldersLimit) {
    const TempDir dir;
    // The longest name the folder allows; each path is length minus 4 letters plus ".CIR", e.g.
    // 240 gives 236 n's and a 240-character name.
    const auto longest = static_cast<std::size_t>(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
    for (const std::size_t length : {std::size_t{240}, std::size_t{250}, longest}) {
        SCOPED_TRACE(length);
        const fs::path path = dir.path() / (std::string(length - 4, 'n') + ".CIR");
        for (const bool replace : {false, true}) {
            const auto problem = WriteFileAtomically(path, replace ? "new" : "old", replace);
            ASSERT_FALSE(problem) << problem->message;
            EXPECT_EQ(Content(path), replace ? "new" : "old");
        }
        fs::remove(path);
        EXPECT_EQ(FilesIn(dir.path()), 0U);
    }
}

TEST(AtomicFileTest, WritesThroughSymbolicLinksAndKeepsThem) {
    const TempDir dir;
    fs::create_directory(dir.path() / "real");
    const fs::path file = dir.write("real/OUT.CIR", "old");
    const fs::path direct = dir.path() / "direct.CIR";
    const fs::path chained = dir.path() / "chained.CIR";
    fs::create_symlink("real/OUT.CIR", direct); // relative to the link's folder
    fs::create_symlink(direct, chained);

    // Without replace, an existing file reached through two links is refused, and the message
    // names the path as given, not the file it leads to.
    const auto refused = WriteFileAtomically(chained, "new", false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "\"" + chained.string() + "\" already exists");

    // Writing through either link changes the real file, leaves both links as links, and leaves
    // one file in the real folder.
    for (const fs::path& path : {direct, chained}) {
        const auto problem = WriteFileAtomically(path, "via " + path.filename().string(), true);
        ASSERT_FALSE(problem) << problem->message;
        EXPECT_EQ(Content(file), "via " + path.filename().string());
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(direct)));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(chained)));
        EXPECT_EQ(FilesIn(dir.path() / "real"), 1U);
    }
    // A link to no file yet: the file is made where it leads, when replacing is asked.
    const fs::path dangling = dir.path() / "new.CIR";
    fs::create_symlink("real/NEW.CIR", dangling);
    // A link that leads nowhere still counts as existing, so it is refused without replace; with
    // replace, the file is made at the link's target.
    EXPECT_TRUE(WriteFileAtomically(dangling, "x", false));
    ASSERT_FALSE(WriteFileAtomically(dangling, "x", true));
    EXPECT_EQ(Content(dir.path() / "real" / "NEW.CIR"), "x");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
}

} // namespace
} // namespace korlan
