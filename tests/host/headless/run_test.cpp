// Runs the real program headless in temporary directories: exit statuses, error lines,
// the command line and shots of the game's own screens.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/files.h"
#include "support/sanitized.h"
#include "support/png_reader.h"
#include "support/screen_text.h"

namespace taverin {
namespace {

using testing::Command;
using testing::FileExists;
using testing::Lines;
using testing::ListDirectory;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// What one finished run left behind. The strings are copies: RunTaverin deletes the files they
// came from before it returns. A status of -1 means the program gave no exit status at all.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Where the program's standard output goes: a file the test reads back, or a place no
// write reaches.
enum class StandardOutput { kFile, kFullDisk, kReaderGone, kClosed };

// A pipe whose reading end is closed before the program starts: every write to the end
// it returns meets EPIPE. -1 when there is no pipe.
int PipeWithItsReaderGone() {
  // O_CLOEXEC closes both ends across an exec, so a program started later holds the pipe only
  // where a test deliberately hands it over.
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  // Closing the only reading end is what makes later writes fail. The caller owns the end that is
  // returned and closes it after the run.
  close(ends[0]);
  return ends[1];
}

// How a run starts beyond its arguments.
struct Run {
  // Written to a file that the program reads as its standard input, so the empty default is an
  // input that ends at once, not a closed one.
  std::string input{};  // standard input
  StandardOutput standard_output = StandardOutput::kFile;
  std::vector<std::string> environment{};  // NAME=VALUE over the test's own
  // The program and arguments that start taverin, as prlimit and its limit; empty to
  // start taverin itself.
  std::vector<std::string> wrapper{};
  // Where it runs when not in `dir` itself.
  std::string folder{};
};

// Runs the program in `dir` with `arguments` as `run` says.
Outcome RunTaverin(const TempDir& dir, const std::vector<std::string>& arguments,
                   const Run& run = {}) {
  // The files for the standard streams go in `dir` even when the program runs in run.folder, so a
  // test can list that folder and find only what the run itself put there.
  WriteFile(dir / ".stdin", run.input);
  Command command;
  command.argv = run.wrapper;
  // The order is wrapper, program, arguments. With a wrapper of prlimit, --as=157286400 and --,
  // the command becomes prlimit --as=157286400 -- taverin --headless s.txt.
  command.argv.push_back(TAVERIN_BINARY);
  command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
  command.environment = run.environment;
  command.directory = run.folder.empty() ? dir.path() : run.folder;
  command.input = dir / ".stdin";
  command.error = dir / ".stderr";
  int pipe_end = -1;
  switch (run.standard_output) {
    case StandardOutput::kFile:
      command.output = dir / ".stdout";
      break;
    case StandardOutput::kFullDisk:
      // /dev/full is a Linux device that opens normally and fails every write with ENOSPC.
      command.output = "/dev/full";
      break;
    case StandardOutput::kReaderGone:
      pipe_end = PipeWithItsReaderGone();
      // ADD_FAILURE records the failure and carries on. The fatal ASSERT macros return without a
      // value, so they cannot be used in a function that returns an Outcome.
      if (pipe_end < 0) ADD_FAILURE() << "no pipe";
      command.output_descriptor = pipe_end;
      break;
    case StandardOutput::kClosed:
      // No descriptor is made here, so pipe_end stays -1 and nothing is closed after the run.
      command.output_descriptor = testing::kClosedOutput;
      break;
  }
  Outcome outcome;
  const std::optional<int> status = testing::RunToEnd(command);
  // The writing end has to stay open in the test until the program has been started with it. After
  // the run it is closed, so that repeated runs do not use up descriptors.
  if (pipe_end >= 0) close(pipe_end);
  if (!status) ADD_FAILURE() << "cannot run " << command.argv.front();
  // No expected status is negative, so a run that could not be started also fails the status check
  // of its test.
  outcome.status = status.value_or(-1);
  outcome.out = ReadFile(dir / ".stdout");
  outcome.err = ReadFile(dir / ".stderr");
  unlink((dir / ".stdin").c_str());
  // Only StandardOutput::kFile creates .stdout. Left in place, it would be read back as the output
  // of a later run in the same folder whose output goes elsewhere.
  unlink((dir / ".stdout").c_str());
  unlink((dir / ".stderr").c_str());
  return outcome;
}

// Runs a script given as a file named s.txt.
Outcome RunScript(const TempDir& dir, const std::string& script,
                  std::vector<std::string> more = {}) {
  // The script replaces that of an earlier call. It is passed by its bare name because the program
  // runs in `dir`, which lets error lines be compared as "s.txt:2:9: ..." without the temporary
  // folder's path.
  WriteFile(dir / "s.txt", script);
  std::vector<std::string> arguments{"--headless", "s.txt"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunTaverin(dir, arguments);
}

// The system's words for `error` as an error line ends in them.
std::string Reason(int error) { return std::string(std::strerror(error)) + "\n"; }

// The usage lines, as --help begins with them.
std::string UsageLines(const TempDir& dir) {
  const std::string help = RunTaverin(dir, {"--help"}).out;
  // The + 1 keeps the newline that ends the last usage line and drops the blank line after it:
  // "usage: a\nb\n\nmore" gives "usage: a\nb\n". Without a blank line, npos + 1 wraps to 0 and the
  // result is empty, which the caller has to check for.
  return help.substr(0, help.find("\n\n") + 1);
}

// --- Exit statuses ---

// A run and how it ends: its status, its whole standard error (its standard output is
// always empty) and a shot it must not have written, if any.
struct ExitCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and use only
  // characters GoogleTest accepts in a name.
  std::string name;
  std::vector<std::string> arguments;  // "s.txt" is the case's script
  std::string script;
  std::string input{};  // standard input
  int status = 0;
  // Compared whole, final newline included, so an additional line on standard error fails the case
  // as well.
  std::string error;
  std::string never_written;
};

// GoogleTest calls this while it registers the tests, before one of them runs. The table therefore
// holds plain values and relative paths, which each test resolves in its own temporary folder.
std::vector<ExitCase> ExitCases() {
  // 2.2 million hours of presses: more than 64 bits of clock moments count.
  std::string far = "gap:3600000";
  // The gap of 3,600,000 ms is one hour between presses, and 220 times 10,000 presses make 2.2
  // million of them, about 7.9 million million milliseconds in all.
  for (int i = 0; i < 220; ++i) far += " Right*10000";
  const std::vector<std::string> script = {"--headless", "s.txt"};
  return {
      {"ZeroWhenTheScriptRunsOut", script, "", "", 0, "", ""},
      {"ZeroWhenTheScriptRunsOutAfterMillionsOfHours", script, far, "", 0, "", ""},
      {"ZeroWhenTheScriptRunsOutInAGame", script, "2 1 " + far, "", 0, "", ""},
      {"ZeroWhenTheGameEndsTheProgram", script, "2 1 Q shot:after.txt wait:5000", "", 0, "",
       "after.txt"},
      {"OneForATextShotInAGraphicsMode", script, "2 shot:board.txt 1", "", 1,
       "board.txt: a .txt shot needs the text mode, but the screen is in graphics mode 13\n",
       "board.txt"},
      {"OneForAShotThatCannotBeWritten", script, "shot:missing/start.png shot:fine.txt", "", 1,
       "missing/start.png: " + Reason(ENOENT), "fine.txt"},
      {"TwoForABadScriptWithItsPlaceAndNothingRuns", script, "shot:early.txt\n  Enter enter\n",
       "", 2, "s.txt:2:9: unknown token 'enter'\n", "early.txt"},
      {"TwoForABadScriptOnStandardInput", {"--headless", "-"}, "", "a # \x01\n", 2,
       "-:1:5: control character in a comment\n", ""},
      {"TwoForAnEndlessStreamOfBadBytes", {"--headless", "/dev/zero"}, "", "", 2,
       "/dev/zero:1:1: control character or non-ASCII byte outside a comment\n", ""},
      {"TwoForAMissingScript", {"--headless", "missing.txt"}, "", "", 2,
       "missing.txt: " + Reason(ENOENT), ""},
      // A folder opens but cannot be read.
      {"TwoForAScriptThatIsAFolder", {"--headless", "."}, "", "", 2, ".: " + Reason(EISDIR), ""},
      {"TheFailureStatusWhenTheLayerFails", {"--headless", "s.txt", "--adapter", "ega"},
       "2 Enter", "", 3, "", ""},
  };
}

// Holds no state of its own: it only ties the tests below to ExitCase as their parameter.
class ExitStatus : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitStatus, AndTheErrorLinesSayHowTheRunEnded) {
  const ExitCase& c = GetParam();
  TempDir dir;
  // Written for every case, even one that never names s.txt. Such a case has an empty script, or
  // gives its script on standard input.
  WriteFile(dir / "s.txt", c.script);
  const Outcome outcome = RunTaverin(dir, c.arguments, {.input = c.input});
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, c.error);
  // Most cases leave this name empty, and an empty name joined to `dir` would ask about the folder
  // itself.
  if (!c.never_written.empty()) {
    EXPECT_FALSE(FileExists(dir / c.never_written));
  }
}

