#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "core/Consts.h"
#include "core/StaticVars.h"

namespace {

using shelltext::concat;
using shelltext::helprows;

class LineInput : public ShellTest {
 protected:
  static void type(const std::string& text) {
    for (char c : text) {
      fake::FrameInput in;
      in.type = std::string(1, c);
      testgame::frame(in);
    }
  }
};

// raylib empties its character queue every frame: whatever a fast typist (or a slow machine)
// puts in one frame must all arrive, in order, before that frame's Enter or Backspace.
TEST_F(LineInput, EveryCharacterOfAFrameArrivesBeforeItsEnter) {
  type("cl");
  fake::FrameInput in;
  in.type = "ist";
  in.press = {KEY_ENTER};
  testgame::frame(in);
  ASSERT_FALSE(stringbuffer.empty());
  EXPECT_EQ(stringbuffer.front(), "clist") << "submitted with all three characters";
  EXPECT_EQ(stringbuffer.size(), 20u) << "the echo and the nineteen rows of clist, no help";
  EXPECT_EQ(openline(), "");
}

TEST_F(LineInput, CharactersOfAFrameComeBeforeItsBackspaceAndHoldingDoesNotRepeat) {
  fake::FrameInput burst;
  burst.type = "abcd";
  testgame::frame(burst);
  EXPECT_EQ(openline(), "abcd") << "all characters of one frame, in order";

  fake::FrameInput down;
  down.press = {KEY_BACKSPACE};
  testgame::frame(down);
  for (int i = 0; i < 5; ++i) {
    fake::FrameInput held;
    held.hold = {KEY_BACKSPACE};
    testgame::frame(held);
  }
  EXPECT_EQ(openline(), "abc") << "holding Backspace does not repeat";

  fake::FrameInput backandtype;
  backandtype.press = {KEY_BACKSPACE};
  backandtype.type = "z";
  testgame::frame(backandtype);
  EXPECT_EQ(openline(), "abc") << "the z arrives first, then Backspace takes it";

  for (int i = 0; i < 4; ++i) testgame::press(KEY_BACKSPACE);
  EXPECT_EQ(openline(), "") << "Backspace on an empty line does nothing";
}

// The line holds single bytes: a code point above 255 cut to its low byte would put a NUL
// (ending the line early) or a line break into it, so such characters are not typed at all.
TEST_F(LineInput, OnlyCodePointsFrom32To255AreTyped) {
  struct Case {
    int codepoint;
    bool typed;
  };
  const Case cases[] = {{31, false},     {32, true},       {126, true},  {127, true},
                        {233, true},     {255, true},      {256, false}, {0x10A, false},
                        {0x4E2D, false}, {0x1F600, false}, {9, false},   {-5, false}};
  for (const Case& c : cases) {
    linebuffer.clear();
    fake::FrameInput in;
    in.codepoints = {c.codepoint, 'x'};
    testgame::frame(in);
    const std::string expected =
        c.typed ? std::string{static_cast<char>(c.codepoint), 'x'} : std::string("x");
    EXPECT_EQ(openline(), expected) << "code point " << c.codepoint;
  }
}

TEST_F(LineInput, BackspaceAlsoEatsPrintedTextStillOpen) {
  Utils::PrintScreen({"prompt> "});
  testgame::press(KEY_BACKSPACE);
  EXPECT_EQ(openline(), "prompt>");
  type("clist");
  testgame::press(KEY_ENTER);
  EXPECT_EQ(stringbuffer.front(), "prompt>clist") << "printed and typed text go out as one line";
}

TEST_F(LineInput, EmptyEnterAddsOneEmptyRowAndNoHelp) {
  testgame::press(KEY_ENTER);
  testgame::press(KEY_ENTER);
  EXPECT_EQ(stringbuffer, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(currentline, 2);
}

TEST_F(LineInput, UnknownLineIsEchoedAsTypedThenTheHelp) {
  testgame::typeline(" ls");
  EXPECT_EQ(stringbuffer, concat({" ls"}, helprows()));
  type("x");
  EXPECT_EQ(openline(), "x") << "typing starts a fresh line";
}

TEST_F(LineInput, HandledCommandKeepsCurrentlineEqualToTheRows) {
  for (int i = 0; i < 3; ++i) testgame::typeline("clist");
  ASSERT_EQ(stringbuffer.size(), 60u);
  EXPECT_EQ(currentline, 60);
  testgame::frame();
  // The typing row sits on screen row 16, inside the window.
  EXPECT_EQ(cam.offset.y, 24 * (16 - 60));
}

TEST_F(LineInput, FailingCommandGetsTheHelpAfterItsEcho) {
  testgame::typeline("man 13");
  EXPECT_EQ(stringbuffer, concat({"man 13"}, helprows()));
}

TEST_F(LineInput, InfectedSystemIgnoresTheKeyboard) {
  Utils::PrintScreen({"mbr not found.\n"});
  Utils::PrintScreen({"open"});
  infected = true;
  fake::FrameInput all;
  all.press = {KEY_ENTER, KEY_BACKSPACE};
  all.type = "x";
  testgame::frame(all);
  testgame::press(KEY_BACKSPACE);
  testgame::typeline("clear");
  EXPECT_EQ(stringbuffer, std::vector<std::string>{"mbr not found."});
  EXPECT_EQ(openline(), "open");
  EXPECT_EQ(currentline, 1);
}

// Ctrl chords never type their character, however the platform delivers it; Ctrl+V and
// Shift+Insert paste the clipboard as typed, a pasted line break running the line.
TEST_F(LineInput, CtrlChordsTypeNothingAndPastesTypeTheClipboard) {
  const auto chord = [](std::vector<int> press, std::vector<int> hold, const std::string& type) {
    fake::FrameInput in;
    in.press = std::move(press);
    in.hold = std::move(hold);
    in.type = type;
    in.chordchars = true;
    return in;
  };
  fake::FrameInput ctrldown;
  ctrldown.press = {KEY_LEFT_CONTROL};
  fake::FrameInput ctrlupwithchar;  // Ctrl let go in the frame the character arrives in
  ctrlupwithchar.type = "=";
  struct Case {
    const char* name;
    std::vector<fake::FrameInput> frames;
    const char* clipboard;
    std::string line;                  // the open line after the frames
    std::vector<std::string> entered;  // the lines run, in order (each unknown: the help follows)
  };
  const Case cases[] = {
      {"CtrlEqualsInOneFrame", {chord({KEY_LEFT_CONTROL, KEY_EQUAL}, {}, "=")}, "", "", {}},
      {"CtrlHeldThenEquals", {chord({KEY_EQUAL}, {KEY_RIGHT_CONTROL}, "=")}, "", "", {}},
      {"CtrlLetGoWithTheCharacter", {ctrldown, ctrlupwithchar}, "", "", {}},
      {"CtrlMinusAndZero", {chord({KEY_MINUS, KEY_ZERO}, {KEY_LEFT_CONTROL}, "-0")}, "", "", {}},
      {"AltGrTypes", {chord({KEY_Q}, {KEY_LEFT_CONTROL, KEY_RIGHT_ALT}, "@")}, "", "@", {}},
      {"CtrlVPastes", {chord({KEY_LEFT_CONTROL, KEY_V}, {}, "v")}, "ls", "ls", {}},
      {"ShiftInsertPastes", {chord({KEY_INSERT}, {KEY_LEFT_SHIFT}, "")}, "ls", "ls", {}},
      // The browser's back end queues a 0 for each key that types nothing, before and between
      // the characters typed in the same frame.
      {"KeysThatTypeNothingAmongTheCharacters",
       {[] {
         fake::FrameInput in;
         in.press = {KEY_LEFT_SHIFT, KEY_INSERT};
         in.codepoints = {0, 'l', 0, 0, 'S'};
         return in;
       }()},
       "",
       "lS",
       {}},
      {"PastedLineBreakRunsTheLine", {chord({KEY_V}, {KEY_LEFT_CONTROL}, "")}, "a\nb", "b", {"a"}},
      {"CrLfIsOneBreakAndTabsAreDropped",
       {chord({KEY_V}, {KEY_LEFT_CONTROL}, "")},
       "x\r\ny\r\nz\tw\x01",
       "zw",
       {"x", "y"}},
      {"PasteAfterTypedText",
       {[] {
          fake::FrameInput in;
          in.type = "e";
          return in;
        }(),
        chord({KEY_V}, {KEY_LEFT_CONTROL}, "")},
       "cho",
       "echo",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    fake::state().clipboard = c.clipboard;
    for (const fake::FrameInput& in : c.frames) testgame::frame(in);
    EXPECT_EQ(openline(), c.line);
    std::vector<std::string> rows;
    for (const std::string& line : c.entered) rows = concat(concat(rows, {line}), helprows());
    EXPECT_EQ(stringbuffer, rows);
    testgame::frame();  // every key let go
  }
}

TEST_F(LineInput, CtrlEqualsChangesTheTextSizeAndTheNextCommandRuns) {
  fake::FrameInput in;
  in.press = {KEY_LEFT_CONTROL, KEY_EQUAL};
  in.type = "=";
  in.chordchars = true;
  testgame::frame(in);
  EXPECT_EQ(textscale, 125);
  testgame::frame();
  testgame::typeline("clist");
  ASSERT_FALSE(stringbuffer.empty());
  EXPECT_EQ(stringbuffer.front(), "clist");
  EXPECT_EQ(stringbuffer.size(), 20u) << "clist ran: the echo and its rows, no help";
}

// A held Backspace repeats as in any text field: one erase on the press, a pause, then a steady
// rate from the frame clock, and nothing more once it is let go.
TEST_F(LineInput, HeldBackspaceRepeatsAfterAPause) {
  fake::FrameInput burst;
  burst.type = std::string(40, 'a');
  testgame::frame(burst);
  const double start = fake::state().time;
  testgame::press(KEY_BACKSPACE);
  fake::FrameInput held;
  held.hold = {KEY_BACKSPACE};
  while (fake::state().time < start + 0.45) testgame::frame(held);
  EXPECT_EQ(openline().size(), 39u) << "only the press erased during the pause";
  while (fake::state().time < start + 1.0) testgame::frame(held);
  const std::size_t left = openline().size();
  EXPECT_GE(left, 39u - 18u) << "about thirty a second after the pause";
  EXPECT_LE(left, 39u - 13u) << "about thirty a second after the pause";
  for (int i = 0; i < 40; ++i) testgame::frame();
  EXPECT_EQ(openline().size(), left) << "letting go stops it";
  while (fake::state().time < start + 10) testgame::frame(held);
  EXPECT_EQ(openline(), "") << "held long enough it empties the line, and stops there";
}

}  // namespace
