// Tests of shots: PNG pictures read back with libpng and the text file of the text
// screen, and how a shot replaces a file or fails.
#include "host/shot/shot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/file_descriptor.h"
#include "host/common/shown_picture.h"
#include "palette_check.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/test_display.h"

namespace taverin::host::shot {
namespace {

using taverin::testing::DisplayInMode;
using taverin::testing::ListDirectory;
using taverin::testing::PutCode;
using taverin::testing::PutText;
using taverin::testing::ReadFile;
using taverin::testing::ReadPng;
using taverin::testing::SetPixel;
using taverin::testing::TempFolder;
using taverin::testing::WriteFile;

// Whether the shot was written; the reason it was not when it was not.
::testing::AssertionResult IsWritten(const ShotResult& result) {
  // Returning an AssertionResult lets ASSERT_TRUE print the path and the reason when a shot fails,
  // where a bool would say only "false".
  if (const auto* error = std::get_if<ShotError>(&result)) {
    return ::testing::AssertionFailure() << error->path << ": " << error->reason;
  }
  return ::testing::AssertionSuccess();
}

// The reason a shot that had to fail gave, or "written" when it did not fail.
std::string ReasonOf(const ShotResult& result) {
  // A shot that succeeds where it had to fail compares as "written" against the expected reason,
  // so the mismatch reads plainly.
  if (const auto* error = std::get_if<ShotError>(&result)) return error->reason;
  return "written";
}

// A temporary folder that shots are written beneath, as a run's shots folder.
class ShotsFolder : public TempFolder {
 public:
  // The path is taken from the folder's descriptor, not joined to its name. That leaves the whole
  // PATH_MAX to the relative path, which the longest-path test needs.
  ShotResult Shoot(const host::Display& display, const std::string& path) const {
    return WriteShot(display, fd(), path);
  }
};

// The least a palette picture can have is IHDR, PLTE, one IDAT and IEND, hence four. Anything
// between the palette and the end has to be image data: an added chunk such as a time stamp would
// fail here, and would also make equal screens give different files.
void ExpectOnlyCriticalChunks(const std::vector<std::string>& chunks) {
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks.front(), "IHDR");
  EXPECT_EQ(chunks[1], "PLTE");
  EXPECT_EQ(chunks.back(), "IEND");
  for (std::size_t i = 2; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i], "IDAT");
}

