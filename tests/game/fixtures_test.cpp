// Runs the committed headless scripts through the program and checks every shot:
// probe tables from an independent model for two-player games, golden pictures for
// one-player games, exact text for text-mode shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "support/game_rig.h"
#include "support/child.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/test_display.h"

namespace taverin::game::testing {
namespace {

namespace fs = std::filesystem;

// Turns each .keys script in the fixture folder into one parameterised test, whose parameter also
// names the folder of expected files. The test runs the binary in a temporary directory, then
// reads the script again as plain words to learn which shots must have appeared there. ReadShot
// turns a PNG shot into a Display, which CheckExpectations probes when a table exists; otherwise
// its pixels are compared with a golden picture loaded the same way.
const fs::path kFixtures = TAVERIN_GAME_FIXTURES;
const fs::path kBinary = TAVERIN_BINARY;

using taverin::testing::ReadFile;

// A shot as the screen it shows, so the tests' read-back helpers apply to it.
struct Shot {
  host::Display display = taverin::testing::DisplayInMode(13);
  int palette_size = 0;
};

// The picture of a PNG shot, or nothing when the file holds no 8-bit paletted picture
// of the graphics modes' size.
std::optional<Shot> ReadShot(const fs::path& path) {
  const taverin::testing::PngContent png = taverin::testing::ReadPng(ReadFile(path));
  if (!png.ok || png.width != screen::kWidth || png.height != screen::kHeight ||
      png.bit_depth != 8 || png.colour_type != PNG_COLOR_TYPE_PALETTE) {
    return std::nullopt;
  }
  std::optional<Shot> shot(std::in_place);
  shot->palette_size = static_cast<int>(png.palette.size());
  // The palette size stands for the mode: 16 entries make the display mode 7, any other count mode
  // 13.
  shot->display = taverin::testing::DisplayInMode(shot->palette_size == 16 ? 7 : 13);
  std::copy(png.indices.begin(), png.indices.end(), shot->display.Pixels().begin());
  return shot;
}

// Checks a shot against a probe table; returns the failures, one per line.
std::string CheckExpectations(const Shot& shot, const std::string& table) {
  std::istringstream in(table);
  std::ostringstream failures;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    // A blank line leaves kind empty, so it is skipped like a # comment.
    if (kind.empty() || kind[0] == '#') continue;
    if (kind == "mode") {
      int mode = 0;
      words >> mode;
      if (shot.palette_size != (mode == 7 ? 16 : 256)) failures << line << ": palette\n";
    } else if (kind == "board") {
      int column = 0;
      int row = 0;
      words >> column >> row;
      Position position;
      // The ten rows come from the table itself, not from this line, so the outer loop goes on
      // after them.
      for (std::string& square_row : position) std::getline(in, square_row);
      if (ReadPosition(shot.display) != position) failures << "board differs\n";
      const std::string board = CheckBoardInside(shot.display, position, column, row);
      if (!board.empty()) failures << "board picture: " << board << "\n";
    } else if (kind == "pixel") {
      int x = 0;
      int y = 0;
      int colour = 0;
      words >> x >> y >> colour;
      if (const int shown = PixelAt(shot.display, x, y); shown != colour) {
        failures << line << ": " << shown << "\n";
      }
    } else if (kind == "text") {
      int row = 0;
      int column = 0;
      int colour = 0;
      words >> row >> column >> colour;
      const std::size_t first = line.find('"');
      // Taken from the raw line because >> would split at spaces. In text 9 31 14 "  PASS!  " the
      // quotes are at 13 and 23, so 23 - 13 - 1 = 9 characters are kept, padding included.
      const std::string text = line.substr(first + 1, line.rfind('"') - first - 1);
      const std::string shown = TextAt(shot.display, row, column, int(text.size()), colour);
      if (shown != text) failures << line << ": shows \"" << shown << "\"\n";
    } else if (kind == "blank") {
      int row = 0;
      int column = 0;
      int cells = 0;
      words >> row >> column >> cells;
      if (!CellsBlank(shot.display, row, column, cells)) failures << line << ": not blank\n";
    } else {
      // A misspelt kind counts as a failure, so a probe cannot drop out unnoticed.
      failures << line << ": unknown line\n";
    }
  }
  return failures.str();
}

std::vector<std::string> ListFixtures() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    if (entry.path().extension() == ".keys") names.push_back(entry.path().stem());
  }
  // Directory order is unspecified; sorting gives the tests a stable order.
  std::sort(names.begin(), names.end());
  return names;
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, EveryShotShowsWhatIsExpected) {
  const fs::path script = kFixtures / (GetParam() + ".keys");
  const fs::path expected = kFixtures / GetParam();
  const std::string text = ReadFile(script);
  // Options of the run stand in the script's "# args:" comment, apart by spaces.
  taverin::testing::Command command;
  command.argv = {kBinary, "--headless", script};
  constexpr std::string_view kArgs = "# args: ";
  if (const auto at = text.find(kArgs); at != std::string::npos) {
    const auto from = at + kArgs.size();
    // A comment "# args: a b" appends a and b after the script's name. Without a newline after it,
    // find gives npos and substr cuts the oversized length at the end of the text.
    std::istringstream args(text.substr(from, text.find('\n', from) - from));
    for (std::string arg; args >> arg;) command.argv.push_back(arg);
  }

  taverin::testing::TempDir work_dir("taverin-game");
  const fs::path work = work_dir.path();
  // The program runs in the work directory, so shots with relative names are written there, where
  // the checks look for them.
  command.directory = work;
  command.output = work / "stdout.log";
  command.error = work / "stderr.log";
  const std::optional<int> status = taverin::testing::RunToEnd(command);
  ASSERT_TRUE(status) << "cannot run " << kBinary;
  EXPECT_EQ(*status, 0) << ReadFile(work / "stderr.log");
  EXPECT_EQ(ReadFile(work / "stdout.log"), "");

  // Every shot the script names is checked, and "never" shots fall after the end.
  std::vector<fs::path> shots;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // Dropping the five characters of shot: leaves the file name, as in shot:end.png giving
    // end.png.
    if (word.starts_with("shot:")) shots.push_back(word.substr(5));
  }
  int checked = 0;
  for (const fs::path& shot : shots) {
    SCOPED_TRACE(shot.string());
    if (shot.stem() == "never") {
      EXPECT_FALSE(fs::exists(work / shot));
      continue;
    }
    if (shot.extension() == ".txt") {
      ASSERT_TRUE(fs::exists(expected / shot));
      EXPECT_EQ(ReadFile(work / shot), ReadFile(expected / shot));
      ++checked;
      continue;
    }
    const std::optional<Shot> actual = ReadShot(work / shot);
    ASSERT_TRUE(actual) << "no picture at " << (work / shot);
    const fs::path table = expected / shot.stem().concat(".expect");
    if (fs::exists(table)) {
      EXPECT_EQ(CheckExpectations(*actual, ReadFile(table)), "");
      ++checked;
    } else {
      const std::optional<Shot> golden = ReadShot(expected / shot);
      ASSERT_TRUE(golden) << "no expectation for " << shot;
      // Pixels hold palette indices, so equal pixels alone would not tell a 16-entry picture from
      // a 256-entry one.
      EXPECT_EQ(actual->palette_size, golden->palette_size);
      EXPECT_TRUE(actual->display.Pixels() == golden->display.Pixels())
          << "differs from the golden picture; the actual one is " << (work / shot);
      ++checked;
    }
  }
  // Fails a script that names no shots or only never ones, which would otherwise pass without a
  // comparison.
  EXPECT_GT(checked, 0);
  // Keeps the actual files for inspection after a failed check, since the messages point into this
  // directory.
  if (HasFailure()) work_dir.Keep();
}

INSTANTIATE_TEST_SUITE_P(Scripts, Fixture, ::testing::ValuesIn(ListFixtures()),
                         [](const auto& info) {
                           std::string name = info.param;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so two-player becomes two_player; scripts whose names then
                           // coincide would clash.
                           for (char& c : name) {
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace taverin::game::testing
