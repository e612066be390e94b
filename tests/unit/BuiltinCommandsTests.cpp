/*
 * Tests the shell's built-in commands color, bcolor, clear, exit and debug. It checks what each
 * does to the shared globals and to save.xml. ColorCodes runs a table of command lines and checks
 * the resulting colours and whether save.xml was written. Builtins types whole lines through the
 * shell. FailingSave puts a folder where save.xml goes, so every save fails. It collects standard
 * error between checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "shell/Input.h"

namespace {

// Sentinels set before each case; a colour that comes out equal to one of them was left untouched.
const Color unsettext{1, 2, 3, 4};
const Color unsetback{5, 6, 7, 8};

struct ColorCase {
  std::string line;
  bool handled;
  Color text;  // textcolor afterwards
  Color back;  // bgcolor afterwards
};

// Makes gtest name a failing case by its command line.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << "'" << c.line << "'"; }

class ColorCodes : public GameDirTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ColorCodes, SetTheColourAndSaveOnlyForACodeFrom0To15) {
  const ColorCase& c = GetParam();
  textcolor = unsettext;
  bgcolor = unsetback;
  EXPECT_EQ(Input::execcmd(c.line), c.handled);
  EXPECT_EQ(textcolor, c.text);
  EXPECT_EQ(bgcolor, c.back);
  EXPECT_TRUE(stringbuffer.empty() && linebuffer.empty()) << "colour commands print nothing";
  EXPECT_EQ(std::filesystem::exists("save.xml"), c.handled) << "only a valid code saves";
}

// Reading the table: a sign and trailing junk after the number are accepted ("+4", "7abc", "2
// extra"), and the command word ignores case. A missing number, a double space, -1, 16 and an
// overflowing number are refused. Only accepted lines write save.xml.
INSTANTIATE_TEST_SUITE_P(
    Codes, ColorCodes,
    ::testing::Values(ColorCase{"color 0", true, BLACK, unsetback},
                      ColorCase{"color 1", true, RED, unsetback},
                      ColorCase{"color 6", true, Color{0, 255, 255, 255}, unsetback},
                      ColorCase{"color 15", true, Color{255, 255, 247, 255}, unsetback},
                      ColorCase{"color 16", false, unsettext, unsetback},
                      ColorCase{"color -1", false, unsettext, unsetback},
                      ColorCase{"color x", false, unsettext, unsetback},
                      ColorCase{"color", false, unsettext, unsetback},
                      ColorCase{"color ", false, unsettext, unsetback},
                      ColorCase{"color  5", false, unsettext, unsetback},
                      ColorCase{"color 99999999999", false, unsettext, unsetback},
                      ColorCase{"color 7abc", true, WHITE, unsetback},
                      ColorCase{"color +4", true, YELLOW, unsetback},
                      ColorCase{"color 2 extra", true, GREEN, unsetback},
                      ColorCase{"Color 5", true, MAGENTA, unsetback},
                      ColorCase{"BCOLOR 3", true, unsettext, BLUE},
                      ColorCase{"bcolor 0", true, unsettext, BLACK},
                      ColorCase{"bcolor 8", true, unsettext, Color{80, 80, 80, 255}},
                      ColorCase{"bcolor 12", true, unsettext, Color{255, 255, 237, 255}},
                      ColorCase{"bcolor 16", false, unsettext, unsetback},
                      ColorCase{"bcolor", false, unsettext, unsetback}));

class Builtins : public ShellTest {};

TEST_F(Builtins, ClearEmptiesTheConsoleAndPutsThePromptBackOnTop) {
  // Two listings push rows past the view, so the camera has scrolled up before clear.
  for (int i = 0; i < 2; ++i) testgame::typeline("clist");
  testgame::frame();
  ASSERT_LT(cam.offset.y, 0);
  // A rect in the console frame buffer, so clear can be seen to empty that too.
  Utils::InjectaRectToConsoleFrameBuffer(0, 0, 1, 1, RED);
  textcolor = RED;
  testgame::typeline("clear");
  EXPECT_TRUE(stringbuffer.empty()) << "its own echo goes too";
  EXPECT_TRUE(framebuffer.empty());
  EXPECT_EQ(currentline, 0);
  EXPECT_EQ(cam.offset.y, 0);
  EXPECT_EQ(textcolor, (RED)) << "colours are not touched";
}

TEST_F(Builtins, ExitSavesFirstThenEndsTheLoopAfterTheFrame) {
  std::filesystem::remove("save.xml");
  bgcolor = BLUE;
  testgame::typeline("exit");
  EXPECT_TRUE(quitting);
  // BLUE is the colour 0,121,241,255, and exit writes it to save.xml before quitting.
  EXPECT_NE(testgame::readfile("save.xml").find("<bgcolor r=\"0\" g=\"121\" b=\"241\" a=\"255\"/>"),
            std::string::npos);
  EXPECT_EQ(stringbuffer, std::vector<std::string>{"exit"});
}

TEST_F(Builtins, DebugTogglesAndSavesEachTime) {
  testgame::typeline("debug");
  EXPECT_TRUE(debug);
  EXPECT_NE(testgame::readfile("save.xml").find("<debug value=\"true\"/>"), std::string::npos);
  testgame::typeline("debug");
  EXPECT_FALSE(debug);
  EXPECT_NE(testgame::readfile("save.xml").find("<debug value=\"false\"/>"), std::string::npos);
}

// A save.xml that cannot be replaced (here a folder in its place) makes every save fail.
class FailingSave : public ShellDirTest {
 protected:
  // The folder is created in the working directory, where the game writes save.xml, and standard
  // error is captured from the start.
  void SetUp() override {
    ShellDirTest::SetUp();
    std::filesystem::create_directory("save.xml");
    capture_.emplace(testkit::OutputCapture::Err);
  }
  void TearDown() override {
    capture_.reset();
    ShellDirTest::TearDown();
  }
  // What the game printed on stderr since the last call; keeps collecting.
  std::string errors() {
    const std::string text = capture_->text();
    // Replacing the capture ends the old one and starts a new one, so each call sees only the
    // errors since the last.
    capture_.emplace(testkit::OutputCapture::Err);
    return text;
  }

 private:
  std::optional<testkit::OutputCapture> capture_;
};

TEST_F(FailingSave, SettingCommandsSayTheGameCouldNotBeSaved) {
  for (const char* line : {"color 2", "bcolor 3", "debug"}) {
    stringbuffer.clear();
    testgame::typeline(line);
    EXPECT_EQ(stringbuffer, (std::vector<std::string>{line, "could not save the game"}))
        << "one line, and no help: the setting itself took";
    EXPECT_EQ(errors(), "err saving\n") << line;
  }
  // The settings still took: code 2 gave 0,228,48 for text and bcolor 3 gave 0,121,241, and debug
  // was toggled on.
  EXPECT_EQ(textcolor, (Color{0, 228, 48, 255}));
  EXPECT_EQ(bgcolor, (Color{0, 121, 241, 255}));
  EXPECT_TRUE(debug);
}

// Leaving would throw the player's settings and progress away: exit stays and says so, and only
// a second exit right after it quits without the save.
TEST_F(FailingSave, ExitStaysOnceThenASecondExitInARowQuits) {
  const std::string refusal = "could not save the game: type exit again to quit without saving";
  testgame::typeline("exit");
  EXPECT_FALSE(quitting);
  EXPECT_EQ(stringbuffer, (std::vector<std::string>{"exit", refusal}));
  EXPECT_EQ(errors(), "err saving\n");

  // Any command between two exits breaks the run, so the next exit tries to save again.
  testgame::typeline("clist");
  testgame::typeline("exit");
  EXPECT_FALSE(quitting) << "another command in between: the next exit tries to save again";
  EXPECT_EQ(stringbuffer.back(), refusal);

  // The command word ignores case, so EXIT counts as the second exit in a row.
  testgame::typeline("EXIT");
  EXPECT_TRUE(quitting);
  EXPECT_EQ(stringbuffer.back(), "EXIT") << "nothing more to say";

  // Once saving works again, one exit is enough.
  quitting = false;
  std::filesystem::remove("save.xml");
  // clear ends the run of exits, so this exit must save, and it can now that the folder is gone.
  testgame::typeline("clear");
  testgame::typeline("exit");
  EXPECT_TRUE(quitting);
  EXPECT_TRUE(std::filesystem::is_regular_file("save.xml"));
}

TEST_F(Builtins, BadColourAtThePromptShowsOnlyTheHelp) {
  // An invalid code typed at the prompt brings up the help rows after the echo, with no error
  // line.
  testgame::typeline("color 16");
  EXPECT_EQ(stringbuffer, shelltext::concat({"color 16"}, shelltext::helprows()));
}

}  // namespace