// The lambda names each test after its case, as in
// Runs/ExitStatus.AndTheErrorLinesSayHowTheRunEnded/ZeroWhenTheScriptRunsOut, so one case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Runs, ExitStatus, ::testing::ValuesIn(ExitCases()),
                         [](const auto& info) { return info.param.name; });

// --- Where a script may write ---

// The text shot of the video prompt, as a run at the start writes it.
std::string PromptText(const TempDir& dir) {
  // Uses a script name of its own because callers keep their script in s.txt in the same folder.
  // Both prompt-script.txt and prompt.txt stay there afterwards.
  WriteFile(dir / "prompt-script.txt", "shot:prompt.txt");
  RunTaverin(dir, {"--headless", "prompt-script.txt"});
  return ReadFile(dir / "prompt.txt");
}

TEST(ShotsFolder, AScriptCannotNameAPathOutsideItAndNothingRuns) {
  TempDir dir;
  TempDir elsewhere("taverin-elsewhere");
  WriteFile(elsewhere / "photo.png", "a photo");
  // The program runs one level down, in work, so that "../notes.txt" names a file that really
  // exists and would be overwritten if the path were accepted.
  ASSERT_EQ(mkdir((dir / "work").c_str(), 0755), 0);
  WriteFile(dir / "notes.txt", "notes");
  struct Case {
    std::string script;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"2 shot:" + elsewhere / "photo.png",
            "s.txt:1:3: a shot's path must be relative, beneath the shots folder"},
           {"shot:ok.txt\n\tshot:../notes.txt", "s.txt:2:2: a shot's path must not go up a folder with '..'"},
           {"shot:sub/../../notes.txt", "s.txt:1:1: a shot's path must not go up a folder with '..'"}}) {
    SCOPED_TRACE(c.script);
    WriteFile(dir / "work/s.txt", c.script);
    const Outcome outcome = RunTaverin(dir, {"--headless", "s.txt"}, {.folder = dir / "work"});
    EXPECT_EQ(outcome.status, 2);
    // Joining both streams checks in one comparison that the error line is there and that nothing
    // was printed on either stream besides it.
    EXPECT_EQ(outcome.out + outcome.err, c.error + "\n");  // all the run printed
  }
  EXPECT_EQ(ReadFile(elsewhere / "photo.png"), "a photo");
  EXPECT_EQ(ReadFile(dir / "notes.txt"), "notes");
  // The second script asks for a permitted ok.txt before its bad shot. Its absence here shows that
  // the whole script is checked before the first shot is written.
  EXPECT_EQ(ListDirectory(dir / "work"), "s.txt\n");
}

