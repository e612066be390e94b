#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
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
    fake::state().height = c.height;  // a window of that size
    fillrows(c.line);
    cam.offset.y = 0;
    testgame::frame();
    EXPECT_EQ(cam.offset.y, c.offset);
    // This frame was drawn with the offset it began with; the new one applies to the next frame
    // drawn (one that shows a typed character: the offset alone changes no pixel).
    EXPECT_EQ(fake::calls(DrawCall::TextPro).front().camoffsety, 0);
    fake::FrameInput typed;
    typed.type = "x";
    testgame::frame(typed);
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

// The console's rows drawn, by their number; the open line (empty here) as 1000.
std::vector<int> drawnrows() {
  std::vector<int> rows;
  for (const DrawCall& c : fake::calls(DrawCall::TextPro)) {
    if (!c.inmode2d) continue;
    rows.push_back(c.text.rfind("row ", 0) == 0 ? std::stoi(c.text.substr(4)) : 1000);
  }
  return rows;
}

std::vector<int> rowrange(int first, int last) {
  std::vector<int> rows;
  for (int i = first; i <= last; ++i) rows.push_back(i);
  return rows;
}

// Only rows whose glyphs can reach the window under the offset the frame is drawn with are drawn
// (the double's glyphs stay inside their row); the open line is drawn wherever it lies.
TEST_F(ConsoleRenderer, OnlyRowsThatCanReachTheWindowAreDrawn) {
  fillrows(1000);
  // At the end: the window's rows, the open line last among them.
  testgame::frame();
  EXPECT_EQ(drawnrows(), rowrange(984, 1000));
  // Scrolled back to the first row, the rows down to the marker's row.
  scrollback = 1000;
  testgame::frame();
  EXPECT_EQ(drawnrows(), rowrange(0, 23));
}

// The cost of a frame is that of the window, not of the session: the same draw calls for a
// console, a page or a file of 100 rows and of 100,000.
TEST_F(ConsoleRenderer, DrawCallsDoNotGrowWithTheNumberOfRows) {
  struct Case {
    const char* name;
    int owner;
  };
  auto drawsfor = [](int owner, int rows) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i) lines.push_back("line " + std::to_string(i));
    reset();
    apprunning = owner;
    if (owner == ownershell) stringbuffer = lines;
    if (owner == ownereditor) simpleedit::editorbuff = lines;
    if (owner == ownerbrowser) browser::browserbuff = lines;
    currentline = rows;  // scrolled to the end, where a session leaves it
    testgame::frame();   // settles the scroll
    testgame::frame();
    return fake::state().draws.size();
  };
  for (Case c :
       {Case{"shell", ownershell}, Case{"editor", ownereditor}, Case{"browser", ownerbrowser}}) {
    SCOPED_TRACE(c.name);
    const std::size_t few = drawsfor(c.owner, 100);
    EXPECT_EQ(drawsfor(c.owner, 100000), few);
  }
  apprunning = ownershell;
}

