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

TEST_F(LineInput, EnterWinsOverACharacterOfTheSameFrame) {
  type("clis");
  fake::FrameInput in;
  in.type = "t";
  in.press = {KEY_ENTER};
  testgame::frame(in);
  EXPECT_EQ(stringbuffer, concat({"clis"}, helprows())) << "submitted without the t";
  EXPECT_EQ(openline(), "");
  EXPECT_EQ(currentline, 6) << "the echo row counts like the five help rows";
}

TEST_F(LineInput, OneCharacterPerFrameAndBackspaceDeletesOncePerPress) {
  fake::FrameInput two;
  two.type = "ab";
  testgame::frame(two);
  EXPECT_EQ(openline(), "a") << "one typed character per frame";

  type("bcd");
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
  EXPECT_EQ(openline(), "ab") << "Backspace takes the frame; the character is not taken";

  for (int i = 0; i < 4; ++i) testgame::press(KEY_BACKSPACE);
  EXPECT_EQ(openline(), "") << "Backspace on an empty line does nothing";
}

TEST_F(LineInput, CodePointsKeepTheirLowEightBits) {
  fake::FrameInput in;
  in.codepoints = {233};
  testgame::frame(in);
  in.codepoints = {0x4E2D};  // a CJK ideograph; only 0x2D, '-', is kept
  testgame::frame(in);
  ASSERT_EQ(linebuffer.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(linebuffer[0]), 233);
  EXPECT_EQ(linebuffer[1], '-');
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
