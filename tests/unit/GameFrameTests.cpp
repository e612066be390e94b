#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "PlainUser.h"
#include "TestKit.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "core/View.h"
#include "save/SaveManager.h"

namespace {

using fake::DrawCall;

class GameFrame : public DiskGameTest {
 protected:
  static bool drewtext(const std::string& text) {
    for (const DrawCall& c : fake::state().draws) {
      if ((c.kind == DrawCall::TextPro || c.kind == DrawCall::Text) && c.text == text) return true;
    }
    return false;
  }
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

// Fullscreen is kept the moment F11 changes it, and the window's own size survives it: the
// monitor's size that fullscreen takes is never saved as the window's.
TEST_F(GameFrame, SavedFullscreenOpensFullscreenAndF11IsSavedAtOnce) {
  fullscreen = true;
  WindowSize = WindowDims{1024, 700};
  SaveSystem::Save();
  testgame::resetgame();

  Game::startup();
  EXPECT_TRUE(fake::state().fullscreen);
  EXPECT_EQ(fake::state().togglefullscreens, 1);
  EXPECT_EQ(fake::state().width, 1920) << "the monitor's size";
  testgame::frame();
  EXPECT_EQ(WindowSize.width, 1024);
  EXPECT_EQ(WindowSize.height, 700);

  currentscene = 1;
  testgame::press(KEY_F11);
  EXPECT_FALSE(fake::state().fullscreen);
  EXPECT_EQ(fake::state().width, 1024) << "the window gets its own size back";
  testgame::frame();
  std::string saved = testgame::readfile("save.xml");
  EXPECT_NE(saved.find("<fullscreen value=\"false\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<windowsize X=\"1024\" Y=\"700\"/>"), std::string::npos) << saved;

  testgame::press(KEY_F11);
  testgame::frame();
  EXPECT_TRUE(fake::state().fullscreen);
  saved = testgame::readfile("save.xml");
  EXPECT_NE(saved.find("<fullscreen value=\"true\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<windowsize X=\"1024\" Y=\"700\"/>"), std::string::npos) << saved;
}

// A window the player drags to another size opens at that size next time; the save follows at
// once. Without a window manager nothing stops a window smaller than the title can lay out, so
// such a size is kept as the smallest allowed.
TEST_F(GameFrame, AResizedWindowIsSavedAtOnceInEveryScene) {
  Game::startup();
  const struct {
    int scene;
    int width, height;
    int savedwidth, savedheight;
  } cases[] = {
      {scenetitle, 1000, 700, 1000, 700},
      {scenetitle, 300, 200, 400, 300},
      {sceneos, 1024, 768, 1024, 768},
      {sceneending, 640, 480, 640, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    currentscene = c.scene;
    std::filesystem::remove("save.xml");
    fake::FrameInput in;
    in.resizewidth = c.width;
    in.resizeheight = c.height;
    testgame::frame(in);
    EXPECT_EQ(WindowSize.width, c.savedwidth);
    EXPECT_EQ(WindowSize.height, c.savedheight);
    EXPECT_NE(testgame::readfile("save.xml")
                  .find("<windowsize X=\"" + std::to_string(c.savedwidth) + "\" Y=\"" +
                        std::to_string(c.savedheight) + "\"/>"),
              std::string::npos);
  }
  // The title lays itself out in the new size: STORY's top is at H / 2.5.
  currentscene = scenetitle;
  fake::FrameInput in;
  in.resizewidth = 1000;
  in.resizeheight = 700;
  testgame::frame(in);
  EXPECT_EQ(Game::titlelayout().storyy, 280);

  // Nothing moved: no resize, no save.
  std::filesystem::remove("save.xml");
  testgame::frame();
  EXPECT_FALSE(std::filesystem::exists("save.xml"));
}

// The web page gives the canvas as many pixels as it shows: the picture keeps its own size and
// is scaled into them, and nothing is saved for it.
TEST_F(GameFrame, APageSizedCanvasScalesThePictureAndKeepsItsSize) {
  Game::windowsizefollows = false;
  Game::startup();
  std::filesystem::remove("save.xml");
  fake::FrameInput in;
  in.resizewidth = 1200;
  in.resizeheight = 900;
  testgame::frame(in);
  EXPECT_EQ(WindowSize.width, 800);
  EXPECT_EQ(WindowSize.height, 600);
  EXPECT_FALSE(std::filesystem::exists("save.xml"));
  const View::Fit f = View::current();
  EXPECT_FLOAT_EQ(f.scale, 1.5f);
  EXPECT_FLOAT_EQ(f.left, 0);
  EXPECT_FLOAT_EQ(f.top, 0);
}

// At start a saved size larger than the monitor the window opens on is cut to that monitor,
// never below the smallest size the title can lay out; an unknown monitor (0) leaves it alone.
// The window is never created larger than the default, and one that had to be resized is
// centred on its monitor, whole, wherever that monitor is on the desktop.
TEST_F(GameFrame, ASavedSizeLargerThanTheMonitorIsFittedToItAndPlacedOnIt) {
  const struct {
    int monitorx, monitory, monitorwidth, monitorheight;
    int savedwidth, savedheight;
    int width, height;
    int x, y;
  } cases[] = {
      {0, 0, 1920, 1080, 800, 600, 800, 600, 560, 240},
      {0, 0, 1024, 768, 400, 300, 400, 300, 312, 234},
      {0, 0, 1280, 720, 1920, 1080, 1280, 720, 0, 0},
      {0, 0, 1024, 768, 1920, 1080, 1024, 768, 0, 0},
      {0, 0, 1024, 768, 16384, 16384, 1024, 768, 0, 0},
      {0, 0, 1024, 768, 1000, 1000, 1000, 768, 12, 0},
      {0, 0, 1024, 768, 1600, 700, 1024, 700, 0, 34},
      {0, 0, 1024, 768, 1024, 768, 1024, 768, 0, 0},
      {0, 0, 2560, 1440, 1920, 1080, 1920, 1080, 320, 180},
      {1920, 0, 1024, 768, 1920, 1080, 1024, 768, 1920, 0},
      {-1280, 200, 1280, 1024, 1600, 900, 1280, 900, -1280, 262},
      {0, 0, 320, 240, 800, 600, 400, 300, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.savedwidth) + "x" + std::to_string(c.savedheight) + " on " +
                 std::to_string(c.monitorwidth) + "x" + std::to_string(c.monitorheight) + " at " +
                 std::to_string(c.monitorx) + "," + std::to_string(c.monitory));
    testgame::resetgame();
    WindowSize = WindowDims{c.savedwidth, c.savedheight};
    SaveSystem::Save();
    testgame::resetgame();
    fake::State& st = fake::state();
    st.monitorx = c.monitorx;
    st.monitory = c.monitory;
    st.monitorwidth = c.monitorwidth;
    st.monitorheight = c.monitorheight;
    Game::startup();
    EXPECT_EQ(WindowSize.width, c.width);
    EXPECT_EQ(WindowSize.height, c.height);
    EXPECT_EQ(st.width, c.width);
    EXPECT_EQ(st.height, c.height);
    EXPECT_LE(st.initwidth, 800);
    EXPECT_LE(st.initheight, 600);
    EXPECT_EQ(st.windowx, c.x);
    EXPECT_EQ(st.windowy, c.y);
  }
  // No monitor found: the saved size as it is, the window where raylib put it.
  testgame::resetgame();
  WindowSize = WindowDims{3000, 2000};
  SaveSystem::Save();
  testgame::resetgame();
  fake::state().monitorwidth = 0;
  fake::state().monitorheight = 0;
  Game::startup();
  EXPECT_EQ(fake::state().width, 3000);
  EXPECT_EQ(fake::state().height, 2000);
}

// Ctrl with = (or +), - and 0 step the text size up, down and back to normal, and every change
// is on disk at once; a key that changes nothing writes nothing.
TEST_F(GameFrame, TextSizeKeysStepThroughTheSizesAndSaveEachChange) {
  bootgame();
  const std::vector<int> ctrl{KEY_LEFT_CONTROL};
  const struct {
    std::vector<int> held;
    int key;
    int32_t scale;
  } steps[] = {
      {ctrl, KEY_EQUAL, 125},
      {{KEY_RIGHT_CONTROL}, KEY_KP_ADD, 150},
      {{KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}, KEY_EQUAL, 175},  // Ctrl++
      {{}, KEY_EQUAL, 175},
      {{KEY_LEFT_SHIFT}, KEY_EQUAL, 175},
      {{KEY_LEFT_ALT}, KEY_MINUS, 175},
      {ctrl, KEY_EQUAL, 200},
      {ctrl, KEY_EQUAL, 250},
      {ctrl, KEY_EQUAL, 300},
      {ctrl, KEY_EQUAL, 300},
      {ctrl, KEY_KP_ADD, 300},
      {ctrl, KEY_MINUS, 250},
      {{KEY_RIGHT_CONTROL}, KEY_KP_SUBTRACT, 200},
      {ctrl, KEY_ZERO, 100},
      {ctrl, KEY_MINUS, 100},
      {ctrl, KEY_ZERO, 100},
      {ctrl, KEY_EQUAL, 125},
      {{KEY_RIGHT_CONTROL}, KEY_KP_0, 100},
  };
  int32_t before = textscale;
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    std::filesystem::remove("save.xml");
    fake::FrameInput in;
    in.hold = s.held;
    in.press = {s.key};
    testgame::frame(in);
    EXPECT_EQ(textscale, s.scale);
    const bool changed = s.scale != before;
    ASSERT_EQ(std::filesystem::exists("save.xml"), changed);
    if (changed) {
      EXPECT_NE(testgame::readfile("save.xml")
                    .find("<textscale value=\"" + std::to_string(s.scale) + "\"/>"),
                std::string::npos);
    }
    before = textscale;
  }
}

// The keys work wherever the player has the keyboard: the title, the prompt, the editor and the
// pages. Ctrl+= never types '=' (GLFW gives no character while Ctrl is held, and the game makes
// none from the key).
TEST_F(GameFrame, TextSizeKeysWorkOnTheTitleThePromptTheEditorAndThePages) {
  const struct {
    const char* name;
    int scene, owner;
  } places[] = {
      {"title", scenetitle, ownershell},
      {"prompt", sceneos, ownershell},
      {"editor", sceneos, ownereditor},
      {"pages", sceneos, ownerbrowser},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.name);
    testgame::resetgame();
    std::filesystem::remove("save.xml");
    Game::startup();
    if (p.scene == sceneos) {
      currentscene = sceneos;
      testgame::frame();
    }
    if (p.owner == ownereditor) testgame::typeline("ee draft.txt");
    if (p.owner == ownerbrowser) apprunning = ownerbrowser;
    ASSERT_EQ(currentscene, p.scene);
    ASSERT_EQ(apprunning, p.owner);
    const auto editortext = simpleedit::editorbuff;

    fake::FrameInput in;
    in.hold = {KEY_RIGHT_CONTROL};
    in.press = {KEY_EQUAL};
    in.type = "=";
    testgame::frame(in);
    EXPECT_EQ(textscale, 125);
    EXPECT_NE(testgame::readfile("save.xml").find("<textscale value=\"125\"/>"), std::string::npos);
    EXPECT_TRUE(linebuffer.empty());
    EXPECT_EQ(simpleedit::editorbuff, editortext);
    EXPECT_EQ(currentscene, p.scene);
    EXPECT_EQ(apprunning, p.owner);

    in.press = {KEY_ZERO};
    in.type = "0";
    testgame::frame(in);
    EXPECT_EQ(textscale, 100);
    EXPECT_TRUE(linebuffer.empty());
    EXPECT_EQ(simpleedit::editorbuff, editortext);
  }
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
  EXPECT_NE(std::find(stringbuffer.begin(), stringbuffer.end(), "clist -- lists commands"),
            stringbuffer.end())
      << "the script's later lines still ran";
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

// Whether a game started afresh shows text among its console rows after the boot. In a child, as
// the game of this test's runs: the lock the game takes on its folder stays with that child.
bool bootshows(const std::string& text) {
  return testgame::asplainuser([&text] {
    testgame::resetgame();
    Game::startup();
    currentscene = sceneos;
    testgame::frame();
    std::string rows;
    for (const std::string& row : stringbuffer) rows += row + "\n";
    return rows.find(text) != std::string::npos;
  });
}

// A file that refuses the editor's text as the game ends (made read-only while it was open):
// the text goes to a rescue file beside it, never over an earlier rescue, the run ends as a
// failure, and the next boot says where the text is, once.
TEST_F(GameFrame, TextItsFileRefusesAtTheEndIsRescuedAndTheNextBootSaysWhere) {
  namespace fs = std::filesystem;
  testgame::writefile(home() / "locked.txt", "old\n");
  fs::permissions(home() / "locked.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  testgame::opentoplainuser(dir);
  for (const fs::path& folder : {dir, dir / "apps", home()})
    fs::permissions(folder, fs::perms::all);
  const fs::path rescued = fs::current_path() / "apps" / "homedir" / "locked.txt.rescued";
  const auto endwith = [](const char* text) {
    return testgame::asplainuser([text] {
      testgame::resetgame();
      Game::startup();
      currentscene = sceneos;
      testgame::frame();
      testgame::typeline("ee locked.txt");
      fake::FrameInput in;
      in.type = text;
      testgame::frame(in);
      fake::state().closerequested = true;
      return apprunning == ownereditor && !Game::running() && !Game::shutdown();
    });
  };

  ASSERT_TRUE(endwith("first run")) << "the run ended as if all was saved";
  EXPECT_EQ(testgame::readfile(home() / "locked.txt"), "old\n");
  EXPECT_EQ(testgame::readfile(rescued), "old\nfirst run");
  const std::string note = "the editor could not save " +
                           (fs::current_path() / "apps" / "homedir" / "locked.txt").string() +
                           "\nthe text was kept as\n" + rescued.string() + "\n";
  EXPECT_TRUE(bootshows(note));
  EXPECT_FALSE(bootshows("the text was kept")) << "told once";

  ASSERT_TRUE(endwith("second run"));
  EXPECT_EQ(testgame::readfile(rescued), "old\nfirst run") << "an earlier rescue was overwritten";
  EXPECT_EQ(testgame::readfile(rescued.string() + ".2"), "old\nsecond run");
  EXPECT_TRUE(bootshows(rescued.string() + ".2\n"));
}

}  // namespace
