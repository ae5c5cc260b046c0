/*
 * Checks that numbered file channels buffer their output, write it out on closing and turn system
 * failures into the program's errors. Most tests use a FileChannels object on files in a temporary
 * directory of their own, in the order open, write, close_all, and then read the file back. Calls
 * give std::nullopt for success or an Error, and last_failure holds the text that goes with a
 * failed one. Tests that lower a process limit do so in a forked child, which reports by its exit
 * status so that the test runner keeps its own limits.
 */
#include "console/system/file_channels.h"
#include "tests/support/launcher.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using console::Error;
using console::FileChannels;

// Reads in binary so that the "\r\n" line ends are compared as they are. A file that cannot be
// opened gives an empty string, not a failure.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Gives each test a new directory and an object without open channels. As a member, files_ is
// destroyed only after TearDown has removed the directory, so a test that wants to see its bytes
// must call close_all itself.
class FileChannelsTest : public testing::Test {
  protected:
    void SetUp() override {
        // This must be a writable array, because mkdtemp puts the name it chose over the X's.
        char pattern[] = "/tmp/channels-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // Entries can be removed only from a directory its owner may write to and search, so those
        // rights are put back first.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
    FileChannels files_;
};

TEST_F(FileChannelsTest, WritesAreBufferedUntilClosed) {
    ASSERT_EQ(files_.open(path("out.dat"), 1), std::nullopt);
    ASSERT_EQ(files_.write(1, " 7 \r\n"), std::nullopt);
    // Opening has already created the file, while the six bytes written are still in memory.
    EXPECT_EQ(fs::file_size(path("out.dat")), 0u);
    ASSERT_EQ(files_.close_all(), std::nullopt);
    EXPECT_EQ(contents(path("out.dat")), " 7 \r\n");
    EXPECT_FALSE(files_.is_open(1));
}

TEST_F(FileChannelsTest, ALongerOldFileIsReplaced) {
    std::ofstream(path("out.dat")) << std::string(1000, 'x');
    // Channel 255 is the highest allowed; 256 is refused in a test below.
    ASSERT_EQ(files_.open(path("out.dat"), 255), std::nullopt);
    ASSERT_EQ(files_.write(255, "ab"), std::nullopt);
    ASSERT_EQ(files_.close_all(), std::nullopt);
    EXPECT_EQ(contents(path("out.dat")), "ab");
}

TEST_F(FileChannelsTest, MoreThanABufferReachesTheFile) {
    const std::string bytes(1300, 'z');
    ASSERT_EQ(files_.open(path("big.dat"), 2), std::nullopt);
    ASSERT_EQ(files_.write(2, bytes), std::nullopt);
    ASSERT_EQ(files_.close_all(), std::nullopt);
    EXPECT_EQ(contents(path("big.dat")), bytes);
}

TEST_F(FileChannelsTest, OpenFailuresHaveTheirMessages) {
    fs::create_directory(path("a_directory"));
    std::ofstream(path("read_only")) << "old";
    fs::permissions(path("read_only"), fs::perms::owner_read | fs::perms::group_read);
    struct Case {
        const char* name;
        Error error;
        std::string_view reason; // in the system's words, after the file's name
    };
    const Case cases[] = {
        {"a_directory", Error::path_file_access, ": Is a directory"},
        // Also as root, who could write it.
        {"read_only", Error::path_file_access, ": the file is read-only"},
        {"missing_dir/x.dat", Error::path_file_access, ": No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files_.open(path(c.name), 1), c.error) << c.name;
        EXPECT_FALSE(files_.is_open(1));
        // Every case here has the same error code, so it is the reason that picks the verb: the
        // read-only file is reported as "cannot write to", the others as "cannot open".
        const std::string verb = c.error == Error::path_file_access &&
                                         c.reason.find("read-only") != std::string_view::npos
                                     ? "write to "
                                     : "open ";
        EXPECT_EQ(files_.last_failure(), "cannot " + verb + path(c.name) + std::string(c.reason));
    }
    // The refused open must not have truncated the file.
    EXPECT_EQ(contents(path("read_only")), "old");
}

TEST_F(FileChannelsTest, ChannelsOutsideTheRangeOrInUseAreIllegal) {
    EXPECT_EQ(files_.open(path("a"), 0), Error::illegal_function_call);
    EXPECT_EQ(files_.open(path("a"), 256), Error::illegal_function_call);
    ASSERT_EQ(files_.open(path("a"), 3), std::nullopt);
    // Another file name does not help: channel 3 stays taken until it is closed.
    EXPECT_EQ(files_.open(path("b"), 3), Error::illegal_function_call);
    EXPECT_EQ(files_.write(4, "x"), Error::illegal_function_call);
}

TEST_F(FileChannelsTest, AFullDiskShowsWhenTheFileIsClosed) {
    // Linux lets /dev/full be opened, but each write to it fails with ENOSPC. The few bytes below
    // stay in the buffer, so the failure first shows in close_all.
    fs::create_symlink("/dev/full", path("full.dat"));
    ASSERT_EQ(files_.open(path("full.dat"), 1), std::nullopt);
    ASSERT_EQ(files_.write(1, " 1 \r\n"), std::nullopt);
    EXPECT_EQ(files_.close_all(), Error::disk_full);
    EXPECT_FALSE(files_.is_open(1));
    EXPECT_EQ(files_.last_failure(),
              "cannot write to " + path("full.dat") + ": No space left on device");
}

TEST_F(FileChannelsTest, AWriteCutShortLeavesOnlyWholeLines) {
    std::string lines;
    for (int value = 1; value <= 40; ++value)
        lines.append(" ").append(std::to_string(value)).append(" \r\n");
    test_support::Child child = test_support::fork_child([&] {
        // A 100-byte file-size limit, the signal it raises ignored: the write stops short.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileChannels files;
        // Status 2 means that opening or buffering failed too early, 1 that closing gave the wrong
        // result. _exit ends the child without running the fixture's TearDown, which would delete
        // the directory the parent still reads.
        if (files.open(path("cut.dat"), 1) || files.write(1, lines)) _exit(2);
        _exit(files.close_all() == Error::disk_full ? 0 : 1);
    });
    int status = 0;
    ASSERT_TRUE(child.ended(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Lines 1 to 18 are 99 bytes; the 100th byte began line 19.
    EXPECT_EQ(contents(path("cut.dat")), lines.substr(0, 99));
}

TEST_F(FileChannelsTest, AChannelThatFailsToCloseLeavesTheOthersClosedAndWritten) {
    fs::create_symlink("/dev/full", path("full.dat"));
    ASSERT_EQ(files_.open(path("full.dat"), 1), std::nullopt); // closed first, and fails
    ASSERT_EQ(files_.open(path("out.dat"), 2), std::nullopt);
    ASSERT_EQ(files_.write(1, " 1 \r\n"), std::nullopt);
    ASSERT_EQ(files_.write(2, " 2 \r\n"), std::nullopt);
    // The error of channel 1 is kept although channel 2 closes without one afterwards.
    EXPECT_EQ(files_.close_all(), Error::disk_full);
    EXPECT_FALSE(files_.is_open(1));
    EXPECT_FALSE(files_.is_open(2));
    EXPECT_EQ(contents(path("out.dat")), " 2 \r\n");
}

TEST_F(FileChannelsTest, NoFreeDescriptorIsTooManyFiles) {
    test_support::Child child = test_support::fork_child([&] {
        // Only the descriptors already open may exist; the next open must fail.
        rlimit limit{};
        // Reads the current limits first so that the hard limit is passed back unchanged.
        getrlimit(RLIMIT_NOFILE, &limit);
        // A limit of 3 allows descriptors 0 to 2 only. The loop closes inherited ones above them.
        limit.rlim_cur = 3;
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &limit);
        FileChannels files;
        _exit(files.open(path("x.dat"), 1) == Error::too_many_files ? 0 : 1);
    });
    int status = 0;
    ASSERT_TRUE(child.ended(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ErrorMapping, SystemErrorsMapToTheProgramsMessages) {
    using console::FileStep;
    using console::from_errno;
    // The same system error can map differently by step: ENOSPC is too_many_files when opening but
    // disk_full when writing.
    EXPECT_EQ(from_errno(FileStep::open, EACCES), Error::path_file_access);
    EXPECT_EQ(from_errno(FileStep::open, EISDIR), Error::path_file_access);
    EXPECT_EQ(from_errno(FileStep::open, EROFS), Error::permission_denied);
    EXPECT_EQ(from_errno(FileStep::open, EMFILE), Error::too_many_files);
    EXPECT_EQ(from_errno(FileStep::open, ENOSPC), Error::too_many_files);
    EXPECT_EQ(from_errno(FileStep::open, ENXIO), Error::disk_not_ready);
    EXPECT_EQ(from_errno(FileStep::write, ENOSPC), Error::disk_full);
    EXPECT_EQ(from_errno(FileStep::write, EROFS), Error::permission_denied);
    EXPECT_EQ(from_errno(FileStep::close, EIO), Error::device_io);
    EXPECT_EQ(console::message(Error::path_file_access), "Path/File access error");
}

} // namespace
