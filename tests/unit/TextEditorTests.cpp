/*
 * Drives the shell's "ee" text editor through a fake frame loop and checks what it saves, draws
 * and leaves in the console. typeline opens the editor from the prompt, while frame and press feed
 * it one frame of typed text and key presses at a time. apprunning tells whether the editor still
 * holds the keyboard. The parameterised suite compares the saved file byte for byte. The fixture
 * tests read the shared console state (stringbuffer, linebuffer, currentline, cam.offset.y) and
 * the recorded TextPro draw calls.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellFixture.h"
#include "TestKit.h"
#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "core/Consts.h"
#include "core/StaticVars.h"

namespace fs = std::filesystem;

namespace {

using testgame::frame;
using testgame::press;
using testgame::readfile;
using testgame::typeline;
using testgame::writefile;
using Rows = std::vector<std::string>;

// Builds one frame's input: the characters typed that frame, plus the keys pressed in the same
// frame; keys() is the same with no text.
fake::FrameInput chars(const std::string& text, std::vector<int> keys = {}) {
  fake::FrameInput in;
  in.type = text;
  in.press = std::move(keys);
  return in;
}
fake::FrameInput keys(std::vector<int> k) { return chars("", std::move(k)); }

struct EditCase {
  const char* name;
  // When before is nullptr no file is written, so the editor starts empty on a path that does not
  // exist yet.
  const char* before;                    // file content before opening, nullptr for no file
  std::vector<fake::FrameInput> frames;  // played after ee, before Escape
  // The exact bytes expected in notes.txt after Escape, compared with no trimming, so a trailing
  // newline or its absence matters.
  std::string saved;
};

// gtest calls this to print a parameter, so a failing case is reported by its name instead of a
// dump of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class TextEditor : public ShellDirTest {};

class EditorScript : public ShellDirTest, public ::testing::WithParamInterface<EditCase> {};

// Even EmptyEscape, with no frames, must leave a file on disk; the fs::exists assertion makes
// Escape always write the file.
TEST_P(EditorScript, SavesExactBytes) {
  const EditCase& c = GetParam();
  if (c.before != nullptr) writefile(home() / "notes.txt", c.before);
  typeline("ee notes.txt");
  ASSERT_EQ(apprunning, 1);
  for (const fake::FrameInput& in : c.frames) frame(in);
  press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 0);
  ASSERT_TRUE(fs::exists(home() / "notes.txt"));
  EXPECT_EQ(readfile(home() / "notes.txt"), c.saved);
}

// Short aliases keep the case table on few lines.
const int enter = KEY_ENTER;
const int back = KEY_BACKSPACE;

// Completed lines are saved with a newline each and the open line without one. So TwoLines gives
// "abc\nde", and a loaded "one\ntwo" saves as "one\ntwo\n". Backspace on an empty open line first
// reopens the line above and only then erases. For example "abc", Enter, Backspace, Backspace: the
// first Backspace reopens "abc" and the second drops 'c', leaving "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorScript,
    ::testing::Values(
        EditCase{"TwoLines", nullptr, {chars("abc"), keys({enter}), chars("de")}, "abc\nde"},
        EditCase{"BackspaceReopensPreviousLine",
                 nullptr,
                 {chars("abc"), keys({enter}), keys({back}), keys({back})},
                 "ab"},
        EditCase{"BackspaceOnNothing", nullptr, {keys({back}), keys({back})}, ""},
        EditCase{"EmptyEscape", nullptr, {}, ""},
        EditCase{"CharsBeforeEnterInOneFrame", nullptr, {chars("xy", {enter})}, "xy\n"},
        EditCase{"SeveralKeysInOneFrame", nullptr, {chars("ab", {enter, enter, back})}, "ab\n"},
        EditCase{"TildeTabAndHighCodesDropped",
                 nullptr,
                 {chars("a~\tb}\x7f"),
                  [] {
                    // The codepoints arrive outside the typed text and are all dropped: 233 is
                    // above 127, 0x263A is far above it, and 31 is a control code. Together with
                    // '~', tab and 0x7f in the text, only "ab}" is saved.
                    fake::FrameInput in;
                    in.codepoints = {233, 0x263A, 31};
                    return in;
                  }()},
                 "ab}"},
        EditCase{
            "LoadedBytesSurvive", "caf\xe9 ~\ttab\r\nline\r\n", {}, "caf\xe9 ~\ttab\r\nline\r\n"},
        EditCase{"LastLineGainsNewline", "one\ntwo", {}, "one\ntwo\n"},
        EditCase{"TypingAfterLoadedFile", "one\n", {chars("two")}, "one\ntwo"},
        EditCase{"BackspaceIntoLoadedLine", "one\ntwo\n", {keys({back, back})}, "one\ntw"},
        // A letter of several bytes in a player's file goes whole; a stray byte alone.
        EditCase{"BackspaceTakesAChineseLetterWhole",
                 "\xd0\xb4\xd0\xb0 \xe4\xbd\xa0\xe5\xa5\xbd\n",
                 {keys({back, back})},
                 "\xd0\xb4\xd0\xb0 \xe4\xbd\xa0"},
        EditCase{"BackspaceTakesACyrillicLetterWhole",
                 "\xd0\xbc\xd0\xb8\xd1\x80\n",
                 {keys({back, back}), keys({back})},
                 "\xd0\xbc"},
        EditCase{"BackspaceTakesAStrayByteAlone", "caf\xe9\n", {keys({back, back})}, "caf"},
        EditCase{"TypingStaysPlainAfterAChineseLine",
                 "\xe4\xbd\xa0\n",
                 {[] {
                   // Codepoints sent alongside plain text are ignored, so only "ok" lands on the
                   // new line. The loaded line keeps its bytes unchanged.
                   fake::FrameInput in;
                   in.type = "ok";
                   in.codepoints = {0x4f60, 0x0434};
                   return in;
                 }()},
                 "\xe4\xbd\xa0\nok"}),
    testkit::CaseName());

TEST_F(TextEditor, EditorSavesAndHandsTheConsoleBack) {
  Utils::PrintScreen({"earlier row\n"});
  typeline("ee notes.txt");
  EXPECT_EQ(apprunning, 1);
  EXPECT_TRUE(stringbuffer.empty()) << "opening empties the console";
  EXPECT_EQ(currentline, 0);
  // The editor resolves the name to an absolute path under apps/homedir of the working directory,
  // and later reports that same path in the console.
  const std::string path = (fs::current_path() / "apps" / "homedir" / "notes.txt").string();
  EXPECT_EQ(simpleedit::filename, path);
  EXPECT_FALSE(fs::exists(path)) << "no file until the first save";

  for (char c : std::string("abc")) frame(chars(std::string(1, c)));
  press(KEY_ENTER);
  EXPECT_EQ(currentline, 1);
  std::vector<std::string> drawn;
  // "abc" is drawn twice because the editor and then the console each draw the editor's completed
  // lines; the empty string is the open line.
  for (const fake::DrawCall& c : fake::calls(fake::DrawCall::TextPro)) drawn.push_back(c.text);
  EXPECT_EQ(drawn, (Rows{"abc", "abc", ""}))
      << "the editor's lines as the editor and the console draw them, then the open line";
  frame(chars("de"));
  EXPECT_EQ(std::string(linebuffer.begin(), linebuffer.end()), "de");

  press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 0);
  // After the editor closes, the console holds a single "saved <path>" row and its line count
  // continues after the editor's two lines.
  EXPECT_EQ(stringbuffer, Rows{"saved " + path});
  EXPECT_TRUE(linebuffer.empty());
  EXPECT_EQ(currentline, 2);
  EXPECT_EQ(readfile(path), "abc\nde");

  // The prompt has the keyboard again.
  typeline("cat notes.txt");
  EXPECT_EQ(rowsafter("cat notes.txt"), (Rows{"abc", "de"}));
}

TEST_F(TextEditor, KeysAfterEscapeInTheSameFrameAreNotHandled) {
  typeline("ee notes.txt");
  // Escape ends the editor at once, so the Backspace and Enter that follow it in the same frame
  // never reach the text.
  frame(chars("ab", {KEY_ESCAPE, KEY_BACKSPACE, KEY_ENTER}));
  EXPECT_EQ(apprunning, 0);
  EXPECT_EQ(readfile(home() / "notes.txt"), "ab");
  EXPECT_EQ(simpleedit::editorbuff, Rows{});
}

// The editor takes a paste as typed, line breaks as Enter, and a held Backspace repeats back
// through the lines.
TEST_F(TextEditor, PasteTypesLinesAndHeldBackspaceErasesBackThroughThem) {
  writefile(home() / "notes.txt", "first");
  typeline("ee notes.txt");
  fake::state().clipboard = "one~\r\ntwo";
  // With chordchars set, the 'v' produced by the chord is not typed. In the clipboard text
  // "one~\r\ntwo", '~' is dropped and "\r\n" acts as a single Enter.
  fake::FrameInput paste = chars("v", {KEY_LEFT_CONTROL, KEY_V});
  paste.chordchars = true;
  frame(paste);
  frame();
  fake::state().clipboard = "\nthree";
  fake::FrameInput insert = keys({KEY_INSERT});
  // Shift+Insert pastes too. The leading "\n" completes "two" and leaves "three" as the open line.
  insert.hold = {KEY_RIGHT_SHIFT};
  frame(insert);
  frame();
  EXPECT_EQ(simpleedit::editorbuff, (Rows{"first", "one", "two"}));
  EXPECT_EQ(std::string(linebuffer.begin(), linebuffer.end()), "three");

  fake::FrameInput held = keys({});
  held.hold = {KEY_BACKSPACE};
  // One press starts the erase, then the held key repeats it. The loop stops as soon as "one" is
  // reopened, and the time bound keeps it finite if repeating never happens.
  frame(keys({KEY_BACKSPACE}));
  while (simpleedit::editorbuff.size() > 1 && fake::state().time < 60) frame(held);
  frame();
  EXPECT_EQ(simpleedit::editorbuff, Rows{"first"});
  EXPECT_EQ(std::string(linebuffer.begin(), linebuffer.end()), "one");
  press(KEY_ESCAPE);
  EXPECT_EQ(readfile(home() / "notes.txt"), "first\none");
}

// A save that fails keeps the editor open with every typed line, says so at the foot of the
// window, and only a second Escape in a row leaves without saving.
TEST_F(TextEditor, FailedSaveKeepsTheTextUntilASecondEscape) {
  typeline("ee nosuchdir/x.txt");
  ASSERT_EQ(apprunning, 1);
  frame(chars("first", {KEY_ENTER}));
  frame(chars("second"));
  const std::string path =
      (fs::current_path() / "apps" / "homedir" / "nosuchdir" / "x.txt").string();
  // Two rows: the first names the path that failed, the second asks for a second Escape.
  const Rows notice{"couldnt save " + path, "press escape again to leave without saving"};
  auto drawn = [] {
    Rows texts;
    for (const fake::DrawCall& c : fake::calls(fake::DrawCall::TextPro)) texts.push_back(c.text);
    return texts;
  };

  press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 1) << "the editor stays open";
  EXPECT_EQ(simpleedit::editorbuff, Rows{"first"});
  EXPECT_EQ(std::string(linebuffer.begin(), linebuffer.end()), "second");
  EXPECT_EQ(simpleedit::notice, notice);
  frame();
  const Rows texts = drawn();
  ASSERT_GE(texts.size(), 2u);
  // The notice is drawn after the text, so it is the last two TextPro calls of the frame.
  EXPECT_EQ(Rows(texts.end() - 2, texts.end()), notice) << "drawn over the text, at the foot";

  // Typing in between means the next Escape tries to save again.
  frame(chars("!"));
  EXPECT_TRUE(simpleedit::notice.empty());
  press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 1);

  // Once the folder is there, Escape saves everything typed.
  fs::create_directories(home() / "nosuchdir");
  press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 0);
  EXPECT_EQ(stringbuffer, Rows{"saved " + path});
  EXPECT_EQ(readfile(home() / "nosuchdir" / "x.txt"), "first\nsecond!");

  // And when it never can be saved, the second Escape in a row leaves.
  typeline("ee gone/y.txt");
  frame(chars("lost"));
  press(KEY_ESCAPE);
  press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 0);
  EXPECT_EQ(stringbuffer,
            Rows{"couldnt save " +
                 (fs::current_path() / "apps" / "homedir" / "gone" / "y.txt").string()});
  EXPECT_FALSE(fs::exists(home() / "gone"));
}

// Backspace on an empty line reopens the line above and moves the view up by exactly one.
TEST_F(TextEditor, BackspaceReopeningALineMovesUpOneLine) {
  typeline("ee notes.txt");
  for (const char* line : {"one", "two", "three"}) frame(chars(line, {KEY_ENTER}));
  // currentline counts the completed lines above the open line.
  ASSERT_EQ(currentline, 3);
  press(KEY_BACKSPACE);
  EXPECT_EQ(currentline, 2);
  EXPECT_EQ(std::string(linebuffer.begin(), linebuffer.end()), "three");
  EXPECT_EQ(simpleedit::editorbuff, (Rows{"one", "two"}));
}

TEST_F(TextEditor, LongFileOpensAtItsStartAndArrowsScrollWithinIt) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
  writefile(home() / "long.txt", text);
  typeline("ee long.txt");
  frame();
  EXPECT_EQ(currentline, 0);
  EXPECT_EQ(cam.offset.y, 0);
  ASSERT_EQ(simpleedit::editorbuff.size(), 30u);
  EXPECT_EQ(fake::calls(fake::DrawCall::TextPro).front().text, "line 0");

  fake::FrameInput down;
  down.hold = {KEY_DOWN};
  for (int i = 0; i < 10; ++i) frame(down);
  EXPECT_EQ(currentline, 10) << "one line per frame while held";
  EXPECT_EQ(cam.offset.y, 0);
  for (int i = 0; i < 40; ++i) frame(down);
  EXPECT_EQ(currentline, 30) << "Down stops at the completed lines";
  // This is 24 px per row times (16 - 30), that is -336. Both offsets asserted in this test fit 24
  // * (16 - currentline), held at 0 whenever that would be positive.
  EXPECT_EQ(cam.offset.y, 24 * (16 - 30));

  fake::FrameInput up;
  up.hold = {KEY_UP};
  for (int i = 0; i < 13; ++i) frame(up);
  EXPECT_EQ(currentline, 17);
  // Here currentline is 17, which gives 24 * (16 - 17) = -24, one row above the top.
  EXPECT_EQ(cam.offset.y, -24);
  for (int i = 0; i < 40; ++i) frame(up);
  EXPECT_EQ(currentline, 0);
  EXPECT_EQ(cam.offset.y, 0);

  // Closing the last line follows the end of the text.
  press(KEY_BACKSPACE);
  EXPECT_EQ(currentline, 0) << "never below 0";
  EXPECT_EQ(std::string(linebuffer.begin(), linebuffer.end()), "line 29");
}

TEST_F(TextEditor, EditorDrawsItsLinesInTheConsoleLayout) {
  writefile(home() / "notes.txt", "first\nsecond\n");
  // Set before opening, so the drawn lines must take their colour from the console's textcolor,
  // checked by its green channel.
  textcolor = Color{10, 200, 30, 255};
  typeline("ee notes.txt");
  frame();
  std::vector<fake::DrawCall> second;
  for (const fake::DrawCall& c : fake::calls(fake::DrawCall::TextPro)) {
    if (c.text == "second") second.push_back(c);
  }
  // Twice, as the editor and then the console draw it, from the editor's buffer.
  ASSERT_EQ(second.size(), 2u);
  for (const fake::DrawCall& c : second) {
    EXPECT_EQ(c.x, 0);
    // consoley 24 is the second row at 24 px per row, matching the text size of 24.
    EXPECT_EQ(c.consoley(), 24);
    EXPECT_EQ(c.size, 24);
    EXPECT_EQ(c.spacing, 1);
    EXPECT_EQ(c.color.g, 200);
  }
}

}  // namespace
