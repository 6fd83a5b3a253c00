// Runs the real program headless in temporary directories: exit statuses, error lines,
// the command line and shots of the game's own screens.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/screen_text.h"

namespace taverin {
namespace {

using testing::Command;
using testing::FileExists;
using testing::Lines;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Starts the built program as a child process in a temporary directory and judges it from outside,
// by its exit status, its two output streams and the files its shots leave. RunTaverin sets up the
// streams, waits for the end and gathers the result in an Outcome, whose status stays -1 when the
// program could not be run. RunScript goes through it after storing the script as s.txt. The
// captured streams are deleted after a run but shots stay in the directory, so tests read them
// afterwards, and a later run with the same shot name replaces the earlier picture.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Where the program's standard output goes: a file the test reads back, or a place no
// write reaches.
enum class StandardOutput { kFile, kFullDisk, kReaderGone, kClosed };

// Runs the program in `dir` with `arguments`, `input` on its standard input and
// `environment` (NAME=VALUE) over the test's own.
Outcome RunTaverin(const TempDir& dir, const std::vector<std::string>& arguments,
                   const std::string& input = "",
                   StandardOutput standard_output = StandardOutput::kFile,
                   const std::vector<std::string>& environment = {}) {
  // Input goes through a file even when it is empty, so the program meets an end of input instead
  // of the test's own standard input.
  WriteFile(dir / ".stdin", input);
  Command command;
  command.argv = {TAVERIN_BINARY};
  command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
  command.environment = environment;
  command.directory = dir.path();
  command.input = dir / ".stdin";
  command.error = dir / ".stderr";
  // -1 means that no pipe was made; the close after the run depends on it.
  int pipe_ends[2] = {-1, -1};
  switch (standard_output) {
    case StandardOutput::kFile:
      command.output = dir / ".stdout";
      break;
    case StandardOutput::kFullDisk:
      // Linux opens /dev/full normally but fails every write to it with ENOSPC.
      command.output = "/dev/full";
      break;
    case StandardOutput::kReaderGone:
      // The reading end is closed before the program starts: every write meets EPIPE.
      if (pipe2(pipe_ends, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
      close(pipe_ends[0]);
      // The test keeps this writing end open until the child has been run, then closes it below.
      command.output_descriptor = pipe_ends[1];
      break;
    case StandardOutput::kClosed:
      command.output_descriptor = testing::kClosedOutput;
      break;
  }
  Outcome outcome;
  const std::optional<int> status = testing::RunToEnd(command);
  // Without this, each kReaderGone run would leave a descriptor open in the test process.
  if (pipe_ends[1] >= 0) close(pipe_ends[1]);
  // ADD_FAILURE records the failure without leaving the function, so the files are still cleaned
  // up and the caller gets status -1.
  if (!status) ADD_FAILURE() << "cannot run " << TAVERIN_BINARY;
  outcome.status = status.value_or(-1);
  // Only kFile sends output to .stdout. Tests that choose another destination check the status and
  // the error text, not `out`.
  outcome.out = ReadFile(dir / ".stdout");
  outcome.err = ReadFile(dir / ".stderr");
  // Removed so that a later run in the same directory cannot read this run's output as its own.
  // Where .stdout was not made, unlink fails and the result is ignored.
  unlink((dir / ".stdin").c_str());
  unlink((dir / ".stdout").c_str());
  unlink((dir / ".stderr").c_str());
  return outcome;
}

// Runs a script given as a file named s.txt.
Outcome RunScript(const TempDir& dir, const std::string& script,
                  std::vector<std::string> more = {}) {
  WriteFile(dir / "s.txt", script);
  // The relative name works because the program runs inside `dir`, and it appears unchanged in
  // error lines such as `s.txt:2:9: ...`.
  std::vector<std::string> arguments{"--headless", "s.txt"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunTaverin(dir, arguments);
}

// The system's words for `error` as an error line ends in them.
std::string Reason(int error) { return std::string(std::strerror(error)) + "\n"; }

// The usage lines, as --help begins with them.
std::string UsageLines(const TempDir& dir) {
  const std::string help = RunTaverin(dir, {"--help"}).out;
  // Cuts at the first blank line and keeps the newline that ends the last usage line. Without a
  // blank line, npos + 1 wraps to 0 and the result is empty, so callers should check it before
  // comparing.
  return help.substr(0, help.find("\n\n") + 1);
}

// --- Exit statuses ---

TEST(ExitStatus, ZeroWhenTheScriptRunsOut) {
  TempDir dir;
  // 2.2 million hours of presses: more than 64 bits of clock moments count.
  std::string far = "gap:3600000";
  // 220 times 10000 presses, each 3600000 ms (one hour) after the one before.
  for (int i = 0; i < 220; ++i) far += " Right*10000";
  // The empty script has nothing to wait for, `far` sends its presses to the video prompt, and the
  // last sends them into a one-player VGA game.
  for (const std::string& script : {std::string(), far, "2 1 " + far}) {
    // `far` is over 2600 characters long, so the trace shows just its beginning.
    SCOPED_TRACE("script " + script.substr(0, 30) + (script.size() > 30 ? "..." : ""));
    const Outcome outcome = RunScript(dir, script);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(ExitStatus, ZeroWhenTheGameEndsTheProgram) {
  TempDir dir;
  // Q leaves the game while script remains; the missing after.txt shows that the rest is dropped,
  // not run.
  const Outcome outcome = RunScript(dir, "2 1 Q shot:after.txt wait:5000");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_FALSE(FileExists(dir / "after.txt"));
}

TEST(ExitStatus, OneForATextShotInAGraphicsMode) {
  TempDir dir;
  // Choice 2 has already switched to mode 13 when the shot falls due, and the .txt ending is what
  // asks for text.
  const Outcome outcome = RunScript(dir, "2 shot:board.txt 1");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "board.txt: a .txt shot needs the text mode, but the screen is in graphics mode 13\n");
  EXPECT_FALSE(FileExists(dir / "board.txt"));
}

TEST(ExitStatus, OneForAShotThatCannotBeWritten) {
  TempDir dir;
  // The directory `missing` does not exist and is not created. The first failed shot ends the run,
  // so the second, which could be written, is not taken.
  const Outcome outcome = RunScript(dir, "shot:missing/start.png shot:fine.txt");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "missing/start.png: " + Reason(ENOENT));
  EXPECT_FALSE(FileExists(dir / "fine.txt"));
}

TEST(ExitStatus, TwoForABadScriptWithItsPlaceAndNothingRuns) {
  TempDir dir;
  const Outcome outcome = RunScript(dir, "shot:early.txt\n  Enter enter\n");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "s.txt:2:9: unknown token 'enter'\n");
  EXPECT_FALSE(FileExists(dir / "early.txt"));
}

TEST(ExitStatus, TwoForABadScriptOnStandardInput) {
  TempDir dir;
  // Standard input is named `-` in errors. The control character is the fifth on its line, after
  // `a`, a blank, `#` and a blank.
  const Outcome outcome = RunTaverin(dir, {"--headless", "-"}, "a # \x01\n");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "-:1:5: control character in a comment\n");
}

TEST(ExitStatus, TwoForAnEndlessStreamOfBadBytes) {
  TempDir dir;
  // /dev/zero has no end, so this finishes only if the program rejects the first bad byte without
  // reading its whole input first.
  const Outcome outcome = RunTaverin(dir, {"--headless", "/dev/zero"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "/dev/zero:1:1: control character or non-ASCII byte outside a comment\n");
}

TEST(ExitStatus, TwoForAnUnreadableScript) {
  TempDir dir;
  // A script that cannot be read counts as a bad request, status 2, unlike a shot that cannot be
  // written, which gives 1.
  const Outcome missing = RunTaverin(dir, {"--headless", "missing.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "missing.txt: " + Reason(ENOENT));
  // A directory opens but cannot be read.
  const Outcome directory = RunTaverin(dir, {"--headless", "."});
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.err, ".: " + Reason(EISDIR));
}

TEST(ExitStatus, TheFailureStatusWhenTheLayerFails) {
  TempDir dir;
  // Choice 2 asks for a mode the EGA adapter lacks, and Enter answers the failure screen. The
  // message is drawn on the game's screen, so both streams stay empty.
  const Outcome outcome = RunScript(dir, "2 Enter", {"--adapter", "ega"});
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

// --- The game's own screens ---

TEST(GameScreens, TheStartUpScreen) {
  TempDir dir;
  const Outcome outcome = RunScript(dir, "shot:start.txt shot:start.png");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> rows = Lines(ReadFile(dir / "start.txt"));
  // Blank rows are written too, so rows[0] is screen row 1 and rows[24] is row 25.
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
  EXPECT_EQ(png.height, 200u);
  // The text screen is saved with 16 colours; a mode 13 shot has 256.
  EXPECT_EQ(png.palette.size(), 16u);
}

TEST(GameScreens, TheFailureOnAnEgaAdapter) {
  TempDir dir;
  // The shot comes before Enter because that key dismisses the failure screen and ends the run.
  const Outcome outcome = RunScript(dir, "2 shot:failure.txt Enter", {"--adapter", "ega"});
  ASSERT_EQ(outcome.status, 3) << outcome.err;
  const std::vector<std::string> rows = Lines(ReadFile(dir / "failure.txt"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[2], "Select Video Type");
  EXPECT_EQ(rows[5], "2. VGA");
  EXPECT_EQ(rows[6], "");
  // Just the beginning is compared, so the place named after "in" may change without breaking this
  // test.
  EXPECT_TRUE(rows[7].starts_with("Illegal function call in ")) << rows[7];
  EXPECT_EQ(rows[8], "");
  EXPECT_EQ(rows[9], "Hit any key to return to system");
}

TEST(GameScreens, RunsAreRepeatable) {
  TempDir dir;
  const std::string script = "2 1 P wait:2000 shot:a.png P wait:2000 shot:b.png";
  // The fixed start time gives both runs the same clock. It is half a second before midnight, so
  // the first two-second wait also crosses into the next day.
  ASSERT_EQ(RunScript(dir, script, {"--time", "23:59:59.50"}).status, 0);
  // Read before the second run, which writes to the same two names.
  const std::string first = ReadFile(dir / "a.png") + ReadFile(dir / "b.png");
  ASSERT_EQ(RunScript(dir, script, {"--time", "23:59:59.50"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "a.png") + ReadFile(dir / "b.png"), first);
  // Shows that the equal bytes are a real picture and not two empty reads.
  const auto png = testing::ReadPng(ReadFile(dir / "a.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.palette.size(), 256u);
}

TEST(GameScreens, PressesWrittenAfterALaterShotReachTheGameAtTheirOwnMoments) {
  // Two players; the five Enter presses at 2010 to 2050 ms land on an occupied square.
  // Shot a is due at 3000 ms though written before them, shot b at 2060 ms: both show
  // the board as the same script written in the order of its moments leaves it.
  TempDir dir;
  const Outcome reference =
      RunScript(dir, "gap:1000 2 2 gap:10 Enter*5 shot:ref-b.png gap:940 shot:ref-a.png Esc");
  ASSERT_EQ(reference.status, 0) << reference.err;
  // A press comes one gap after the previous press, while a shot is due one gap after it without
  // delaying later presses. So `a` is due at 2000 + 1000 = 3000 ms, yet the first Enter still
  // comes at 2010. The final wait holds Esc back until `a` has been taken.
  const Outcome outcome =
      RunScript(dir, "gap:1000 2 2 shot:a.png gap:10 Enter*5 shot:b.png gap:1000 wait:5000 Esc");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(dir / "b.png"), ReadFile(dir / "ref-b.png"));
  EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "ref-a.png"));
}

TEST(GameScreens, AScriptOnStandardInput) {
  TempDir dir;
  // The script has no final newline, so its last token must also count when input simply ends.
  const Outcome outcome = RunTaverin(dir, {"--headless", "-"}, "shot:in.txt");
  EXPECT_EQ(outcome.status, 0);
  // at() throws if the shot is missing or short, where plain indexing would be undefined.
  EXPECT_EQ(Lines(ReadFile(dir / "in.txt")).at(2), "Select Video Type");
}

TEST(GameScreens, AHeadlessRunNeverLoadsTheWindowsLibraries) {
  // The dynamic loader reports every library it opens when LD_DEBUG asks it to; the C
  // library among them shows that the report came.
  TempDir dir;
  WriteFile(dir / "s.txt", "2 shot:vga.png Esc");
  // The loader's report arrives on standard error, so `err` is searched here instead of being
  // expected empty.
  const Outcome outcome =
      RunTaverin(dir, {"--headless", "s.txt"}, "", StandardOutput::kFile, {"LD_DEBUG=files"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(FileExists(dir / "vga.png"));
  EXPECT_NE(outcome.err.find("libc.so"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("SDL"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("taverin-window"), std::string::npos) << outcome.err;
}

// --- The command line ---

TEST(CommandLineRun, HelpAndVersionPrintOnStandardOutput) {
  TempDir dir;
  // --help wins over mistakes on either side of it: an unknown option before, a --time without a
  // value after. s.txt is not created here, so trying to run it would give status 2.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"--bogus", "--help"},
                                             {"--adapter", "cga", "--help", "--time"},
                                             {"--headless", "s.txt", "--help"}}) {
    const Outcome outcome = RunTaverin(dir, arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with("usage: taverin")) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
  const Outcome version = RunTaverin(dir, {"--time", "x", "--version"});
  EXPECT_EQ(version.status, 0);
  // The prefix is joined by the compiler, so both macros must expand to string literals.
  EXPECT_TRUE(version.out.starts_with("taverin " TAVERIN_VERSION "\nCopyright (C) " TAVERIN_COPYRIGHT
                                      "\n"))
      << version.out;
  EXPECT_NE(version.out.find("\nLicense GPL-2.0-or-later"), std::string::npos);
  EXPECT_EQ(version.err, "");
}

TEST(CommandLineRun, HelpAndVersionSayWhenTheirOutputCannotBeWritten) {
  TempDir dir;
  for (const auto& [where, error] : {std::pair{StandardOutput::kFullDisk, ENOSPC},
                                      std::pair{StandardOutput::kReaderGone, EPIPE},
                                      std::pair{StandardOutput::kClosed, EBADF}}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(option) + " meeting " + std::strerror(error));
      const Outcome outcome = RunTaverin(dir, {option}, "", where);
      // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default.
      // Status 1 with a message means that the program outlives the signal and sees EPIPE.
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, "taverin: cannot write to standard output: " + Reason(error));
    }
  }
}

TEST(CommandLineRun, ValuesAfterEqualsRunAsValuesApart) {
  TempDir dir;
  // Blue's first move, then the computer's, which follows the clock.
  WriteFile(dir / "s.txt", "1 1 Right Right Enter wait:5000 shot:board.png");
  ASSERT_EQ(RunTaverin(dir, {"--headless", "s.txt", "--time", "09:30:00.00"}).status, 0);
  // Kept in memory because the next runs overwrite board.png.
  const std::string apart = ReadFile(dir / "board.png");
  ASSERT_EQ(RunTaverin(dir, {"--time=09:30:00.00", "--headless=s.txt"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "board.png"), apart);
  // Equal pictures alone would also result if --time were ignored in both spellings; a different
  // time changing the board rules that out.
  ASSERT_EQ(RunTaverin(dir, {"--time=17:45:10.00", "--headless=s.txt"}).status, 0);
  EXPECT_NE(ReadFile(dir / "board.png"), apart) << "the computer moved as at another time";
  WriteFile(dir / "ega.txt", "2 shot:failure.txt Enter");
  // Status 3 shows that the adapter value arrived, since choice 2 fails on EGA but not on VGA.
  EXPECT_EQ(RunTaverin(dir, {"--headless=ega.txt", "--adapter=ega"}).status, 3);
  EXPECT_NE(ReadFile(dir / "failure.txt").find("Illegal function call"), std::string::npos);
}

TEST(CommandLineRun, HeadlessTakesTheNextArgumentAsItsScript) {
  TempDir dir;
  // --headless claims whatever follows as its path, so no help is printed and the program tries to
  // open a file called `--help`.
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
  WriteFile(dir / "s.txt", "shot:ran.txt");
  // Taken from the program's own help, so a change to the usage text needs no change here.
  const std::string usage = UsageLines(dir);
  // Guards against an empty `usage`, which would make the comparisons below meaningless.
  ASSERT_TRUE(usage.starts_with("usage: taverin ")) << usage;
  // The --time cases step just past a limit (hour 24, minute 60, second 60) or break the fixed
  // width (one-digit hour, one-digit or absent hundredths). `--version=` shows that an empty value
  // still counts as a value.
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
           {{"--adapter", "--help"}, "taverin: --adapter takes vga or ega, not '--help'"}}) {
    SCOPED_TRACE(mistake.first_line);
    const Outcome outcome = RunTaverin(dir, mistake.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], mistake.first_line);
    // The + 1 skips the newline after the first line. For `--bogus` that line has 33 characters,
    // so the comparison starts at 34 and the rest must be exactly the usage.
    EXPECT_EQ(outcome.err.substr(lines[0].size() + 1), usage);
  }
  // Checked once after the loop, since the cases share one directory: s.txt is a valid script, and
  // a single run of it would have left this file.
  EXPECT_FALSE(FileExists(dir / "ran.txt"));
}

}  // namespace
}  // namespace taverin
