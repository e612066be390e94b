#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "PlainUser.h"
#include "SpeechDouble.h"
#include "TestKit.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "save/SaveManager.h"
#include "speech/Speech.h"

namespace {

using fake::DrawCall;

class TitleScreen : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    Game::startup();
  }
  // Draw call of one title text in the last frame.
  DrawCall text(const std::string& t) {
    for (const DrawCall& c : fake::calls(DrawCall::Text)) {
      if (c.text == t) return c;
    }
    ADD_FAILURE() << "no text " << t;
    return DrawCall{};
  }
  static fake::FrameInput at(float x, float y, bool click = false) {
    fake::FrameInput in;
    in.mousex = static_cast<int>(x);
    in.mousey = static_cast<int>(y);
    in.click = click;
    return in;
  }
};

TEST_F(TitleScreen, PositionsAndHitBoxesAtEveryWindowSize) {
  // Texts are centred on the window's middle column by their measured width (STORY 251 px,
  // WIPE SAVE FILE 616, KELVORA 344, the multiplayer label 696 at size 48).
  struct Size {
    int w, h;
    int titlex, titley, storyx, storyy, multix, multiy, wipex, wipey;
    Rectangle storybox, wipebox;
  };
  const Size sizes[] = {
      {800, 600, 228, 75, 275, 240, 52, 300, 92, 400, {274.5f, 240, 251, 72}, {92, 400, 616, 72}},
      {1023,
       767,
       339,
       95,
       386,
       306,
       163,
       383,
       203,
       511,
       {386, 306.8f, 251, 72},
       {203.5f, 511.33334f, 616, 72}},
      // Below the default size the title keeps the default's layout, centred on the window (and
      // drawn smaller to fit).
      {641, 479, 149, 15, 196, 180, -27, 240, 13, 340, {195.5f, 180, 251, 72}, {13, 340, 616, 72}},
  };
  const std::string multi = "MULTIPLAYER\n[UNAVAILIBLE IN THE DEMO]";
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    WindowSize = WindowDims{s.w, s.h};
    testgame::frame(at(-100, -100));
    EXPECT_EQ(text("KELVORA\nDEMO").x, s.titlex);
    EXPECT_EQ(text("KELVORA\nDEMO").y, s.titley);
    EXPECT_EQ(text("STORY").x, s.storyx);
    EXPECT_EQ(text("STORY").y, s.storyy);
    EXPECT_EQ(text(multi).x, s.multix);
    EXPECT_EQ(text(multi).y, s.multiy);
    EXPECT_EQ(text(multi).size, 48);
    EXPECT_EQ(text(multi).color, (DARKGRAY));
    EXPECT_EQ(text("WIPE SAVE FILE").x, s.wipex);
    EXPECT_EQ(text("WIPE SAVE FILE").y, s.wipey);

    const Game::TitleLayout l = Game::titlelayout();
    for (const auto& box :
         {std::make_pair(l.storybox, s.storybox), std::make_pair(l.wipebox, s.wipebox)}) {
      EXPECT_FLOAT_EQ(box.first.x, box.second.x);
      EXPECT_FLOAT_EQ(box.first.y, box.second.y);
      EXPECT_FLOAT_EQ(box.first.width, box.second.width);
      EXPECT_FLOAT_EQ(box.first.height, box.second.height);
    }
  }
}

