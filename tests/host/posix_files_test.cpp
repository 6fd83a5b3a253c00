// The POSIX file helpers: one close per descriptor, complete writes, new files only.
#include "host/common/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"

namespace taverin::host {
namespace {

using taverin::testing::FileExists;
using taverin::testing::ListDirectory;
using taverin::testing::ReadFile;
using taverin::testing::TempDir;
using taverin::testing::WriteFile;

// Tests the descriptor owner and the writing helpers against real pipes, devices and files in a
// temporary directory. The helpers return an error code that is false on success, so EXPECT_FALSE
// on a result means the call worked, and failures are compared with std::errc values. Ownership is
// checked by asking the kernel whether a number is still open, which holds only while nothing else
// opens a descriptor that could reuse it.
bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(FileDescriptor, ClosesOnceWhenClosedOrDestroyedAndFollowsAMove) {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  {
    FileDescriptor owner(fd);
    // Both owners end at the closing brace; had the first kept its number after the move, the
    // descriptor would be closed twice.
    FileDescriptor moved(std::move(owner));
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_EQ(moved.Get(), fd);
    EXPECT_TRUE(IsOpenDescriptor(fd));
  }
  EXPECT_FALSE(IsOpenDescriptor(fd));

  FileDescriptor closed(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int number = closed.Get();
  EXPECT_FALSE(closed.Close());
  EXPECT_FALSE(IsOpenDescriptor(number));
  EXPECT_FALSE(closed.Close());  // a second close touches no descriptor
}

TEST(WriteAll, WritesMoreThanAPipeTakesAtOnceAndReportsAFullDevice) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor reader(ends[0]);
  FileDescriptor writer(ends[1]);
  // Bigger than a pipe's buffer: only a loop over short writes gets it all out, while
  // the reader drains the pipe.
  const std::vector<std::uint8_t> bytes(1 << 20, 0x5A);
  std::vector<std::uint8_t> got;
  // Writing and reading need two processes: a single one would block in the write once the pipe is
  // full, with nobody draining it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves by _exit so that it runs none of the test program's exit handlers, and its
  // status carries WriteAll's result.
  if (child == 0) {
    reader.Close();
    ::_exit(WriteAll(writer.Get(), bytes) ? 1 : 0);
  }
  // The read loop ends at end of file, which comes only when every write end is closed, this
  // process's copy included.
  writer.Close();
  std::uint8_t buffer[65536];
  for (ssize_t n; (n = ::read(reader.Get(), buffer, sizeof buffer)) != 0;) {
    if (n > 0) got.insert(got.end(), buffer, buffer + n);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got, bytes);

  FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.IsOpen());
  EXPECT_EQ(WriteAll(full.Get(), Bytes("x")), std::errc::no_space_on_device);
}

TEST(WriteNewFile, WritesANewFileWithItsModeAndNeverReplacesOne) {
  const TempDir dir;
  const std::string path = dir / "new.png";
  // The mask would take bits from the requested mode: under 077, 0640 would arrive as 0600. It
  // belongs to the whole process, so it is put back right after the call.
  const mode_t mask = ::umask(0);
  EXPECT_FALSE(WriteNewFile(path, Bytes("picture"), 0640));
  ::umask(mask);
  EXPECT_EQ(ReadFile(path), "picture");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  WriteFile(dir / "taken.png", "older");
  EXPECT_EQ(WriteNewFile(dir / "taken.png", Bytes("newer"), 0644), std::errc::file_exists);
  EXPECT_EQ(ReadFile(dir / "taken.png"), "older");
}

TEST(WriteNewFile, ReportsTheSystemsReasonAndLeavesNoFile) {
  const TempDir dir;
  const std::string path = dir / "missing/new.png";
  const std::error_code error = WriteNewFile(path, Bytes("picture"), 0644);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(error.message(), "No such file or directory");
  EXPECT_FALSE(FileExists(path));
}

TEST(ReplaceFile, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
  const TempDir dir;
  WriteFile(dir / "shot.txt", "an older and longer text");
  // Three bytes over twenty-four: a write in place without truncation would leave the old tail
  // behind.
  EXPECT_FALSE(ReplaceFile(dir / "shot.txt", Bytes("new"), ".prefix-"));
  EXPECT_EQ(ReadFile(dir / "shot.txt"), "new");
  EXPECT_EQ(ListDirectory(dir.path()), "shot.txt\n");

  const std::error_code error = ReplaceFile(dir / "missing/shot.txt", Bytes("new"), ".prefix-");
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace taverin::host
