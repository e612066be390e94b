/*
 * Checks the shell's manual. One test checks that loading fills the global manual with exactly
 * these thirteen pages. The other runs the man command on many spellings of a page number and
 * checks both its result and the rows it printed. Each parameterised case resets the game and
 * loads the manual first, and resets again afterwards, so no case sees another's buffers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "ShellFixture.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "shell/Input.h"
#include "shell/Manual.h"

namespace {

const std::vector<std::string> pages = {
    "contents :\n 1 - 2 navigation\n 3 - 11 basic utility usage\n 12 - notes\n",
    "1 - naviagation\n\nnavigation in the vessix shell is quite simple.\nas the vessix shell is "
    "quite similar to unix\ndue to the fact that its just a really modified fork of it\nso if you "
    "have basic knowledge of bash then just use it\n",
    "2 - ls\n\nlists all the files in your home directory\n",
    "3 - del\n\ndeletes a choosen file in your home directory\n",
    "4 - ee\n\nbasic unix inspired file editor\n",
    "5 - mediaplayer\n\nmusic playing utility\n",
    "6 - browser\n\nweb viewing utility\n",
    "7 - cat\n\nread file command\n",
    "8 - color\n\nfont color utility\n",
    "9 - bcolor\n\nbackground color utility\n",
    "10 - clear\n\nscreen clean utility\n",
    "11 - debug\n\ndebug utility\n",
    "12 use lua scripts if you want async execution\nuse shell scripts if you dont care\n"};

TEST(Manual, LoadsTheThirteenPagesOnce) {
  testgame::resetgame();
  loadmanual();
  // The whole vector is compared, so page count, order and text must all match.
  EXPECT_EQ(manual, pages);
  testgame::resetgame();
}

struct ManCase {
  std::string line;
  int page;  // -1: no page, the command fails
};

// Lets a failing case show its command line in the test output.
void PrintTo(const ManCase& c, std::ostream* os) { *os << "'" << c.line << "'"; }

class ManPages : public ::testing::TestWithParam<ManCase> {
 protected:
  void SetUp() override {
    testgame::resetgame();
    loadmanual();
  }
  void TearDown() override { testgame::resetgame(); }
};

TEST_P(ManPages, NumberRulesPickThePage) {
  const ManCase& c = GetParam();
  std::string line = c.line;
  EXPECT_EQ(Input::execcmd(line), c.page >= 0);
  // A failed command prints nothing, so the expected rows are empty.
  const std::vector<std::string> expected =
      c.page >= 0 ? shelltext::rowsof(pages[static_cast<std::size_t>(c.page)])
                  : std::vector<std::string>{};
  EXPECT_EQ(stringbuffer, expected);
  EXPECT_TRUE(linebuffer.empty()) << "every page ends its last line";
}

// Leading zeros, a plus sign and trailing text are accepted ("man 3abc" gives 3). Text that is no
// number, or a number beyond int's range, falls back to page 0. In-range numbers past 12, or below
// 0, fail.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ManPages,
    ::testing::Values(ManCase{"man", 0}, ManCase{"man 0", 0}, ManCase{"MAN 4", 4},
                      ManCase{"man 12", 12}, ManCase{"man 13", -1}, ManCase{"man -1", -1},
                      ManCase{"man abc", 0}, ManCase{"man ", 0}, ManCase{"man  5", 0},
                      ManCase{"man 07", 7}, ManCase{"man +3", 3}, ManCase{"man 3abc", 3},
                      ManCase{"man 5 extra", 5}, ManCase{"man 12345678901", 0},
                      ManCase{"man -12345678901", 0}, ManCase{"man 2147483647", -1}));

}  // namespace