// The title's words, as they land in the window, never overlap and never leave it, at any window
// size and text size. Each line's letters fill the top eight tenths of its text size.
TEST_F(TitleScreen, WordsStayApartAndInsideTheWindowAtEverySize) {
  const WindowDims windows[] = {{400, 300}, {800, 600}, {1900, 500}, {1920, 1080}, {3840, 2160}};
  for (const WindowDims window : windows) {
    for (const int32_t scale : {100, 200, 300}) {
      SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height) + " at " +
                   std::to_string(scale) + "%");
      testgame::resetgame();
      Game::startup();
      WindowSize = window;
      fake::state().width = window.width;
      fake::state().height = window.height;
      textscale = scale;
      testgame::press(KEY_DOWN);
      testgame::press(KEY_ENTER);  // asks whether to wipe: the question shows too
      testgame::frame(at(-100, -100));
      std::vector<Rectangle> boxes;
      for (const DrawCall& c : fake::calls(DrawCall::Text)) {
        const int lines = 1 + static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n'));
        const float width =
            static_cast<float>(MeasureText(c.text.c_str(), static_cast<int>(c.size)));
        const float height = static_cast<float>(lines - 1) * (c.size + 2) + 0.8f * c.size;
        const Rectangle box{c.x * c.viewzoom + c.viewx, c.y * c.viewzoom + c.viewy,
                            width * c.viewzoom, height * c.viewzoom};
        // A word fitted to an edge may land a rounding error past it.
        EXPECT_GE(box.x, -0.01f) << c.text;
        EXPECT_GE(box.y, -0.01f) << c.text;
        EXPECT_LE(box.x + box.width, static_cast<float>(window.width) + 0.01f) << c.text;
        EXPECT_LE(box.y + box.height, static_cast<float>(window.height) + 0.01f) << c.text;
        for (const Rectangle& other : boxes) EXPECT_FALSE(CheckCollisionRecs(box, other)) << c.text;
        boxes.push_back(box);
      }
      EXPECT_EQ(boxes.size(), 5u) << "the title, its three entries and the wipe question";
    }
  }
}

TEST_F(TitleScreen, DefaultTopsAndDrawOrderWithLateClear) {
  testgame::frame(at(-100, -100));
  EXPECT_EQ(text("KELVORA\nDEMO").y, 75);
  EXPECT_EQ(text("STORY").y, 240);
  EXPECT_EQ(text("MULTIPLAYER\n[UNAVAILIBLE IN THE DEMO]").y, 300);
  EXPECT_EQ(text("WIPE SAVE FILE").y, 400);
  const auto& draws = fake::state().draws;
  ASSERT_EQ(draws.size(), 5u);
  EXPECT_EQ(draws[0].text, "KELVORA\nDEMO");
  EXPECT_EQ(draws[1].text, "STORY");
  EXPECT_EQ(draws[3].text, "WIPE SAVE FILE");
  EXPECT_EQ(draws[4].kind, DrawCall::Clear);
  EXPECT_EQ(draws[4].color, (BLACK));
}

TEST_F(TitleScreen, HoverHighlightsOnlyTheEntryUnderTheMouse) {
  const Game::TitleLayout l = Game::titlelayout();
  struct Case {
    const char* name;
    float x, y;
    bool story, wipe;
  };
  const Case cases[] = {
      {"nowhere", 5, 5, false, false},
      {"story middle", l.storybox.x + 10, l.storybox.y + 10, true, false},
      // The 4 x 4 mouse box reaches an entry from just left of and above it.
      {"story 3px left", std::floor(l.storybox.x) - 3, l.storybox.y + 10, true, false},
      {"story 3px above", l.storybox.x + 10, std::floor(l.storybox.y) - 3, true, false},
      {"story 5px left", std::floor(l.storybox.x) - 5, l.storybox.y + 10, false, false},
      {"story 4px above", l.storybox.x + 10, std::floor(l.storybox.y) - 4, false, false},
      {"story right edge", std::ceil(l.storybox.x + l.storybox.width), l.storybox.y + 10, false,
       false},
      {"wipe", l.wipebox.x + 10, l.wipebox.y + 70, false, true},
      {"multiplayer label", 400, 330, false, false},
  };
  for (const Case& c : cases) {
    testgame::frame(at(c.x, c.y));
    EXPECT_EQ(text("STORY").color, (c.story ? WHITE : GRAY)) << c.name;
    EXPECT_EQ(text("WIPE SAVE FILE").color, (c.wipe ? WHITE : GRAY)) << c.name;
    EXPECT_EQ(currentscene, 0) << c.name;
  }
}

