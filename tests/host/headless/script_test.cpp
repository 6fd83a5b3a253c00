// Tests of the script reader: every kind of token, the faults with their places, and
// the moments of presses, shots and the end.
#include "host/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taverin::host::headless {
namespace {

// One press or shot of a script, with runs of presses written out.
struct Happening {
  // Milliseconds counted from the script's start. A press inside a counted run gets its own moment
  // here, not that of the run.
  std::int64_t ms;
  std::string what;  // "key C S" or "shot PATH"

  // The defaulted comparison lets EXPECT_EQ check whole vectors at once, so a missing press, a
  // wrong moment or a changed order all fail the same assertion.
  bool operator==(const Happening&) const = default;
};

// GoogleTest finds this by argument-dependent lookup. A failed comparison then reads like "500 ms
// key 97 30" instead of a dump of the struct's bytes.
void PrintTo(const Happening& happening, std::ostream* out) {
  *out << happening.ms << " ms " << happening.what;
}

// Unwraps the result of ParseScript for tests whose script must be accepted. A refusal is recorded
// with its place and message. ADD_FAILURE is used because the ASSERT_ macros need a function
// returning void.
Script Parse(const std::string& text) {
  auto parsed = ParseScript(text);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    ADD_FAILURE() << "script " << ::testing::PrintToString(text) << " refused at "
                  << error->line << ":" << error->column << ": " << error->message;
    // The failure above does not stop the test, so the caller goes on with a default Script and
    // its own expectations run against that.
    return {};
  }
  return std::get<Script>(std::move(parsed));
}

// The events of a script as a cursor walks them.
std::vector<ScriptEvent> Events(const Script& script) {
  std::vector<ScriptEvent> events;
  // A null Current() marks the end, which also covers a script without events: the loop body then
  // never runs.
  for (ScriptCursor cursor(script); cursor.Current() != nullptr; cursor.Next()) {
    events.push_back(*cursor.Current());
  }
  return events;
}

// Flattens the events into single moments so that tests can compare plain lists. A run with offset
// 500, count 3 and interval 500 becomes presses at 500, 1000 and 1500, while a shot stays one
// entry.
std::vector<Happening> Happenings(const Script& script) {
  std::vector<Happening> list;
  for (const ScriptEvent& event : Events(script)) {
    if (event.kind == ScriptEvent::Kind::kShot) {
      list.push_back({event.offset_ms, "shot " + std::string(event.path)});
      continue;
    }
    for (int i = 0; i < event.count; ++i) {
      // The offset belongs to the first press of the run, so press i falls i intervals later and a
      // count of 1 leaves the interval unused.
      list.push_back({event.offset_ms + i * event.interval_ms,
                      "key " + std::to_string(event.key.code) + " " +
                          std::to_string(event.key.scan)});
    }
  }
  return list;
}

// Must build exactly the text that Happenings builds for a press, because the two are compared as
// strings. Key('a', 0x1E) gives "key 97 30", with the scan code in decimal.
std::string Key(int code, int scan) {
  return "key " + std::to_string(code) + " " + std::to_string(scan);
}

// --- Tokens ---

TEST(ScriptTokens, OnePrintableCharacterIsThePressOfTheKeyTypingIt) {
  // Every printable character but '#' (which starts a comment) is a key token.
  for (int c = 33; c < 127; ++c) {
    if (c == '#') continue;
    const std::vector<ScriptEvent> events = Events(Parse(std::string(1, static_cast<char>(c))));
    // An ASSERT, since the lines below read events[0] and must not run on an empty list.
    ASSERT_EQ(events.size(), 1u) << c;
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::kKey);
    EXPECT_EQ(events[0].key.code, c);
    EXPECT_NE(events[0].key.code, 0);
  }
  // Both cases of a letter share a scan code and differ in the character alone: y and Y are 0x15.
  // A lone '*' is the star key, although a star inside a longer token introduces a count.
  const std::vector<Happening> keys = Happenings(Parse("1 y Y p Q ? *"));
  ASSERT_EQ(keys.size(), 7u);
  EXPECT_EQ(keys[1].what, Key('y', 0x15));
  EXPECT_EQ(keys[2].what, Key('Y', 0x15));
  EXPECT_EQ(keys[6].what, Key('*', 0x09));
}

