#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "console/Console.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "shell/Input.h"

namespace {

using testgame::frame;
using testgame::press;

fake::FrameInput wheel(float notches) {
  fake::FrameInput in;
  in.wheel = notches;
  return in;
}

// The row drawn at the top of the window once the view has followed the last input (the
// camera of a frame is the one its 2D mode began with).
std::string toprow() {
  testgame::frame();
  for (const fake::DrawCall& c : fake::calls(fake::DrawCall::TextPro)) {
    if (c.inmode2d && c.y + c.viewy >= 0) return c.text;
  }
  return "<nothing>";
}

class Scrollback : public ShellDirTest {
 protected:
  void SetUp() override {
    ShellDirTest::SetUp();
    std::vector<std::string> rows;
    for (int n = 0; n < 60; ++n) rows.push_back("row " + std::to_string(n) + "\n");
    Utils::PrintScreen(rows);
    frame();
  }
};

// 800 x 600 shows 16 rows; PgUp and the wheel go back over every row, never past the first;
// PgDn, End, a typed character and Enter come back to the live end.
TEST_F(Scrollback, TerminalScrollsBackOverEveryRowAndReturns) {
  ASSERT_EQ(toprow(), "row 44");
  press(KEY_PAGE_UP);
  EXPECT_EQ(scrollback, 16);
  EXPECT_EQ(toprow(), "row 28");
  frame(wheel(1));
  EXPECT_EQ(toprow(), "row 25");
  for (int n = 0; n < 5; ++n) press(KEY_PAGE_UP);
  EXPECT_EQ(toprow(), "row 0") << "the first row the console holds";
  EXPECT_EQ(scrollback, 44);
  press(KEY_PAGE_DOWN);
  EXPECT_EQ(toprow(), "row 16");
  frame(wheel(-2));
  EXPECT_EQ(toprow(), "row 19");
  press(KEY_END);
  EXPECT_EQ(toprow(), "row 44");
  EXPECT_EQ(currentline, 60) << "the live end is where it was";

  struct Return {
    const char* what;
    fake::FrameInput in;
  };
  fake::FrameInput typed;
  typed.type = "l";
  fake::FrameInput enter;
  enter.press = {KEY_ENTER};
  for (const Return& r : {Return{"a typed character", typed}, Return{"Enter", enter}}) {
    press(KEY_PAGE_UP);
    ASSERT_GT(scrollback, 0);
    frame(r.in);
    EXPECT_EQ(scrollback, 0) << r.what;
  }
}

TEST_F(Scrollback, MarkerShowsOnlyAwayFromTheLiveEnd) {
  auto marked = [] {
    for (const fake::DrawCall& c : fake::calls(fake::DrawCall::TextPro)) {
      if (c.text.find("End") != std::string::npos && !c.inmode2d) return true;
    }
    return false;
  };
  EXPECT_FALSE(marked());
  press(KEY_PAGE_UP);
  EXPECT_TRUE(marked());
  press(KEY_END);
  EXPECT_FALSE(marked());
}

// Pages and the editor: PgUp/PgDn by one screen, Home/End to the first and last line, the wheel
// by three lines.
TEST_F(Scrollback, PagesAndTheEditorMoveByScreensAndToTheirEnds) {
  std::string text;
  for (int n = 0; n < 100; ++n) text += "line " + std::to_string(n) + "\n";
  testgame::writefile(dir / "apps" / "websites" / "greywire.net", text);
  testgame::writefile(home() / "long.txt", text);
  for (const char* open : {"browser greywire.net", "ee long.txt"}) {
    SCOPED_TRACE(open);
    testgame::typeline(open);
    ASSERT_NE(apprunning, ownershell);
    frame();
    EXPECT_EQ(toprow().rfind("line 0", 0), 0u);
    press(KEY_PAGE_DOWN);
    EXPECT_EQ(toprow().rfind("line 16", 0), 0u);
    press(KEY_PAGE_DOWN);
    EXPECT_EQ(toprow().rfind("line 32", 0), 0u);
    press(KEY_PAGE_UP);
    EXPECT_EQ(toprow().rfind("line 16", 0), 0u);
    frame(wheel(-1));
    EXPECT_EQ(toprow().rfind("line 19", 0), 0u);
    frame(wheel(1));
    EXPECT_EQ(toprow().rfind("line 16", 0), 0u);
    press(KEY_END);
    EXPECT_EQ(currentline, 100);
    press(KEY_HOME);
    EXPECT_EQ(currentline, 0);
    EXPECT_EQ(toprow().rfind("line 0", 0), 0u);
    press(KEY_ESCAPE);
    ASSERT_EQ(apprunning, ownershell);
  }
}

}  // namespace

namespace {

// At a larger text size only the rows in the window are visited, and the top one is the row the
// scroll rule puts there.
TEST_F(Scrollback, ZoomedViewDrawsOnlyTheRowsItShows) {
  std::vector<std::string> rows;
  for (int n = 0; n < 100000; ++n) rows.push_back("more " + std::to_string(n) + "\n");
  Utils::PrintScreen(rows);
  textscale = 200;
  frame();
  std::vector<std::string> drawn;
  for (const fake::DrawCall& c : fake::calls(fake::DrawCall::TextPro)) {
    if (c.inmode2d) drawn.push_back(c.text);
  }
  ASSERT_FALSE(drawn.empty());
  EXPECT_LT(drawn.size(), 20u) << "600 pixels at 200 % hold 12.5 rows";
  // 8 rows are kept above the open line (row 100060, the fixture printed 60 rows first): the
  // top one is "more 99992", and above it only rows whose glyphs can reach into the window.
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "more 99992"), drawn.end());
  EXPECT_EQ(drawn.front(), "more 99990");
  textscale = 100;
}

}  // namespace