// Up, Down and Tab move a highlight drawn like the mouse's hover; nothing is highlighted until
// a key is pressed. The highlight starts on STORY, so Down goes to WIPE and Tab first shows
// STORY. Moving never chooses.
TEST_F(TitleScreen, KeysMoveAHighlightThatLooksLikeTheHover) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool story, wipe;
  };
  const Case cases[] = {
      {"no key", {}, false, false},
      {"down", {KEY_DOWN}, false, true},
      {"down twice", {KEY_DOWN, KEY_DOWN}, false, true},
      {"down up", {KEY_DOWN, KEY_UP}, true, false},
      {"up", {KEY_UP}, true, false},
      {"tab", {KEY_TAB}, true, false},
      {"tab tab", {KEY_TAB, KEY_TAB}, false, true},
      {"tab tab tab", {KEY_TAB, KEY_TAB, KEY_TAB}, true, false},
      {"down tab", {KEY_DOWN, KEY_TAB}, true, false},
      {"other keys", {KEY_LEFT, KEY_SPACE, KEY_ESCAPE}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testgame::resetgame();
    Game::startup();
    for (const int key : c.keys) testgame::press(key);
    testgame::frame(at(-100, -100));
    EXPECT_EQ(text("STORY").color, (c.story ? WHITE : GRAY));
    EXPECT_EQ(text("WIPE SAVE FILE").color, (c.wipe ? WHITE : GRAY));
    EXPECT_EQ(text("STORY").size, 72);
    EXPECT_EQ(currentscene, scenetitle);
  }
}

// Enter chooses what is highlighted (STORY when nothing is); the mouse still chooses what it
// hovers, whatever the keys highlighted.
TEST_F(TitleScreen, EnterChoosesTheHighlightedEntryAndTheMouseStillWorks) {
  const std::vector<int> storypaths[] = {
      {KEY_ENTER}, {KEY_DOWN, KEY_UP, KEY_ENTER}, {KEY_TAB, KEY_KP_ENTER}};
  for (const auto& keys : storypaths) {
    testgame::resetgame();
    Game::startup();
    for (const int key : keys) testgame::press(key);
    EXPECT_EQ(currentscene, sceneos);
  }

  testgame::resetgame();
  Game::startup();
  testgame::press(KEY_DOWN);
  const Game::TitleLayout l = Game::titlelayout();
  testgame::frame(at(l.storybox.x + 5, l.storybox.y + 5, true));
  EXPECT_EQ(currentscene, sceneos);
}

const char* const wipeprompt = "press Enter again to wipe the save, Escape to keep it";

