#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"

namespace {

using fake::DrawCall;

// A console of n stored rows with currentline n, as a shell session leaves it.
void fillrows(int n) {
  reset();
  for (int i = 0; i < n; ++i) stringbuffer.push_back("row " + std::to_string(i));
  currentline = n;
}

class ConsoleRenderer : public ShellTest {};

TEST_F(ConsoleRenderer, ScrollFollowsCurrentlineFromTheNextFrameOn) {
  struct Case {
    int height, line;
    float offset;
  };
  // 600 px: trunc(600 / 1.5 / 24) = 16 rows fit; 700 px: trunc(19.4) = 19.
  for (Case c : {Case{600, 0, 0}, Case{600, 16, 0}, Case{600, 17, -24}, Case{600, 20, -96},
                 Case{700, 19, 0}, Case{700, 20, -24}}) {
    SCOPED_TRACE("height " + std::to_string(c.height) + " currentline " + std::to_string(c.line));
    WindowSize.height = c.height;
    fillrows(c.line);
    cam.offset.y = 0;
    testgame::frame();
    EXPECT_EQ(cam.offset.y, c.offset);
    // This frame was drawn with the offset it began with; the new one applies to the next.
    EXPECT_EQ(fake::calls(DrawCall::TextPro).front().camoffsety, 0);
    testgame::frame();
    EXPECT_EQ(fake::calls(DrawCall::TextPro).front().camoffsety, c.offset);
  }
}

TEST_F(ConsoleRenderer, CurrentlineAloneDecidesTheScroll) {
  fillrows(3);
  currentline = 20;  // more than the stored rows: the view scrolls on regardless
  testgame::frame();
  EXPECT_EQ(cam.offset.y, -96);
  reset();  // after a reset the same frame's renderer puts the view back
  testgame::frame();
  EXPECT_EQ(cam.offset.y, 0);
}

TEST_F(ConsoleRenderer, RowsThenOpenLineInTheConsoleLayout) {
  textcolor = Color{1, 2, 3, 255};
  stringbuffer = {"first", "", "third"};
  linebuffer = {'o', 'p'};
  testgame::frame();
  const std::vector<DrawCall> texts = fake::calls(DrawCall::TextPro);
  ASSERT_EQ(texts.size(), 4u);
  const std::vector<std::string> expected = {"first", "", "third", "op"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].text, expected[i]);
    EXPECT_EQ(texts[i].x, 0);
    EXPECT_EQ(texts[i].y, 24.0f * static_cast<float>(i));
    EXPECT_EQ(texts[i].size, 24);
    EXPECT_EQ(texts[i].spacing, 1);
    EXPECT_EQ(texts[i].color, textcolor);
    EXPECT_EQ(texts[i].fontid, font.texture.id);
    EXPECT_TRUE(texts[i].inmode2d);
  }
}

TEST_F(ConsoleRenderer, CursorBlinksOnTheClockAndEndsWhereTheTextEnds) {
  struct Case {
    double time;
    bool shown;
  };
  stringbuffer = {"a", "b"};
  // "f" measures 4 * 2.4 = 9.6 px here: the underline runs from trunc(9.6) to trunc(19.6).
  linebuffer = {'f'};
  for (Case c : {Case{0.0, true}, Case{0.49, true}, Case{0.5, false}, Case{0.99, false},
                 Case{1.0, true}, Case{1.7, false}, Case{2.25, true}}) {
    SCOPED_TRACE("t = " + std::to_string(c.time));
    fake::state().time = c.time;
    testgame::frame();
    const std::vector<DrawCall> lines = fake::calls(DrawCall::Line);
    ASSERT_EQ(lines.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(lines[0].x, 9);
    EXPECT_EQ(lines[0].x2, 19);
    EXPECT_EQ(lines[0].y, 2 * 24 + 22);
    EXPECT_EQ(lines[0].y2, 2 * 24 + 22);
    EXPECT_EQ(lines[0].color, textcolor);
  }
  linebuffer.clear();
  fake::state().time = 0;
  testgame::frame();
  ASSERT_EQ(fake::calls(DrawCall::Line).size(), 1u);
  EXPECT_EQ(fake::calls(DrawCall::Line)[0].x, 0);
  EXPECT_EQ(fake::calls(DrawCall::Line)[0].x2, 10);
}

TEST_F(ConsoleRenderer, DebugOverlayShowsFourNumbersInScreenSpace) {
  debug = true;
  fillrows(20);
  linebuffer = {'a', 'b', 'c'};
  testgame::frame();
  const std::vector<DrawCall> texts = fake::calls(DrawCall::Text);
  ASSERT_EQ(texts.size(), 4u);
  const std::vector<std::string> expected = {"60", "20", "3", "-96.000000"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].text, expected[i]);
    EXPECT_EQ(texts[i].x, 0);
    EXPECT_EQ(texts[i].y, 24.0f * static_cast<float>(i));
    EXPECT_EQ(texts[i].size, 24);
    EXPECT_EQ(texts[i].color, (GREEN));
    EXPECT_FALSE(texts[i].inmode2d) << "the numbers stay put while the console scrolls";
  }

  reset();
  testgame::frame();
  EXPECT_EQ(fake::calls(DrawCall::Text).back().text, "0.000000");

  debug = false;
  testgame::frame();
  EXPECT_TRUE(fake::calls(DrawCall::Text).empty());
}