TEST(ShotsFolder, APathThatLeadsOutThroughALinkIsNotWritten) {
  TempDir dir;
  TempDir elsewhere("taverin-elsewhere");
  WriteFile(elsewhere / "photo.png", "a photo");
  // Three kinds of link are tried: a folder link with an absolute target, a link that is itself
  // the shot's file, and a relative folder link further down.
  ASSERT_EQ(symlink(elsewhere.path().c_str(), (dir / "pictures").c_str()), 0);
  ASSERT_EQ(symlink((elsewhere / "photo.png").c_str(), (dir / "latest.png").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  // Up out of the folder and into the other one beside it.
  const std::string beside = "../../" + elsewhere.path().substr(elsewhere.path().rfind('/') + 1);
  // A relative link resolves from the folder that holds it. From dir/sub, the first ".." reaches
  // `dir` and the second reaches the parent it shares with `elsewhere`, whose last path part
  // follows. Both temporary folders must have the same parent for this link to lead anywhere.
  ASSERT_EQ(symlink(beside.c_str(), (dir / "sub/up").c_str()), 0);
  for (const std::string path : {"pictures/photo.png", "latest.png", "sub/up/photo.png"}) {
    SCOPED_TRACE(path);
    // Unlike a path with "..", a link is only met when the shot is written. The run therefore
    // starts, writes first.txt, and stops at the bad shot with status 1 instead of 2.
    const Outcome outcome = RunScript(dir, "shot:first.txt shot:" + path + " shot:after.txt");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, path + ": a symbolic link on the way leads out of the shots folder\n");
    EXPECT_TRUE(FileExists(dir / "first.txt"));
    EXPECT_FALSE(FileExists(dir / "after.txt"));
  }
  EXPECT_EQ(ReadFile(elsewhere / "photo.png"), "a photo");
  // The listing also catches a new file left beside the photo, such as a temporary one, which
  // comparing the photo's bytes would miss.
  EXPECT_EQ(ListDirectory(elsewhere.path()), "photo.png\n");
}

TEST(ShotsFolder, ShotsGoBeneathTheFolderOfShotsWhereverTheProgramRuns) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "pictures").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "pictures/start").c_str(), 0755), 0);
  // Links that stay beneath the folder are followed.
  ASSERT_EQ(symlink("start", (dir / "pictures/begin").c_str()), 0);
  const std::string prompt = PromptText(dir);
  // Makes sure the reference is a real screen. Two empty strings would otherwise satisfy the
  // comparisons below.
  ASSERT_NE(prompt.find("Select Video Type"), std::string::npos);
  // The second path mixes a "." part, a doubled slash and the link begin, and still has to end up
  // as pictures/start/b.txt.
  WriteFile(dir / "s.txt", "shot:start/a.txt shot:./begin//b.txt");
  for (const std::vector<std::string>& shots :
       std::vector<std::vector<std::string>>{{"--shots", "pictures"},
                                             {"--shots=" + dir / "pictures"}}) {
    SCOPED_TRACE(shots.back());
    std::vector<std::string> arguments{"--headless", "s.txt"};
    arguments.insert(arguments.end(), shots.begin(), shots.end());
    const Outcome outcome = RunTaverin(dir, arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadFile(dir / "pictures/start/a.txt"), prompt);
    EXPECT_EQ(ReadFile(dir / "pictures/start/b.txt"), prompt);
    EXPECT_EQ(ListDirectory(dir / "pictures/start"), "a.txt\nb.txt\n");
    // The script's paths must be resolved from the --shots folder and not from the folder the
    // program runs in.
    EXPECT_FALSE(FileExists(dir / "start"));
    // Removing both files makes the second spelling of the option write its own. Otherwise those
    // of the first pass would satisfy the checks.
    unlink((dir / "pictures/start/a.txt").c_str());
    unlink((dir / "pictures/start/b.txt").c_str());
  }
}