// One highlight: whichever of the mouse (moving onto an entry) and the keys moved last owns it,
// only that entry is white, and Enter chooses it. Enter on WIPE SAVE FILE only asks; the
// question goes with Escape or when the highlight leaves WIPE. Each case runs in a child
// process, so a wipe that should not have happened (it ends the process) fails the case.
TEST_F(TitleScreen, OneHighlightOwnedByWhatMovedLastAndEnterOnWipeAsksFirst) {
  enum Where { story, story2, wipe, away, away2 };
  struct Step {
    Where mouse;
    int key;
  };
  // What the title shows afterwards: the lit entry ("STORY", "WIPE", "nothing"), "WIPE asks"
  // when the question is drawn too, or "the system" once STORY was chosen.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string shows;
  };
  const Case cases[] = {
      {"pointer resting on STORY", {{story, 0}}, "STORY"},
      {"pointer on STORY, then Down", {{story, 0}, {story, KEY_DOWN}}, "WIPE"},
      {"pointer on STORY, Down, pointer moves on STORY",
       {{story, 0}, {story, KEY_DOWN}, {story2, 0}},
       "STORY"},
      {"Down, then pointer onto STORY", {{away, KEY_DOWN}, {story, 0}}, "STORY"},
      {"pointer on WIPE, then Up", {{wipe, 0}, {wipe, KEY_UP}}, "STORY"},
      {"pointer on WIPE, then Tab", {{wipe, 0}, {wipe, KEY_TAB}}, "STORY"},
      {"pointer leaves WIPE", {{wipe, 0}, {away, 0}}, "nothing"},
      {"Down, pointer moves outside the entries", {{away, KEY_DOWN}, {away2, 0}}, "WIPE"},
      {"pointer on STORY, Enter", {{story, 0}, {story, KEY_ENTER}}, "the system"},
      {"pointer on STORY, Down, Enter asks",
       {{story, 0}, {story, KEY_DOWN}, {story, KEY_ENTER}},
       "WIPE asks"},
      {"keys alone: Down, Enter asks", {{away, KEY_DOWN}, {away, KEY_ENTER}}, "WIPE asks"},
      {"pointer on WIPE, Enter asks", {{wipe, 0}, {wipe, KEY_ENTER}}, "WIPE asks"},
      {"asked, Down keeps asking",
       {{away, KEY_DOWN}, {away, KEY_ENTER}, {away, KEY_DOWN}},
       "WIPE asks"},
      {"asked, Escape keeps the save",
       {{away, KEY_DOWN}, {away, KEY_ENTER}, {away, KEY_ESCAPE}},
       "WIPE"},
      {"asked, Escape, Enter asks again",
       {{away, KEY_DOWN}, {away, KEY_ENTER}, {away, KEY_ESCAPE}, {away, KEY_ENTER}},
       "WIPE asks"},
      {"asked, Up keeps the save", {{away, KEY_DOWN}, {away, KEY_ENTER}, {away, KEY_UP}}, "STORY"},
      {"asked, pointer onto STORY keeps the save",
       {{away, KEY_DOWN}, {away, KEY_ENTER}, {story, 0}},
       "STORY"},
      {"asked, pointer wanders outside the entries: still asks",
       {{away, KEY_DOWN}, {away, KEY_ENTER}, {away2, 0}},
       "WIPE asks"},
  };
  const Game::TitleLayout l = Game::titlelayout();
  const auto point = [&l](Where w) {
    switch (w) {
      case story:
        return at(l.storybox.x + 10, l.storybox.y + 10);
      case story2:
        return at(l.storybox.x + 30, l.storybox.y + 20);
      case wipe:
        return at(l.wipebox.x + 10, l.wipebox.y + 10);
      case away:
        return at(5, 5);
      default:
        return at(25, 5);
    }
  };
  ASSERT_TRUE(std::filesystem::exists("save.xml")) << "start-up keeps a save";
  for (const Case& c : cases) {
    // Started here: the child shares this process's hold on the folder's lock.
    testgame::resetgame();
    Game::startup();
    const auto play = [&] {
      for (const Step& s : c.steps) {
        fake::FrameInput in = point(s.mouse);
        if (s.key != 0) in.press = {s.key};
        testgame::frame(in);
      }
      // The title drawn once more with nothing pressed, unless it was left.
      if (currentscene == scenetitle) testgame::frame(point(c.steps.back().mouse));
      std::string shows = "the system";
      if (currentscene == scenetitle) {
        const bool story = text("STORY").color == WHITE;
        const bool wipe = text("WIPE SAVE FILE").color == WHITE;
        bool asked = false;
        for (const DrawCall& d : fake::calls(DrawCall::Text)) asked = asked || d.text == wipeprompt;
        shows = story && wipe ? "both" : story ? "STORY" : wipe ? "WIPE" : "nothing";
        if (asked) shows += " asks";
      }
      std::string wrong = shows == c.shows ? "" : "shows " + shows + ", not " + c.shows;
      if (!std::filesystem::exists("save.xml")) wrong += "; the save is gone";
      std::fputs(wrong.c_str(), stderr);
      std::fflush(stderr);
      std::_Exit(wrong.empty() ? 42 : 1);
    };
    EXPECT_EXIT(play(), ::testing::ExitedWithCode(42), "") << c.name;
  }
}

// The question fits the smallest window, below WIPE SAVE FILE, and is spoken; Enter again wipes.
TEST_F(TitleScreen, EnterOnWipeAsksThenEnterAgainWipes) {
  for (const WindowDims size : {minwindowsize, defaultwindowsize}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    WindowSize = size;
    fake::state().width = size.width;
    fake::state().height = size.height;
    testgame::press(KEY_DOWN);
    testgame::press(KEY_ENTER);
    testgame::frame();
    const DrawCall q = text(wipeprompt);
    const Game::TitleLayout l = Game::titlelayout();
    // Where it lands in the window: a small window shows the title drawn smaller.
    const float zoom = q.viewzoom;
    const float x = q.x * zoom + q.viewx;
    const float y = q.y * zoom + q.viewy;
    EXPECT_GE(x, 0);
    EXPECT_LE(
        x + static_cast<float>(fake::defaultwidth(wipeprompt, static_cast<int>(q.size))) * zoom,
        static_cast<float>(size.width));
    EXPECT_GE(q.y, l.wipebox.y + l.wipebox.height);
    EXPECT_LE(y + q.size * zoom, static_cast<float>(size.height));
    EXPECT_GE(q.size * zoom, 10);
    EXPECT_EQ(q.color, (WHITE));
    testgame::press(KEY_ESCAPE);
  }
  WindowSize = defaultwindowsize;

  speech = true;
  Speech::startup(false);
  testgame::frame();
  testgame::writefile("save.xml", "<SaveData/>");
  testgame::writefile(home() / "proxies.host", "qaze\n");
  testgame::press(KEY_DOWN);
  testgame::frame();  // "end of list": the highlight was there already
  fake::voice().log.clear();
  testgame::press(KEY_ENTER);
  EXPECT_EQ(fake::voice().log, (std::vector<std::string>{std::string("!") + wipeprompt}));
  const std::vector<std::string> screen = Game::screenlines();
  EXPECT_NE(std::find(screen.begin(), screen.end(), wipeprompt), screen.end())
      << "F3 reads the question with the title";
  EXPECT_TRUE(std::filesystem::exists("save.xml"));
  EXPECT_EXIT(testgame::press(KEY_ENTER), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists("save.xml"));
  EXPECT_EQ(testgame::readfile(home() / "proxies.host"),
            "--this is an proxies file some websites require an proxy to access\n"
            "put proxies here--\n");
}