// Space and Hash need names because a blank separates tokens and '#' starts a comment. Hash
// therefore delivers character 35 with scan code 4, the press that '#' itself would give.
TEST(ScriptTokens, NamedOrdinaryKeys) {
  EXPECT_EQ(Happenings(Parse("Enter Esc Space Tab Backspace Hash")),
            (std::vector<Happening>{{500, Key(13, 0x1C)},
                                    {1000, Key(27, 0x01)},
                                    {1500, Key(32, 0x39)},
                                    {2000, Key(9, 0x0F)},
                                    {2500, Key(8, 0x0E)},
                                    {3000, Key(35, 0x04)}}));
}

TEST(ScriptTokens, ExtendedKeysCarryCharacterZeroAndTheirScanCode) {
  // Scan codes are decimal here. F1 to F10 run from 59 to 68, but F11 and F12 continue at 133 and
  // 134, so the codes cannot be computed from the number of the key alone.
  const std::vector<std::pair<std::string, int>> keys = {
      {"Up", 72},   {"Down", 80}, {"Left", 75}, {"Right", 77}, {"Home", 71}, {"End", 79},
      {"PgUp", 73}, {"PgDn", 81}, {"Ins", 82},  {"Del", 83},   {"F1", 59},   {"F2", 60},
      {"F3", 61},   {"F4", 62},   {"F5", 63},   {"F6", 64},    {"F7", 65},   {"F8", 66},
      {"F9", 67},   {"F10", 68},  {"F11", 133}, {"F12", 134}};
  for (const auto& [name, scan] : keys) {
    EXPECT_EQ(Happenings(Parse(name)), (std::vector<Happening>{{500, Key(0, scan)}})) << name;
  }
}

TEST(ScriptTokens, CountedKeyIsThatManyPressesEachAGapApart) {
  EXPECT_EQ(Happenings(Parse("a*3")),
            (std::vector<Happening>{{500, Key('a', 0x1E)}, {1000, Key('a', 0x1E)},
                                    {1500, Key('a', 0x1E)}}));
  // The token splits at its last star, so "**2" is the star key pressed twice. The second run
  // starts one gap after the last press of the first: 1000 + 500 = 1500.
  EXPECT_EQ(Happenings(Parse("Up*2 **2")),
            (std::vector<Happening>{{500, Key(0, 72)}, {1000, Key(0, 72)},
                                    {1500, Key('*', 0x09)}, {2000, Key('*', 0x09)}}));
  // Leading zeros in a count are accepted and do not change its value.
  EXPECT_EQ(Happenings(Parse("F12*0001")), (std::vector<Happening>{{500, Key(0, 134)}}));
  // The largest count allowed. With a gap of 1 the presses fall at 1 to 10000, and the end comes
  // one more gap later, at 10001.
  const Script most = Parse("gap:1 Enter*10000");
  EXPECT_EQ(Happenings(most).size(), 10000u);
  EXPECT_EQ(Happenings(most).back().ms, 10000);
  EXPECT_EQ(most.end_ms(), 10001);
}

TEST(ScriptTokens, GapSetsTheSpacingOfTheKeysThatFollow) {
  // A new gap applies from the last press onward: c follows b with gap 0 and shares its moment
  // 200, and d comes at 200 + 3600000. That gap is the largest allowed, and its leading zeros are
  // harmless.
  EXPECT_EQ(Happenings(Parse("gap:100 a b gap:0 c gap:0003600000 d")),
            (std::vector<Happening>{{100, Key('a', 0x1E)},
                                    {200, Key('b', 0x30)},
                                    {200, Key('c', 0x2E)},
                                    {3600200, Key('d', 0x20)}}));
}

TEST(ScriptTokens, WaitDelaysTheNextKeyOnly) {
  // A wait is added to the gap, not used in its place: a falls at 250 + 500 = 750. Waits in a row
  // add up, so c falls at 1250 + 3600000 + 1 + 500 = 3601751. They are used up by that press, and
  // d follows after the plain gap.
  EXPECT_EQ(Happenings(Parse("wait:250 a wait:0 b wait:3600000 wait:1 c d")),
            (std::vector<Happening>{{750, Key('a', 0x1E)},
                                    {1250, Key('b', 0x30)},
                                    {3601751, Key('c', 0x2E)},
                                    {3602251, Key('d', 0x20)}}));
}