TEST(ShotFiles, AReplacedFileKeepsItsPermissionBitsAndANewOneGetsTheUmasks) {
  TempDir dir;
  WriteFile(dir / "private.txt", "a secret older than the shot");
  // The bits are set explicitly, since those WriteFile leaves may depend on the umask the tests
  // were started with.
  ASSERT_EQ(chmod((dir / "private.txt").c_str(), 0600), 0);
  WriteFile(dir / "shared.txt", "old");
  ASSERT_EQ(chmod((dir / "shared.txt").c_str(), 0664), 0);
  // A umask of 027 turns the usual 0666 of a new file into 0640. Both old files differ from that:
  // 0600 is stricter for the group, and 0664 has a group write bit the mask would remove. Neither
  // mode can come from simply creating the file anew.
  const mode_t mask = umask(027);  // the program inherits it
  const Outcome outcome = RunScript(dir, "shot:private.txt shot:shared.txt shot:new.txt");
  // The umask belongs to the whole test process, so it is put back before the first ASSERT, which
  // could leave the function and pass 027 on to later tests.
  umask(mask);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const auto mode = [&](const std::string& name) {
    struct stat info {};
    stat((dir / name).c_str(), &info);
    // Masks off the file type, which st_mode holds together with the permission bits.
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode("private.txt"), 0600u);
  EXPECT_EQ(mode("shared.txt"), 0664u);
  EXPECT_EQ(mode("new.txt"), 0640u);
  // Keeping the old bits must not mean keeping the old text: the replaced file holds the same shot
  // as the new one.
  EXPECT_EQ(ReadFile(dir / "private.txt"), ReadFile(dir / "new.txt"));
}

// --- Signals, memory and the standard streams ---

TEST(Signals, KillsDuringALongRunOfShotsLeaveNoTemporaryFile) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "shots").c_str(), 0755), 0);
  // Thousands of text shots at the video prompt: the run spends its time writing them.
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "shot:shots/prompt.txt\n";
  WriteFile(dir / "s.txt", script);
  constexpr int kKills = 50;
  int left_behind = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int signal = std::array{SIGTERM, SIGINT, SIGHUP}[kill % 3];
    SCOPED_TRACE("kill " + std::to_string(kill) + " by " + strsignal(signal));
    Command command;
    command.argv = {TAVERIN_BINARY, "--headless", "s.txt"};
    command.directory = dir.path();
    command.output = dir / "out";
    testing::Child child;
    ASSERT_TRUE(child.Start(command));
    // The signal comes once the shots are being written, at a moment that moves.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!FileExists(dir / "shots/prompt.txt") && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(kill * 97 % 3000));
    child.Signal(signal);
    const std::optional<int> status = child.WaitExit(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value());
    // The program ends as the signal would end it (or had written every shot first).
    EXPECT_TRUE(*status == 128 + signal || *status == 0) << *status;
    EXPECT_EQ(ReadFile(dir / "out"), "");
    const std::string left = ListDirectory(dir / "shots");
    EXPECT_EQ(left, "prompt.txt\n");
    if (left != "prompt.txt\n") ++left_behind;
    // Each kill is judged on its own.
    std::filesystem::remove_all(dir / "shots");
    ASSERT_EQ(mkdir((dir / "shots").c_str(), 0755), 0);
  }
  EXPECT_EQ(left_behind, 0) << "of " << kKills << " kills";
}

