// Temporary directories and whole files for the tests.
#include "support/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace taverin::testing {

// Gives each test a fresh directory of its own and the small file helpers that work in it. TempDir
// makes the directory in its constructor and removes it in its destructor unless Keep was called,
// and TempFolder adds an open descriptor to the same directory. The listing by path passes through
// the listing by descriptor, so both give the same text. A failure to set up a directory throws,
// while the readers report one in their result.
TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the six characters over the X's in place, so the pattern is the real path only
  // after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  if (keep_) return;
  std::error_code ignored;
  // A test may have taken the owner's rights off the directory, and removal needs them back. The
  // error_code forms keep this destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

TempFolder::TempFolder(const std::string& prefix)
    : TempDir(prefix), fd_(open(path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
  // The base is already built here, so this throw still runs ~TempDir, which removes the
  // directory.
  if (fd_ < 0) throw std::runtime_error("cannot open " + path());
}

// Runs before ~TempDir, so the descriptor is closed before the directory is removed.
TempFolder::~TempFolder() { close(fd_); }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool FileExists(const std::filesystem::path& path) {
  // stat follows symbolic links, so a link to nothing counts as absent, and a directory counts as
  // existing.
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

std::string ListDirectory(const std::filesystem::path& path) {
  return ListDirectory(AT_FDCWD, path.string());
}

std::string ListDirectory(int folder, const std::string& path) {
  const int fd = openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    // fdopendir takes over the descriptor only when it succeeds; after its failure the descriptor
    // is still ours to close.
    if (fd >= 0) close(fd);
    // A path as long as a path may be is shown by its start.
    return "cannot list " + (path.size() > 60 ? path.substr(0, 20) + "..." : path);
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order, so sorting is what makes two listings comparable.
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  return list;
}

std::optional<std::vector<std::string>> FixtureKeys(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::vector<std::string> words;
  std::string line;
  while (std::getline(file, line)) {
    // Without a '#', find gives npos and substr keeps the whole line. "Up shot:a Down # end"
    // yields "Up" and "Down".
    std::istringstream tokens(line.substr(0, line.find('#')));
    std::string word;
    while (tokens >> word) {
      if (!word.starts_with("shot:")) words.push_back(word);
    }
  }
  return words;
}

}  // namespace taverin::testing
