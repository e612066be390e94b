#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "console/Reflow.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "core/View.h"

namespace {

using Reflow::Piece;

// Ten pixels a glyph, letter spacing included: five glyphs fit in 49 pixels, six do not.
TEST(WrapRule, BreaksAfterTheLastSpaceThatFits) {
  struct Case {
    const char* text;
    bool tail;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"", false, {{0, 0}}},                                 // an empty row is one screen row
      {"hello", false, {{0, 5}}},                            // an exact fit
      {"hello world", false, {{0, 5}, {6, 11}}},             // the space that does not fit
      {"ab cdefgh", false, {{0, 2}, {3, 8}, {8, 9}}},        // back to the last space, then a cut
      {"abcdefghijkl", false, {{0, 5}, {5, 10}, {10, 12}}},  // a word longer than the row
      {"ab cd ef", false, {{0, 5}, {6, 8}}},
      {"page line\n", false, {{0, 4}, {5, 9}}},  // a page line's break draws nothing
      {"abcde ", true, {{0, 5}, {6, 6}}},        // typing goes on on the next row
      {"abcde ", false, {{0, 5}}},
  };
  std::vector<Piece> out;
  for (const Case& c : cases) {
    Reflow::wrap(
        c.text, 49, 1, [](int) { return 10.0; }, out, c.tail);
    EXPECT_EQ(out, c.pieces) << '"' << c.text << '"';
  }
}

// Chinese and Japanese have no spaces: a row breaks between their characters, never before the
// marks that close a phrase nor after an opening bracket, and after a space as before. Here a
// Chinese character is 20 pixels, anything else 10: three Chinese characters fit in 59.
TEST(WrapRule, BreaksBetweenChineseAndJapaneseCharacters) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"between characters", "\u4f60\u597d\u4e16\u754c\u518d\u89c1", {{0, 9}, {9, 18}}},
      {"after a full stop", "\u4f60\u597d\u3002\u4e16\u754c", {{0, 9}, {9, 15}}},
      {"never before a full stop", "\u4f60\u597d\u4e16\u3002\u754c", {{0, 6}, {6, 15}}},
      {"never after an opening bracket", "\u4f60\u597d\u300c\u4e16", {{0, 6}, {6, 12}}},
      {"kana", "\u3072\u3089\u304c\u306a\u3067\u3059", {{0, 9}, {9, 18}}},
      {"later than the last space", "ab \u4f60\u597d\u4e16\u754c", {{0, 6}, {6, 15}}},
      {"beside a Latin word", "\u4f7f\u7528ls\u547d\u4ee4", {{0, 8}, {8, 14}}},
      {"a space still ends a row", "\u4f60\u597d \u4e16\u754c", {{0, 6}, {7, 13}}},
      {"Cyrillic breaks at spaces only",
       "\u0434\u0430 \u043d\u0435\u0442\u043d\u0435\u0442\u043d\u0435\u0442",
       {{0, 4}, {5, 17}, {17, 23}}},
  };
  const auto advance = [](int c) { return c >= 0x2e80 ? 20.0 : 10.0; };
  std::vector<Piece> out;
  for (const Case& c : cases) {
    Reflow::wrap(c.text, 59, 1, advance, out);
    EXPECT_EQ(out, c.pieces) << c.name;
  }
}

// Backspace takes the last character whole: its bytes as the drawing reads them.
TEST(WrapRule, LastCharacterIsReadAsItIsDrawn) {
  struct Case {
    const char* text;
    std::size_t bytes;
  };
  for (const Case c : {Case{"", 0}, Case{"a", 1}, Case{"caf\xc3\xa9", 2}, Case{"\xe4\xbd\xa0", 3},
                       Case{"\xf0\x9f\x98\x80", 4}, Case{"caf\xe9", 1}, Case{"a\xe4\xbd", 1},
                       Case{"\x80\x80", 1}, Case{"\xc3\xa9\xa9", 1}}) {
    EXPECT_EQ(Reflow::lastcharbytes(c.text, std::strlen(c.text)), c.bytes) << '"' << c.text << '"';
  }
}

class Reflowed : public ShellTest {
 protected:
  void TearDown() override {
    textscale = 100;
    WindowSize = defaultwindowsize;
    ShellTest::TearDown();
  }
  static void screen(int width, int height, int percent) {
    fake::state().width = width;
    fake::state().height = height;
    if (width < 800) WindowSize = WindowDims{width, height};  // a window of that size
    textscale = percent;
  }
  static std::vector<fake::DrawCall> consoletexts() {
    std::vector<fake::DrawCall> texts;
    for (const fake::DrawCall& d : fake::calls(fake::DrawCall::TextPro)) {
      if (d.inmode2d) texts.push_back(d);
    }
    return texts;
  }
};

std::string nospaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " word" : "word") + std::to_string(i);
  return text;
}

