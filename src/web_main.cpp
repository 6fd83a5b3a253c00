// The page's entry: the game in the page host, on a PC with a VGA adapter.
#include <emscripten/emscripten.h>

#include "game/startup.h"
#include "host/web/page_host.h"
#include "screen/screen.h"

namespace {

void Program(taverin::screen::Screen& screen) { taverin::game::StartUp(screen); }

}  // namespace

// Called by the page to play, once at load and again after every end: the exit status.
// With `record` not 0 the run is recorded from its start.
extern "C" EMSCRIPTEN_KEEPALIVE int taverin_run(int record) {
  return taverin::host::web::RunPage(
      [](taverin::host::Host& host) {
        return taverin::screen::RunProgram(host, taverin::screen::Adapter::kVga, Program);
      },
      record != 0);
}
