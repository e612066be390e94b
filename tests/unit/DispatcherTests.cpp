/*
 * Table-driven tests of Input::execcmd. Each LineCase gives a typed line, whether execcmd reports
 * it as handled, the console rows afterwards, and whether the quit or debug flag was set. The
 * command word matches case-insensitively, but spacing is exact: a leading space, a trailing space
 * or an extra word leaves ls, clear, exit and debug unhandled. Lines starting with "--" are
 * comments, handled with no effect. Two further tests cover Utils::split, which keeps empty
 * pieces, and tolowercasestring, which folds only ASCII letters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "shell/Input.h"
#include "shell/Manual.h"
#include "shell/Text.h"

namespace {

struct LineCase {
  const char* name;
  std::string line;
  // The value execcmd must return for the line.
  bool handled;
  // Rows on the console afterwards; it starts with the single row "before".
  std::vector<std::string> rows;
  bool quits = false;
  bool debugs = false;
};

// gtest uses this to print the parameter in failure output. The quotes make empty or space-only
// lines visible.
void PrintTo(const LineCase& c, std::ostream* os) { *os << "'" << c.line << "'"; }

const std::vector<std::string> before = {"before"};

class DispatcherLines : public GameDirTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DispatcherLines, DecidesTheCommandAndTheResult) {
  const LineCase& c = GetParam();
  // Installs the disk and loads the manual pages man reads. The console is seeded with one row so
  // each case can show whether it cleared, appended to or left the console unchanged.
  installdisk();
  loadmanual();
  stringbuffer = before;
  currentline = 1;
  EXPECT_EQ(Input::execcmd(c.line), c.handled);
  EXPECT_EQ(stringbuffer, c.rows);
  EXPECT_EQ(quitting, c.quits);
  EXPECT_EQ(debug, c.debugs);
  // save.xml exists afterwards exactly when the line quit or toggled debug, so those are the only
  // cases here that write the save.
  EXPECT_EQ(std::filesystem::exists("save.xml"), c.quits || c.debugs);
}

// The rows clist must append after "before", in this order and with this exact text.
std::vector<std::string> clistrows() {
  std::vector<std::string> rows = {"exit -- exits",
                                   "clear -- clears screen",
                                   "clist -- lists commands",
                                   "alist -- lists applications [mods]",
                                   " arguments: refresh -- refreshes the installed app list",
                                   "man -- shows the manual%",
                                   " arguments: %page% -- can be used to view a specific page",
                                   "debug -- toggles the debug switch",
                                   "bcolor -- lets you change background color 1-15",
                                   "color -- lets you change text color 1-15",
                                   "ls -- lists file in home directory",
                                   "cat -- reads file",
                                   "del -- deletes file",
                                   "ee -- file editor",
                                   "browser -- view an url",
                                   "mediaplayer -- mediaplayer",
                                   " arguments: play -- plays song",
                                   " arguments: stop -- stops playing a song",
                                   " arguments: refresh -- refreshes music db"};
  return shelltext::concat(before, rows);
}

// "--ls" and "--clear" are comments and do nothing. CLEAR empties the console to no rows. "MAN 10"
// appends page 10's lines. "manual", " clist" and "cat.shell" are not handled and change nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, DispatcherLines,
    ::testing::Values(
        LineCase{"Empty", "", false, before}, LineCase{"CommentDash", "--", true, before},
        LineCase{"CommentText", "-- note", true, before},
        LineCase{"CommentBeforeCommand", "--ls", true, before},
        LineCase{"CommentOfClear", "--clear", true, before},
        LineCase{"LsWithTrailingSpace", "ls ", false, before},
        LineCase{"LsWithArgument", "ls -a", false, before},
        LineCase{"AlistOtherWordIsAnAppName", "alist foo", false, before},
        LineCase{"ClearUpperCase", "CLEAR", true, {}},
        LineCase{"ClearTrailingSpace", "clear ", false, before},
        LineCase{"ExitMixedCase", "Exit", true, before, true},
        LineCase{"ExitWithArgument", "exit now", false, before},
        LineCase{"Clist", "cLiSt", true, clistrows()},
        LineCase{"DebugUpperCase", "DEBUG", true, before, false, true},
        LineCase{"DebugTrailingSpace", "debug ", false, before},
        LineCase{"ManFirstWord", "MAN 10", true, {"before", "10 - clear", "screen clean utility"}},
        LineCase{"ManMustBeTheWholeWord", "manual", false, before},
        LineCase{"LeadingSpace", " clist", false, before},
        LineCase{"CommandWordAsAppName", "cat.shell", false, before}),
    testkit::CaseName());

// "cat  x" splits into "cat", "" and "x". cat takes the empty second piece as its name, so the
// contents of x never reach the console.
TEST_F(GameDirTest, CatWithTwoSpacesTakesTheEmptyNameNotTheThirdWord) {
  installdisk();
  testgame::writefile(home() / "x", "secret\n");
  std::string line = "cat  x";
  Input::execcmd(line);
  for (const std::string& row : stringbuffer) EXPECT_EQ(row.find("secret"), std::string::npos);
}

TEST(SplitAndFold, PiecesKeepEmptiesAndOnlyAsciiLettersFold) {
  using V = std::vector<std::string>;
  // Consecutive separators yield an empty piece between them, and a leading or trailing separator
  // yields an empty piece at that end.
  EXPECT_EQ(Utils::split("a  b", " "), (V{"a", "", "b"}));
  EXPECT_EQ(Utils::split(" a", " "), (V{"", "a"}));
  EXPECT_EQ(Utils::split("a ", " "), (V{"a", ""}));
  // An empty input still gives one empty piece, never an empty vector.
  EXPECT_EQ(Utils::split("", " "), (V{""}));
  EXPECT_EQ(Utils::split("one", " "), (V{"one"}));
  EXPECT_EQ(Utils::split("a--b--", "--"), (V{"a", "b", ""}));

  // Only A to Z change. The neighbouring @, [, backquote and { stay as they are.
  EXPECT_EQ(Utils::tolowercasestring("AZaz@[`{09 Mixed"), "azaz@[`{09 mixed");
  const std::string latin1 = "\xC9\xD6";  // upper-case letters outside A to Z stay as they are
  EXPECT_EQ(Utils::tolowercasestring(latin1), latin1);
}

}  // namespace