// A running app's buffer is drawn in place of the shell's rows, where it stands. The app draws
// its rows and the console rectangles, then the console draws its copy of the rows, the open
// line, the cursor and the rectangles again; the shell's rows are drawn once.
TEST_F(ConsoleRenderer, RunningAppsBufferIsDrawnByTheAppAndAgainByTheConsole) {
  struct Case {
    const char* name;
    int owner;
    std::vector<std::string> draws;  // text rows by their text, "rect", "cursor"
    int openrow;
  };
  const Case cases[] = {
      {"shell", ownershell, {"shell", "x", "cursor", "rect"}, 1},
      {"browser", ownerbrowser, {"page line\n", "rect", "page line\n", "x", "cursor", "rect"}, 1},
      {"editor", ownereditor, {"one", "two", "rect", "one", "two", "x", "cursor", "rect"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Utils::InjectaRectToConsoleFrameBuffer(1, 2, 3, 4, RED);
    stringbuffer = {"shell"};
    linebuffer = {'x'};
    browser::browserbuff = {"page line\n"};
    simpleedit::editorbuff = {"one", "two"};
    apprunning = c.owner;
    fake::state().time = 0;
    testgame::frame();
    std::vector<std::string> drawn;
    for (const DrawCall& d : fake::state().draws) {
      if (d.kind == DrawCall::TextPro) drawn.push_back(d.text);
      if (d.kind == DrawCall::Line) drawn.push_back("cursor");
      if (d.kind == DrawCall::Rect) drawn.push_back("rect");
    }
    EXPECT_EQ(drawn, c.draws);
    const double openy = 24.0 * c.openrow;
    EXPECT_EQ(fake::calls(DrawCall::TextPro).back().consoley(), openy);
    ASSERT_EQ(fake::calls(DrawCall::Line).size(), 1u);
    EXPECT_EQ(fake::calls(DrawCall::Line)[0].consoley(), openy + 22);
    for (const DrawCall& r : fake::calls(DrawCall::Rect)) EXPECT_EQ(r.consoley(), 2);
  }
  apprunning = ownershell;
}

// However far down a row lies, it lands on the same pixels: a console scrolled to its end hands
// raylib the same numbers with 1,000,000 rows as with 26 (a float far down cannot hold a
// glyph's place to the pixel, so the drawing must not pass through one).
TEST_F(ConsoleRenderer, AFarRowIsDrawnExactlyAsANearOne) {
  struct Drawn {
    int kind;
    std::string text;
    float x, y, viewy, x2, y2;
    bool operator==(const Drawn& o) const {
      return kind == o.kind && text == o.text && x == o.x && y == o.y && viewy == o.viewy &&
             x2 == o.x2 && y2 == o.y2;
    }
  };
  auto screen = [](int rows) {
    reset();
    for (int i = 0; i < rows; ++i) stringbuffer.push_back("the same row gjpqy");
    linebuffer = {'o', 'k'};
    currentline = rows;
    fake::state().time = 0;
    testgame::frame();  // settles the scroll
    testgame::frame();
    std::vector<Drawn> drawn;
    for (const DrawCall& d : fake::state().draws) {
      if (!d.inmode2d) continue;
      drawn.push_back(Drawn{d.kind, d.text, d.x, d.y, d.viewy, d.x2, d.y2});
    }
    return drawn;
  };
  const std::vector<Drawn> near = screen(26);
  ASSERT_EQ(near.size(), 18u) << "16 rows, the open line and the cursor";
  EXPECT_TRUE(screen(1000000) == near);
  EXPECT_EQ(cam.offset.y, static_cast<float>(24 * (16 - 1000000))) << "the scroll rule holds";
}

// The console font as start-up loads it: the shipped font when the file is whole, raylib's own
// font when the file is missing, cut short, or loads into glyphs no one could read.
class ConsoleFont : public GameDirTest {
 protected:
  static std::string shipped() { return testgame::readfile(KELVORA_FONT_FILE); }
  // Loads ./assets/Arial.ttf holding these bytes; true when the console got raylib's own font.
  bool fallsback(const std::string& bytes) {
    testgame::writefile(dir / "assets" / "Arial.ttf", bytes);
    Font f{};
    warning = testkit::stderrof([&f] { f = Renderer::loadconsolefont("./assets/Arial.ttf"); });
    return f.texture.id == GetFontDefault().texture.id;
  }
  std::string warning;
};

TEST_F(ConsoleFont, AFileCutShortNeverReachesRaylib) {
  struct Case {
    const char* name;
    std::size_t keep;  // bytes kept from the start of the shipped font
    bool fallback;
  };
  const std::string whole = shipped();
  ASSERT_GT(whole.size(), 100000u);
  for (Case c : {Case{"whole", whole.size(), false}, Case{"cut to 5,000 bytes", 5000, true},
                 Case{"cut one byte short", whole.size() - 1, true},
                 Case{"cut inside its table directory", 100, true}, Case{"empty", 0, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fallsback(whole.substr(0, c.keep)), c.fallback);
    EXPECT_EQ(warning.empty(), !c.fallback || c.keep == 0) << warning;
  }
}

TEST_F(ConsoleFont, GlyphsOfNoSensibleSizeGiveTheDefaultFont) {
  struct Case {
    const char* name;
    std::function<void(Font&, GlyphInfo*, Rectangle*)> damage;
  };
  // A font's glyph table, copied so that a case can spoil it without touching the double's.
  static GlyphInfo glyphs[95];
  static Rectangle recs[95];
  const Case cases[] = {
      {"sound", [](Font&, GlyphInfo*, Rectangle*) {}},
      {"no atlas", [](Font& f, GlyphInfo*, Rectangle*) { f.texture.id = 0; }},
      {"no glyphs", [](Font& f, GlyphInfo*, Rectangle*) { f.glyphCount = 0; }},
      {"a glyph hundreds of pixels above its row",
       [](Font&, GlyphInfo* g, Rectangle*) { g['y' - 32].offsetY = -339; }},
      {"a glyph far right of its place",
       [](Font&, GlyphInfo* g, Rectangle*) { g['y' - 32].offsetX = 348; }},
      {"a glyph far larger than the font",
       [](Font&, GlyphInfo*, Rectangle* r) { r['W' - 32].height = 1000; }},
      {"an advance of thousands of pixels",
       [](Font&, GlyphInfo* g, Rectangle*) { g['a' - 32].advanceX = 5000; }},
      {"a letter with no ink", [](Font&, GlyphInfo*, Rectangle* r) { r['e' - 32] = Rectangle{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::state().fontdamage = [&c](Font& f) {
      std::copy(f.glyphs, f.glyphs + 95, glyphs);
      std::copy(f.recs, f.recs + 95, recs);
      f.glyphs = glyphs;
      f.recs = recs;
      c.damage(f, glyphs, recs);
    };
    const int unloads = fake::state().fontunloads;
    const bool sound = std::string(c.name) == "sound";
    EXPECT_EQ(fallsback(shipped()), !sound);
    EXPECT_EQ(fake::state().fontunloads - unloads, sound ? 0 : 1) << "the spoilt font is let go";
  }
}

// Start-up gives the console whatever the font file allows, and the game reads on.
TEST_F(ConsoleFont, StartupFallsBackOnACutFont) {
  testgame::writefile(dir / "assets" / "Arial.ttf", shipped().substr(0, 5000));
  const std::string err = testkit::stderrof([] { Game::startup(); });
  EXPECT_EQ(font.texture.id, GetFontDefault().texture.id);
  EXPECT_NE(err.find("Arial.ttf"), std::string::npos) << err;
}

}  // namespace
