// The screen layer: the PC display, keyboard, clock and random source the game runs on.
//
// The game calls these operations and nothing else. The layer stands for a PC with an
// EGA or VGA adapter: a colour text mode (mode 0) and two 320 by 200 graphics modes
// (mode 7, EGA, 16 colours; mode 13, VGA, 256 colours) with a 40 by 25 text grid over
// the picture. The picture is the game's memory: every pixel written here is exactly
// the one the game reads back.
//
// The layer returns no errors. A call it cannot carry out ends the program the PC way
// (a message, "Hit any key to return to system", one key) by throwing ProgramEnd,
// which RunProgram catches; so does Terminate.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "screen/adapter.h"

namespace taverin::screen {

// The moments, the display and the end of a run are what the layer and its hosts share;
// the layer uses them under its own names.
using host::Display;
using host::Moment;
using host::Narrator;
using host::ProgramEnd;
using host::Rgb;
using host::kHeight;
using host::kMaxTextColumns;
using host::kMomentsPerDay;
using host::kMomentsPerHundredth;
using host::kMomentsPerMillisecond;
using host::kMomentsPerSecond;
using host::kMomentsPerTick;
using host::kTextRows;
using host::kWidth;
using host::NextTickAfter;
using host::NthTickAfter;
using host::PointerPress;

// The exit status of a run that the layer's failure path ended.
inline constexpr int kFailureStatus = 3;

// The 16-colour palette of the EGA mode and text mode, and the 256-colour VGA palette.
std::span<const Rgb, 16> EgaPalette();
std::span<const Rgb, 256> VgaPalette();

// The 8 by 8 glyph of a character code: one byte per pixel row from the top, the most
// significant bit leftmost. Codes outside 32 to 126 give a blank glyph.
const host::GlyphRows& Glyph(std::uint8_t code);
// The glyphs of all 256 codes: the font every mode prints with.
const host::Font& RomFont();
// Paints one 8 by 8 cell whose top left pixel is `cell`, in a picture `width` pixels
// wide: the glyph's pixels in `colour`, the rest of the cell 0.
void PaintGlyph(std::uint8_t* cell, int width, const host::GlyphRows& glyph,
                std::uint8_t colour);

namespace testing {
class ScreenProbe;
}  // namespace testing

// What the program's pointer keys answer for a pointer press (see SetPointerKeys).
struct PointerKey {
  enum class Kind {
    kPress,      // `press` is the next key; ask again when the keyboard is next empty
    kLastPress,  // `press` is the last key of this pointer press
    kHold,       // no key now; ask again at the next look at the keyboard
    kDone,       // the pointer press leads nowhere (more)
    kAsk,        // `press` would be its key, given only once the press is confirmed:
                 // the host is asked to confirm it (Host::AskAgain)
  };
  Kind kind = Kind::kDone;
  host::KeyPress press{};
};

// Turns a pointer press into the next key press, from what the display shows now;
// `given` is the number of keys the press has given so far.
using PointerKeys =
    std::function<PointerKey(const Display& display, const PointerPress& press, int given)>;

// The program's words for what the display shows (see SetNarration).
class Narration {
 public:
  virtual ~Narration() = default;
  // Takes note of what the display shows at a look at the keyboard.
  virtual void Look(const Display& display) = 0;
  // What there is to say by `now` of the display as it is.
  virtual Narrator::Words Tell(const Display& display, Moment now) = 0;
};

// The operations of the layer. One Screen is one run of the program on one host.
class Screen {
 public:
  Screen(host::Host& host, Adapter adapter);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // What the screen shows now, as its host sees it.
  const Display& Shown() const { return display_; }

  // Modes and text.
  // Omitted arguments are std::nullopt.
  void SetScreenMode(int mode, std::optional<int> colour_switch = std::nullopt,
                     std::optional<int> active_page = std::nullopt,
                     std::optional<int> visible_page = std::nullopt);
  void SetTextGrid(int columns, int rows);
  void ClearScreen();
  void MoveTextCursor(int row, int column);
  void ShowTextCursor();
  void SetTextColor(int colour);
  void PrintLine(std::string_view text);
  void PrintInline(std::string_view text);
  void PrintNumber(std::int16_t number);

  // Keyboard and pause.
  // Empty when no key is waiting; one character for an ordinary key; character 0 and
  // the scan code for an extended key.
  std::string PollKey();
  // One character; character 0 for an extended key (its scan code is dropped).
  std::string WaitKey();
  void Pause(std::uint32_t seconds);
  [[noreturn]] void Terminate();

  // Drawing and read-back.
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  void DrawBox(int x1, int y1, int x2, int y2, int colour);
  void DrawCircle(int x, int y, float radius, int colour);
  void FloodFill(int x, int y, int paint, std::optional<int> border = std::nullopt);
  int ReadPixel(int x, int y);

  // Clock and random source.
  float ClockSeconds();
  void Reseed(double value);
  float RandomFraction();

