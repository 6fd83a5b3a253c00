// The layer's tests run a screen on the support library's fake host: scripted key
// presses on a virtual clock that moves the way the headless mode's does.
#pragma once

#include <utility>
#include <vector>

#include "screen/screen.h"
#include "support/fake_host.h"
#include "support/screen_probe.h"
#include "support/screen_text.h"

namespace taverin::screen::testing {

// The support library's fake host: presses at their moments, 1 ms per PollKey.
using taverin::testing::EndStatus;
using taverin::testing::FakeHost;
using taverin::testing::ScriptedPress;

// A screen on a fake host, attached as RunProgram would attach it.
struct FakeRun {
  explicit FakeRun(Adapter adapter = Adapter::kVga, Moment start = 0,
                   std::vector<ScriptedPress> presses = {})
      : host(start, std::move(presses)), screen(host, adapter) {
    host.Attach(screen.Shown(), screen.KeyInput());
  }
  FakeHost host;
  Screen screen;
};

// Pixels and text read back from the picture and the text grid.
using taverin::testing::CellShows;
using taverin::testing::CharRow;
using taverin::testing::PixelAt;
using taverin::testing::RowText;

}  // namespace taverin::screen::testing
