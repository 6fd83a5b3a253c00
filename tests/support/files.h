// Files for the tests: a fresh temporary directory removed with everything in it,
// whole files read, written and listed, and the keys of a game fixture.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace taverin::testing {

// Named `prefix` and six random characters, in the system's temporary folder.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "taverin-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Leaves the directory in place, for a look at what a failed test left behind.
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// A TempDir that is also open as a descriptor (O_PATH), for the *at calls that name
// files beneath it, as a headless run's shots folder.
class TempFolder : public TempDir {
 public:
  explicit TempFolder(const std::string& prefix = "taverin-test");
  ~TempFolder();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
bool FileExists(const std::filesystem::path& path);
// The names in a directory, without "." and "..", sorted, each ended by a line feed;
// "cannot list" and the path when it cannot be read.
std::string ListDirectory(const std::filesystem::path& path);
// The same for the directory at `path` beneath the open folder `folder`, which may be
// longer than a path from the root may be.
std::string ListDirectory(int folder, const std::string& path);

// The words of a .keys fixture in order, its comments and shots left out: the game
// alone. Nothing when the file cannot be read.
std::optional<std::vector<std::string>> FixtureKeys(const std::filesystem::path& path);

}  // namespace taverin::testing