TEST_F(TitleScreen, ClickOnStoryEntersTheOperatingSystemAndNeverComesBack) {
  testgame::frame(at(5, 5, true));
  EXPECT_EQ(currentscene, 0) << "a click outside both entries does nothing";
  const Game::TitleLayout l = Game::titlelayout();
  testgame::frame(at(l.storybox.x + 1, l.storybox.y + 1, true));
  EXPECT_EQ(currentscene, 1);
  EXPECT_FALSE(fake::state().cursorhidden) << "the pointer hides on the next frame";

  testgame::frame();
  EXPECT_TRUE(fake::state().cursorhidden);
  for (int i = 0; i < 5; ++i) testgame::frame(at(l.storybox.x + 1, l.storybox.y + 1, true));
  EXPECT_EQ(currentscene, 1);
  ASSERT_FALSE(fake::state().draws.empty());
  EXPECT_EQ(fake::state().draws[0].kind, DrawCall::Clear);
  EXPECT_EQ(fake::state().draws[0].color, bgcolor);
}

TEST_F(TitleScreen, StartupOpensTheWindowAsConfigured) {
  const fake::State& s = fake::state();
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  EXPECT_EQ(s.title, "Kelvora");
  EXPECT_TRUE(s.audioopen);
  EXPECT_EQ(s.exitkey, 0);
  EXPECT_EQ(s.targetfps, 60);
  EXPECT_TRUE(s.configflags & FLAG_MSAA_4X_HINT);
  EXPECT_TRUE(s.configflagsatinit & FLAG_WINDOW_RESIZABLE) << "resizable from its creation";
  EXPECT_EQ(s.minwidth, 400);
  EXPECT_EQ(s.minheight, 300);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(cam.zoom, 1);
  EXPECT_EQ(cam.offset.y, 0);
  EXPECT_EQ(s.loglevelatinit, LOG_WARNING) << "raylib's INFO lines are dropped from the start";
  EXPECT_TRUE(Game::running());
  quitting = true;
  EXPECT_FALSE(Game::running());
}

// The web page starts the sound after the title's first picture: the title is drawn without it,
// the sound opens once when asked (a second ask changes nothing), and the end closes it.
using SoundLater = GameDirTest;

TEST_F(SoundLater, OpensWhenAskedAfterTheTitleAndOnce) {
  Game::soundlater = true;
  Game::startup();
  Game::soundlater = false;
  EXPECT_FALSE(fake::state().audioopen);
  testgame::frame();
  EXPECT_FALSE(fake::calls(DrawCall::Text).empty()) << "the title is drawn without the sound";
  Game::startsound();
  EXPECT_TRUE(fake::state().audioopen);
  fake::state().audioopen = false;
  Game::startsound();
  EXPECT_FALSE(fake::state().audioopen) << "opened once per start";
  fake::state().audioopen = true;
  Game::shutdown();
  EXPECT_FALSE(fake::state().audioopen);
}

// In a game folder of its own: start-up writes save.xml before it finds there is no window.
using StartupWithoutDisplay = GameDirTest;

TEST_F(StartupWithoutDisplay, SaysSoAndExitsNonZeroInsteadOfCrashing) {
  fake::state().windowfails = true;
  EXPECT_EXIT(Game::startup(), ::testing::ExitedWithCode(1), "could not open a window");
}