TEST(ShotPng, VgaModePicturesHoldTheColourIndicesAndThe256ColourPalette) {
  const ShotsFolder dir;
  host::Display display = DisplayInMode(13);
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      // The cast wraps at 256, so each row of 320 pixels holds every palette index, and each row
      // starts 7 higher than the one above. Lost high indices or shifted rows would both show.
      SetPixel(display, x, y, static_cast<std::uint8_t>(x + 7 * y));
    }
  }
  ASSERT_TRUE(IsWritten(dir.Shoot(display, "vga.png")));
  const auto png = ReadPng(ReadFile(dir / "vga.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  ExpectOnlyCriticalChunks(png.chunks);
  ExpectPalette(png.palette, screen::VgaPalette());
  // The form with both ends also compares the lengths, so a picture with too few pixels fails too.
  EXPECT_TRUE(std::equal(png.indices.begin(), png.indices.end(), display.Pixels().begin(),
                         display.Pixels().end()));
}

TEST(ShotPng, EgaModePicturesHaveThe16ColourPalette) {
  const ShotsFolder dir;
  host::Display display = DisplayInMode(7);
  // The 16 colours go on the bottom row, so a picture written upside down would be caught; the
  // check of index 0 below covers the untouched top left corner.
  for (int x = 0; x < 16; ++x) SetPixel(display, x, 199, static_cast<std::uint8_t>(x));
  ASSERT_TRUE(IsWritten(dir.Shoot(display, "ega.png")));
  const auto png = ReadPng(ReadFile(dir / "ega.png"));
  ASSERT_TRUE(png.ok);
  ExpectOnlyCriticalChunks(png.chunks);
  ExpectPalette(png.palette, screen::EgaPalette());
  ASSERT_EQ(png.indices.size(), 320u * 200u);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(png.indices[199 * 320 + x], x);
  EXPECT_EQ(png.indices[0], 0);
}

TEST(ShotPng, EqualScreensGiveByteEqualFiles) {
  const ShotsFolder dir;
  host::Display first = DisplayInMode(13);
  host::Display second = DisplayInMode(13);
  SetPixel(first, 10, 20, 200);
  SetPixel(second, 10, 20, 200);
  ASSERT_TRUE(IsWritten(dir.Shoot(first, "1.png")));
  ASSERT_TRUE(IsWritten(dir.Shoot(second, "2.png")));
  EXPECT_EQ(ReadFile(dir / "1.png"), ReadFile(dir / "2.png"));
  // One pixel changed by one colour must change the file. Without this, an encoder that ignored
  // the pixels would pass the equality above.
  SetPixel(second, 10, 20, 201);
  ASSERT_TRUE(IsWritten(dir.Shoot(second, "3.png")));
  EXPECT_NE(ReadFile(dir / "1.png"), ReadFile(dir / "3.png"));
}

TEST(ShotPng, TextModePictureIsTheTextScreenInTheEgaColours) {
  const ShotsFolder dir;
  for (const int columns : {80, 40}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    host::Display display = DisplayInMode(0, columns);
    PutText(display, 1, 1, "Select Video Type");
    // Fills the last cell of the last row, column 80 or 40, so the picture has to reach its far
    // corner.
    PutText(display, 25, columns, "#");
    const std::string name = "text" + std::to_string(columns) + ".png";
    ASSERT_TRUE(IsWritten(dir.Shoot(display, name)));
    const auto png = ReadPng(ReadFile(dir / name));
    ASSERT_TRUE(png.ok);
    // A cell is 8 pixels wide, so 80 columns give 640 and 40 give 320; 25 rows in 200 lines make
    // it 8 high as well.
    EXPECT_EQ(png.width, static_cast<std::uint32_t>(columns * 8));
    EXPECT_EQ(png.height, 200u);
    ExpectOnlyCriticalChunks(png.chunks);
    ExpectPalette(png.palette, screen::EgaPalette());
    EXPECT_EQ(png.indices, host::TextPictureOf(display));
    // The glyph of 'S' has lit pixels in colour 7, and nothing else is lit.
    int lit = 0;
    for (const std::uint8_t index : png.indices) {
      EXPECT_TRUE(index == 0 || index == 7);
      lit += index == 7;
    }
    // An all-black picture would pass the loop above, so at least one lit pixel is required.
    EXPECT_GT(lit, 0);
  }
}

TEST(ShotText, RowsWithoutTrailingSpacesEachEndedByALineFeed) {
  const ShotsFolder dir;
  host::Display display = DisplayInMode(0);
  PutText(display, 1, 1, "TAVERIN");
  // Starts at column 3: the two spaces before it and the two between the words have to stay, and
  // only the three at the end go.
  PutText(display, 3, 3, "two  words   ");
  PutText(display, 25, 80, "x");
  PutCode(display, 5, 1, 0);     // a blank cell
  PutCode(display, 5, 2, 'y');
  PutCode(display, 5, 3, 200);   // shown blank, written as a space
  ASSERT_TRUE(IsWritten(dir.Shoot(display, "screen.txt")));
  // Rows 1 to 5. In row 5 code 0 becomes the leading space, and code 200 becomes a space at the
  // end of the line, which is trimmed, leaving " y".
  std::string expected = "TAVERIN\n\n  two  words\n\n y\n";
  // Rows 6 to 24 are empty but still get their line feed, so the file has 25 lines whatever the
  // screen shows.
  for (int row = 6; row <= 24; ++row) expected += "\n";
  expected += std::string(79, ' ') + "x\n";
  EXPECT_EQ(ReadFile(dir / "screen.txt"), expected);
}

TEST(ShotText, FortyColumnTextScreen) {
  const ShotsFolder dir;
  host::Display display = DisplayInMode(0, 40);
  PutText(display, 2, 40, "z");
  PutText(display, 2, 41, "hidden");  // beyond the 40 columns in use
  ASSERT_TRUE(IsWritten(dir.Shoot(display, "40.txt")));
  // An empty row 1, then 39 spaces and the z in column 40, then 23 empty rows, 25 in all. "hidden"
  // must neither lengthen row 2 nor run on into row 3.
  EXPECT_EQ(ReadFile(dir / "40.txt"), "\n" + std::string(39, ' ') + "z\n" + std::string(23, '\n'));
}

TEST(ShotText, IsRefusedInAGraphicsMode) {
  const ShotsFolder dir;
  for (const int mode : {7, 13}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    EXPECT_EQ(ReasonOf(dir.Shoot(DisplayInMode(mode), "g.txt")),
              "a .txt shot needs the text mode, but the screen is in graphics mode " +
                  std::to_string(mode));
  }
  // A refused shot must not leave an empty or temporary file behind.
  EXPECT_EQ(ListDirectory(dir.path()), "");
}

TEST(ShotFiles, AnExistingFileIsReplacedAndNoTemporaryFileStays) {
  const ShotsFolder dir;
  // Far longer than the 28 bytes of the new shot, so writing over the old file without cutting it
  // would leave a tail of o's.
  WriteFile(dir / "old.txt", std::string(100000, 'o'));
  host::Display display = DisplayInMode(0);
  PutText(display, 1, 1, "new");
  ASSERT_TRUE(IsWritten(dir.Shoot(display, "old.txt")));
  EXPECT_EQ(ReadFile(dir / "old.txt"), "new\n" + std::string(24, '\n'));
  EXPECT_EQ(ListDirectory(dir.path()), "old.txt\n");
}

TEST(ShotFiles, AShotThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  const ShotsFolder dir;
  const host::Display display = DisplayInMode(13);
  EXPECT_EQ(ReasonOf(dir.Shoot(display, "missing/x.png")), "No such file or directory");
  // A folder in the place of the target gets past the naming and fails at the file itself. The two
  // listings below show that it stays, still empty, and that nothing is left beside it.
  ASSERT_EQ(mkdir((dir / "x.png").c_str(), 0755), 0);
  EXPECT_EQ(ReasonOf(dir.Shoot(display, "x.png")), "Is a directory");
  EXPECT_EQ(ListDirectory(dir.path()), "x.png\n");
  EXPECT_EQ(ListDirectory(dir / "x.png"), "");
  EXPECT_EQ(ReasonOf(dir.Shoot(display, "x.bmp")), "a shot's name must end in .png or .txt");
}

// A relative path of PATH_MAX - 1 bytes beneath `folder`, through folders of long names
// made there, ending in `name`.
std::string LongestPath(int folder, const std::string& name) {
  std::string directory;
  // With a PATH_MAX of 4096 and "x.png" this is 4096 - 1 - 5 - 1 = 4089 bytes for the folders.
  const std::size_t room = PATH_MAX - 1 - name.size() - 1;  // the slash before the name
  while (directory.size() < room) {
    const std::size_t slash = directory.empty() ? 0 : 1;
    // For 4089 bytes: one name of 200, then 19 more of a slash and 200, making 4019, then a slash
    // and 69 to finish. The subtraction cannot go below zero, since the loop runs only while at
    // least one byte is left.
    const std::size_t component = std::min<std::size_t>(200, room - directory.size() - slash);
    directory += std::string(slash, '/') + std::string(std::max<std::size_t>(component, 1), 'd');
    // Each round makes one folder inside the last, so it has to run before the next name is added.
    // On failure the empty result fails the caller's check of the length.
    if (mkdirat(folder, directory.c_str(), 0755) != 0) return {};
  }
  return directory + "/" + name;
}

// The bytes of the file at `path` beneath `folder`, which may be longer than a path
// from the root may be.
std::string ReadBeneath(int folder, const std::string& path) {
  const host::FileDescriptor file(openat(folder, path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string bytes;
  char buffer[4096];
  // Reads until the end of the file or an error. A file that cannot be opened gives an empty
  // string, which the caller's comparison then rejects.
  for (ssize_t got; file.IsOpen() && (got = read(file.Get(), buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

TEST(ShotFiles, APathThatCanBeCreatedCanBeShotToThoughItIsAsLongAsAPathMayBe) {
  // Exactly NAME_MAX bytes, so a temporary file named by adding to the target's name would not
  // fit. The path as a whole is also full, so not one more byte fits there either.
  const std::string longest_name = std::string(NAME_MAX - 4, 'n') + ".png";
  for (const std::string& name : {std::string("x.png"), std::string("x.txt"), longest_name}) {
    SCOPED_TRACE(name.substr(0, 8) + "... of " + std::to_string(name.size()) + " bytes");
    const ShotsFolder dir;
    const std::string path = LongestPath(dir.fd(), name);
    ASSERT_EQ(path.size(), std::size_t{PATH_MAX - 1});
    // The path can be created, as touch would.
    const int fd = openat(dir.fd(), path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // Shows that the system itself accepts the path, so a failure further down is the shot's own.
    // The file is removed again, so that the shot has to create it.
    ASSERT_GE(fd, 0) << std::strerror(errno);
    close(fd);
    unlinkat(dir.fd(), path.c_str(), 0);

    // A text shot needs the text mode; the pictures are taken in graphics mode 13.
    const host::Display shown = DisplayInMode(name.ends_with(".txt") ? 0 : 13);
    EXPECT_TRUE(IsWritten(dir.Shoot(shown, path)));
    // Keeps the four bytes of the extension, as in "short.png", so the same kind of shot is
    // written to a short path for comparison.
    const std::string short_name = "short" + name.substr(name.size() - 4);
    ASSERT_TRUE(IsWritten(dir.Shoot(shown, short_name)));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files.
    EXPECT_TRUE(ReadBeneath(dir.fd(), path) == ReadFile(dir / short_name));
    // The deepest folder must hold the target and nothing else, so no temporary file was left
    // there.
    EXPECT_EQ(ListDirectory(dir.fd(), path.substr(0, path.rfind('/'))), name + "\n");
  }
}

}  // namespace
}  // namespace taverin::host::shot
