// From exec to the first headless shot: the real program beside a build of it without
// the window, which loads no SDL at all. Each run starts the program on a script of one
// shot (the start-up screen) and waits for it to end.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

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
  return other != nullptr && *other != '\0' ? other : TAVERIN_BINARY;
}

void ExecToFirstShot(benchmark::State& state, const std::string& binary) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("taverin-exec-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "s.txt").string();
  const std::string shot = (dir / "start.txt").string();
  std::ofstream(script) << "shot:" << shot << '\n';
  std::vector<std::string> words{binary, "--headless", script};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError(("cannot start " + binary).c_str());
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(shot)) {
      state.SkipWithError((binary + " wrote no shot").c_str());
      break;
    }
  }
  std::filesystem::remove_all(dir);
}

void BM_ExecToFirstHeadlessShot(benchmark::State& state) { ExecToFirstShot(state, Taverin()); }
void BM_ExecToFirstHeadlessShotFloorBuildWithoutSdl(benchmark::State& state) {
  ExecToFirstShot(state, TAVERIN_FLOOR_BINARY);
}

BENCHMARK(BM_ExecToFirstHeadlessShot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExecToFirstHeadlessShotFloorBuildWithoutSdl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