  // Pointer presses: while one is pending and the key queue is empty, PollKey and
  // WaitKey ask `pointer_keys` for the next key and take it as if typed. At most
  // kMaxPointerKeys keys come of one pointer press.
  void SetPointerKeys(PointerKeys pointer_keys) { pointer_keys_ = std::move(pointer_keys); }
  static constexpr int kMaxPointerKeys = 64;

  // The program's words for what the display shows, for a host that reads them out:
  // while one listens (Host::Listen), `narration` looks at the display at every look at
  // the keyboard (PollKey, WaitKey, Pause) and tells the host what to say when it asks.
  void SetNarration(std::unique_ptr<Narration> narration) { narration_ = std::move(narration); }
  // What the layer hands a host that listens, and whether the host does: RunProgram
  // asks it.
  host::Narrator& Teller() { return teller_; }
  void Listened(bool listened) { listened_ = listened; }

  // Where the host queues key presses; RunProgram hands it to the host with Attach.
  host::KeySink& KeyInput() { return keys_; }


  // The most runs a flood fill's queue can hold before the fill fails "Out of memory".
  // The game's fills (a disc, the 199 by 159 board inside, the indicator) never hold
  // more than 2, the board painted over its grid 13 and a screen full of text 84;
  // 512 leaves room to spare while a screen crafted of comb patterns (638) still fails.
  static constexpr int kFillQueueRuns = 512;
  // The most keys the queue holds.
  static constexpr int kKeyQueueSize = 15;

 private:
  // Tests read the random seed, the key queue and the fill queue through it.
  friend class testing::ScreenProbe;

  // The sink the host queues key presses into.
  class Keys : public host::KeySink {
   public:
    explicit Keys(Screen& screen) : screen_(screen) {}
    bool Press(host::KeyPress key) override;
    bool PressPointer(const PointerPress& press) override;

   private:
    Screen& screen_;
  };

  // The program's narration, as a listening host asks it.
  class Told : public host::Narrator {
   public:
    explicit Told(Screen& screen) : screen_(screen) {}
    Words Tell(Moment now) override;

   private:
    Screen& screen_;
  };

  // A fill's queue of runs still to be continued into the row above or below.
  struct FillRun {
    std::int16_t row;
    std::int16_t first;
    std::int16_t last;
    std::int8_t direction;  // -1 up, +1 down
  };
  // A run a fill has painted, which gets the paint colour when the fill is complete.
  struct PaintedRun {
    std::int16_t row;
    std::int16_t first;
    std::int16_t last;
  };

  static constexpr std::string_view kIllegalFunctionCall = "Illegal function call";

  [[noreturn]] void Fail(std::string_view message, std::string_view place);
  // Marks a visible change for the hosts.
  void MarkChanged();
  // Every operation the program calls starts here: it ends a run of empty polls.
  void BeginCall();
  void RequireGraphics(std::string_view place);
  // Colour arguments of drawing are taken modulo the mode's number of colours.
  int MaskColour(int colour) const;
  void Plot(std::int64_t x, std::int64_t y, int colour);
  void PlotLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                int colour);

  // Text output by the rules of the text grid. BlankScreen clears the picture and the
  // text and puts the cursor home.
  void BlankScreen();
  void PrintText(std::string_view text);
  void PutCharacter(std::uint8_t code);
  void LineEnd();
  void ScrollTextArea();

  // The key queue.
  bool Queue(host::KeyPress key);
  std::optional<host::KeyPress> TakeKey();
  // Queues the next key of a pending pointer press, if there is one: as it is `handed`
  // over, or at a look at the keyboard where the host lets it.
  bool GivePointerKey(bool handed = false);
  // Lets the narration look at the display, while a host listens.
  void Narrate();

  Keys keys_{*this};
  host::Host& host_;
  Adapter adapter_;
  Display display_{RomFont(), EgaPalette()};
  // The colour switch of the text mode (no picture of the layer shows it).
  bool colour_burst_ = true;
  int text_colour_ = 7;
  std::uint32_t seed_ = 327680;
  std::array<host::KeyPress, kKeyQueueSize> queue_{};
  int queue_first_ = 0;
  int queue_count_ = 0;
  bool last_call_was_empty_poll_ = false;
  int fill_peak_runs_ = 0;
  struct PendingPointer {
    PointerPress press;
    int given;  // keys given so far
  };
  std::optional<PendingPointer> pointer_;
  PointerKeys pointer_keys_;
  std::unique_ptr<Narration> narration_;
  Told teller_{*this};
  bool listened_ = false;
  // Kept from fill to fill, so a fill pays only for the runs it paints: the queue's
  // ring (never read beyond what the fill wrote) and the runs the fill painted.
  std::array<FillRun, kFillQueueRuns> fill_queue_;
  std::vector<PaintedRun> fill_painted_;
};

// Runs `program` on a fresh screen layer over `host` and returns the program's exit
// status once it ends (Terminate, a failure of the layer, or the host ending the run).
int RunProgram(host::Host& host, Adapter adapter,
               const std::function<void(Screen&)>& program);

}  // namespace taverin::screen