TEST(Limits, AFileSizeLimitIsAShotThatCannotBeWritten) {
  if (!testing::FindTool("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is missing";
  TempDir dir;
  WriteFile(dir / "board.png", "an older board");
  // The prompt's text shot fits under the limit; the board's picture (some 1.8 KB) does
  // not, and the shot after it is never reached.
  WriteFile(dir / "s.txt", "shot:prompt.txt 2 2 shot:board.png shot:after.txt");
  const Outcome limited = RunTaverin(
      dir, {"--headless", "s.txt"},
      {.wrapper = {testing::FindTool("prlimit")->string(), "--fsize=1000", "--"}});
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "board.png: " + Reason(EFBIG));
  EXPECT_EQ(ReadFile(dir / "board.png"), "an older board");
  EXPECT_EQ(ListDirectory(dir.path()), "board.png\nprompt.txt\ns.txt\n");
}

// Runs taverin in `dir` with `arguments` under a limit of its address space.
Outcome RunWithMemory(const TempDir& dir, std::size_t megabytes,
                      const std::vector<std::string>& arguments) {
  // The limit is given in bytes: 150 << 20 is 157286400. The "--" ends prlimit's own options, so
  // what follows is the command to run. The bare name is a fallback for when FindTool finds
  // nothing.
  return RunTaverin(dir, arguments,
                    {.wrapper = {testing::FindTool("prlimit").value_or("prlimit").string(),
                                 "--as=" + std::to_string(megabytes << 20), "--"}});
}

TEST(Memory, RunningOutSaysSoInOneLineWithTheStatusOfItsPhase) {
#ifdef TAVERIN_SANITIZED
  GTEST_SKIP() << "a sanitizer build cannot run under a limit of its address space";
#endif
  if (!testing::FindTool("prlimit")) GTEST_SKIP() << "prlimit (util-linux) is missing";
  constexpr std::size_t kLimit = 100;  // MiB, some 6 of which the program takes to start
  TempDir dir;
  // Reading a valid script of 100 MiB needs more than the limit: nothing runs.
  {
    std::string script;
    const std::string line = "Space*10000 gap:0 Right*10000 gap:500\n";
    script.reserve(100 << 20);
    while (script.size() < (std::size_t{100} << 20)) script += line;
    WriteFile(dir / "big.txt", script);
  }
  const Outcome big = RunWithMemory(dir, kLimit, {"--headless", "big.txt"});
  EXPECT_EQ(big.status, 2);
  EXPECT_EQ(big.err, "big.txt: not enough memory\n");
  EXPECT_EQ(big.out, "");
  unlink((dir / "big.txt").c_str());
  // Millions of shots, each waiting for a moment of its own (all after the first press,
  // at the start): their 60 MiB of text fit the limit, but not with the shots set aside
  // to be written. The run ends, like a shot that cannot be written.
  {
    std::string script = "gap:3600000 ";
    script.reserve(61 << 20);
    while (script.size() < (std::size_t{60} << 20)) script += "wait:1 shot:a.txt\n";
    script += "gap:0 Q";
    WriteFile(dir / "shots.txt", script);
  }
  const Outcome shots = RunWithMemory(dir, kLimit, {"--headless", "shots.txt"});
  EXPECT_EQ(shots.status, 1);
  EXPECT_EQ(shots.err, "taverin: not enough memory\n");
  EXPECT_FALSE(FileExists(dir / "a.txt"));
  // Under the same limit a script of a thousand shots runs as ever.
  {
    std::string script;
    for (int i = 0; i < 1000; ++i) script += "shot:a.txt\n";
    WriteFile(dir / "shots.txt", script);
  }
  const Outcome fits = RunWithMemory(dir, kLimit, {"--headless", "shots.txt"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_TRUE(FileExists(dir / "a.txt"));
}

// The peak resident memory of a headless run of `script` in `dir`, in bytes; and its
// status, which must be 0.
std::size_t PeakResidentBytes(const TempDir& dir, std::string script) {
  WriteFile(dir / "s.txt", script);
  // The child starts as a copy of the test's process, whose memory the kernel counts in
  // the child's peak too: the test holds as little as it can when it starts the child,
  // and its own peak is set back to that.
  std::string().swap(script);
  WriteFile("/proc/self/clear_refs", "5");
  Command command;
  command.argv = {TAVERIN_BINARY, "--headless", "s.txt"};
  command.directory = dir.path();
  command.output = dir / "out";
  testing::Child child;
  EXPECT_TRUE(child.Start(command));
  EXPECT_EQ(child.WaitExit(std::chrono::seconds(60)), 0) << ReadFile(dir / "out");
  return static_cast<std::size_t>(child.PeakResidentKilobytes()) * 1024;
}

TEST(Memory, ShotsWaitingForTheirMomentsTakeNoMoreThanTheirScript) {
#ifdef TAVERIN_SANITIZED
  GTEST_SKIP() << "a sanitizer keeps freed memory resident";
#endif
  // Every shot is set aside before the first press (at the start, after gap:0) and waits
  // an hour for its moment, which never comes: all at one moment, or each at its own.
  TempDir dir;
  const std::size_t floor = PeakResidentBytes(dir, "gap:3600000 shot:a.png gap:0 Q");
  for (const std::string shot : {"shot:a.png ", "wait:1 shot:a.png "}) {
    SCOPED_TRACE(shot);
    std::string script = "gap:3600000 ";
    while (script.size() < (std::size_t{4} << 20)) script += shot;
    script += "gap:0 Q";
    const std::size_t size = script.size();
    const std::size_t peak = PeakResidentBytes(dir, std::move(script));
    // The script's text and its shots, with a megabyte's slack for the allocator.
    EXPECT_LE(peak, floor + 2 * size + (std::size_t{1} << 20))
        << "the run of " << size << " bytes of script took " << peak - floor
        << " bytes more than a script of one shot";
  }
}

TEST(StandardStreams, StandardErrorWithItsReaderGoneKeepsTheStatus) {
  TempDir dir;
  WriteFile(dir / "bad.txt", "Enter enter");
  WriteFile(dir / "shot.txt", "shot:missing/x.png");
  WriteFile(dir / "fine.txt", "shot:fine.txt");
  // RunTaverin always sends standard error to a file, so these commands are built by hand. They
  // cover a command line mistake, a missing script, a bad script, a failed shot and a run with
  // nothing to report.
  for (const auto& [arguments, status] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"--bogus"}, 2},
           {{"--headless", "missing.txt"}, 2},
           {{"--headless", "bad.txt"}, 2},
           {{"--headless", "shot.txt"}, 1},
           {{"--headless", "fine.txt"}, 0}}) {
    SCOPED_TRACE(arguments.back());
    const int pipe_end = PipeWithItsReaderGone();
    ASSERT_GE(pipe_end, 0);
    Command command;
    command.argv = {TAVERIN_BINARY};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.directory = dir.path();
    command.output = dir / "out";
    command.error_descriptor = pipe_end;
    // A program killed by SIGPIPE while writing its error line would not give these statuses.
    // RunToEnd returns an optional, and an empty one equals no number, so a failed start fails
    // here too.
    EXPECT_EQ(testing::RunToEnd(command), status);
    close(pipe_end);
  }
}

