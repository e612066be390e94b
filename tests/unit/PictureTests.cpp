#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "TestKit.h"
#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/Picture.h"
#include "core/StaticVars.h"

namespace {

using fake::DrawCall;

// Runs one frame with the given input; whether it presented a picture.
bool drew(const fake::FrameInput& in = {}) {
  const long before = fake::state().presents;
  testgame::frame(in);
  return fake::state().presents > before;
}

fake::FrameInput pressing(int key) {
  fake::FrameInput in;
  in.press = {key};
  return in;
}

std::string lines(int n, const char* what) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::string(what) + " " + std::to_string(i) + "\n";
  return text;
}

class Frames : public DiskGameTest {
 public:
  // The screens a change is made on.
  void title() { Game::startup(); }
  // The prompt of a booted system, its console emptied.
  void prompt() {
    bootgame();
    reset();
  }
  void promptwithrows() {
    prompt();
    Utils::PrintScreen({lines(60, "row")});
  }
  void page() {
    testgame::writefile(dir / "apps" / "websites" / "greywire.net", lines(60, "page line"));
    prompt();
    testgame::typeline("browser greywire.net");
    ASSERT_EQ(apprunning, ownerbrowser);
  }
  void editor() {
    testgame::writefile(home() / "long.txt", lines(60, "file line"));
    prompt();
    testgame::typeline("ee long.txt");
    ASSERT_EQ(apprunning, ownereditor);
  }

  // Runs frames until one draws nothing: whatever was changed before has reached the screen. The
  // clock starts a fifth into a half second, so the cursor keeps its blink for the next frames.
  static void settle() {
    fake::state().time = std::floor(2 * fake::state().time) / 2 + 0.1;
    for (int i = 0; i < 5; ++i) {
      if (!drew()) return;
    }
    FAIL() << "every frame draws";
  }
};

// A change the player or the game makes, on the screen it is made on.
struct Change {
  const char* name;
  void (Frames::*screen)();
  // Makes the change before the frame, and gives the frame's input.
  std::function<fake::FrameInput()> make;
};

class EachChange : public Frames, public ::testing::WithParamInterface<Change> {};

// Each change is drawn by the frame that makes it or sees it first, and once it is on the screen
// the next frame draws nothing again.
TEST_P(EachChange, DrawsExactlyTheNextFrame) {
  (this->*GetParam().screen)();
  settle();
  const fake::FrameInput in = GetParam().make();
  EXPECT_TRUE(drew(in)) << "the change did not reach the screen";
  fake::FrameInput still;  // the pointer stays where it went
  still.mousex = in.mousex;
  still.mousey = in.mousey;
  EXPECT_FALSE(drew(still)) << "the frame after the change drew again";
}

fake::FrameInput none() { return {}; }