TEST_F(ConsoleRenderer, ConsoleRectanglesScrollAndOverlayRectanglesStayOnTop) {
  Utils::InjectaRectToConsoleFrameBuffer(1, 2, 3, 4, RED);
  Utils::InjectaRectToOverlayFrameBuffer(5, 6, 7, 8, BLUE);
  debug = true;
  testgame::frame();
  const std::vector<DrawCall>& all = fake::state().draws;
  std::vector<DrawCall> rects = fake::calls(DrawCall::Rect);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE(rects[0].inmode2d);
  EXPECT_EQ(rects[0].x, 1);
  EXPECT_EQ(rects[0].x2, 3);
  EXPECT_FALSE(rects[1].inmode2d);
  EXPECT_EQ(rects[1].y, 6);
  EXPECT_EQ(rects[1].y2, 8);
  EXPECT_EQ(all.back().kind, DrawCall::Rect) << "overlay rectangles come after the debug numbers";
}

// Rows that lie wholly outside the window are not drawn, neither under the offset the frame is
// drawn with nor under the one it sets for the next frame; what reaches the window is unchanged.
TEST_F(ConsoleRenderer, OnlyRowsThatCanReachTheWindowAreDrawn) {
  fillrows(1000);
  stringbuffer[10] = "top\nspilled";  // its second line is drawn lower down
  stringbuffer[11] = "page line\n";   // a closing line break draws nothing below
  auto drawnrows = [] {
    std::vector<int> rows;
    for (const DrawCall& c : fake::calls(DrawCall::TextPro))
      rows.push_back(static_cast<int>(c.y) / 24);
    return rows;
  };
  auto range = [](int first, int last) {
    std::vector<int> rows;
    for (int i = first; i <= last; ++i) rows.push_back(i);
    return rows;
  };

  // The frame that starts scrolled to the top and jumps to the end draws both ends.
  testgame::frame();
  const float end = 24.0f * (16 - 1000);
  ASSERT_EQ(cam.offset.y, end);
  std::vector<int> both = range(0, 26);  // rows 0..24 meet the window at offset 0, plus margin
  const std::vector<int> tail = range(982, 1000);  // rows 984..999 and the open line, plus margin
  both.insert(both.end(), tail.begin(), tail.end());
  EXPECT_EQ(drawnrows(), both);

  // Settled at the end: the window's rows with a margin of two, and the row whose text spills.
  testgame::frame();
  std::vector<int> settled = {10};
  settled.insert(settled.end(), tail.begin(), tail.end());
  EXPECT_EQ(drawnrows(), settled);
}

TEST_F(ConsoleRenderer, RunningAppsBufferReplacesTheShellRows) {
  stringbuffer = {"shell"};
  linebuffer = {'x'};
  browser::browserbuff = {"page line\n"};
  simpleedit::editorbuff = {"one", "two"};
  BeginDrawing();
  apprunning = 2;
  Renderer::renderer();
  EXPECT_EQ(stringbuffer, browser::browserbuff);
  apprunning = 1;
  Renderer::renderer();
  EXPECT_EQ(stringbuffer, simpleedit::editorbuff);
  EndDrawing();
  // The open line and cursor still follow the app's last line.
  const std::vector<DrawCall> texts = fake::calls(DrawCall::TextPro);
  EXPECT_EQ(texts.back().text, "x");
  EXPECT_EQ(texts.back().y, 48);
  apprunning = 0;
}

}  // namespace