TEST(StandardStreams, ClosedOnesTakeNoFileOfTheRun) {
  TempDir dir;
  const std::string prompt = PromptText(dir);
  WriteFile(dir / "s.txt", "shot:a.txt shot:missing/b.png");
  Command command;
  command.argv = {TAVERIN_BINARY, "--headless", "s.txt"};
  command.directory = dir.path();
  // An open takes the lowest free descriptor. With 0, 1 and 2 all closed, a file the program opens
  // could become its standard output or standard error, and the error line for missing/b.png would
  // then land in it.
  command.close_input = true;
  command.output_descriptor = testing::kClosedOutput;
  command.error_descriptor = testing::kClosedOutput;
  EXPECT_EQ(testing::RunToEnd(command), 1);
  // The error line went nowhere, not into a file the run opened.
  EXPECT_EQ(ReadFile(dir / "a.txt"), prompt);
  EXPECT_EQ(ReadFile(dir / "s.txt"), "shot:a.txt shot:missing/b.png");
  // A closed standard input holds no script, not an empty one.
  command.argv = {TAVERIN_BINARY, "--headless", "-"};
  // Setting the descriptors back to -1 undoes the closing of both outputs, while close_input stays
  // true from the first run. The error line is then read from the file `out`.
  command.output_descriptor = -1;
  command.error_descriptor = -1;
  command.output = dir / "out";
  // An empty script would run out at once and give 0, so status 2 shows that the closed input was
  // reported as an error.
  EXPECT_EQ(testing::RunToEnd(command), 2);
  EXPECT_EQ(ReadFile(dir / "out"), "-: " + Reason(EBADF));
}

// --- The game's own screens ---

TEST(GameScreens, TheStartUpScreen) {
  TempDir dir;
  const Outcome outcome = RunScript(dir, "shot:start.txt shot:start.png");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> rows = Lines(ReadFile(dir / "start.txt"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[0].find("TAVERIN"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "Select Video Type");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "1. EGA");
  EXPECT_EQ(rows[5], "2. VGA");
  for (std::size_t row = 6; row < 25; ++row) EXPECT_EQ(rows[row], "") << row + 1;
  const auto png = testing::ReadPng(ReadFile(dir / "start.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 640u);
  // The 25 text rows at 8 pixels each make the 200 lines of the picture.
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.palette.size(), 16u);
}

TEST(GameScreens, TheFailureOnAnEgaAdapter) {
  TempDir dir;
  // The 2 picks VGA, which the EGA adapter cannot show. The shot therefore catches the failure
  // screen, and Enter is the key that screen waits for.
  const Outcome outcome = RunScript(dir, "2 shot:failure.txt Enter", {"--adapter", "ega"});
  ASSERT_EQ(outcome.status, 3) << outcome.err;
  const std::vector<std::string> rows = Lines(ReadFile(dir / "failure.txt"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[2], "Select Video Type");
  EXPECT_EQ(rows[5], "2. VGA");
  EXPECT_EQ(rows[6], "");
  // Only the start of this row is compared, so the test does not depend on where the failure is
  // said to have happened.
  EXPECT_TRUE(rows[7].starts_with("Illegal function call in ")) << rows[7];
  EXPECT_EQ(rows[8], "");
  EXPECT_EQ(rows[9], "Hit any key to return to system");
}

TEST(GameScreens, RunsAreRepeatable) {
  TempDir dir;
  const std::string script = "2 1 P wait:2000 shot:a.png P wait:2000 shot:b.png";
  // The clock starts half a second before midnight, so the waits of 2000 ms carry each run across
  // the change of day.
  ASSERT_EQ(RunScript(dir, script, {"--time", "23:59:59.50"}).status, 0);
  // Both pictures are read now because the second run writes to the same names.
  const std::string first = ReadFile(dir / "a.png") + ReadFile(dir / "b.png");
  ASSERT_EQ(RunScript(dir, script, {"--time", "23:59:59.50"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "a.png") + ReadFile(dir / "b.png"), first);
  const auto png = testing::ReadPng(ReadFile(dir / "a.png"));
  // Confirms that the runs compared real pictures of the game's 256-colour screen and not two
  // empty files.
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.palette.size(), 256u);
}

TEST(GameScreens, PressesWrittenAfterALaterShotReachTheGameAtTheirOwnMoments) {
  // Two players; the five Enter presses at 2010 to 2050 ms land on an occupied square.
  // Shot a is due at 3000 ms though written before them, shot b at 2060 ms: both show
  // the board as the same script written in the order of its moments leaves it.
  TempDir dir;
  // The presses of 2 fall at 1000 and 2000 ms. The gap of 10 then puts the Enter presses at 2010
  // to 2050 and the first shot at 2060, and the gap of 940 brings the second shot close to 3000.
  const Outcome reference =
      RunScript(dir, "gap:1000 2 2 gap:10 Enter*5 shot:ref-b.png gap:940 shot:ref-a.png Esc");
  ASSERT_EQ(reference.status, 0) << reference.err;
  // A shot takes its moment from the gap before it but does not delay later presses. Shot a is due
  // 1000 ms after the press at 2000, yet the first Enter still comes 10 ms after that press.
  const Outcome outcome =
      RunScript(dir, "gap:1000 2 2 shot:a.png gap:10 Enter*5 shot:b.png gap:1000 wait:5000 Esc");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(dir / "b.png"), ReadFile(dir / "ref-b.png"));
  EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "ref-a.png"));
}