const Change changes[] = {
    {"TypedCharacter", &Frames::prompt,
     [] {
       fake::FrameInput in;
       in.type = "a";
       return in;
     }},
    {"PrintedCharacter", &Frames::prompt,
     [] {
       Utils::PrintScreen({"x"});
       return none();
     }},
    {"PrintedRow", &Frames::prompt,
     [] {
       Utils::PrintScreen({"a row\n"});
       return none();
     }},
    {"Backspace", &Frames::prompt,
     [] {
       linebuffer = {'a', 'b'};
       drew();
       return pressing(KEY_BACKSPACE);
     }},
    {"ScrollingBack", &Frames::promptwithrows, [] { return pressing(KEY_PAGE_UP); }},
    {"WheelScrolling", &Frames::promptwithrows,
     [] {
       fake::FrameInput in;
       in.wheel = 1;
       return in;
     }},
    {"CursorBlink", &Frames::prompt,
     [] {
       fake::state().time = std::ceil(2 * fake::state().time) / 2;
       return none();
     }},
    {"PageMoving", &Frames::page, [] { return pressing(KEY_PAGE_DOWN); }},
    {"PageLineByLine", &Frames::page,
     [] {
       fake::FrameInput in;
       in.hold = {KEY_DOWN};
       return in;
     }},
    {"EditorMoving", &Frames::editor, [] { return pressing(KEY_PAGE_DOWN); }},
    {"EditorTyping", &Frames::editor,
     [] {
       fake::FrameInput in;
       in.type = "z";
       return in;
     }},
    {"EditorNotice", &Frames::editor,
     [] {
       simpleedit::notice = {"couldnt save"};
       return none();
     }},
    {"TitleHighlightByKey", &Frames::title, [] { return pressing(KEY_DOWN); }},
    {"TitleHighlightByMouse", &Frames::title,
     [] {
       const Game::TitleLayout l = Game::titlelayout();
       fake::FrameInput in;
       in.mousex = static_cast<int>(l.wipebox.x) + 5;
       in.mousey = static_cast<int>(l.wipebox.y) + 5;
       return in;
     }},
    {"TitleQuestion", &Frames::title,
     [] {
       fake::FrameInput down = pressing(KEY_DOWN);
       drew(down);
       return pressing(KEY_ENTER);
     }},
    {"TextColour", &Frames::prompt,
     [] {
       textcolor = Color{230, 41, 55, 255};
       return none();
     }},
    {"ConsoleRectangle", &Frames::prompt,
     [] {
       Utils::InjectaRectToConsoleFrameBuffer(10, 10, 20, 20, Color{1, 2, 3, 255});
       return none();
     }},
    {"OverlayRectangle", &Frames::prompt,
     [] {
       Utils::InjectaRectToOverlayFrameBuffer(10, 10, 20, 20, Color{1, 2, 3, 255});
       return none();
     }},
    {"TextSize", &Frames::prompt,
     [] {
       fake::FrameInput in;
       in.hold = {KEY_LEFT_CONTROL};
       in.press = {KEY_EQUAL};
       return in;
     }},
    {"TitleTextSize", &Frames::title,
     [] {
       fake::FrameInput in;
       in.hold = {KEY_LEFT_CONTROL};
       in.press = {KEY_EQUAL};
       return in;
     }},
    {"WindowResize", &Frames::prompt,
     [] {
       fake::FrameInput in;
       in.resizewidth = 1000;
       in.resizeheight = 700;
       return in;
     }},
    {"Fullscreen", &Frames::prompt, [] { return pressing(KEY_F11); }},
    {"Exposure", &Frames::prompt,
     [] {
       fake::expose();
       return none();
     }},
    {"TitleExposure", &Frames::title,
     [] {
       fake::expose();
       return none();
     }},
    {"FocusLost", &Frames::prompt,
     [] {
       fake::state().focused = false;
       return none();
     }},
    {"Minimised", &Frames::prompt,
     [] {
       fake::state().minimized = true;
       return none();
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EachChange, ::testing::ValuesIn(changes), testkit::CaseName());

// A colour set by a command is drawn over two frames, as it always was: the frame that runs the
// command has cleared its picture to the background colour it began with.
TEST_F(Frames, BackgroundColourTakesTheCommandsFrameAndTheNext) {
  prompt();
  testgame::typeline("bcolor 3");
  const Color before = fake::calls(DrawCall::Clear).at(0).color;
  EXPECT_NE(before, bgcolor) << "the command's frame clears to the colour it began with";
  EXPECT_TRUE(drew());
  EXPECT_EQ(fake::calls(DrawCall::Clear).at(0).color, bgcolor);
  EXPECT_FALSE(drew());
}

// A frame with nothing new presents nothing and draws nothing, not even a BeginDrawing, and
// still reads the input and waits out its time.
TEST_F(Frames, UnchangedFrameDrawsNothingAndWaitsItsTime) {
  prompt();
  settle();
  Picture::check = nullptr;
  const fake::State& st = fake::state();
  const long begins = st.begins, presents = st.presents, polls = st.frames;
  const std::vector<DrawCall> shown = st.draws;
  fake::state().waits.clear();
  fake::FrameInput shift;
  shift.hold = {KEY_LEFT_SHIFT};
  testgame::frame(shift);
  EXPECT_EQ(st.begins, begins);
  EXPECT_EQ(st.presents, presents);
  EXPECT_EQ(st.frames, polls + 1) << "the input is read";
  EXPECT_TRUE(fake::difference(st.draws, shown).empty()) << "nothing was drawn";
  ASSERT_EQ(st.waits.size(), 1u);
  EXPECT_NEAR(st.waits[0], 1.0 / 60, 1e-9) << "the rest of the frame's time";

  // Where the browser paces the frames, a frame that draws nothing does not wait either.
  Picture::framerate(0);
  testgame::frame();
  EXPECT_EQ(st.waits.size(), 1u);
  EXPECT_EQ(st.frames, polls + 2);
}

// Idle at the prompt, the picture is drawn on the frames where the cursor changes, twice a
// second on the clock, and on no other.
TEST_F(Frames, IdlePromptDrawsOnTheCursorsBlinkOnly) {
  prompt();
  fake::state().time = 0;
  drew();
  std::vector<double> drawn;
  std::vector<bool> lit;
  for (int f = 0; f < 200; ++f) {
    const double now = fake::state().time;
    if (drew()) {
      drawn.push_back(now);
      lit.push_back(!fake::calls(DrawCall::Line).empty());
    }
  }
  ASSERT_EQ(drawn.size(), 6u);
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    EXPECT_NEAR(drawn[k], 0.5 * static_cast<double>(k + 1), 1.0 / 60) << k;
    EXPECT_EQ(lit[k], k % 2 == 1) << "the cursor at " << drawn[k];
  }
}

// A cursor off the screen (a long page read from its top) does not draw the page again.
TEST_F(Frames, PageWithoutItsCursorInViewDoesNotBlink) {
  page();
  settle();
  for (int f = 0; f < 90; ++f) EXPECT_FALSE(drew()) << f;
}

// The debug overlay counts the frames drawn each second: with it, every frame draws.
TEST_F(Frames, DebugOverlayDrawsEveryFrame) {
  prompt();
  debug = true;
  for (int f = 0; f < 5; ++f) EXPECT_TRUE(drew()) << f;
}

// The ending draws each of its pictures, then the empty frame of the shot, then the credits
// once; the credits stay on the screen while nothing more is drawn.
TEST_F(Frames, EndingDrawsEachPictureThenTheCreditsOnce) {
  const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x08", 24);
  for (int n = 0; n < 4; ++n) {
    testgame::writefile(
        dir / "assets" / "endingcutscene" / ("frame_00" + std::to_string(n) + ".png"), header);
  }
  Game::startup();
  currentscene = sceneending;
  std::vector<unsigned int> pictures;
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(drew()) << "picture " << n;
    pictures.push_back(fake::calls(DrawCall::TexturePro).at(0).textureid);
  }
  for (std::size_t n = 1; n < pictures.size(); ++n) EXPECT_NE(pictures[n], pictures[n - 1]);
  EXPECT_TRUE(drew()) << "the frame of the shot";
  EXPECT_TRUE(fake::state().draws.empty());
  EXPECT_TRUE(drew()) << "the credits";
  EXPECT_EQ(fake::calls(DrawCall::Text).size(), 1u);
  for (int f = 0; f < 30; ++f) EXPECT_FALSE(drew()) << f;
  EXPECT_EQ(fake::calls(DrawCall::Text).size(), 1u) << "the credits are what the screen shows";
}

}  // namespace
