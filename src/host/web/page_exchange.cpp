// The numbers of the page's exchange with the program, for the page's script: made
// when the program is compiled, so the page carries no code to write them.
#include "host/web/page_exchange.h"

#include <array>

#include "host/common/pointer_input.h"

namespace taverin::host::web {
namespace {

// Appends JSON text piece by piece to a fixed buffer during constant evaluation, each call
// returning the object so that calls chain. Braces and commas are the caller's to place, and the
// accessor at the end views the finished constant.
class Json {
 public:
  constexpr Json& Text(std::string_view text) {
    for (const char c : text) text_[size_++] = c;
    return *this;
  }
  constexpr Json& Number(std::string_view name, long long value) {
    // The name goes in unescaped, so it must hold no quote or backslash.
    Text("\"").Text(name).Text("\":");
    char digits[20] = {};
    int count = 0;
    // Digits come out lowest first, 64 as '4' then '6', and are copied backwards; testing last
    // lets 0 still give one digit. The value must not be negative.
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) text_[size_++] = digits[--count];
    return *this;
  }
  constexpr Json& Event(std::string_view name, PageEvent event) {
    return Number(name, static_cast<long long>(event));
  }
  // Text beyond this size fails to compile. The zero fill ends the text for readers of the bare
  // pointer, so one byte must stay unused.
  std::array<char, 320> text_{};
  std::size_t size_ = 0;
};

constexpr Json kNumbers = Json{}
    .Text("{\"event\":{")
    .Event("key", PageEvent::kKey).Text(",")
    .Event("redraw", PageEvent::kRedraw).Text(",")
    .Event("screenshot", PageEvent::kScreenshot).Text(",")
    .Event("pointerDown", PageEvent::kPointerDown).Text(",")
    .Event("pointerUp", PageEvent::kPointerUp).Text(",")
    .Event("pointerCancel", PageEvent::kPointerCancel).Text(",")
    .Event("record", PageEvent::kRecord).Text(",")
    .Event("padButton", PageEvent::kPadButton).Text(",")
    .Event("padStick", PageEvent::kPadStick).Text(",")
    .Event("padGone", PageEvent::kPadGone)
    .Text("},")
    .Number("keyTextBytes", kKeyTextBytes)
    .Text(",\"guard\":{")
    .Number("againMs", kAgainWithin / kMomentsPerMillisecond).Text(",")
    .Number("holdMs", kHoldFor / kMomentsPerMillisecond)
    .Text("}}");

}  // namespace

std::string_view PageNumbers() { return std::string_view(kNumbers.text_.data(), kNumbers.size_); }

}  // namespace taverin::host::web