TEST_F(TitleScreen, EscapeNeverClosesTheWindowBeforeTheCredits) {
  fake::FrameInput esc;
  esc.press = {KEY_ESCAPE};
  testgame::frame(esc);
  EXPECT_TRUE(Game::running());
}

// Every size a save file may ask for keeps the two entries apart, by more than the 4-pixel mouse
// rectangle: no click can land on STORY and WIPE at once.
TEST(TitleLayout, StoryAndWipeNeverTouchAtAnyAllowedSize) {
  testgame::resetgame();
  for (const int width : {minwindowsize.width, 800, maxwindowside}) {
    for (int height = minwindowsize.height; height <= maxwindowside; ++height) {
      WindowSize = WindowDims{width, height};
      const Game::TitleLayout l = Game::titlelayout();
      const float gap = l.wipebox.y - (l.storybox.y + l.storybox.height);
      ASSERT_GT(gap, 4.0f) << width << "x" << height;
    }
  }
  testgame::resetgame();
}

// The save that once deleted itself: a height of 0 put STORY inside WIPE. Now it loads as the
// default size, and STORY enters the system with the save and the codes untouched.
TEST_F(TitleScreen, ZeroHeightSaveStillEntersTheSystemAndKeepsTheSave) {
  const std::string save =
      "<SaveData>\n    <windowsize X=\"800\" Y=\"0\"/>\n    <progress p=\"3\"/>\n</SaveData>\n";
  testgame::writefile("save.xml", save);
  testgame::writefile(home() / "proxies.host", "qaze\n");
  testgame::resetgame();
  testkit::stderrof([] { Game::startup(); });
  EXPECT_EQ(fake::state().height, 600);
  const Game::TitleLayout l = Game::titlelayout();
  testgame::frame(at(l.storybox.x + 2, l.storybox.y + 2, true));
  EXPECT_EQ(currentscene, sceneos);
  EXPECT_EQ(webprogress, 3);
  EXPECT_EQ(testgame::readfile("save.xml"), save);
  EXPECT_EQ(testgame::readfile(home() / "proxies.host"), "qaze\n");
}

