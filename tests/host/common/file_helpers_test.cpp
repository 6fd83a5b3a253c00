// The file helpers: one close per descriptor, complete writes, new files only, paths
// opened beneath a folder by the kernel and by hand, files replaced beneath it.
#include "host/common/file_descriptor.h"
#include "host/common/open_beneath.h"
#include "host/common/whole_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace taverin::host {
namespace {

using taverin::testing::FileExists;
using taverin::testing::ListDirectory;
using taverin::testing::ReadFile;
using taverin::testing::TempDir;
using taverin::testing::WriteFile;

// F_GETFD fails with EBADF for a number that names no open descriptor. The answer holds only until
// the number is given out again, so the tests open nothing between a close and this check.
bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A false result from Close, as from the writers below, means success.
TEST(FileDescriptor, ClosesOnceWhenClosedOrDestroyedAndFollowsAMove) {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  {
    FileDescriptor owner(fd);
    FileDescriptor moved(std::move(owner));
    // The moved-from object is read on purpose: if it still held fd, both destructors would close
    // the same number.
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_EQ(moved.Get(), fd);
    EXPECT_TRUE(IsOpenDescriptor(fd));
  }
  EXPECT_FALSE(IsOpenDescriptor(fd));

  FileDescriptor closed(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  // Kept before Close, so that the descriptor can still be probed by number afterwards.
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
  // The child writes 1,048,576 bytes while this process collects them. A Linux pipe holds 65,536
  // bytes by default, so the writer has to block and resume many times.
  std::vector<std::uint8_t> got;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With its own read end gone, the child gets a broken pipe if the parent dies, and does not
    // block for ever on a pipe that it keeps open itself.
    reader.Close();
    ::_exit(WriteAll(writer.Get(), bytes) ? 1 : 0);
  }
  // Has to come before the loop: while this process holds a write end, read never reports end of
  // file and the loop would hang.
  writer.Close();
  std::uint8_t buffer[65536];
  // Only a result of 0, end of file, ends the loop. A negative one adds nothing and the read is
  // tried again.
  for (ssize_t n; (n = ::read(reader.Get(), buffer, sizeof buffer)) != 0;) {
    if (n > 0) got.insert(got.end(), buffer, buffer + n);
  }
  int status = 0;
  // Waiting comes after draining. The other way round, the child would block on the full pipe and
  // neither process would get on.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got, bytes);

  // Linux fails every write to this device with ENOSPC, which gives a full disk without filling
  // one.
  FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.IsOpen());
  EXPECT_EQ(WriteAll(full.Get(), Bytes("x")), std::errc::no_space_on_device);
}

TEST(WriteNewFile, WritesANewFileWithItsModeAndNeverReplacesOne) {
  const TempDir dir;
  // An O_PATH descriptor cannot be read or written, but it serves as the starting folder of the
  // *at calls, which is the role the writers give it.
  const FileDescriptor folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder.IsOpen());
  // With no mask the requested bits must arrive unchanged; a umask of 077 would turn 0640 into
  // 0600. The mask belongs to the whole process, so it is put back right after the call.
  const mode_t mask = ::umask(0);
  EXPECT_FALSE(WriteNewFile(folder.Get(), "new.png", Bytes("picture"), 0640, ".prefix-"));
  ::umask(mask);
  EXPECT_EQ(ReadFile(dir / "new.png"), "picture");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "new.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  WriteFile(dir / "taken.png", "older");
  EXPECT_EQ(WriteNewFile(folder.Get(), "taken.png", Bytes("newer"), 0644, ".prefix-"),
            std::errc::file_exists);
  EXPECT_EQ(ReadFile(dir / "taken.png"), "older");
  // A dangling link holds its name too.
  ASSERT_EQ(::symlink("nowhere", (dir / "link.png").c_str()), 0);
  EXPECT_EQ(WriteNewFile(folder.Get(), "link.png", Bytes("newer"), 0644, ".prefix-"),
            std::errc::file_exists);
  // The exact listing also shows that no file starting with .prefix- stayed behind, neither after
  // the success nor after the two refusals.
  EXPECT_EQ(ListDirectory(dir.path()), "link.png\nnew.png\ntaken.png\n");
}

TEST(WriteNewFile, ReportsTheSystemsReasonAndLeavesNoFile) {
  const TempDir dir;
  const std::error_code error =
      WriteNewFile(AT_FDCWD, dir / "missing/new.png", Bytes("picture"), 0644, ".prefix-");
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  // Comparing with std::errc checks only the kind of error; the text shows that the message a user
  // reads is the system's own.
  EXPECT_EQ(error.message(), "No such file or directory");
  EXPECT_EQ(ListDirectory(dir.path()), "");
}