TEST(GameScreens, AScriptOnStandardInput) {
  TempDir dir;
  const Outcome outcome = RunTaverin(dir, {"--headless", "-"}, {.input = "shot:in.txt"});
  EXPECT_EQ(outcome.status, 0);
  // at() throws when the shot is missing or too short, which fails the test, where [] would read
  // past the end.
  EXPECT_EQ(Lines(ReadFile(dir / "in.txt")).at(2), "Select Video Type");
}

TEST(GameScreens, AHeadlessRunNeverLoadsTheWindowsLibraries) {
  // The dynamic loader reports every library it opens when LD_DEBUG asks it to; the C
  // library among them shows that the report came.
  TempDir dir;
  // The script enters the graphics mode and writes a PNG, so the check covers drawing and saving a
  // picture and not only the text prompt.
  WriteFile(dir / "s.txt", "2 shot:vga.png Esc");
  const Outcome outcome =
      RunTaverin(dir, {"--headless", "s.txt"}, {.environment = {"LD_DEBUG=files"}});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(FileExists(dir / "vga.png"));
  EXPECT_NE(outcome.err.find("libc.so"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("SDL"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("taverin-window"), std::string::npos) << outcome.err;
}

// --- The command line ---

TEST(CommandLineRun, HelpAndVersionPrintOnStandardOutput) {
  TempDir dir;
  // Help is printed whatever else is wrong: an unknown option before it, a bad adapter, a --time
  // without its value after it, or a script that does not exist in this folder.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"-h"},
                                             {"--bogus", "--help"},
                                             {"--adapter", "cga", "--help", "--time"},
                                             {"--headless", "s.txt", "--help"}}) {
    const Outcome outcome = RunTaverin(dir, arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with("usage: taverin")) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_EQ(RunTaverin(dir, {"-V"}).out, RunTaverin(dir, {"--version"}).out);
  const Outcome version = RunTaverin(dir, {"--time", "x", "--version"});
  EXPECT_EQ(version.status, 0);
  // The macros are string literals that the compiler joins with their neighbours, so the first two
  // lines of the output are compared as one piece.
  EXPECT_TRUE(version.out.starts_with("taverin " TAVERIN_VERSION "\nCopyright (C) " TAVERIN_COPYRIGHT
                                      "\n"))
      << version.out;
  EXPECT_NE(version.out.find("\nLicense GPL-2.0-or-later"), std::string::npos);
  EXPECT_EQ(version.err, "");
}

TEST(CommandLineRun, TheHelpOfABuildPointsToTheDocumentsItHas) {
  // The program in its build tree has no installed manual page or README: its help names
  // the build's manual page and the source tree's README, which are there.
  TempDir dir;
  const std::vector<std::string> lines = Lines(RunTaverin(dir, {"--help"}).out);
  ASSERT_GE(lines.size(), 3u);
  const std::size_t end = lines.size();
  EXPECT_EQ(lines[end - 3], "More in this build's manual page and README:");
  ASSERT_TRUE(lines[end - 2].starts_with("  man -l ")) << lines[end - 2];
  const std::string manual = lines[end - 2].substr(9);
  EXPECT_TRUE(manual.ends_with("/data/taverin.6") && FileExists(manual)) << manual;
  const std::string readme = lines[end - 1].substr(2);
  EXPECT_TRUE(readme.ends_with("/README.md") && FileExists(readme)) << readme;
  EXPECT_NE(ReadFile(readme).find("# TAVERIN"), std::string::npos);
}

TEST(CommandLineRun, HelpAndVersionSayWhenTheirOutputCannotBeWritten) {
  TempDir dir;
  for (const auto& [where, error] : {std::pair{StandardOutput::kFullDisk, ENOSPC},
                                      std::pair{StandardOutput::kReaderGone, EPIPE},
                                      std::pair{StandardOutput::kClosed, EBADF}}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(option) + " meeting " + std::strerror(error));
      const Outcome outcome = RunTaverin(dir, {option}, {.standard_output = where});
      EXPECT_EQ(outcome.status, 1);
      // The broken pipe has to be reported like the other two failures, so the program must
      // survive the write instead of being ended by SIGPIPE.
      EXPECT_EQ(outcome.err, "taverin: cannot write to standard output: " + Reason(error));
    }
  }
}

