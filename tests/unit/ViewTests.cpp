#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "apps/SimpleEdit.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "core/View.h"

namespace {

// The logical picture fits the drawing area whole, keeps its proportions and is centred; a
// window of the logical size is drawn exactly as it always was.
TEST(ViewFit, ScalesToFitCentredWithBars) {
  struct Case {
    int width, height;
    View::Fit fit;
  };
  const Case cases[] = {
      {800, 600, {1, 0, 0}},         // the saved size: nothing changes
      {1920, 1080, {1.8f, 240, 0}},  // a wide screen: bars left and right
      {1600, 1200, {2, 0, 0}},       // the same shape, twice as large
      {800, 1000, {1, 0, 200}},      // a tall window: bars above and below
      {1280, 800, {1280.0f / 800.0f * 0.8333333f, 106, 0}},
      {400, 300, {0.5f, 0, 0}},  // smaller than the picture: it shrinks
  };
  testgame::resetgame();
  for (const Case& c : cases) {
    const View::Fit f = View::fit(c.width, c.height);
    const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_NEAR(f.scale, c.fit.scale, 1e-4) << where;
    EXPECT_EQ(f.left, c.fit.left) << where;
    EXPECT_EQ(f.top, c.fit.top) << where;
  }
}

class ScaledGame : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    installdisk();
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::copy_file(fontfile, dir / "assets" / "Arial.ttf");
    testkit::stderrof([] { Game::startup(); });
  }
  // A fullscreen 1920 x 1080 screen under the 800 x 600 picture.
  static void fullhd() {
    fake::state().width = 1920;
    fake::state().height = 1080;
  }
  const std::filesystem::path fontfile = KELVORA_FONT_FILE;
};

// On a 1920 x 1080 screen the title fills the height, centred, and a click where the scaled
// STORY is drawn enters the system; the same click point at 100 % would miss it.
TEST_F(ScaledGame, TitleFillsTheScreenAndTheMouseFindsItsEntries) {
  fullhd();
  const Game::TitleLayout l = Game::titlelayout();
  fake::FrameInput click;
  click.mousex = static_cast<int>(240 + 1.8f * (l.storybox.x + 10));
  click.mousey = static_cast<int>(1.8f * (l.storybox.y + 10));
  ASSERT_FALSE(CheckCollisionRecs(
      Rectangle{static_cast<float>(click.mousex), static_cast<float>(click.mousey), 4, 4},
      l.storybox));
  click.click = true;
  testgame::frame(click);
  EXPECT_TRUE(fake::state().draws.size() > 0);
  EXPECT_EQ(currentscene, sceneos);
}

// In a window of other proportions than the picture's, the title and the ending are drawn
// between the bars: scaled by the fit and shifted past the bar on the left or above, as the
// console is.
TEST_F(ScaledGame, TitleAndEndingSitBetweenTheBars) {
  // A PNG header as far as the loader reads it: one cutscene frame.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x30", 24);
  testgame::writefile(dir / "assets" / "endingcutscene" / "frame_000.png", png);
  struct Case {
    int width, height;
    float scale, left, top;
  };
  const Case cases[] = {
      {1920, 1080, 1.8f, 240, 0},  // bars left and right
      {800, 1000, 1, 0, 200},      // bars above and below
  };
  // Where a draw lands on the screen.
  const auto landsat = [](const fake::DrawCall& d, float x, float y) {
    return Vector2{x * d.viewzoom + d.viewx, y * d.viewzoom + d.viewy};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    testgame::resetgame();
    testkit::stderrof([] { Game::startup(); });
    fake::state().width = c.width;
    fake::state().height = c.height;
    testgame::frame();
    const Game::TitleLayout l = Game::titlelayout();
    const std::vector<fake::DrawCall> texts = fake::calls(fake::DrawCall::Text);
    ASSERT_GE(texts.size(), 2u);
    const Vector2 title = landsat(texts[0], texts[0].x, texts[0].y);
    EXPECT_FLOAT_EQ(title.x, c.left + c.scale * static_cast<float>(l.titlex));
    EXPECT_FLOAT_EQ(title.y, c.top + c.scale * static_cast<float>(l.titley));
    const Vector2 story = landsat(texts[1], texts[1].x, texts[1].y);
    EXPECT_FLOAT_EQ(story.x, c.left + c.scale * static_cast<float>(l.storyx));
    EXPECT_FLOAT_EQ(story.y, c.top + c.scale * static_cast<float>(l.storyy));

    currentscene = sceneending;
    testgame::frame();
    const std::vector<fake::DrawCall> shown = fake::calls(fake::DrawCall::TexturePro);
    ASSERT_EQ(shown.size(), 1u);
    const fake::DrawCall& f = shown[0];
    const Vector2 corner = landsat(f, f.dest.x, f.dest.y);
    EXPECT_FLOAT_EQ(corner.x, c.left);
    EXPECT_FLOAT_EQ(corner.y, c.top);
    EXPECT_FLOAT_EQ(f.dest.width * f.viewzoom, 800 * c.scale);
    EXPECT_FLOAT_EQ(f.dest.height * f.viewzoom, 600 * c.scale);
    testgame::frame();  // the gunshot
    testgame::frame();
    const std::vector<fake::DrawCall> credits = fake::calls(fake::DrawCall::Text);
    ASSERT_EQ(credits.size(), 1u);
    const Vector2 top = landsat(credits[0], credits[0].x, credits[0].y);
    EXPECT_FLOAT_EQ(top.x, c.left);
    EXPECT_FLOAT_EQ(top.y, c.top);
    EXPECT_FLOAT_EQ(credits[0].viewzoom, c.scale);
  }
}