// A folder `shots` to open beneath, a folder `outside` beside it, and links in both
// directions; `outside/y.png` is what no walk may reach.
class Beneath : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once, and the framework then skips the test body, so no test
    // runs on half a tree.
    ASSERT_EQ(::mkdir(Path("shots").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("shots/sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("outside").c_str(), 0755), 0);
    WriteFile(Path("shots/sub/x.png"), "inside");
    WriteFile(Path("outside/y.png"), "outside");
    // A relative target counts from the folder that holds the link, not from the working
    // directory. So shots/sub/back leads to shots/sub itself, shots/sub/top to shots, and
    // shots/up-and-in climbs out of shots before it comes back in.
    for (const auto& [name, target] : std::vector<std::pair<std::string, std::string>>{
             {"shots/in", "sub"},
             {"shots/dot", "."},
             {"shots/sub/back", "../sub"},
             {"shots/sub/top", ".."},
             {"shots/out", "../outside"},
             {"shots/abs", Path("outside")},
             {"shots/up-and-in", "../shots/sub"},
             {"shots/loop", "loop"},
             {"shots/dangling", "sub/missing.png"},
             {"shots/y.png", Path("outside/y.png")}}) {
      ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
    }
    folder_ = FileDescriptor(::open(Path("shots").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder_.IsOpen());
  }

  std::string Path(const std::string& name) const { return dir_ / name; }

  // Declared before folder_, so it is destroyed after it: the descriptor is closed before the tree
  // is removed.
  const TempDir dir_;
  FileDescriptor folder_;
};

// The file a descriptor is open on, by device and inode.
std::pair<dev_t, ino_t> IdentityOf(int fd) {
  // A failed call gives the pair of zeros, and two failures would compare equal. The caller
  // therefore asserts that the descriptor is open before it compares.
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

// stat follows links, so a path through a link has the identity of the file at its end.
std::pair<dev_t, ino_t> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

// Runs each test on the same tree once per way of walking, which holds both ways to the same
// results.
class OpenBeneathBy : public Beneath, public ::testing::WithParamInterface<BeneathWalk> {};

TEST_P(OpenBeneathBy, FollowsLinksWhileTheyStayBeneathAndRefusesEveryWayOut) {
  struct Case {
    std::string path;
    int flags;
    std::string reaches;  // beneath the temporary folder, when the open succeeds
    std::error_code error;
  };
  const std::error_code leads_out = FileFault::kLeadsOut;
  // These codes are in the generic category, and two error_code values are equal only if their
  // categories match as well. OpenBeneath must therefore report system errors in that category, a
  // stricter demand than the comparisons with std::errc elsewhere.
  const auto system = [](std::errc e) { return std::make_error_code(e); };
  // The walk judges each step, not just the end. For sub/back/back/x.png, back leads from
  // shots/sub to shots/sub twice and x.png is found there. For up-and-in/x.png the end would lie
  // in shots/sub too, but the first ".." leaves shots, so it is refused. The plain "in" shows that
  // a link in last place is followed even without O_DIRECTORY.
  for (const Case& c : std::vector<Case>{
           {"sub/x.png", O_PATH, "shots/sub/x.png", {}},
           {"sub", O_PATH | O_DIRECTORY, "shots/sub", {}},
           {"in/x.png", O_RDONLY, "shots/sub/x.png", {}},
           {"in", O_PATH | O_DIRECTORY, "shots/sub", {}},
           {"in", O_PATH, "shots/sub", {}},
           {"./dot//dot/sub/x.png", O_PATH, "shots/sub/x.png", {}},
           {"sub/back/back/x.png", O_PATH, "shots/sub/x.png", {}},
           {"sub/top", O_PATH | O_DIRECTORY, "shots", {}},
           {"sub/top/in/x.png", O_PATH, "shots/sub/x.png", {}},
           {"out/y.png", O_PATH, "", leads_out},
           {"out", O_PATH | O_DIRECTORY, "", leads_out},
           {"abs/y.png", O_PATH, "", leads_out},
           {"y.png", O_PATH, "", leads_out},
           {"y.png", O_RDONLY, "", leads_out},
           {"up-and-in/x.png", O_PATH, "", leads_out},
           {"../outside/y.png", O_PATH, "", leads_out},
           {Path("outside/y.png"), O_PATH, "", leads_out},
           {"loop/x.png", O_PATH, "", system(std::errc::too_many_symbolic_link_levels)},
           {"dangling", O_PATH, "", system(std::errc::no_such_file_or_directory)},
           {"missing/x.png", O_PATH, "", system(std::errc::no_such_file_or_directory)},
           {"sub/x.png/y.png", O_PATH, "", system(std::errc::not_a_directory)},
           {"sub/x.png", O_PATH | O_DIRECTORY, "", system(std::errc::not_a_directory)}}) {
    SCOPED_TRACE(c.path);
    // New for each case, so that an open descriptor after a failure can only come from this call.
    FileDescriptor opened;
    const std::error_code error = OpenBeneath(folder_.Get(), c.path, c.flags, opened, GetParam());
    EXPECT_EQ(error, c.error) << error.message();
    if (c.error) {
      EXPECT_FALSE(opened.IsOpen());
      continue;
    }
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_EQ(IdentityOf(opened.Get()), IdentityOf(Path(c.reaches)));
  }
}

// The empty first argument leaves out the instance prefix; the lambda below names the two runs,
// and such names must be unique.
INSTANTIATE_TEST_SUITE_P(, OpenBeneathBy,
                         ::testing::Values(BeneathWalk::kKernel, BeneathWalk::kByHand),
                         [](const ::testing::TestParamInfo<BeneathWalk>& info) {
                           return info.param == BeneathWalk::kKernel ? "Kernel" : "Hand";
                         });

TEST(OpenBeneath, TheKernelWalkIsTheKernelsOwnWhereItHasOne) {
  // Where openat2 exists the kernel walks; its absence is what the walk by hand is for.
  open_how how{};
  // The braces above zero the rest of the structure, which matters because openat2 rejects bits it
  // does not know.
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
  if (fd < 0) GTEST_SKIP() << "this kernel has no openat2: " << std::strerror(errno);
  ::close(static_cast<int>(fd));
  // A magic link of /proc leads anywhere; the kernel refuses it, the hand never follows it.
  const FileDescriptor proc(::open("/proc/self", O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(proc.IsOpen());
  FileDescriptor opened;
  // The two walks refuse this link with different errors, and that is what proves the point: had
  // kKernel quietly fallen back to the walk by hand, it would give kLeadsOut here.
  EXPECT_EQ(OpenBeneath(proc.Get(), "cwd", O_PATH, opened, BeneathWalk::kKernel),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(OpenBeneath(proc.Get(), "cwd", O_PATH, opened, BeneathWalk::kByHand),
            FileFault::kLeadsOut);
}

using ReplaceFileBeneath_ = Beneath;

std::vector<std::uint8_t> Picture() { return Bytes("picture"); }

// lstat looks at the name itself, so a link shows as a link. A missing file gives 0, which is
// neither a regular file nor a link.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode;
}

TEST_F(ReplaceFileBeneath_, ReplacesAFileWholeBeneathTheFolderAndLeavesNoTemporaryFile) {
  // Longer than its replacement, so a write in place without truncation would leave a tail after
  // "new".
  WriteFile(Path("shots/sub/shot.txt"), "an older and longer text");
  EXPECT_FALSE(ReplaceFileBeneath(folder_.Get(), "sub/shot.txt", Bytes("new"), ".prefix-"));
  EXPECT_EQ(ReadFile(Path("shots/sub/shot.txt")), "new");
  EXPECT_FALSE(ReplaceFileBeneath(folder_.Get(), "in/new.png", Picture(), ".prefix-"));
  EXPECT_FALSE(ReplaceFileBeneath(folder_.Get(), "top.png", Picture(), ".prefix-"));
  // new.png was written through the link "in" and landed in sub. back and top are links of the
  // fixture, and no temporary name is among the rest.
  EXPECT_EQ(ListDirectory(Path("shots/sub")), "back\nnew.png\nshot.txt\ntop\nx.png\n");
  EXPECT_EQ(ReadFile(Path("shots/top.png")), "picture");
  // AT_FDCWD stands for the working directory, as for the other *at calls.
  const std::string name = "taverin-posix-files-test-" + std::to_string(::getpid()) + ".txt";
  // The process number in the name keeps runs that share a working directory apart.
  EXPECT_FALSE(ReplaceFileBeneath(AT_FDCWD, name, Picture(), ".prefix-"));
  EXPECT_EQ(ReadFile(name), "picture");
  ::unlink(name.c_str());

  EXPECT_EQ(ReplaceFileBeneath(folder_.Get(), "missing/shot.txt", Picture(), ".prefix-"),
            std::errc::no_such_file_or_directory);
  EXPECT_EQ(ReplaceFileBeneath(folder_.Get(), "sub", Picture(), ".prefix-"),
            std::errc::is_a_directory);
  // The same list as before the two failures: neither left a temporary file.
  EXPECT_EQ(ListDirectory(Path("shots/sub")), "back\nnew.png\nshot.txt\ntop\nx.png\n");
}

TEST_F(ReplaceFileBeneath_, KeepsTheReplacedFilesPermissionBitsAndGivesANewOneTheUmasks) {
  // The last file is larger than a 32-bit size can say (sparse, so it takes no room):
  // a 32-bit build sees its bits only with 64-bit file sizes and inode numbers.
  for (const auto& [old_mode, size] : std::vector<std::pair<mode_t, std::uintmax_t>>{
           {0600, 3}, {0640, 3}, {0444, 3}, {0755, 3}, {0640, std::uintmax_t{3} << 30}}) {
    // The trace prints modes in decimal: 0640 appears as 416.
    SCOPED_TRACE(std::to_string(old_mode) + ", " + std::to_string(size) + " bytes");
    WriteFile(Path("shots/old.png"), "old");
    std::filesystem::resize_file(Path("shots/old.png"), size);
    ASSERT_EQ(::chmod(Path("shots/old.png").c_str(), old_mode), 0);
    // A umask never narrows the bits of a file that is replaced.
    const mode_t mask = ::umask(077);
    // If the mask applied here, 0640 would come out as 0600.
    EXPECT_FALSE(ReplaceFileBeneath(folder_.Get(), "old.png", Picture(), ".prefix-"));
    ::umask(mask);
    EXPECT_EQ(ReadFile(Path("shots/old.png")), "picture");
    EXPECT_EQ(ModeOf(Path("shots/old.png")) & 07777, old_mode);
  }
  for (const mode_t mask : {000, 022, 027}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    ::unlink(Path("shots/new.png").c_str());
    const mode_t before = ::umask(mask);
    EXPECT_FALSE(ReplaceFileBeneath(folder_.Get(), "new.png", Picture(), ".prefix-"));
    ::umask(before);
    // For the mask 027 this expects 0640, for 022 it expects 0644. The file is unlinked at the
    // start of each round, since one left from the round before would pass on its own bits.
    EXPECT_EQ(ModeOf(Path("shots/new.png")) & 07777, 0666 & ~mask);
  }
}

TEST_F(ReplaceFileBeneath_, WritesNothingThroughALinkThatLeadsOut) {
  // In the last path, in and back both end in shots/sub, the first ".." reaches shots and the
  // second leaves it, so the walk is refused before it comes to "out".
  for (const std::string path : {"out/y.png", "abs/y.png", "up-and-in/x.png", "y.png",
                                 "in/back/../../out/y.png"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReplaceFileBeneath(folder_.Get(), path, Picture(), ".prefix-"),
              FileFault::kLeadsOut);
  }
  EXPECT_EQ(ReadFile(Path("outside/y.png")), "outside");
  EXPECT_EQ(ListDirectory(Path("outside")), "y.png\n");
  // Replacing the link y.png itself would have left the outside file alone, yet that is refused
  // too and the link stays.
  EXPECT_TRUE(S_ISLNK(ModeOf(Path("shots/y.png"))));
  EXPECT_EQ(make_error_code(FileFault::kLeadsOut).message(),
            "a symbolic link on the way leads out of the folder");
}

TEST_F(ReplaceFileBeneath_, ReplacesALinkThatStaysBeneathItselfAndNotWhatItPointsTo) {
  ASSERT_EQ(::symlink("sub/x.png", Path("shots/latest.png").c_str()), 0);
  EXPECT_FALSE(ReplaceFileBeneath(folder_.Get(), "latest.png", Picture(), ".prefix-"));
  EXPECT_TRUE(S_ISREG(ModeOf(Path("shots/latest.png"))));
  EXPECT_EQ(ReadFile(Path("shots/latest.png")), "picture");
  EXPECT_EQ(ReadFile(Path("shots/sub/x.png")), "inside");
  // A link to a file not there yet points beneath all the same.
  EXPECT_FALSE(ReplaceFileBeneath(folder_.Get(), "dangling", Picture(), ".prefix-"));
  EXPECT_TRUE(S_ISREG(ModeOf(Path("shots/dangling"))));
  // The new file took the place of the link, so the target it named was not created.
  EXPECT_FALSE(FileExists(Path("shots/sub/missing.png")));
}

// Runs `body` in a child process and returns how it ended: its exit status, or 128 and
// the signal that ended it.
template <typename Body>
int InChild(Body body) {
  // The child starts with a copy of the test program's state. It leaves by _exit, which runs no
  // exit handlers and flushes no buffered output, so nothing of the parent's is printed or cleaned
  // up twice.
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by SIGTERM, signal 15, gives 143. A body that returns gives 0, and one that
  // calls _exit itself gives its own status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Both writers of a file through a temporary one, each into the folder `folder` as a
// file `name` of its own.
using Writer = std::error_code (*)(int folder, const std::string& name,
                                   std::span<const std::uint8_t> bytes);
std::error_code Replacing(int folder, const std::string& name,
                          std::span<const std::uint8_t> bytes) {
  return ReplaceFileBeneath(folder, name, bytes, ".prefix-");
}
std::error_code Making(int folder, const std::string& name, std::span<const std::uint8_t> bytes) {
  return WriteNewFile(folder, name, bytes, 0644, ".prefix-");
}
// Both writers share one signature, so each test below runs the same checks on both.
const std::pair<const char*, Writer> kWriters[] = {{"ReplaceFileBeneath", Replacing},
                                                    {"WriteNewFile", Making}};

TEST(WritingThroughATemporaryFile, OverTheFileSizeLimitFailsAndLeavesNothing) {
  const TempDir dir;
  const FileDescriptor folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder.IsOpen());
  for (const auto& [name, write] : kWriters) {
    SCOPED_TRACE(name);
    // In a child, whose limit and ignored SIGXFSZ end with it; its status tells the error.
    const int status = InChild([&folder, write = write] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1000, 1000};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // Five times the limit: a write can take at most the first 1000 bytes, and the next one
      // fails with EFBIG. Without SIG_IGN, SIGXFSZ would end the child before the error could be
      // returned.
      const std::vector<std::uint8_t> bytes(5000, 'x');
      ::_exit(write(folder.Get(), "big.png", bytes) == std::errc::file_too_large ? 0 : 1);
    });
    EXPECT_EQ(status, 0) << "not EFBIG";
    EXPECT_EQ(ListDirectory(dir.path()), "");
  }
}

// Sets or clears the append-only flag of the folder `path`; false where it cannot be set
// (not root, or a filesystem without it).
bool SetAppendOnly(const std::string& path, bool on) {
  // Opened for reading and not with O_PATH, because ioctl is refused on an O_PATH descriptor.
  const FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int flags = 0;
  if (!folder.IsOpen() || ::ioctl(folder.Get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
  // Starts from the flags just read, so the folder's other flags are kept.
  flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  return ::ioctl(folder.Get(), FS_IOC_SETFLAGS, &flags) == 0;
}

TEST(WritingThroughATemporaryFile, IntoAnAppendOnlyFolderIsRefusedBeforeAnythingIsMade) {
  const TempDir dir;
  const std::string path = dir / "append-only";
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  if (!SetAppendOnly(path, true)) GTEST_SKIP() << "the append-only flag cannot be set here";
  const FileDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const auto& [name, write] : kWriters) {
    SCOPED_TRACE(name);
    // Its names can be made but never removed or renamed again.
    EXPECT_EQ(write(folder.Get(), "shot.png", Picture()), std::errc::operation_not_permitted);
    EXPECT_EQ(ListDirectory(path), "");
  }
  // An append-only folder cannot be removed, so the flag has to go before dir is destroyed. The
  // loop uses EXPECT and not ASSERT, so a failed check still gets here.
  EXPECT_TRUE(SetAppendOnly(path, false));
}

TEST(RemoveTemporaryFileOnSignals, EndsAsTheSignalWouldAndLeavesIgnoredSignalsIgnored) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // Raised in a child, since the signal is meant to end the process. If it did not, the body
    // would return and the status would be 0.
    EXPECT_EQ(InChild([signal] {
                RemoveTemporaryFileOnSignals();
                ::raise(signal);
              }),
              128 + signal);
    EXPECT_EQ(InChild([signal] {
                ::signal(signal, SIG_IGN);
                // The signal is already ignored at this point, as in a program started under
                // nohup. The call must leave it so: raise then returns and the child ends with 0.
                RemoveTemporaryFileOnSignals();
                ::raise(signal);
              }),
              0);
  }
}

}  // namespace
}  // namespace taverin::host
