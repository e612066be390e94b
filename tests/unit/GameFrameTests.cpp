#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "GameFixture.h"
#include "TestKit.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "save/SaveManager.h"

namespace {

using fake::DrawCall;

class GameFrame : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    installdisk();
    quiet.emplace(testkit::OutputCapture::Err);  // the first start reports the missing save file
  }
  void TearDown() override {
    quiet.reset();
    GameDirTest::TearDown();
  }
  static bool drewtext(const std::string& text) {
    for (const DrawCall& c : fake::state().draws) {
      if ((c.kind == DrawCall::TextPro || c.kind == DrawCall::Text) && c.text == text) return true;
    }
    return false;
  }

  std::optional<testkit::OutputCapture> quiet;
};

TEST_F(GameFrame, F11TogglesFullscreenOnlyInTheOperatingSystem) {
  Game::startup();
  testgame::press(KEY_F11);
  EXPECT_EQ(fake::state().togglefullscreens, 0) << "title screen";

  currentscene = 1;
  testgame::press(KEY_F11);
  EXPECT_EQ(fake::state().togglefullscreens, 1) << "operating system";
  EXPECT_TRUE(fake::state().fullscreen);

  currentscene = 2;
  testgame::press(KEY_F11);
  EXPECT_EQ(fake::state().togglefullscreens, 1) << "ending";
}

TEST_F(GameFrame, SavedFullscreenOpensFullscreenAndF11NeverReachesTheSave) {
  fullscreen = true;
  WindowSize = WindowDims{1024, 700};
  SaveSystem::Save();
  testgame::resetgame();

  Game::startup();
  EXPECT_EQ(fake::state().width, 1024);
  EXPECT_EQ(fake::state().height, 700);
  EXPECT_TRUE(fake::state().fullscreen);
  EXPECT_EQ(fake::state().togglefullscreens, 1);

  currentscene = 1;
  testgame::press(KEY_F11);
  EXPECT_FALSE(fake::state().fullscreen);
  testgame::typeline("exit");
  const std::string saved = testgame::readfile("save.xml");
  EXPECT_NE(saved.find("<fullscreen value=\"true\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<windowsize X=\"1024\" Y=\"700\"/>"), std::string::npos) << saved;
}

TEST_F(GameFrame, FirstOperatingSystemFrameBootsBeforeItDraws) {
  startgame();
  EXPECT_FALSE(Game::booted);
  testgame::frame();
  EXPECT_TRUE(Game::booted);
  EXPECT_TRUE(fake::state().cursorhidden);
  EXPECT_TRUE(drewtext("Welcome to Vessix OS")) << "the boot output shows in its own frame";
  ASSERT_FALSE(fake::state().draws.empty());
  EXPECT_EQ(fake::state().draws.front().kind, DrawCall::Clear);
}

TEST_F(GameFrame, ExitFinishesTheFrameThenStopsTheLoop) {
  testgame::writefile(home() / "AUTORUN.shell", "exit\nclist\n");
  startgame();
  const long before = fake::state().frames;
  testgame::frame();
  EXPECT_TRUE(quitting);
  EXPECT_FALSE(Game::running());
  EXPECT_EQ(fake::state().frames, before + 1) << "the frame that ran exit is still drawn";
  EXPECT_TRUE(drewtext("clist -- lists commands")) << "the script's later lines still ran";
}

TEST_F(GameFrame, TheEndingTakesNoKeyboardAndNoMusicStep) {
  bootgame();
  currentscene = 2;
  fake::FrameInput in;
  in.type = "clear";
  in.press = {KEY_ENTER, KEY_BACKSPACE};
  const auto rows = stringbuffer;
  testgame::frame(in);
  EXPECT_EQ(stringbuffer, rows);
  EXPECT_TRUE(linebuffer.empty());
  EXPECT_TRUE(Game::running()) << "Escape is not the exit key before the credits";
}

}  // namespace

namespace {

// The window closed under an open editor: its text is saved as Escape would save it, then the
// settings, and the window and audio close.
TEST_F(GameFrame, ClosingTheWindowSavesWhatTheEditorHolds) {
  Game::startup();
  currentscene = sceneos;
  testgame::frame();
  testgame::typeline("ee draft.txt");
  ASSERT_EQ(apprunning, ownereditor);
  for (const char* text : {"first line", "second"}) {
    fake::FrameInput in;
    in.type = text;
    if (std::string(text) == "first line") in.press = {KEY_ENTER};
    testgame::frame(in);
  }
  fake::state().closerequested = true;
  EXPECT_FALSE(Game::running());
  Game::shutdown();
  EXPECT_EQ(testgame::readfile(home() / "draft.txt"), "first line\nsecond");
  EXPECT_TRUE(std::filesystem::exists("save.xml"));
  EXPECT_FALSE(fake::state().windowopen);
  EXPECT_FALSE(fake::state().audioopen);
}

}  // namespace
