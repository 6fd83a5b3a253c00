// A fresh temporary directory for a test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace taverin::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names in a directory, without "." and "..", sorted.
std::string ListDirectory(const std::string& path);

}  // namespace taverin::testing
