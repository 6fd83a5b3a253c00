// The soak run: thousands of games in one headless run of the real taverin, two-player
// games to a full board and one-player games ended by Esc during the computer's turn,
// taking turns. Prints the resident memory at the start, after the first game, half way
// and after the last, so that a leak or a growing queue shows as a figure that climbs.
//   soak TAVERIN GAME_KEYS [GAMES]   (GAME_KEYS: a two-player game's .keys fixture)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "soak: %s\n", message.c_str());
  std::exit(1);
}

// The presses of a two-player game from the players' choice to the last disc: the
// fixture's keys without its comments, shots, the display choice before them and the
// answer after them.
std::string TwoPlayerGame(const std::string& keys_file) {
  const std::optional<std::vector<std::string>> keys = taverin::testing::FixtureKeys(keys_file);
  if (!keys) Die("cannot read " + keys_file);
  const std::vector<std::string>& words = *keys;
  std::string game;
  // words[0] chose the display; the answer to "ANOTHER GAME" ends the game's keys.
  for (std::size_t i = 1; i < words.size() && words[i] != "n" && words[i] != "N"; ++i) {
    game += words[i] + ' ';
  }
  if (game.find("Enter") == std::string::npos) Die(keys_file + " holds no game");
  return game;
}

// Blue moves; an Esc waiting behind the move ends the game as the computer starts its
// turn, and the count follows.
constexpr const char* kOnePlayerGame = "1 Right Up Enter gap:0 Esc gap:500 ";

// Presses the questions of the players and of another game ignore, so that the run stays a while at a marker's screen
// for its memory to be read.
std::string Hold() {
  std::string hold;
  for (int i = 0; i < 30; ++i) hold += "Space*10000 ";
  return hold;
}

// The markers are shots in the folder the run is started in.
std::string Script(const std::string& two_player, int games) {
  // VGA; the first marker is the players' question before any game.
  std::string script = "2 shot:0.png " + Hold() + '\n';
  for (int game = 1; game <= games; ++game) {
    script += game % 2 == 1 ? two_player : kOnePlayerGame;
    script += '\n';
    if (game == 1 || game == games / 2 || game == games) {
      script += "shot:" + std::to_string(game) + ".png " + Hold();
    }
    script += game == games ? "N\n" : "Y\n";
  }
  return script;
}

double StatusMegabytes(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: soak TAVERIN GAME_KEYS [GAMES]\n");
    return 2;
  }
  const int games = argc > 3 ? std::atoi(argv[3]) : 10'000;
  if (games < 2) Die("at least two games");
  const fs::path work = fs::temp_directory_path() / ("taverin-soak-" + std::to_string(getpid()));
  fs::create_directories(work);
  {
    std::ofstream out(work / "soak.txt");
    out << Script(TwoPlayerGame(argv[2]), games);
  }

  const auto started = Clock::now();
  taverin::testing::Command command;
  // Absolute, since the run starts in the work folder.
  command.argv = {fs::absolute(argv[1]).string(), "--headless", (work / "soak.txt").string()};
  command.directory = work;
  taverin::testing::Child child;
  if (!child.Start(command)) Die("cannot start " + command.argv[0]);
  const pid_t pid = child.pid();
  std::printf("soak: %d games in one headless run (two-player and one-player in turn)\n", games);
  const int marks[] = {0, 1, games / 2, games};
  const char* names[] = {"at the start", "after the first game", "half way",
                         "after the last game"};
  int next = 0;
  int status = -1;
  for (;;) {
    if (next < 4 && fs::exists(work / (std::to_string(marks[next]) + ".png"))) {
      const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
      std::printf("  resident memory %s (game %d, %.1f s): %.2f MB (peak so far %.2f MB)\n",
                  names[next], marks[next], seconds, StatusMegabytes(pid, "VmRSS"),
                  StatusMegabytes(pid, "VmHWM"));
      std::fflush(stdout);
      ++next;
    }
    if (const std::optional<int> ended = child.WaitExit(0ms)) {
      status = *ended;
      break;
    }
    std::this_thread::sleep_for(100us);
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("  ended with status %d after %.1f s; peak resident memory %.2f MB\n", status,
              seconds, usage.ru_maxrss / 1024.0);
  if (std::getenv("SOAK_KEEP") == nullptr) fs::remove_all(work);
  if (next < 4) Die("the run ended before the last game's count");
  return status == 0 ? 0 : 1;
}
