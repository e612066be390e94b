#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ShellFixture.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "platform/FileIO.h"
#include "shell/Apps.h"
#include "shell/Input.h"

namespace fs = std::filesystem;

namespace {

using testgame::typeline;
using testgame::writefile;
using Rows = std::vector<std::string>;

class Apps : public ShellDirTest {
 protected:
  fs::path apps() const { return dir / "apps"; }
  void install(const std::string& name, const std::string& content) {
    writefile(apps() / name, content);
  }
  Rows typed(const std::string& line) {
    typeline(line);
    return rowsafter(line);
  }
};

Rows withhelp(Rows first) {
  const Rows help = shelltext::helprows();
  first.insert(first.end(), help.begin(), help.end());
  return first;
}

TEST_F(Apps, ListingGroupsByExtensionWithItsCaseRule) {
  for (const char* name : {"b.lua", "x.LUA", "x.SHELL", "hello.shell", ".shell", "z.fexe", "a.lua",
                           "x.FEXE", "notes.txt", "noext", "..shell", "two.lua.bak"}) {
    install(name, "");
  }
  fs::create_directories(apps() / "folder.shell");
  writefile(apps() / "homedir" / "inhome.shell", "");
  fs::create_symlink(apps() / "hello.shell", apps() / "linked.shell");

  Rows lua, shell, fexe;
  for (const auto& e : fs::directory_iterator(apps())) {
    const std::string n = e.path().filename().string();
    if (!e.is_regular_file()) continue;
    if (n == "b.lua" || n == "a.lua") lua.push_back(n);
    if (n == "x.SHELL" || n == "hello.shell" || n == "..shell" || n == "linked.shell") {
      shell.push_back(n);
    }
    if (n == "z.fexe" || n == "x.FEXE") fexe.push_back(n);
  }
  Rows expected = lua;
  expected.insert(expected.end(), shell.begin(), shell.end());
  expected.insert(expected.end(), fexe.begin(), fexe.end());

  loadapppaths();
  EXPECT_EQ(apppaths, expected);
  EXPECT_EQ(typed("alist"), expected);
}

TEST_F(Apps, RefreshFindsNewAppsAndCopesWithAMissingFolder) {
  install("one.shell", "");
  loadapppaths();
  install("two.shell", "ls\n");
  EXPECT_EQ(typed("two.shell"), withhelp({})) << "not seen before a refresh";
  EXPECT_EQ(typed("ALIST REFRESH"), Rows{"reloaded.."});
  EXPECT_EQ(apppaths.size(), 2u);
  EXPECT_EQ(typed("alist now"), withhelp({}));
  EXPECT_EQ(typed("alist "), withhelp({}));

  fs::remove_all(apps());
  EXPECT_EQ(typed("alist refresh"), Rows{"reloaded.."});
  EXPECT_TRUE(apppaths.empty());
  EXPECT_EQ(typed("alist"), Rows{});
  EXPECT_TRUE(Input::execcmd("alist"));
}

TEST_F(Apps, StartsByExactNameAndKindBySubstring) {
  writefile(home() / "mark.txt", "m");
  install("hello.shell", "ls\n");
  install("shellgame.lua", "ls");
  install("game.lua", "ls\n");
  install("mod.fexe", "ls\n");
  install("cat.shell", "ls\n");
  install("alist foo.shell", "ls\n");
  loadapppaths();

  EXPECT_EQ(typed("hello.shell"), Rows{"mark.txt"});
  EXPECT_EQ(typed("shellgame.lua"), Rows{"mark.txt"}) << "runs as a script, last line unended";
  EXPECT_EQ(typed("cat.shell"), Rows{"mark.txt"});
  EXPECT_EQ(typed("alist foo.shell"), Rows{"mark.txt"});
  EXPECT_EQ(typed("Hello.shell"), withhelp({}));
  EXPECT_EQ(typed("hello.shell "), withhelp({}));
  EXPECT_EQ(typed("game.lua"),
            withhelp({"lua scripting is not supported in the linux build of this game",
                      "due to time constrains"}));
  EXPECT_EQ(typed("mod.fexe"),
            withhelp({"fexe (dll) modding is not supported in the linux build of this game",
                      "due to time constrains"}));

  // A listed script whose file has gone runs nothing and still counts as handled.
  fs::remove(apps() / "hello.shell");
  EXPECT_EQ(typed("hello.shell"), Rows{});
}

TEST_F(Apps, ScriptLinesRunSilentlyThroughTheDispatcher) {
  writefile(home() / "mark.txt", "m");
  install("run.shell", "clear\nclist\n-- a comment\n\nnot a command\nls");
  install("crlf.shell", "ls\r\nls\r\n");
  loadapppaths();

  typeline("run.shell");
  // clear takes the echo away, so only clist's nineteen rows and ls's one are left; the
  // unknown line earns no help and is not echoed.
  ASSERT_EQ(stringbuffer.size(), 20u);
  EXPECT_EQ(stringbuffer.front(), "exit -- exits");
  EXPECT_EQ(stringbuffer[18], " arguments: refresh -- refreshes music db");
  EXPECT_EQ(stringbuffer.back(), "mark.txt");
  EXPECT_TRUE(linebuffer.empty());

  EXPECT_EQ(typed("crlf.shell"), Rows{}) << "'ls' with a carriage return is not ls";
}

TEST_F(Apps, ScriptsCallingScriptsNestUpToTheLimit) {
  writefile(home() / "mark.txt", "m");
  install("outer.shell", "inner.shell\nls\n");
  install("inner.shell", "ls\n");
  install("self.shell", "self.shell\nls\n");
  loadapppaths();

  EXPECT_EQ(typed("outer.shell"), (Rows{"mark.txt", "mark.txt"}));

  // Sixteen levels run; the seventeenth start is refused once and every level carries on.
  Rows expected{"script nesting too deep"};
  expected.insert(expected.end(), 16, "mark.txt");
  EXPECT_EQ(typed("self.shell"), expected);

  // The limit is per run, not spent for good.
  EXPECT_EQ(typed("self.shell"), expected);

  // A script that starts itself four times would run some 4^16 scripts; once the limit is hit
  // no further script starts, and each level still finishes its own lines.
  install("fan.shell", "fan.shell\nfan.shell\nfan.shell\nfan.shell\nls\n");
  loadapppaths();
  EXPECT_EQ(typed("fan.shell"), expected);
}

}  // namespace