// A star in a path is no count, even with a digit after it. All four shots share the moment 500
// because a shot does not move the time on. A path that is nothing but its ending, ".txt", is
// accepted too.
TEST(ScriptTokens, ShotKeepsItsPathAsWrittenAndIsNeverSplit) {
  EXPECT_EQ(Happenings(Parse("shot:a.png shot:dir/b*2.txt shot:tmp/x*y*.png shot:.txt")),
            (std::vector<Happening>{{500, "shot a.png"},
                                    {500, "shot dir/b*2.txt"},
                                    {500, "shot tmp/x*y*.png"},
                                    {500, "shot .txt"}}));
}

TEST(ScriptTokens, AShotsPathStaysBeneathTheShotsFolder) {
  // Dots that are no ".." component, empty components and "." stay beneath.
  EXPECT_EQ(Happenings(Parse("shot:..png shot:a/..b/...txt shot:./x//y.png shot:.../z.txt")),
            (std::vector<Happening>{{500, "shot ..png"},
                                    {500, "shot a/..b/...txt"},
                                    {500, "shot ./x//y.png"},
                                    {500, "shot .../z.txt"}}));
}

TEST(ScriptTokens, WhiteSpaceAndCommentsSeparateTokens) {
  // Each line mixes in something that would be a fault elsewhere. Bytes above 127 and tokens such
  // as Up*0 are ignored inside a comment, a '#' ends the token it touches, and carriage returns
  // separate tokens like blanks. The last token has no line feed after it.
  const std::string text =
      "# a comment with bytes above 127: \xC3\xA9\xFF, a tab\t and a CR\r\n"
      "a#comment glued to a token\r\n"
      "\tb\r\r c   # * Up*0 shot:x.bmp\n"
      "#\n"
      "d";
  EXPECT_EQ(Happenings(Parse(text)),
            (std::vector<Happening>{{500, Key('a', 0x1E)},
                                    {1000, Key('b', 0x30)},
                                    {1500, Key('c', 0x2E)},
                                    {2000, Key('d', 0x20)}}));
  EXPECT_TRUE(Events(Parse("")).empty());
  EXPECT_TRUE(Events(Parse("  \t\r\n # only a comment")).empty());
}

// A count is one run of presses, not a press at a time.
TEST(ScriptTokens, LargeCountsAreRunsOfPresses) {
  // The script asks for 100000 * 10000 presses, a thousand million. The test looks at Events
  // because Happenings would write out every one of them.
  std::string text = "gap:0 ";
  for (int i = 0; i < 100000; ++i) text += "a*10000 ";
  const Script script = Parse(text);
  const std::vector<ScriptEvent> events = Events(script);
  ASSERT_EQ(events.size(), 100000u);
  std::int64_t presses = 0;
  for (const ScriptEvent& event : events) presses += event.count;
  EXPECT_EQ(presses, 1'000'000'000);
  // With a gap of 0 the whole run takes no time, so even this script ends at its start.
  EXPECT_EQ(script.end_ms(), 0);
}

// --- Faults and their places ---

struct BadScript {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  // A std::string and not a C string, so that the text can contain a zero byte.
  std::string text;
  // Lines and columns both count from 1. A faulty token is reported at its first byte, but a
  // control character in a comment at the byte itself. Tabs and carriage returns take one column
  // each: in "\t\r Up*0" the token stands at column 4.
  int line;
  int column;
  std::string_view message;
};

// Keeps control characters and non-ASCII bytes of the scripts out of the test output by printing
// the name alone.
void PrintTo(const BadScript& bad, std::ostream* out) { *out << bad.name; }

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, ReportTheFirstFaultyTokenOrByte) {
  const BadScript& bad = GetParam();
  const auto parsed = ParseScript(bad.text);
  // Stops the test if the script was accepted, since std::get below would then throw.
  ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
  const ScriptError& error = std::get<ScriptError>(parsed);
  EXPECT_EQ(error.line, bad.line);
  EXPECT_EQ(error.column, bad.column);
  EXPECT_EQ(error.message, bad.message);
}

