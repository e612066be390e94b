/*
 * Tests the console buffer helpers. PrintScreen splits pieces at newlines into finished rows in
 * stringbuffer, keeps unterminated text in linebuffer and adds one to currentline per row. reset
 * empties the buffers, and the rect injectors append to framebuffer and overlayframebuffer.
 * printline must leave the console exactly as PrintScreen of the line plus a newline would. Tests
 * reset the game globals before and after, since every test shares them.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "TestKit.h"
#include "console/Console.h"
#include "core/StaticVars.h"

namespace {

// open is put in linebuffer first, rows and openafter are the expected buffers, and linesadded the
// expected currentline.
struct PrintCase {
  const char* name;
  std::string open;  // typed before printing
  std::vector<std::string> pieces;
  std::vector<std::string> rows;
  std::string openafter;
  int linesadded;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintScreenTest : public ::testing::TestWithParam<PrintCase> {
 protected:
  void SetUp() override { testgame::resetgame(); }
  void TearDown() override { testgame::resetgame(); }
};

TEST_P(PrintScreenTest, RowsOpenLineAndCounter) {
  const PrintCase& c = GetParam();
  linebuffer.assign(c.open.begin(), c.open.end());
  Utils::PrintScreen(c.pieces);
  EXPECT_EQ(stringbuffer, c.rows);
  EXPECT_EQ(std::string(linebuffer.begin(), linebuffer.end()), c.openafter);
  EXPECT_EQ(currentline, c.linesadded);
}

// Pieces join across boundaries ("x" then "y\n" make one row), and empty rows are dropped, so
// "a\n\nb\n" gives two rows and a lone "\n" none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintScreenTest,
    ::testing::Values(PrintCase{"OpenText", "", {"hello"}, {}, "hello", 0},
                      PrintCase{"TwoPieces", "", {"a\n", "b\n"}, {"a", "b"}, "", 2},
                      PrintCase{"DoubleNewlineDropped", "", {"a\n\nb\n"}, {"a", "b"}, "", 2},
                      PrintCase{"LineOverPieces", "", {"x", "y\n"}, {"xy"}, "", 1},
                      PrintCase{"EmptyList", "", {}, {}, "", 0},
                      PrintCase{"EmptyStrings", "", {"", ""}, {}, "", 0},
                      PrintCase{"LoneNewline", "", {"\n"}, {}, "", 0},
                      PrintCase{"CompletesTypedText", "ab", {"c\n"}, {"abc"}, "", 1},
                      PrintCase{"CarriageReturnAndTabKept", "", {"a\r\tb\n"}, {"a\r\tb"}, "", 1},
                      PrintCase{"TextAfterLastNewlineStays", "", {"one\ntwo"}, {"one"}, "two", 1}),
    testkit::CaseName());

TEST(ConsoleReset, EmptiesEverythingAndRestartsAtRowZero) {
  testgame::resetgame();
  Utils::PrintScreen({"one\ntwo\nopen"});
  Utils::InjectaRectToConsoleFrameBuffer(1, 2, 3, 4, RED);
  Utils::InjectaRectToOverlayFrameBuffer(5, 6, 7, 8, BLUE);
  ls = {"a\n"};
  // A scrolled camera, to show reset leaves it alone.
  cam.offset.y = -48;

  reset();
  EXPECT_EQ(currentline, 0);
  EXPECT_TRUE(stringbuffer.empty());
  EXPECT_TRUE(linebuffer.empty());
  EXPECT_TRUE(framebuffer.empty());
  EXPECT_TRUE(overlayframebuffer.empty());
  EXPECT_TRUE(ls.empty());
  EXPECT_EQ(cam.offset.y, -48) << "reset leaves the camera to the renderer";

  // After reset the next finished row lands at index 0.
  Utils::PrintScreen({"first\n"});
  ASSERT_EQ(stringbuffer.size(), 1u);
  EXPECT_EQ(stringbuffer[0], "first");
  testgame::resetgame();
}

TEST(ConsoleRects, InjectorsAppendInOrder) {
  testgame::resetgame();
  Utils::InjectaRectToConsoleFrameBuffer(1, 2, 3, 4, Color{9, 8, 7, 6});
  Utils::InjectaRectToConsoleFrameBuffer(10, 20, 30, 40, RED);
  Utils::InjectaRectToOverlayFrameBuffer(5, 6, 7, 8, BLUE);
  ASSERT_EQ(framebuffer.size(), 2u);
  EXPECT_EQ(framebuffer[0].x, 1);
  EXPECT_EQ(framebuffer[0].y, 2);
  EXPECT_EQ(framebuffer[0].width, 3);
  EXPECT_EQ(framebuffer[0].height, 4);
  EXPECT_EQ(framebuffer[0].color.a, 6);
  EXPECT_EQ(framebuffer[1].x, 10);
  ASSERT_EQ(overlayframebuffer.size(), 1u);
  EXPECT_EQ(overlayframebuffer[0].width, 7);
  testgame::resetgame();
}

// Long outputs are printed a line at a time; each line leaves the console exactly as printing it
// with its newline would.
TEST(ConsolePrintLine, SameAsPrintingTheLineWithANewline) {
  struct Case {
    std::string open, line;
  };
  // Includes an empty line, typed text to complete and embedded newlines, where printline must
  // drop the same empty rows PrintScreen drops.
  for (const Case& c : {Case{"", "hello"}, Case{"ab", "c"}, Case{"", ""}, Case{"ab", ""},
                        Case{"", "a\r\t"}, Case{"x", "one\ntwo"}, Case{"", "\n\n"}}) {
    SCOPED_TRACE("open '" + c.open + "' line '" + c.line + "'");
    testgame::resetgame();
    stringbuffer = {"before"};
    linebuffer.assign(c.open.begin(), c.open.end());
    Utils::PrintScreen({c.line + "\n"});
    // Reference result from PrintScreen; printline on a fresh copy of the same state must match
    // it.
    const ConsoleRows rows = stringbuffer;
    const std::vector<char> open = linebuffer;
    const int line = currentline;

    testgame::resetgame();
    stringbuffer = {"before"};
    linebuffer.assign(c.open.begin(), c.open.end());
    Utils::printline(c.line);
    EXPECT_EQ(stringbuffer, rows);
    EXPECT_EQ(linebuffer, open);
    EXPECT_EQ(currentline, line);
  }
  testgame::resetgame();
}

}  // namespace
