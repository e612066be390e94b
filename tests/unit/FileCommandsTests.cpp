/*
 * Tests ls, cat, del and ee as typed into the shell, inside a home directory under the game
 * folder. A file holding "secret" sits outside home, to show nothing outside is read, removed or
 * opened. typed() runs a line and returns the rows after its echo. ls lists regular files only.
 * cat and del refuse paths leaving home. ee refuses the system file boot.ini under any name, links
 * out, directories, pipes and unreadable files. Files over FileIO::maxreadbytes are refused with
 * one line before being read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "PlainUser.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "core/StaticVars.h"
#include "platform/FileIO.h"
#include "shell/FileCommands.h"
#include "shell/Input.h"

namespace fs = std::filesystem;

namespace {

using testgame::readfile;
using testgame::typeline;
using testgame::writefile;
using Rows = std::vector<std::string>;

class FileCommands : public ShellDirTest {
 protected:
  // A file beside the game folder's apps/, outside the home directory.
  fs::path outside() const { return dir / "outside.txt"; }
  // Every test starts with the outside file present, so each can check that it was neither shown
  // nor changed.
  void SetUp() override {
    ShellDirTest::SetUp();
    writefile(outside(), "secret\n");
  }
  // Returns only the rows that follow the echoed line.
  Rows typed(const std::string& line) {
    typeline(line);
    return rowsafter(line);
  }
};

TEST_F(FileCommands, LsListsRegularFilesInFileSystemOrderOnly) {
  // Mixed-case and non-.txt names are listed like any other regular file.
  for (const char* name : {"zeta.txt", "alpha.txt", "Mid.TXT", "proxies.host"}) {
    writefile(home() / name, "x");
  }
  fs::create_directories(home() / "subdir");
  writefile(home() / "subdir" / "inner.txt", "x");
  fs::create_symlink(home() / "alpha.txt", home() / "link.txt");

  // The expected list is built from directory_iterator's own order. is_regular_file follows links,
  // so link.txt counts and subdir does not, giving 5 entries.
  Rows expected;
  for (const auto& e : fs::directory_iterator(home())) {
    if (e.is_regular_file()) expected.push_back(e.path().filename().string());
  }
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(typed("ls"), expected);
  EXPECT_EQ(typed("LS"), expected);
  // The ls global keeps each listed name with a trailing newline.
  EXPECT_EQ(ls.size(), 5u);
  EXPECT_EQ(ls.front(), expected.front() + "\n");
}

TEST_F(FileCommands, LsOfEmptyOrMissingHomePrintsNothingAndSucceeds) {
  EXPECT_TRUE(Input::execcmd("ls"));
  EXPECT_TRUE(stringbuffer.empty());
  // With home removed entirely, ls is still handled and prints nothing.
  fs::remove_all(home());
  EXPECT_TRUE(Input::execcmd("ls"));
  EXPECT_TRUE(stringbuffer.empty());
  EXPECT_TRUE(linebuffer.empty());
}

struct CatCase {
  const char* name;
  std::string line;
  Rows shown;  // rows after the echo
};

void PrintTo(const CatCase& c, std::ostream* os) { *os << c.name; }

class CatTest : public FileCommands, public ::testing::WithParamInterface<CatCase> {};

// The files cover empty lines, CRLF endings, a last line without a newline, a file in a subfolder
// and a link leading out of home.
TEST_P(CatTest, ShowsLinesOrAnswers) {
  writefile(home() / "blank.txt", "first\n\n\nsecond\n\n");
  writefile(home() / "dos.txt", "one\r\ntwo\r\n");
  writefile(home() / "open.txt", "a\nlast");
  writefile(home() / "sub" / "deep.txt", "deep\n");
  fs::create_symlink(outside(), home() / "escape.txt");
  const CatCase& c = GetParam();
  EXPECT_EQ(typed(c.line), c.shown);
  EXPECT_TRUE(linebuffer.empty());
}

// The rows appended after a refused command.
const Rows helprows = shelltext::helprows();
Rows withhelp(Rows first) {
  first.insert(first.end(), helprows.begin(), helprows.end());
  return first;
}

// Words after the file name are ignored. The command word folds case, but the file name does not.
// Missing files, paths climbing out, and even sub/../blank.txt (which names a file inside home)
// show only the help rows. No argument adds "nulinput", and an empty name or a directory adds
// "couldntopenfile".
INSTANTIATE_TEST_SUITE_P(
    Cases, CatTest,
    ::testing::Values(CatCase{"BlankLinesGiveNoRows", "cat blank.txt", {"first", "second"}},
                      CatCase{"CarriageReturnsStay", "cat dos.txt", {"one\r", "two\r"}},
                      CatCase{"LastLineWithoutNewline", "cat open.txt extra words", {"a", "last"}},
                      CatCase{"IntoSubdirectory", "CAT sub/deep.txt", {"deep"}},
                      CatCase{"Missing", "cat nothere.txt", withhelp({})},
                      CatCase{"CaseCounts", "cat Blank.txt", withhelp({})},
                      CatCase{"NoArgument", "cat", withhelp({"nulinput"})},
                      CatCase{"TwoSpacesGiveEmptyName", "cat  blank.txt",
                              withhelp({"couldntopenfile"})},
                      CatCase{"Directory", "cat sub", withhelp({"couldntopenfile"})},
                      CatCase{"ClimbsOut", "cat ../../outside.txt", withhelp({})},
                      CatCase{"ClimbsOutAndBack", "cat sub/../blank.txt", withhelp({})},
                      CatCase{"LinkLeadingOutside", "cat escape.txt", withhelp({})}),
    testkit::CaseName());

// A file too large to be anyone's text is refused with one line, by cat and by the editor,
// before a byte of it is read; one of exactly the limit is read.
TEST_F(FileCommands, FilesTooLargeToReadAreRefusedWithOneLine) {
  writefile(home() / "huge.txt", "x");
  // resize_file sets the size without writing the bytes, one past the limit.
  fs::resize_file(home() / "huge.txt", FileIO::maxreadbytes + 1);
  typeline("cat huge.txt");
  EXPECT_EQ(rowsafter("cat huge.txt"), Rows{"file too large to read (over 32 MB)"});
  typeline("ee huge.txt");
  EXPECT_EQ(rowsafter("ee huge.txt"), Rows{"file too large to read (over 32 MB)"});
  // The editor never opened, and the file kept its size.
  EXPECT_EQ(apprunning, 0);
  EXPECT_EQ(fs::file_size(home() / "huge.txt"), FileIO::maxreadbytes + 1) << "left as it was";

  // The 5 bytes of "\nend\n" bring this to exactly the limit. The editor opens it, and the
  // trailing newline adds no empty third line.
  std::string big(FileIO::maxreadbytes - 5, 'y');
  big += "\nend\n";
  ASSERT_EQ(big.size(), FileIO::maxreadbytes);
  writefile(home() / "big.txt", big);
  typeline("ee big.txt");
  EXPECT_EQ(apprunning, 1);
  ASSERT_EQ(simpleedit::editorbuff.size(), 2u);
  EXPECT_EQ(simpleedit::editorbuff.back(), "end");
}

TEST_F(FileCommands, CatOfAbsolutePathOutsideShowsNothing) {
  // An absolute path to the outside file is unhandled and prints nothing.
  EXPECT_FALSE(Input::execcmd("cat " + outside().string()));
  EXPECT_TRUE(stringbuffer.empty());
}

TEST_F(FileCommands, DelRemovesOnlyInsideTheHomeDirectory) {
  writefile(home() / "keep.txt", "k");
  writefile(home() / "gone.txt", "g");
  fs::create_directories(home() / "full");
  writefile(home() / "full" / "f.txt", "f");
  fs::create_directories(home() / "empty");
  fs::create_symlink(outside(), home() / "escape.txt");
  writefile(dir / "apps" / "x", "outside the home");

  bool handled = false;
  const std::string out = testkit::stdoutof([&] { handled = Input::execcmd("del gone.txt"); });
  EXPECT_TRUE(handled);
  // del writes the full path of the removed file to standard output, which shows home is
  // apps/homedir under the working directory.
  EXPECT_EQ(out, (fs::current_path() / "apps" / "homedir" / "gone.txt").string() + "\n");
  EXPECT_FALSE(fs::exists(home() / "gone.txt"));
  EXPECT_TRUE(stringbuffer.empty()) << "del prints nothing into the console";

  struct Refused {
    std::string line;
    fs::path stays;
  };
  // Each refused line returns false and leaves its target: climbing out, an absolute path, a
  // non-empty directory, a missing name, no name, and a different case.
  for (const Refused& r :
       {Refused{"del ../x", dir / "apps" / "x"}, Refused{"del ../../outside.txt", outside()},
        Refused{"del " + outside().string(), outside()},
        Refused{"del full", home() / "full" / "f.txt"},
        Refused{"del nothere.txt", home() / "keep.txt"}, Refused{"del", home() / "keep.txt"},
        Refused{"del Keep.txt", home() / "keep.txt"}}) {
    EXPECT_FALSE(Input::execcmd(r.line)) << r.line;
    EXPECT_TRUE(fs::exists(r.stays)) << r.line;
  }
  EXPECT_EQ(readfile(outside()), "secret\n");

  // A link is removed itself; what it points at stays.
  EXPECT_TRUE(Input::execcmd("del escape.txt"));
  // symlink_status examines the link itself, because exists on the plain path would follow it to
  // the outside file.
  EXPECT_FALSE(fs::exists(fs::symlink_status(home() / "escape.txt")));
  EXPECT_EQ(readfile(outside()), "secret\n");

  // An empty directory is removed, and afterwards ls shows only keep.txt.
  EXPECT_TRUE(Input::execcmd("del empty"));
  EXPECT_FALSE(fs::exists(home() / "empty"));
  typeline("ls");
  EXPECT_EQ(rowsafter("ls"), Rows{"keep.txt"});
}

// The same "del empty" that succeeds above when home also holds keep.txt is refused here: the
// directory stays and the help rows follow.
TEST_F(FileCommands, DelRemovesNothingWhenHomeHoldsNoRegularFile) {
  fs::create_directories(home() / "empty");
  typeline("del empty");
  EXPECT_TRUE(fs::exists(home() / "empty"));
  EXPECT_EQ(rowsafter("del empty"), shelltext::helprows());
}

struct EeCase {
  const char* name;
  std::string line;
  bool opens;
};

void PrintTo(const EeCase& c, std::ostream* os) { *os << c.name; }

class EeTest : public FileCommands, public ::testing::WithParamInterface<EeCase> {};

// Builds a self-loop link, a symbolic link and a hard link to boot.ini, a link out of home and a
// directory. When the editor opens, its filename is absolute under apps/homedir. When it refuses,
// the only row is "access denied.".
TEST_P(EeTest, RefusesOrOpens) {
  writefile(home() / "boot.ini", "system\n");
  writefile(home() / "sub" / "deep.txt", "deep\n");
  fs::create_symlink(outside(), home() / "escape.txt");
  fs::create_directories(home() / "folder");
  fs::create_symlink("loop.txt", home() / "loop.txt");
  fs::create_symlink("boot.ini", home() / "system.txt");
  fs::create_hard_link(home() / "boot.ini", home() / "hard.txt");
  const EeCase& c = GetParam();
  typeline(c.line);
  if (c.opens) {
    EXPECT_EQ(apprunning, 1);
    EXPECT_EQ(simpleedit::filename.rfind((fs::current_path() / "apps" / "homedir").string(), 0),
              0u);
  } else {
    EXPECT_EQ(apprunning, 0);
    EXPECT_EQ(rowsafter(c.line), Rows{"access denied."}) << "no help follows";
  }
  // Whatever the case, neither boot.ini nor the outside file changes.
  EXPECT_EQ(readfile(home() / "boot.ini"), "system\n");
  EXPECT_EQ(readfile(outside()), "secret\n");
}

// BOOT.INI opens because names are case-sensitive. sub/../notes.txt is refused although it stays
// inside home. "ee " resolves to the home folder and is refused. hard.txt shares boot.ini's data
// under another name and is refused too.
INSTANTIATE_TEST_SUITE_P(Cases, EeTest,
                         ::testing::Values(EeCase{"SystemFile", "ee boot.ini", false},
                                           EeCase{"ClimbsOut", "ee ../../outside.txt", false},
                                           EeCase{"ClimbsOutAndBack", "ee sub/../notes.txt", false},
                                           EeCase{"Absolute", "ee /kelvora-abs.txt", false},
                                           EeCase{"LinkLeadingOutside", "ee escape.txt", false},
                                           EeCase{"Directory", "ee folder", false},
                                           EeCase{"NoNameIsTheHomeFolder", "ee ", false},
                                           EeCase{"LinkLoop", "ee loop.txt", false},
                                           EeCase{"OtherCase", "ee BOOT.INI", true},
                                           // The system file by any other name is refused too.
                                           EeCase{"DotSlash", "EE ./boot.ini", false},
                                           EeCase{"ThroughSubfolder", "ee sub/../boot.ini", false},
                                           EeCase{"DoubledSlash", "ee .//boot.ini", false},
                                           EeCase{"LinkToIt", "ee system.txt", false},
                                           EeCase{"HardLinkToIt", "ee hard.txt", false},
                                           EeCase{"Subdirectory", "ee sub/deep.txt", true}),
                         testkit::CaseName());

TEST_F(FileCommands, DanglingLinkOutsideIsNeverWrittenThrough) {
  const fs::path target = dir / "created-outside.txt";
  // The link points outside to a file that does not exist yet.
  fs::create_symlink(target, home() / "dangle.txt");
  typeline("ee dangle.txt");
  EXPECT_EQ(rowsafter("ee dangle.txt"), Rows{"access denied."});
  EXPECT_EQ(apprunning, 0);
  // Refusing the link also means the target is never created.
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(FileCommands, PipesAreNeverOpenedSoNothingBlocks) {
  // A FIFO with no writer: opening it for reading could block, so both commands must refuse it
  // without opening it.
  ASSERT_EQ(mkfifo((home() / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(typed("cat pipe"), withhelp({"couldntopenfile"}));

  // The editor cannot read it, so it does not open: Escape would have replaced the pipe.
  typeline("ee pipe");
  EXPECT_EQ(rowsafter("ee pipe"), Rows{"access denied."});
  EXPECT_EQ(apprunning, 0);
  // The pipe is still a FIFO afterwards.
  EXPECT_TRUE(fs::is_fifo(home() / "pipe"));
}

// A link that points at itself cannot be examined: listing used to throw on it (ls and every
// del failed). It is skipped by the listing, and del removes the link.
TEST_F(FileCommands, LinkLoopIsSkippedByLsAndRemovedByDel) {
  writefile(home() / "notes.txt", "x");
  // loop points at itself, and ping and pong point at each other, so none of them can be resolved.
  fs::create_symlink("loop", home() / "loop");
  fs::create_symlink("ping", home() / "pong");
  fs::create_symlink("pong", home() / "ping");
  EXPECT_EQ(typed("ls"), Rows{"notes.txt"});
  for (const char* name : {"loop", "ping"}) {
    bool deleted = false;
    // stdoutof captures the path del prints. Removing ping leaves pong dangling, which ls also
    // skips.
    testkit::stdoutof([&] { deleted = Input::execcmd(std::string("del ") + name); });
    EXPECT_TRUE(deleted) << name;
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(home() / name))) << name;
  }
  EXPECT_TRUE(fs::exists(home() / "notes.txt"));
  EXPECT_EQ(typed("ls"), Rows{"notes.txt"});
}

// A file without read permission used to open an empty editor whose Escape emptied the file
// and said "saved". It is refused like the system file, and the file keeps its bytes.
TEST_F(FileCommands, EeOfAFileThatCannotBeReadIsRefused) {
  writefile(home() / "private.txt", "keep these bytes\n");
  // Only the owner write bit remains, so the file can be written but not read.
  fs::permissions(home() / "private.txt", fs::perms::owner_write);
  testgame::opentoplainuser(dir);
  fs::permissions(dir / "apps",
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(home(), fs::perms::all);
  // Runs as a plain user, with the game folder, apps and home opened to it. Passes if the shell is
  // back in ownershell after Escape and the last row is "access denied.".
  EXPECT_TRUE(testgame::asplainuser([] {
    testgame::typeline("ee private.txt");
    testgame::press(KEY_ESCAPE);  // would save and close, had the editor opened
    return apprunning == ownershell && stringbuffer.size() >= 2 &&
           stringbuffer[stringbuffer.size() - 1] == "access denied.";
  }));
  // Read permission is restored so the test itself can check the bytes.
  fs::permissions(home() / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readfile(home() / "private.txt"), "keep these bytes\n");
}

TEST_F(FileCommands, EeAloneAsksForAFile) {
  // "ee" with no space asks for a file name, whereas "ee " resolves to the home folder and is
  // refused.
  typeline("ee");
  EXPECT_EQ(rowsafter("ee"), Rows{"specify file to edit / create"});
  EXPECT_EQ(apprunning, 0);
}

}  // namespace