// The console is drawn through the fit and the text size; its font is made at the size it is
// drawn, and the scroll rule keeps the open line in view at every text size.
TEST_F(ScaledGame, TextSizeZoomsTheConsoleAndRowsFollowIt) {
  currentscene = sceneos;
  testgame::frame();
  ASSERT_NE(font.texture.id, GetFontDefault().texture.id);
  EXPECT_EQ(font.baseSize, 32) << "a 100 % window keeps the atlas it always had";

  struct Case {
    int percent;
    int rows;      // rows the scroll rule keeps in view at 600 logical pixels
    int fontsize;  // the atlas for 24 px at 1.8 x the text size
  };
  for (const Case c : {Case{100, 16, 44}, Case{200, 8, 87}, Case{300, 5, 130}, Case{125, 13, 54}}) {
    SCOPED_TRACE(std::to_string(c.percent) + " %");
    fullhd();
    textscale = c.percent;
    testgame::frame();
    EXPECT_EQ(Renderer::visiblerows(), c.rows);
    EXPECT_EQ(font.baseSize, c.fontsize);
    // After a long output the open line is the last row that fits.
    std::vector<std::string> rows;
    for (int n = 0; n < 40; ++n) rows.push_back("row " + std::to_string(n) + "\n");
    Utils::PrintScreen(rows);
    testgame::frame();
    testgame::frame();
    const float zoom = 1.8f * static_cast<float>(c.percent) / 100.0f;
    // The open line is the console's last text; where it lands on the screen.
    fake::DrawCall open;
    for (const fake::DrawCall& d : fake::calls(fake::DrawCall::TextPro)) {
      if (d.inmode2d) open = d;
    }
    EXPECT_NEAR(open.viewzoom, zoom, 1e-4);
    const float top = open.y * open.viewzoom + open.viewy;
    EXPECT_LE(top + zoom * 24.0f, 1080.0f) << "the open line is on the screen";
    EXPECT_GE(top, 1080.0f / 2.0f) << "and the view follows it";
    reset();
  }
}

// At the default size nothing is drawn through a view: the title and the overlay draw as they
// always did, and the console's camera is the scroll camera itself.
TEST_F(ScaledGame, DefaultSizeDrawsExactlyAsBefore) {
  testgame::frame();
  for (const fake::DrawCall& d : fake::state().draws) EXPECT_FALSE(d.inmode2d) << d.text;
  EXPECT_FLOAT_EQ(Game::titlezoom(Game::titlelayout()), 1.0f);
  currentscene = sceneos;
  testgame::frame();
  for (const fake::DrawCall& d : fake::calls(fake::DrawCall::TextPro)) {
    EXPECT_FLOAT_EQ(d.viewzoom, 1.0f) << d.text;
  }
}

// The title takes the text size too, enlarged about its centre as far as its texts still fit,
// and the mouse follows the enlarged entries.
TEST_F(ScaledGame, TitleTakesTheTextSizeWithinThePicture) {
  for (const int percent : {125, 300}) {
    SCOPED_TRACE(std::to_string(percent) + " %");
    textscale = percent;
    const Game::TitleLayout l = Game::titlelayout();
    const float zoom = Game::titlezoom(l);
    EXPECT_GT(zoom, 1.0f);
    EXPECT_LE(zoom, static_cast<float>(percent) / 100.0f);
    // WIPE SAVE FILE, the lowest and widest entry, stays inside the 800 x 600 picture.
    const float wipeleft = 400 + (l.wipebox.x - 400) * zoom;
    const float wipebottom = 300 + (l.wipebox.y + 72 - 300) * zoom;
    EXPECT_GE(wipeleft, 0.0f);
    EXPECT_LE(wipebottom, 600.0f);
    testgame::frame();
    for (const fake::DrawCall& d : fake::calls(fake::DrawCall::Text)) {
      EXPECT_TRUE(d.inmode2d);
      EXPECT_FLOAT_EQ(d.viewzoom, zoom);
    }
  }
  // Just inside the enlarged STORY's left edge, outside where it stands at 100 %.
  const Game::TitleLayout l = Game::titlelayout();
  const float zoom = Game::titlezoom(l);
  fake::FrameInput click;
  click.mousex = static_cast<int>(400 + (l.storybox.x + 2 - 400) * zoom) - 4;
  click.mousey = static_cast<int>(300 + (l.storybox.y + 36 - 300) * zoom);
  ASSERT_LT(static_cast<float>(click.mousex) + 4, l.storybox.x);
  click.click = true;
  testgame::frame(click);
  EXPECT_EQ(currentscene, sceneos);
}

// The editor's notice at the foot of the window takes the text size and still spans the
// window's width.
TEST_F(ScaledGame, NoticeTakesTheTextSize) {
  currentscene = sceneos;
  testgame::frame();
  apprunning = ownereditor;
  simpleedit::notice = {"couldnt save draft.txt", "press escape again to leave without saving"};
  textscale = 200;
  testgame::frame();
  int lines = 0;
  for (const fake::DrawCall& d : fake::calls(fake::DrawCall::TextPro)) {
    if (d.text.rfind("couldnt save", 0) != 0 && d.text.rfind("press escape", 0) != 0) continue;
    ++lines;
    EXPECT_FLOAT_EQ(d.viewzoom, 2.0f);
    EXPECT_LE(d.y * d.viewzoom + d.viewy + 2 * 24, 600.0f + 0.01f) << "inside the window";
  }
  EXPECT_EQ(lines, 2);
  bool band = false;
  for (const fake::DrawCall& d : fake::calls(fake::DrawCall::Rect)) {
    if (d.inmode2d && d.viewzoom == 2.0f && d.x2 * 2.0f >= 800.0f) band = true;
  }
  EXPECT_TRUE(band) << "the band under the notice spans the window";
  simpleedit::notice.clear();
  apprunning = ownershell;
}

}  // namespace