TEST(CommandLineRun, ValuesAfterEqualsRunAsValuesApart) {
  TempDir dir;
  // Blue's first move, then the computer's, which follows the clock.
  WriteFile(dir / "s.txt", "1 1 Right Right Enter wait:5000 shot:board.png");
  ASSERT_EQ(RunTaverin(dir, {"--headless", "s.txt", "--time", "09:30:00.00"}).status, 0);
  const std::string apart = ReadFile(dir / "board.png");
  ASSERT_EQ(RunTaverin(dir, {"--time=09:30:00.00", "--headless=s.txt"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "board.png"), apart);
  // A different time has to change the computer's move. This shows that the value after the equals
  // sign is really used; if it were ignored, the comparison above would hold as well.
  ASSERT_EQ(RunTaverin(dir, {"--time=17:45:10.00", "--headless=s.txt"}).status, 0);
  EXPECT_NE(ReadFile(dir / "board.png"), apart) << "the computer moved as at another time";
  WriteFile(dir / "ega.txt", "2 shot:failure.txt Enter");
  EXPECT_EQ(RunTaverin(dir, {"--headless=ega.txt", "--adapter=ega"}).status, 3);
  EXPECT_NE(ReadFile(dir / "failure.txt").find("Illegal function call"), std::string::npos);
}

TEST(CommandLineRun, HeadlessTakesTheNextArgumentAsItsScript) {
  TempDir dir;
  // --headless takes whatever follows as its script, even a word that looks like an option. The
  // error therefore concerns a file called --help, whereas "--headless s.txt --help" prints the
  // help.
  const Outcome outcome = RunTaverin(dir, {"--headless", "--help"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "--help: " + Reason(ENOENT));
}

TEST(CommandLineRun, MistakesExitWith2AndSaySoAboveTheUsage) {
  struct Mistake {
    std::vector<std::string> arguments;
    std::string first_line;
  };
  TempDir dir;
  // If one of the mistaken command lines did run this script, it would leave ran.txt, which is
  // looked for after the loop.
  WriteFile(dir / "s.txt", "shot:ran.txt");
  const std::string usage = UsageLines(dir);
  // UsageLines returns an empty string when the help has no blank line, so the text is checked
  // before every case is compared with it.
  ASSERT_TRUE(usage.starts_with("usage: taverin ")) << usage;
  // The times step just outside each field's range (24 hours, 60 minutes, 60 seconds) or miss a
  // digit or the hundredths. The last case shows that a long value is quoted only in part: of its
  // 100,000 letters the line keeps 60, followed by "...".
  for (const Mistake& mistake : std::vector<Mistake>{
           {{"--bogus"}, "taverin: unknown option '--bogus'"},
           {{"stray"}, "taverin: unexpected argument 'stray'"},
           {{"--headless"}, "taverin: --headless needs a SCRIPT (a path, or - for standard input)"},
           {{"--help=x"}, "taverin: --help takes no value"},
           {{"--version="}, "taverin: --version takes no value"},
           {{"--headless", "s.txt", "--headless", "s.txt"},
            "taverin: --headless given more than once"},
           {{"--time", "12:00:00.00"}, "taverin: --time is only for a --headless run"},
           {{"--headless", "s.txt", "--time", "24:00:00.00"},
            "taverin: --time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '24:00:00.00'"},
           {{"--headless", "s.txt", "--time", "12:60:00.00"},
            "taverin: --time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:60:00.00'"},
           {{"--headless", "s.txt", "--time", "12:00:60.00"},
            "taverin: --time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:00:60.00'"},
           {{"--headless", "s.txt", "--time", "12:00:00.5"},
            "taverin: --time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:00:00.5'"},
           {{"--headless", "s.txt", "--time", "1:00:00.00"},
            "taverin: --time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '1:00:00.00'"},
           {{"--headless", "s.txt", "--time"}, "taverin: --time needs a value"},
           {{"--headless", "s.txt", "--adapter", "cga"},
            "taverin: --adapter takes vga or ega, not 'cga'"},
           {{"--headless", "s.txt", "--adapter=cga"},
            "taverin: --adapter takes vga or ega, not 'cga'"},
           {{"--headless=s.txt", "--time=12:00:00"},
            "taverin: --time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:00:00'"},
           {{"--adapter", "ega", "--adapter", "vga"}, "taverin: --adapter given more than once"},
           {{"--adapter", "--help"}, "taverin: --adapter takes vga or ega, not '--help'"},
           {{"--headless="}, "taverin: --headless needs a SCRIPT (a path, or - for standard input)"},
           {{"--headless=s.txt", "--time="}, "taverin: --time needs a value"},
           {{"--adapter="}, "taverin: --adapter needs a value"},
           {{"--headless=s.txt", "--shots="}, "taverin: --shots needs a value"},
           {{"--shots", "."}, "taverin: --shots is only for a --headless run"},
           {{"--headless=s.txt", "--shots", "missing"},
            std::string("taverin: --shots needs an existing folder, not 'missing' (") +
                std::strerror(ENOENT) + ")"},
           {{"--headless=s.txt", "--shots=s.txt"},
            std::string("taverin: --shots needs an existing folder, not 's.txt' (") +
                std::strerror(ENOTDIR) + ")"},
           {{"--adapter=" + std::string(100'000, 'x')},
            "taverin: --adapter takes vga or ega, not '" + std::string(60, 'x') + "...'"}}) {
    SCOPED_TRACE(mistake.first_line);
    const Outcome outcome = RunTaverin(dir, mistake.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], mistake.first_line);
    // The + 1 skips the newline after the first line. The rest must be exactly the usage lines,
    // with nothing between or after them.
    EXPECT_EQ(outcome.err.substr(lines[0].size() + 1), usage);
  }
  EXPECT_FALSE(FileExists(dir / "ran.txt"));
}

}  // namespace
}  // namespace taverin