TEST_F(TitleScreen, WipeCreatesAMissingHomeFolder) {
  std::filesystem::remove_all(home());
  const Game::TitleLayout l = Game::titlelayout();
  EXPECT_EXIT(testgame::frame(at(l.wipebox.x + 2, l.wipebox.y + 2, true)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(testgame::readfile(home() / "proxies.host"),
            "--this is an proxies file some websites require an proxy to access\n"
            "put proxies here--\n");
}

// A wipe that could not write the proxies file must not report success.
TEST_F(TitleScreen, WipeThatCannotWriteTheProxiesFileSaysSoAndExitsOne) {
  std::filesystem::remove_all(home());
  testgame::writefile(home(), "a file where the home folder belongs");
  testgame::writefile("save.xml", "<SaveData/>");
  const Game::TitleLayout l = Game::titlelayout();
  EXPECT_EXIT(testgame::frame(at(l.wipebox.x + 2, l.wipebox.y + 2, true)),
              ::testing::ExitedWithCode(1), "could not write .*proxies.host");
  EXPECT_TRUE(std::filesystem::exists("save.xml")) << "a wipe that failed keeps the save";
}

// A link in place of the proxies file is replaced by the template, never written through.
TEST_F(TitleScreen, WipeReplacesALinkedProxiesFileWithoutWritingThroughIt) {
  testgame::writefile(dir / "elsewhere.txt", "not the game's\n");
  std::filesystem::create_symlink(dir / "elsewhere.txt", home() / "proxies.host");
  const Game::TitleLayout l = Game::titlelayout();
  EXPECT_EXIT(testgame::frame(at(l.wipebox.x + 2, l.wipebox.y + 2, true)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(testgame::readfile(dir / "elsewhere.txt"), "not the game's\n");
  EXPECT_FALSE(std::filesystem::is_symlink(home() / "proxies.host"));
  EXPECT_EQ(testgame::readfile(home() / "proxies.host"),
            "--this is an proxies file some websites require an proxy to access\n"
            "put proxies here--\n");
}

TEST_F(TitleScreen, WipeDeletesSaveRewritesProxiesAndExitsZero) {
  testgame::writefile("save.xml", "<SaveData/>");
  testgame::writefile(home() / "proxies.host", "qaze\n");
  testgame::writefile(home() / "notes.txt", "keep me\n");
  const Game::TitleLayout l = Game::titlelayout();
  EXPECT_EXIT(testgame::frame(at(l.wipebox.x + 2, l.wipebox.y + 2, true)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists("save.xml"));
  EXPECT_EQ(testgame::readfile(home() / "proxies.host"),
            "--this is an proxies file some websites require an proxy to access\n"
            "put proxies here--\n");
  EXPECT_EQ(testgame::readfile(home() / "notes.txt"), "keep me\n");
}

}  // namespace

namespace {

// A second game on a folder whose lock another game holds: it loads nothing into the save,
// says why on its title, and neither its entries nor closing it write a thing.
class SecondGame : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    testgame::writefile("save.xml", "<SaveData><progress p=\"2\"/></SaveData>");
    lock = ::open("kelvora.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  }
  void TearDown() override {
    ::close(lock);
    GameDirTest::TearDown();
  }
  int lock = -1;
};

TEST_F(SecondGame, SaysSoOnItsTitleAndNeverSavesOrBoots) {
  testgame::writefile(home() / "proxies.host", "qaze\n");
  Game::startup();
  EXPECT_TRUE(othergame);
  const Game::TitleLayout l = Game::titlelayout();
  for (const Rectangle& box : {l.storybox, l.wipebox}) {
    fake::FrameInput click;
    click.mousex = static_cast<int>(box.x) + 5;
    click.mousey = static_cast<int>(box.y) + 5;
    click.click = true;
    testgame::frame(click);
  }
  // Nor do the keys: not the title's, not the text size.
  for (const int key : {KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_TAB, KEY_ENTER}) testgame::press(key);
  fake::FrameInput larger;
  larger.hold = {KEY_LEFT_CONTROL};
  larger.press = {KEY_EQUAL};
  testgame::frame(larger);
  EXPECT_EQ(textscale, 100);
  EXPECT_EQ(currentscene, scenetitle);
  bool said = false;
  for (const DrawCall& c : fake::calls(DrawCall::Text)) {
    said = said || c.text == "Kelvora is already running from this folder";
    EXPECT_NE(c.text, "STORY") << "nothing to click";
  }
  EXPECT_TRUE(said);
  testkit::stderrof([] { Game::shutdown(); });
  EXPECT_EQ(testgame::readfile("save.xml"), "<SaveData><progress p=\"2\"/></SaveData>");
  EXPECT_EQ(testgame::readfile(home() / "proxies.host"), "qaze\n");

  // Once the other game has gone, the folder is this one's.
  ::close(lock);
  lock = -1;
  testgame::resetgame();
  Game::startup();
  EXPECT_FALSE(othergame);
}

// A folder the game cannot lock could hide a second game: the title is the usual one and the
// player may play, but the boot says why nothing is kept, and nothing is.
TEST_F(SecondGame, AFolderThatCannotBeLockedIsPlayedWithoutSaving) {
  ::close(lock);
  lock = -1;
  std::filesystem::remove("kelvora.lock");
  testgame::opentoplainuser(dir);
  // The plain user may write in the folder but not list it, so it cannot be opened to be held.
  std::filesystem::permissions(
      dir, std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec |
               std::filesystem::perms::others_write | std::filesystem::perms::others_exec);
  const bool played = testgame::asplainuser([] {
    Game::startup();
    const bool notes =
        bootnotes == std::vector<std::string>{"the game's folder could not be locked:\n",
                                              "nothing is saved this time\n"};
    const bool title =
        Game::screenlines() !=
        std::vector<std::string>{"KELVORA DEMO", "Kelvora is already running from this folder"};
    webprogress = 4;
    const std::string err = testkit::stderrof([] { SaveSystem::Save(); });
    return !othergame && notes && title && err == "err saving\n";
  });
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  EXPECT_TRUE(played);
  EXPECT_EQ(testgame::readfile("save.xml"), "<SaveData><progress p=\"2\"/></SaveData>");
  EXPECT_FALSE(std::filesystem::exists("kelvora.lock"));
}

}  // namespace