// Whatever the window and the text size, a long row and the line being typed are drawn whole,
// in order, on rows that fit the window's width, and the cursor is on the screen.
TEST_F(Reflowed, LongRowsAndTheTypedLineFitTheWindow) {
  struct Case {
    int width, height, percent;
  };
  const std::string row = words(40);
  const std::string typed = "cat " + std::string(120, 'x');
  for (const Case c :
       {Case{800, 600, 100}, Case{400, 300, 300}, Case{1920, 1080, 200}, Case{1920, 1080, 300}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.percent) + " %");
    screen(c.width, c.height, c.percent);
    reset();
    Utils::PrintScreen({row + "\n"});
    linebuffer.assign(typed.begin(), typed.end());
    fake::state().time = 0;
    testgame::frame();
    const double width = View::consolewidth();
    std::string shown;
    for (const fake::DrawCall& d : consoletexts()) {
      EXPECT_LE(MeasureTextEx(font, d.text.c_str(), 24, 1).x, width) << d.text;
      shown += d.text;
    }
    // Every glyph from the first row shown to the end of the typed line, in order.
    const std::string all = nospaces(row + typed);
    shown = nospaces(shown);
    ASSERT_GE(all.size(), shown.size());
    EXPECT_EQ(all.substr(all.size() - shown.size()), shown);
    if (c.percent == 100 && c.width == 800) {
      EXPECT_EQ(shown, all) << "all of it";
    }
    ASSERT_EQ(fake::calls(fake::DrawCall::Line).size(), 1u);
    const fake::DrawCall cursor = fake::calls(fake::DrawCall::Line)[0];
    EXPECT_LE(cursor.x2, width) << "the cursor is on the screen, across";
    EXPECT_LE(cursor.y * cursor.viewzoom + cursor.viewy, static_cast<float>(c.height))
        << "and down";
  }
}

// PgUp, PgDn, End and the wheel move the terminal by screen rows through rows that wrap; the
// line being typed stays on the screen at the live end.
TEST_F(Reflowed, TerminalScrollsByScreenRows) {
  screen(400, 300, 100);  // each row below takes two screen rows, and 8 are kept above
  std::vector<std::string> rows;
  for (int n = 0; n < 30; ++n) rows.push_back("row" + std::to_string(n) + " " + words(6) + "\n");
  Utils::PrintScreen(rows);
  testgame::frame();
  const std::vector<std::string> live = Renderer::screenrows();
  ASSERT_EQ(live.front(), "row26 word0 word1 word2 word3") << "8 screen rows above the typing";
  ASSERT_EQ(live[1], "word4 word5");
  testgame::press(KEY_PAGE_UP);
  EXPECT_EQ(scrollback, 8);
  EXPECT_EQ(Renderer::screenrows().front(), "row22 word0 word1 word2 word3");
  fake::FrameInput wheel;
  wheel.wheel = 1;
  testgame::frame(wheel);
  EXPECT_EQ(Renderer::screenrows().front(), "word4 word5") << "three screen rows up: mid-row";
  EXPECT_EQ(scrollback, 11);
  testgame::press(KEY_PAGE_DOWN);
  testgame::press(KEY_PAGE_DOWN);
  EXPECT_EQ(scrollback, 0) << "never past the live end";
  EXPECT_EQ(Renderer::screenrows(), live);
  testgame::press(KEY_PAGE_UP);
  testgame::press(KEY_END);
  EXPECT_EQ(Renderer::screenrows(), live);
}

// On a page the wheel moves the view at once, by screen rows.
TEST_F(Reflowed, PageWheelMovesTheViewAtOnce) {
  screen(400, 300, 100);
  std::string text;
  for (int n = 0; n < 40; ++n) text += "line" + std::to_string(n) + " " + words(6) + "\n";
  testgame::writefile(dir / "apps" / "websites" / "greywire.net", text);
  testgame::typeline("browser greywire.net");
  ASSERT_EQ(apprunning, ownerbrowser);
  testgame::frame();
  ASSERT_EQ(Renderer::screenrows().front(), "line0 word0 word1 word2 word3");
  fake::FrameInput wheel;
  wheel.wheel = -1;
  testgame::frame(wheel);
  EXPECT_EQ(Renderer::screenrows().front(), "word5\n") << "at once, three screen rows";
  wheel.wheel = 1;
  testgame::frame(wheel);
  EXPECT_EQ(Renderer::screenrows().front(), "line0 word0 word1 word2 word3");
  testgame::press(KEY_ESCAPE);
}

// The marker takes a row of its own: no text is drawn on or below its row, at any text size.
TEST_F(Reflowed, MarkerHasARowOfItsOwn) {
  for (const int percent : {100, 150, 300}) {
    SCOPED_TRACE(std::to_string(percent) + " %");
    screen(800, 600, percent);
    reset();
    std::vector<std::string> rows;
    for (int n = 0; n < 80; ++n) rows.push_back("row " + std::to_string(n) + "\n");
    Utils::PrintScreen(rows);
    testgame::frame();
    testgame::press(KEY_PAGE_UP);
    float markertop = 1e9f;
    for (const fake::DrawCall& d : fake::calls(fake::DrawCall::TextPro)) {
      if (d.text.find("End returns") != std::string::npos || d.text == "returns") {
        markertop = std::min(markertop, d.y * d.viewzoom + d.viewy);
      }
    }
    ASSERT_LT(markertop, 600.0f);
    const std::string marker = "scrolled back - End returns";
    for (const fake::DrawCall& d : consoletexts()) {
      if (marker.find(d.text) != std::string::npos) continue;
      EXPECT_LE((d.y + 24) * d.viewzoom + d.viewy, markertop + 0.01f) << d.text;
    }
  }
}

}  // namespace
