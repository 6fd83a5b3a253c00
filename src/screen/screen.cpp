// The screen modes, the text grid and printing, the key queue, the pause and the ways
// the program ends.
#include <algorithm>
#include <cstring>
#include <string>

#include "screen/screen.h"

#include "screen/key_text.h"

namespace taverin::screen {
namespace {

// The rows that scroll; row 25 lies below them and is reached only by moving there.
constexpr int kTextAreaRows = 24;
constexpr std::uint8_t kBlankCell = ' ';

// The palette a mode shows: the text mode and mode 7 the 16 EGA colours.
std::span<const Rgb> PaletteOf(int mode) {
  if (mode == 13) return VgaPalette();
  return EgaPalette();
}

}  // namespace

bool Screen::Keys::Press(host::KeyPress key) { return screen_.Queue(key); }

bool Screen::Keys::PressPointer(const PointerPress& press) {
  screen_.pointer_ = PendingPointer{press, 0};
  return screen_.GivePointerKey(true);
}

host::Narrator::Words Screen::Told::Tell(Moment now) {
  if (!screen_.narration_) return {};
  return screen_.narration_->Tell(screen_.display_, now);
}

Screen::Screen(host::Host& host, Adapter adapter) : host_(host), adapter_(adapter) {}

void Screen::Narrate() {
  if (listened_ && narration_) narration_->Look(display_);
}

void Screen::MarkChanged() { display_.MarkChanged(); }

void Screen::BeginCall() { last_call_was_empty_poll_ = false; }

void Screen::BlankScreen() {
  display_.Pixels().fill(0);
  display_.TextCells().fill(kBlankCell);
  display_.SetCursor(1, 1);
  MarkChanged();
}

// Modes and text.

void Screen::SetScreenMode(int mode, std::optional<int> colour_switch,
                           std::optional<int> active_page, std::optional<int> visible_page) {
  BeginCall();
  constexpr std::string_view kPlace = "SetScreenMode";
  if (mode != 0 && mode != 7 && mode != 13) Fail(kIllegalFunctionCall, kPlace);
  if (mode == 13 && adapter_ != Adapter::kVga) Fail(kIllegalFunctionCall, kPlace);
  // Only page 0 exists in every mode the layer offers.
  if (active_page.value_or(0) != 0 || visible_page.value_or(0) != 0) {
    Fail(kIllegalFunctionCall, kPlace);
  }
  // The text mode keeps its grid's columns; every change of mode starts with 40.
  int columns = display_.TextColumns();
  if (mode == 0) {
    colour_burst_ = colour_switch.value_or(1) != 0;
    if (display_.Mode() != 0) columns = 40;
  } else {
    columns = 40;
  }
  display_.SetMode(mode, columns, PaletteOf(mode));
  BlankScreen();
  text_colour_ = mode == 0 ? host::kTextModeForeground : 15;
}

void Screen::SetTextGrid(int columns, int rows) {
  BeginCall();
  if (display_.Mode() != 0 || (columns != 40 && columns != 80) || rows != kTextRows) {
    Fail(kIllegalFunctionCall, "SetTextGrid");
  }
  display_.SetMode(0, columns, PaletteOf(0));
  BlankScreen();
}

void Screen::ClearScreen() {
  BeginCall();
  BlankScreen();
}

void Screen::MoveTextCursor(int row, int column) {
  BeginCall();
  if (row < 1 || row > kTextRows || column < 1 || column > display_.TextColumns()) {
    Fail(kIllegalFunctionCall, "MoveTextCursor");
  }
  display_.SetCursor(row, column);
  MarkChanged();
}

void Screen::ShowTextCursor() {
  BeginCall();
  display_.ShowCursor();
  MarkChanged();
}

void Screen::SetTextColor(int colour) {
  BeginCall();
  // The text mode's attributes: 16 foreground colours, plus 16 blinking ones.
  const int mode = display_.Mode();
  const int colours = mode == 13 ? 256 : mode == 7 ? 16 : 32;
  if (colour < 0 || colour >= colours) Fail(kIllegalFunctionCall, "SetTextColor");
  text_colour_ = colour;
}

void Screen::PrintLine(std::string_view text) {
  BeginCall();
  PrintText(text);
  LineEnd();
}

void Screen::PrintInline(std::string_view text) {
  BeginCall();
  PrintText(text);
}

void Screen::PrintNumber(std::int16_t number) {
  BeginCall();
  std::string text = number < 0 ? "-" : " ";
  text += std::to_string(number < 0 ? -static_cast<int>(number) : static_cast<int>(number));
  text += ' ';
  PrintText(text);
  LineEnd();
}

void Screen::PrintText(std::string_view text) {
  const int column = display_.CursorColumn();
  const auto room = static_cast<std::size_t>(display_.TextColumns() + 1 - column);
  // A text that does not fit the rest of the row starts on a fresh row.
  if (text.size() > room && column != 1) LineEnd();
  for (const char character : text) PutCharacter(static_cast<std::uint8_t>(character));
  MarkChanged();
}

void Screen::PutCharacter(std::uint8_t code) {
  // A character printed in the last column leaves the cursor beyond the row's end; the
  // row only wraps when another character follows.
  if (display_.CursorColumn() > display_.TextColumns()) LineEnd();
  const int row = display_.CursorRow();
  const int column = display_.CursorColumn();
  if (display_.Mode() == 0) {
    display_.TextCells()[(row - 1) * kMaxTextColumns + (column - 1)] = code;
  } else {
    std::uint8_t* cell = &display_.Pixels()[(row - 1) * 8 * kWidth + (column - 1) * 8];
    PaintGlyph(cell, kWidth, Glyph(code), static_cast<std::uint8_t>(text_colour_));
  }
  display_.SetCursor(row, column + 1);
  MarkChanged();
}

void Screen::LineEnd() {
  int row = display_.CursorRow();
  if (row >= kTextAreaRows) {
    ScrollTextArea();
    row = kTextAreaRows;
  } else {
    ++row;
  }
  display_.SetCursor(row, 1);
  MarkChanged();
}

void Screen::ScrollTextArea() {
  if (display_.Mode() == 0) {
    std::uint8_t* const cells = display_.TextCells().data();
    std::memmove(cells, cells + kMaxTextColumns, (kTextAreaRows - 1) * kMaxTextColumns);
    std::fill_n(cells + (kTextAreaRows - 1) * kMaxTextColumns, kMaxTextColumns, kBlankCell);
  } else {
    constexpr int kRowPixels = 8 * kWidth;
    std::uint8_t* const pixels = display_.Pixels().data();
    std::memmove(pixels, pixels + kRowPixels, (kTextAreaRows - 1) * kRowPixels);
    std::fill_n(pixels + (kTextAreaRows - 1) * kRowPixels, kRowPixels, 0);
  }
  MarkChanged();
}

// Keyboard and pause.

bool Screen::Queue(host::KeyPress key) {
  if (queue_count_ == kKeyQueueSize) return false;
  queue_[(queue_first_ + queue_count_) % kKeyQueueSize] = key;
  ++queue_count_;
  host_.Queued(key);
  return true;
}

std::optional<host::KeyPress> Screen::TakeKey() {
  if (queue_count_ == 0) return std::nullopt;
  const host::KeyPress key = queue_[queue_first_];
  queue_first_ = (queue_first_ + 1) % kKeyQueueSize;
  --queue_count_;
  return key;
}

bool Screen::GivePointerKey(bool handed) {
  if (!pointer_ || !pointer_keys_ || queue_count_ != 0) return false;
  if (!handed && !host_.PointerKeyNow()) return false;
  if (pointer_->given == kMaxPointerKeys) {
    pointer_.reset();
    return false;
  }
  const PointerKey next = pointer_keys_(display_, pointer_->press, pointer_->given);
  switch (next.kind) {
    case PointerKey::Kind::kHold:
      return false;
    case PointerKey::Kind::kDone:
      pointer_.reset();
      return false;
    case PointerKey::Kind::kAsk:
      pointer_.reset();
      host_.AskAgain();
      return false;
    case PointerKey::Kind::kLastPress:
      pointer_.reset();
      break;
    case PointerKey::Kind::kPress:
      ++pointer_->given;
      break;
  }
  return Queue(next.press);
}

std::string Screen::PollKey() {
  Narrate();
  host_.Deliver();
  GivePointerKey();
  const std::optional<host::KeyPress> key = TakeKey();
  // Two empty looks in a row with nothing between them: the program is idling.
  const bool idle = !key && last_call_was_empty_poll_;
  last_call_was_empty_poll_ = !key;
  host_.AfterPoll(idle);
  if (!key) return {};
  return KeyText(*key);
}

std::string Screen::WaitKey() {
  BeginCall();
  Narrate();
  host_.Deliver();
  while (queue_count_ == 0 && !GivePointerKey()) host_.Wait(std::nullopt);
  const host::KeyPress key = *TakeKey();
  // The key text's first character: an extended key's scan code is dropped.
  return KeyText(key).substr(0, 1);
}

void Screen::Pause(std::uint32_t seconds) {
  BeginCall();
  Narrate();
  // Keys due by now are queued first, so they do not end the pause.
  host_.Deliver();
  if (seconds == 0 || seconds >= 131072) {
    host_.Wait(std::nullopt);
    return;
  }
  const std::int64_t ticks = 18 * static_cast<std::int64_t>(seconds) + (seconds + 2) / 5;
  host_.Wait(NthTickAfter(host_.Now(), ticks));
}

void Screen::Terminate() {
  BeginCall();
  throw ProgramEnd{0};
}

// The PC way of ending on a call that cannot be carried out: the message stays on the
// screen until the user has pressed a key.
void Screen::Fail(std::string_view message, std::string_view place) {
  BeginCall();
  MarkChanged();
  LineEnd();
  std::string line(message);
  line += " in ";
  line += place;
  PrintText(line);
  LineEnd();
  LineEnd();
  PrintText("Hit any key to return to system");
  // A user who closes the program now has read the message as a key would have.
  try {
    host_.Deliver();
    queue_first_ = 0;
    queue_count_ = 0;
    while (queue_count_ == 0) host_.Wait(std::nullopt);
  } catch (const host::Closed&) {
    throw ProgramEnd{kFailureStatus};
  }
  TakeKey();
  LineEnd();
  throw ProgramEnd{kFailureStatus};
}

int RunProgram(host::Host& host, Adapter adapter,
               const std::function<void(Screen&)>& program) {
  Screen screen(host, adapter);
  try {
    host.Attach(screen.Shown(), screen.KeyInput());
    screen.Listened(host.Listen(screen.Teller()));
    program(screen);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

}  // namespace taverin::screen
