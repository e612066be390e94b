/*
 * Tests the ending cutscene. Each test writes fake PNG frames whose header width identifies the
 * frame, starts the game, switches to the ending scene and reads back what the fake rendering
 * layer recorded on each tick. tick() turns one game frame into a summary: whether a textured quad
 * was drawn, its source width, and whether the credits text appeared. widths() turns a run of
 * ticks into a list of widths. The tests expect sorted frames, one per tick at 12 fps, then a
 * single gunshot tick with no draws at 60 fps, then credits on every tick after that. Frame and
 * gunshot files must exist before the ending's first tick.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "cutscene/CutscenePlayer.h"

namespace {

namespace fs = std::filesystem;
using fake::DrawCall;

// tick() compares drawn text to this string by exact equality, so any change to the credits the
// game draws must be made here too.
const char* const credits =
    "DEVELOPED By QUARLEN\nART By QUARLEN\nSTORY By QUARLEN\nDESIGN BY QUARLEN\n\nTHANKS FOR "
    "PLAYING\nTHE DEMO :D (press esc to exit)";

// A PNG header as far as the loader reads it; the width tells the frames apart.
std::string png(int width) {
  // The explicit length of 16 is needed because the literal contains NUL bytes, and the const
  // char* constructor would stop at the first one.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // Appends the width, then a fixed height of 48, each as four big-endian bytes. For example,
  // width 3 adds 00 00 00 03 and then 00 00 00 30, which is why every drawn frame has a source
  // height of 48.
  for (int v : {width, 48}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      s.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
  return s;
}

// What one ending tick did.
struct Tick {
  // True if any TexturePro draw happened on the tick. When there are several, width keeps the
  // source width of the last one.
  bool drewframe = false;
  int width = -1;  // source width of the drawn frame, 0 for an empty texture
  // Set only by a Text draw whose string equals credits exactly.
  bool credits = false;
};

class Cutscene : public GameDirTest {
 protected:
  fs::path frames() const { return dir / "assets" / "endingcutscene"; }
  void frame(const std::string& name, int width) {
    testgame::writefile(frames() / name, png(width));
  }
  void gunshotfile() { testgame::writefile(dir / "assets" / "sfx" / "gunshot.mp3", "ID3 bang"); }
  // Start-up as the game does it, then straight into the ending scene.
  void toending() {
    Game::startup();
    currentscene = 2;
  }
  // Runs one game frame through testgame::frame() and scans the draw list the fake layer holds
  // after it.
  static Tick tick() {
    testgame::frame();
    Tick t;
    for (const DrawCall& c : fake::state().draws) {
      if (c.kind == DrawCall::TexturePro) {
        t.drewframe = true;
        t.width = static_cast<int>(c.source.width);
      }
      if (c.kind == DrawCall::Text && c.text == credits) t.credits = true;
    }
    return t;
  }
  static std::vector<int> widths(int ticks) {
    std::vector<int> out;
    for (int k = 0; k < ticks; ++k) {
      const Tick t = tick();
      // -1 marks a tick with no textured draw. It stays distinct from 0, which is a frame drawn
      // from an empty texture.
      out.push_back(t.drewframe ? t.width : -1);
    }
    return out;
  }
};

TEST_F(Cutscene, ThreeFramesThenGunshotThenCredits) {
  gunshotfile();
  frame("01.png", 1);
  frame("02.png", 2);
  frame("03.png", 3);
  toending();
  // Set after startup, so the draw's destination must follow this value, 640 by 480.
  WindowSize = WindowDims{640, 480};  // stretched to the configured size, not the screen's

  for (int expected : {1, 2, 3}) {
    const Tick t = tick();
    ASSERT_TRUE(t.drewframe);
    EXPECT_EQ(t.width, expected);
    // While frames remain, the target frame rate is 12 on every tick.
    EXPECT_EQ(fake::state().targetfps, 12);
    const DrawCall draw = fake::calls(DrawCall::TexturePro).at(0);
    EXPECT_FLOAT_EQ(draw.dest.width, 640);
    EXPECT_FLOAT_EQ(draw.dest.height, 480);
    EXPECT_FLOAT_EQ(draw.source.height, 48);
    EXPECT_EQ(fake::calls(DrawCall::Clear).at(0).color.a, 255);
  }
  // Three ticks have shown three frames, and the gunshot has not played yet.
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 0);

  // The fourth tick has no frame left: it plays the gunshot once, draws nothing and returns to 60
  // fps.
  const Tick shot = tick();
  EXPECT_FALSE(shot.drewframe);
  EXPECT_TRUE(fake::state().draws.empty()) << "nothing drawn on the gunshot tick";
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 1);
  EXPECT_EQ(fake::state().targetfps, 60);
  EXPECT_TRUE(Game::running()) << "Escape is not yet the exit key";

  for (int k = 0; k < 2; ++k) {
    // Clearing the exit key before each tick proves that every credits tick sets Escape again, not
    // just the first one.
    SetExitKey(0);
    ASSERT_TRUE(tick().credits);
    EXPECT_EQ(fake::state().exitkey, KEY_ESCAPE) << "set again on every credits tick";
  }
  const DrawCall text = fake::calls(DrawCall::Text).at(0);
  EXPECT_EQ(text.x, 0);
  EXPECT_EQ(text.y, 0);
  EXPECT_EQ(text.size, 48);
  EXPECT_EQ(text.fontid, 0u);
  EXPECT_EQ(text.color.r, 255);
  EXPECT_EQ(text.color.a, 255);
  // The credits are white size-48 text at 0,0 on a black clear.
  EXPECT_EQ(fake::calls(DrawCall::Clear).at(0).color.r, 0);
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 1) << "one shot only";

  // Typed letters and Enter during the credits leave the game running; only Escape stops it.
  fake::FrameInput typing;
  typing.type = "abc";
  typing.press = {KEY_ENTER};
  testgame::frame(typing);
  EXPECT_TRUE(Game::running());
  testgame::press(KEY_ESCAPE);
  EXPECT_FALSE(Game::running());
}

// The shipped cutscene: 120 zero-padded frames, each on screen for exactly one tick, in order,
// then the gunshot tick with nothing drawn, then the credits.
TEST_F(Cutscene, EachOfTheShippedFramesShowsOnceInOrder) {
  gunshotfile();
  std::vector<int> expected;
  for (int n = 1; n <= 120; ++n) {
    char name[32];
    // Names run from frame_000 to frame_119 while the width runs from 1 to 120. %03d zero-pads, so
    // byte order matches numeric order and the widths come out as 1 to 120.
    std::snprintf(name, sizeof name, "frame_%03d.png", n - 1);
    frame(name, n);
    expected.push_back(n);
  }
  toending();
  EXPECT_EQ(widths(120), expected);
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 0) << "no shot while frames remain";
  // The 121st tick is the gunshot tick.
  EXPECT_FALSE(tick().drewframe);
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 1);
  EXPECT_TRUE(tick().credits);
}

TEST_F(Cutscene, FramesSortByteWiseByName) {
  // Unpadded names sort byte-wise, giving 1.png, 10.png, 2.png and so on. The first three ticks
  // therefore show widths 1, 10 and 2, and loadedtextures records that load order.
  for (int n = 1; n <= 10; ++n) frame(std::to_string(n) + ".png", n);
  toending();
  EXPECT_EQ(widths(3), (std::vector<int>{1, 10, 2}));
  EXPECT_EQ(fake::state().loadedtextures,
            (std::vector<std::string>{"1.png", "10.png", "2.png", "3.png", "4.png", "5.png",
                                      "6.png", "7.png", "8.png", "9.png"}));
}

// cover.PNG, notes.txt and the directory x.png are skipped, leaving three frames. 02.png fails to
// load but keeps its slot, so it does not appear in loadedtextures. The widths are 1, 0 and 3,
// then -1 on the gunshot tick.
TEST_F(Cutscene, OnlyRegularLowerCasePngFilesAndBrokenOnesKeepTheirPlace) {
  frame("01.png", 1);
  testgame::writefile(frames() / "02.png", "not an image");
  frame("03.png", 3);
  frame("cover.PNG", 50);
  testgame::writefile(frames() / "notes.txt", "frames");
  fs::create_directory(frames() / "x.png");
  toending();
  // The broken frame is drawn as an empty texture: a black tick in its place.
  EXPECT_EQ(widths(4), (std::vector<int>{1, 0, 3, -1}));
  ASSERT_EQ(CutscenePlayer::frames.size(), 3u);
  EXPECT_EQ(fake::state().loadedtextures, (std::vector<std::string>{"01.png", "03.png"}));
  EXPECT_TRUE(cutscenefinished);
}

TEST_F(Cutscene, EmptyFolderGoesStraightToTheGunshot) {
  gunshotfile();
  // The folder exists but is empty, so the very first ending tick is the gunshot tick.
  fs::create_directories(frames());
  toending();
  const Tick shot = tick();
  EXPECT_FALSE(shot.drewframe);
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 1);
  EXPECT_TRUE(tick().credits);
}

TEST_F(Cutscene, MissingFolderThrowsButTheEndingStillRuns) {
  gunshotfile();
  // init() alone opens the gunshot stream, giving a nonzero stream id. Calling loadframes()
  // directly without a frames folder throws filesystem_error and leaves ended false.
  CutscenePlayer::init();
  EXPECT_NE(fake::streamid(CutscenePlayer::gunshot), 0);
  EXPECT_THROW(CutscenePlayer::loadframes(), fs::filesystem_error);
  EXPECT_FALSE(CutscenePlayer::ended);

  // After the reset, the gunshot file is written again before running the ending through the game.
  testgame::resetgame();
  gunshotfile();
  EXPECT_NO_THROW(toending());
  // Through the game, the missing folder gives one tick that draws an empty texture (width 0),
  // then the gunshot tick, then the credits.
  const Tick black = tick();
  EXPECT_TRUE(black.drewframe);
  EXPECT_EQ(black.width, 0) << "the empty texture draws nothing";
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 0);
  EXPECT_FALSE(tick().drewframe);
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 1);
  EXPECT_TRUE(tick().credits);
}

// The title waits for no frame: they load on the ending's first tick, and while their files are
// still on their way (the web build fetches them as the game runs) the ending holds black.
TEST_F(Cutscene, FramesLoadWhenTheEndingBeginsAndOnlyOnceTheyHaveArrived) {
  gunshotfile();
  frame("01.png", 1);
  frame("02.png", 2);
  // Startup and one title frame load no frame texture.
  Game::startup();
  testgame::frame();
  EXPECT_TRUE(fake::state().loadedtextures.empty()) << "nothing loaded for the title";

  // With framesfollow set, the ending holds on a black clear, drawing no frame, loading nothing
  // and firing no gunshot, until Game::mediaarrived() is called.
  CutscenePlayer::framesfollow = true;
  currentscene = 2;
  for (int k = 0; k < 3; ++k) {
    const Tick held = tick();
    EXPECT_FALSE(held.drewframe);
    EXPECT_EQ(fake::calls(DrawCall::Clear).at(0).color.r, 0);
  }
  EXPECT_TRUE(fake::state().loadedtextures.empty());
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 0);

  Game::mediaarrived();
  // Once media has arrived, the two frames play on the next two ticks, and the third tick is the
  // gunshot.
  EXPECT_EQ(widths(3), (std::vector<int>{1, 2, -1}));
  EXPECT_EQ(fake::state().loadedtextures, (std::vector<std::string>{"01.png", "02.png"}));
  EXPECT_EQ(fake::stats(CutscenePlayer::gunshot).plays, 1);
}

TEST_F(Cutscene, SingleFrameShowsOnce) {
  frame("only.png", 7);
  toending();
  // A single frame shows once. The next ticks are the gunshot tick and then a credits tick,
  // neither of which draws a texture.
  EXPECT_EQ(widths(3), (std::vector<int>{7, -1, -1}));
  EXPECT_TRUE(cutscenefinished);
}

}  // namespace
