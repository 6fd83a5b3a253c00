// Runs the committed headless scripts through the program and checks every shot:
// probe tables from an independent model for two-player games, golden pictures for
// one-player games, exact text for text-mode shots.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "game_rig.h"

namespace taverin::game::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = TAVERIN_GAME_FIXTURES;
const fs::path kBinary = TAVERIN_BINARY;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A shot as the screen it shows, so the tests' read-back helpers apply to it.
struct Shot : screen::Display {
  void SetMode(int mode) { mode_ = mode; }
  void SetRow(int y, const std::uint8_t* row) {
    std::copy(row, row + screen::kWidth,
              pixels_.begin() + static_cast<std::ptrdiff_t>(y) * screen::kWidth);
  }
  int palette_size = 0;
};

std::optional<Shot> ReadPng(const fs::path& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::optional<Shot> shot;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(png, info, &palette, &entries);
    if (png_get_image_width(png, info) == screen::kWidth &&
        png_get_image_height(png, info) == screen::kHeight &&
        png_get_bit_depth(png, info) == 8 &&
        png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
      shot.emplace();
      shot->palette_size = entries;
      shot->SetMode(entries == 16 ? 7 : 13);
      png_bytepp rows = png_get_rows(png, info);
      for (int y = 0; y < screen::kHeight; ++y) shot->SetRow(y, rows[y]);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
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
      for (std::string& square_row : position) std::getline(in, square_row);
      if (ReadPosition(shot) != position) failures << "board differs\n";
      const std::string board = CheckBoardInside(shot, position, column, row);
      if (!board.empty()) failures << "board picture: " << board << "\n";
    } else if (kind == "pixel") {
      int x = 0;
      int y = 0;
      int colour = 0;
      words >> x >> y >> colour;
      if (PixelAt(shot, x, y) != colour) failures << line << ": " << PixelAt(shot, x, y) << "\n";
    } else if (kind == "text") {
      int row = 0;
      int column = 0;
      int colour = 0;
      words >> row >> column >> colour;
      const std::size_t first = line.find('"');
      const std::string text = line.substr(first + 1, line.rfind('"') - first - 1);
      const std::string shown = TextAt(shot, row, column, int(text.size()), colour);
      if (shown != text) failures << line << ": shows \"" << shown << "\"\n";
    } else if (kind == "blank") {
      int row = 0;
      int column = 0;
      int cells = 0;
      words >> row >> column >> cells;
      if (!CellsBlank(shot, row, column, cells)) failures << line << ": not blank\n";
    } else {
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
  std::sort(names.begin(), names.end());
  return names;
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, EveryShotShowsWhatIsExpected) {
  const fs::path script = kFixtures / (GetParam() + ".keys");
  const fs::path expected = kFixtures / GetParam();
  const std::string text = ReadFile(script);
  // Options of the run stand in the script's "# args:" comment.
  std::string args;
  std::smatch match;
  if (std::regex_search(text, match, std::regex("# args: ([^\n]*)"))) args = match[1];

  std::string work_template = (fs::temp_directory_path() / "taverin-game-XXXXXX").string();
  ASSERT_NE(mkdtemp(work_template.data()), nullptr);
  const fs::path work = work_template;
  const std::string command = "cd '" + work.string() + "' && '" + kBinary.string() +
                              "' --headless '" + script.string() + "' " + args +
                              " >stdout.log 2>stderr.log";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(work / "stderr.log");
  EXPECT_EQ(ReadFile(work / "stdout.log"), "");

  // Every shot the script names is checked, and "never" shots fall after the end.
  const std::regex shot_token("shot:(\\S+)");
  int checked = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), shot_token);
       it != std::sregex_iterator(); ++it) {
    const fs::path shot = (*it)[1].str();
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
    const std::optional<Shot> actual = ReadPng(work / shot);
    ASSERT_TRUE(actual) << "no picture at " << (work / shot);
    const fs::path table = expected / shot.stem().concat(".expect");
    if (fs::exists(table)) {
      EXPECT_EQ(CheckExpectations(*actual, ReadFile(table)), "");
      ++checked;
    } else {
      const std::optional<Shot> golden = ReadPng(expected / shot);
      ASSERT_TRUE(golden) << "no expectation for " << shot;
      EXPECT_EQ(actual->palette_size, golden->palette_size);
      EXPECT_TRUE(actual->Pixels() == golden->Pixels())
          << "differs from the golden picture; the actual one is " << (work / shot);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Fixture, ::testing::ValuesIn(ListFixtures()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace taverin::game::testing
