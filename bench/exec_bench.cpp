// From exec to the first headless shot: the real program beside a build of it without
// the window, which loads no SDL at all, started alternately. Each run starts the
// program on a script of one shot (the start-up screen) and waits for it to end.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "beside_floor.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// TAVERIN_BENCH_BINARY measures another build of taverin in its place, e.g. an older one.
std::string Taverin() {
  const char* other = std::getenv("TAVERIN_BENCH_BINARY");
  // Absolute, since each run starts in the script's folder.
  return std::filesystem::absolute(other != nullptr && *other != '\0' ? other : TAVERIN_BINARY);
}

// A folder with a script of one shot, for the runs of one benchmark.
class ShotScript {
 public:
  ShotScript()
      : dir_(std::filesystem::temp_directory_path() /
             ("taverin-exec-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    // The program runs in the folder, where the shot's relative path puts it.
    std::ofstream(Script()) << "shot:start.txt\n";
  }
  ~ShotScript() { std::filesystem::remove_all(dir_); }
  std::string Folder() const { return dir_.string(); }
  std::string Script() const { return (dir_ / "s.txt").string(); }
  std::string Shot() const { return (dir_ / "start.txt").string(); }

 private:
  std::filesystem::path dir_;
};

// Starts `binary` on the script and waits for it; false unless it wrote the shot.
bool RunToShot(const std::string& binary, const ShotScript& script) {
  std::filesystem::remove(script.Shot());
  std::vector<std::string> words{binary, "--headless", script.Script()};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, script.Folder().c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(script.Shot());
}

// taverin from exec to its first shot, beside the build without the window.
void BM_ExecToFirstHeadlessShot(benchmark::State& state) {
  const ShotScript script;
  const std::string taverin = Taverin();
  bool ran = true;
  taverin::bench::BesideFloor<std::chrono::steady_clock>(
      state, taverin::bench::Timing::kAlternately, [&] { ran = RunToShot(taverin, script) && ran; },
      [&] { ran = RunToShot(TAVERIN_FLOOR_BINARY, script) && ran; });
  if (!ran) state.SkipWithError("a run wrote no shot");
}

BENCHMARK(BM_ExecToFirstHeadlessShot)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