namespace {

// Fourteen scripts that each start the next one four times stay under the depth limit but would
// run about 4^14 scripts. One outermost run has a budget of lines; reaching it stops every
// script of that run with one line, and the next run has its full budget again.
TEST_F(Apps, FanOutUnderTheDepthLimitStopsAtTheRunsBudget) {
  alarm(60);  // a frozen game shows up as a failure, not a hung suite
  for (int n = 1; n <= 14; ++n) {
    std::string body;
    if (n < 14) {
      const std::string next = "fan" + std::to_string(n + 1) + ".shell\n";
      body = next + next + next + next;
    } else {
      body = "-- the last one does nothing\n";
    }
    install("fan" + std::to_string(n) + ".shell", body);
  }
  install("ten.shell", std::string(10, '\n') + "clist\n");
  loadapppaths();

  EXPECT_EQ(typed("fan1.shell"), Rows{"scripts stopped: too many lines in one run"});
  EXPECT_EQ(typed("fan1.shell"), Rows{"scripts stopped: too many lines in one run"})
      << "the next run is stopped the same way, not refused outright";
  const Rows listed = typed("ten.shell");
  EXPECT_EQ(listed.size(), 19u) << "an ordinary script after it runs whole";
  alarm(0);
}

}  // namespace

namespace {

// What the lines print counts against a run's budget too: a thousand lines that each print a
// megabyte stop long before they fill memory, with the same line as the budget of lines.
TEST_F(Apps, ScriptThatPrintsMuchStopsAtTheRunsBudget) {
  alarm(60);
  std::string line(99, 'x');
  line += '\n';
  std::string mega;
  while (mega.size() < (1u << 20)) mega += line;
  writefile(home() / "mega.txt", mega);
  std::string body;
  for (int n = 0; n < 1000; ++n) body += "cat mega.txt\n";
  install("flood.shell", body);
  loadapppaths();

  const Rows out = typed("flood.shell");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "scripts stopped: too many lines in one run");
  EXPECT_LT(out.size(), 200000u) << "at most a few megabytes were printed";
  EXPECT_GT(out.size(), 10000u) << "a few big files do print whole";
  install("two.shell", "cat mega.txt\ncat mega.txt\n");
  loadapppaths();
  EXPECT_EQ(typed("two.shell").size(), 2 * mega.size() / line.size())
      << "the next run has its full budget again";
  alarm(0);
}

// A script too large to be anyone's list of commands is not read.
TEST_F(Apps, ScriptTooLargeIsRefusedWithOneLine) {
  install("huge.shell", "clist\n");
  fs::resize_file(apps() / "huge.shell", FileIO::maxreadbytes + 1);
  loadapppaths();
  EXPECT_EQ(typed("huge.shell"), Rows{"file too large to read (over 32 MB)"});
}

}  // namespace
