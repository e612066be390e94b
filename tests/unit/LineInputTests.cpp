#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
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

}  // namespace