// The empty first argument leaves the suite without a prefix. Faults are reported in reading
// order, so "ab # \x01" names the token and "# \x01\nab" the comment. Counts split at the last
// star: "Enter*2*3" complains of 'Enter*2', and "wait:5*2" of 'wait:5' as a key. Shots are exempt
// and fail on their ending instead. "\x01" "c" is written in two pieces because c would otherwise
// be read as a hex digit, and the NUL case passes its length because a C string would end early.
INSTANTIATE_TEST_SUITE_P(
    , BadScripts,
    ::testing::Values(
        BadScript{"ControlByteInComment", "a # ok \x01 more", 1, 8,
                  "control character in a comment"},
        BadScript{"DeleteInComment", "a\n\n  #\x7f", 3, 4, "control character in a comment"},
        BadScript{"ControlByteInToken", "a\n  b\x01" "c", 2, 3,
                  "control character or non-ASCII byte outside a comment"},
        BadScript{"ControlByteAlone", "Enter \x1b", 1, 7,
                  "control character or non-ASCII byte outside a comment"},
        BadScript{"NulByte", std::string("a \0", 3), 1, 3,
                  "control character or non-ASCII byte outside a comment"},
        BadScript{"FormFeedIsNotWhiteSpace", "a\fb", 1, 1,
                  "control character or non-ASCII byte outside a comment"},
        BadScript{"DeleteInToken", "x\x7f", 1, 1,
                  "control character or non-ASCII byte outside a comment"},
        BadScript{"HighByteOutsideComment", "a \xC3\xA9", 1, 3,
                  "control character or non-ASCII byte outside a comment"},
        BadScript{"HighByteInsideToken", "# \xFF is fine here\nb\xFF", 2, 1,
                  "control character or non-ASCII byte outside a comment"},
        BadScript{"CountZero", "Up*0", 1, 1, "the count after '*' must be 1 to 10000"},
        BadScript{"CountTooLarge", "x Up*10001", 1, 3, "the count after '*' must be 1 to 10000"},
        BadScript{"CountMissing", "a*", 1, 1, "the count after '*' must be 1 to 10000"},
        BadScript{"KeyMissingBeforeCount", "*5", 1, 1, "'' before '*' is not a key"},
        BadScript{"CountWithSign", "a*+1", 1, 1, "the count after '*' must be 1 to 10000"},
        BadScript{"CountNegative", "a*-1", 1, 1, "the count after '*' must be 1 to 10000"},
        BadScript{"SplitAtLastStar", "Enter*2*3", 1, 1, "'Enter*2' before '*' is not a key"},
        BadScript{"StarsBeforeCount", "***3", 1, 1, "'**' before '*' is not a key"},
        BadScript{"CountOfUnknownKey", "enter*2", 1, 1, "'enter' before '*' is not a key"},
        BadScript{"ShotOtherEnding", "shot:x.bmp", 1, 1, "a shot's path must end in .png or .txt"},
        BadScript{"ShotEndingCaseSensitive", "a\nshot:x.PNG", 2, 1,
                  "a shot's path must end in .png or .txt"},
        BadScript{"ShotEmptyPath", "shot:", 1, 1, "shot: needs a path"},
        BadScript{"ShotAbsolute", "2 Enter\n  shot:/tmp/x.png", 2, 3,
                  "a shot's path must be relative, beneath the shots folder"},
        BadScript{"ShotRoot", "shot:/.png", 1, 1,
                  "a shot's path must be relative, beneath the shots folder"},
        BadScript{"ShotUpFirst", "a shot:../x.png", 1, 3,
                  "a shot's path must not go up a folder with '..'"},
        BadScript{"ShotUpInTheMiddle", "shot:a/../../x.txt", 1, 1,
                  "a shot's path must not go up a folder with '..'"},
        BadScript{"ShotUpAfterARepeatedSlash", "shot:a//../x.txt", 1, 1,
                  "a shot's path must not go up a folder with '..'"},
        BadScript{"ShotUpAtTheStartOfALaterLine", "shot:a.png\n\tshot:../../etc/x.png # out", 2, 2,
                  "a shot's path must not go up a folder with '..'"},
        BadScript{"ShotNeverSplit", "shot:x.png*2", 1, 1, "a shot's path must end in .png or .txt"},
        BadScript{"ShotCutByComment", "shot:x#.png", 1, 1,
                  "a shot's path must end in .png or .txt"},
        BadScript{"GapNegative", "gap:-1", 1, 1, "gap: takes 0 to 3600000 milliseconds"},
        BadScript{"GapEmpty", "gap:", 1, 1, "gap: takes 0 to 3600000 milliseconds"},
        BadScript{"GapTooLarge", "gap:3600001", 1, 1, "gap: takes 0 to 3600000 milliseconds"},
        BadScript{"GapWithFraction", "gap:1.5", 1, 1, "gap: takes 0 to 3600000 milliseconds"},
        BadScript{"GapWithSpace", "gap: 5", 1, 1, "gap: takes 0 to 3600000 milliseconds"},
        BadScript{"WaitTooLarge", "a  wait:3600001", 1, 4, "wait: takes 0 to 3600000 milliseconds"},
        BadScript{"WaitHuge", "wait:99999999999999999999999", 1, 1,
                  "wait: takes 0 to 3600000 milliseconds"},
        BadScript{"WaitCounted", "wait:5*2", 1, 1, "'wait:5' before '*' is not a key"},
        BadScript{"NamesAreCaseSensitive", "Enter enter", 1, 7, "unknown token 'enter'"},
        BadScript{"UnknownUpperCase", "ESC", 1, 1, "unknown token 'ESC'"},
        BadScript{"UnknownFunctionKey", "F13", 1, 1, "unknown token 'F13'"},
        BadScript{"UnknownGap", "Gap:5", 1, 1, "unknown token 'Gap:5'"},
        BadScript{"TwoCharacters", "ab", 1, 1, "unknown token 'ab'"},
        BadScript{"TokenBeforeBadComment", "ab # \x01", 1, 1, "unknown token 'ab'"},
        BadScript{"BadCommentBeforeToken", "# \x01\nab", 1, 3, "control character in a comment"},
        BadScript{"TabsAndCarriageReturnsCountAsColumns", "\t\r Up*0", 1, 4,
                  "the count after '*' must be 1 to 10000"},
        BadScript{"CarriageReturnIsNoLineEnd", "a\r\rbad", 1, 4, "unknown token 'bad'"},
        BadScript{"CommentEndsAtLineFeed", "a # comment\n  q*0", 2, 3,
                  "the count after '*' must be 1 to 10000"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

// Gaps and counts at their largest reach beyond what 64 bits of clock moments can
// count (about 2 million hours); such a script is still a script.
TEST(ScriptLimits, FarReachingScriptsAreAccepted) {
  std::string text = "gap:3600000";
  for (int i = 0; i < 1000; ++i) text += " a*10000";
  const Script longest = Parse(text + " wait:3600000");
  // Ten million presses take as many gaps, the closing gap and the wait add two more, all of one
  // hour. The std::int64_t factor is needed because the product, 36000007200000, does not fit in
  // 32 bits.
  EXPECT_EQ(longest.end_ms(), (1000 * 10000 + 2) * std::int64_t{3'600'000});
  const std::vector<ScriptEvent> events = Events(longest);
  ASSERT_EQ(events.size(), 1000u);
  // The last run starts after 999 * 10000 earlier presses, and its first press comes one gap after
  // the last of those.
  EXPECT_EQ(events.back().offset_ms, (999 * 10000 + 1) * std::int64_t{3'600'000});
  EXPECT_EQ(events.back().interval_ms, 3'600'000);
}

TEST(ScriptLimits, ALongFaultyTokenIsQuotedShort) {
  // The two tokens reach different messages, the unknown token and the unknown key before '*'.
  // Both quote the script's text and so both have to shorten it.
  for (const std::string& token : {std::string(100000, 'x'), std::string(100000, 'x') + "*2"}) {
    // Names the case in words, because printing the token would put 100000 characters into the
    // output.
    SCOPED_TRACE(token.ends_with("*2") ? "long key counted" : "long key");
    const auto parsed = ParseScript("a\n " + token);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
    const ScriptError& error = std::get<ScriptError>(parsed);
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.column, 2);
    EXPECT_LT(error.message.size(), 100u) << error.message.substr(0, 200);
  }
}

// --- Moments ---

TEST(ScriptMoments, EmptyScriptEnds500MillisecondsAfterTheStart) {
  // Even without a key the end lies one gap after the start, 500 by default. A gap token changes
  // that gap, and a wait is added to it: 20 + 500 = 520.
  EXPECT_EQ(Parse("").end_ms(), 500);
  EXPECT_EQ(Parse("gap:0").end_ms(), 0);
  EXPECT_EQ(Parse("wait:20").end_ms(), 520);
}

TEST(ScriptMoments, DefaultGapIs500) {
  const Script script = Parse("a b");
  EXPECT_EQ(Happenings(script),
            (std::vector<Happening>{{500, Key('a', 0x1E)}, {1000, Key('b', 0x30)}}));
  EXPECT_EQ(script.end_ms(), 1500);
}

TEST(ScriptMoments, ShotFallsWhereAKeyWrittenInItsPlaceWouldBePressed) {
  // The shot and b both fall at 1000, since the time of the next key is reckoned from the last key
  // and not from the shot.
  EXPECT_EQ(Happenings(Parse("a shot:s.png b")),
            (std::vector<Happening>{
                {500, Key('a', 0x1E)}, {1000, "shot s.png"}, {1000, Key('b', 0x30)}}));
  // The gap in force at the shot counts, a later gap does not.
  EXPECT_EQ(Happenings(Parse("a gap:100 shot:s.png gap:300 b")),
            (std::vector<Happening>{
                {500, Key('a', 0x1E)}, {600, "shot s.png"}, {800, Key('b', 0x30)}}));
}

TEST(ScriptMoments, WaitBeforeAShotDelaysItAndWaitAfterItDoesNot) {
  // A wait is not used up by a shot. It still delays the key that follows, so both fall at 550.
  EXPECT_EQ(Happenings(Parse("wait:50 shot:1.png a")),
            (std::vector<Happening>{{550, "shot 1.png"}, {550, Key('a', 0x1E)}}));
  EXPECT_EQ(Happenings(Parse("shot:1.png wait:50 a")),
            (std::vector<Happening>{{500, "shot 1.png"}, {550, Key('a', 0x1E)}}));
  // Waits gather until a key is pressed: the first shot is at 500 + 500 + 30, the second at 500 +
  // 500 + 30 + 20, and b shares that moment. The press of b clears them, so c comes a plain 500
  // later.
  EXPECT_EQ(Happenings(Parse("a wait:30 shot:1.png wait:20 shot:2.png b c")),
            (std::vector<Happening>{{500, Key('a', 0x1E)},
                                    {1030, "shot 1.png"},
                                    {1050, "shot 2.png"},
                                    {1050, Key('b', 0x30)},
                                    {1550, Key('c', 0x2E)}}));
}

TEST(ScriptMoments, EndIsWhereAKeyAfterTheLastTokenWouldBePressed) {
  EXPECT_EQ(Parse("a shot:s.png").end_ms(), 1000);
  // Three presses end at 600 and the closing gap adds 200. The shot at 800 adds nothing.
  EXPECT_EQ(Parse("gap:200 a*3 shot:s.txt").end_ms(), 800);
  EXPECT_EQ(Parse("a gap:0").end_ms(), 500);
  EXPECT_EQ(Parse("a wait:7").end_ms(), 1007);
  // The gap and the wait in force at the end both count, even with no key left to use them: 500 +
  // 10 + 7 = 517.
  EXPECT_EQ(Parse("a gap:10 wait:7").end_ms(), 517);
}

// All moments are 0 here, so the time cannot order the events and their place in the list is all
// that tells them apart. A shot must therefore come between the same keys as in the script.
TEST(ScriptMoments, EventsAtOneMomentKeepTheirWrittenOrder) {
  EXPECT_EQ(Happenings(Parse("gap:0 shot:1.txt a shot:2.txt b*2 shot:3.txt")),
            (std::vector<Happening>{{0, "shot 1.txt"},
                                    {0, Key('a', 0x1E)},
                                    {0, "shot 2.txt"},
                                    {0, Key('b', 0x30)},
                                    {0, Key('b', 0x30)},
                                    {0, "shot 3.txt"}}));
}

}  // namespace
}  // namespace taverin::host::headless
