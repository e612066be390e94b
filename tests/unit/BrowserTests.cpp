/*
 * Tests the browser command. It checks how webprogress gates the six sites and how proxies.host
 * codes are matched. It also checks how page files fill browser::browserbuff and how an open page
 * scrolls, draws and closes. The Browser fixture writes a page for every site and a proxies file
 * holding allcodes. shellstate sets the shared console globals before a command, and openpage
 * opens greywire.net with chosen text. Later tests check that progress is written to save.xml
 * whenever it changes and when the window closes. They also check what the console says when that
 * save or the proxies read fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "TestKit.h"
#include "apps/Browser.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "platform/FileIO.h"
#include "shell/Input.h"

namespace {

namespace fs = std::filesystem;

// Four newline-terminated codes; with this file every gated site can open, while
// CodesAreNeededAndReadAfresh shows they give 404 when it lacks them.
const char* const allcodes = "qaze\nrelay40617kbnvqze\ntqelvrom\nzopkefnartcubyleg\n";
// Exact row printed when kelvora.onion is asked for before progress reaches 4.
const char* const cheating = "key accepted. path not walked. we do not open for cheaters.";

class Browser : public ShellDirTest {
 protected:
  void SetUp() override {
    ShellDirTest::SetUp();
    for (const char* site : {"deadletter.net", "nullharbor.org", "quietroom.net", "greywire.net",
                             "mothlight.org", "kelvora.onion"}) {
      testgame::writefile(dir / "apps" / "websites" / site,
                          std::string("page of ") + site + "\nend\n");
    }
    proxies(allcodes);
  }
  void proxies(const std::string& content) {
    testgame::writefile(home() / "proxies.host", content);
  }
  // The console as the shell left it before the command.
  static void shellstate(int progress) {
    // -1 means no site reached yet; the story path raises it to 0 through 4.
    webprogress = progress;
    apprunning = 0;
    // Scene 1 is the shell; only the ending switches to scene 2.
    currentscene = 1;
    stringbuffer = {"earlier"};
    currentline = 1;
    linebuffer.clear();
    // A sentinel page, so a test can tell whether a command replaced the browser buffer.
    browser::browserbuff = {"old page\n"};
  }
  void openpage(const std::string& text) {
    testgame::writefile(dir / "apps" / "websites" / "greywire.net", text);
    shellstate(-1);
    // execcmd returns true for every browser line, found or not, as the table below expects;
    // apprunning 2 marks the browser as the running app.
    ASSERT_TRUE(Input::execcmd("browser greywire.net"));
    ASSERT_EQ(apprunning, 2);
  }
};

TEST_F(Browser, ProgressTableInStoryOrderAndOutOfOrder) {
  enum Outcome { Opens, NotFound, Cleared, Cheating, Ending };
  struct Case {
    int from;
    const char* site;
    Outcome outcome;
    int to;
  };
  // Each row gives the progress before, the site typed, the visible outcome and the progress
  // after.
  const Case cases[] = {
      // the path
      {-1, "greywire.net", Opens, 0},
      {0, "mothlight.org", Opens, 1},
      {1, "deadletter.net", Opens, 2},
      {2, "nullharbor.org", Opens, 3},
      {3, "quietroom.net", Opens, 4},
      {4, "kelvora.onion", Ending, 4},
      // skipping ahead is allowed while the window is open
      {-1, "mothlight.org", Opens, 1},
      {-1, "deadletter.net", Opens, 2},
      {-1, "quietroom.net", Opens, 4},
      {0, "nullharbor.org", Opens, 3},
      // the landing page always opens and never lowers progress
      {2, "greywire.net", Opens, 2},
      {4, "greywire.net", Opens, 4},
      // windows already passed
      {1, "mothlight.org", NotFound, 1},
      {4, "mothlight.org", NotFound, 4},
      {2, "deadletter.net", Cleared, 2},
      {3, "nullharbor.org", Cleared, 3},
      {4, "quietroom.net", Cleared, 4},
      // the end, too early
      {3, "kelvora.onion", Cheating, 3},
      {-1, "kelvora.onion", Cheating, -1},
      // names are case-folded for the lookup
      {1, "DeadLetter.NET", Opens, 2},
      {-1, "nowhere.net", NotFound, -1},
      {-1, "", NotFound, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.site) + " from " + std::to_string(c.from));
    shellstate(c.from);
    // The page file exists under the mixed-case name, so the case-folded lookup picks
    // deadletter.net's rules while the page loaded is "shouting\n", the file named as typed.
    testgame::writefile(dir / "apps" / "websites" / "DeadLetter.NET", "shouting\n");
    // Words after the site name are ignored.
    EXPECT_TRUE(Input::execcmd(std::string("browser ") + c.site + " ignored words"));
    EXPECT_EQ(webprogress, c.to);
    switch (c.outcome) {
      case Opens: {
        EXPECT_EQ(apprunning, 2);
        EXPECT_EQ(currentline, 0);
        // Opens compares the buffer against the file under the typed name, not the folded one.
        const std::string page = testgame::readfile(dir / "apps" / "websites" / c.site);
        std::string shown;
        for (const std::string& l : browser::browserbuff) shown += l;
        EXPECT_EQ(shown, page) << "the page named as typed";
        EXPECT_EQ(stringbuffer, std::vector<std::string>{"earlier"}) << "console not cleared";
        break;
      }
      case NotFound:
        EXPECT_EQ(apprunning, 0);
        EXPECT_EQ(stringbuffer, (std::vector<std::string>{"earlier", "404"}));
        break;
      case Cleared:
        EXPECT_EQ(apprunning, 0);
        EXPECT_TRUE(stringbuffer.empty());
        EXPECT_EQ(currentline, 0);
        break;
      case Cheating:
        EXPECT_EQ(apprunning, 0);
        EXPECT_EQ(stringbuffer, (std::vector<std::string>{"earlier", cheating}));
        break;
      case Ending:
        EXPECT_EQ(currentscene, 2);
        EXPECT_EQ(stringbuffer, std::vector<std::string>{"earlier"}) << "nothing printed";
        EXPECT_EQ(browser::browserbuff, std::vector<std::string>{"old page\n"}) << "nothing loaded";
        break;
    }
    // Every outcome except the ending leaves the shell scene in place.
    if (c.outcome != Ending) {
      EXPECT_EQ(currentscene, 1);
    }
  }
}

TEST_F(Browser, CodesAreNeededAndReadAfresh) {
  // Text with none of the codes, so every gated site behaves as unknown even at progress 4.
  proxies(
      "--this is an proxies file some websites require an proxy to access\nput proxies here--\n");
  for (const char* site : {"deadletter.net", "nullharbor.org", "quietroom.net", "kelvora.onion"}) {
    shellstate(4);
    Input::execcmd(std::string("browser ") + site);
    EXPECT_EQ(stringbuffer, (std::vector<std::string>{"earlier", "404"})) << site;
    EXPECT_EQ(currentscene, 1);
  }
  // Written by the player while the game runs: counts on the very next command.
  proxies("zopkefnartcubyleg\n");
  shellstate(4);
  Input::execcmd("browser kelvora.onion");
  EXPECT_EQ(currentscene, 2);
}

TEST_F(Browser, ProxyLinesMatchWholeAndCaseFolded) {
  struct Case {
    const char* content;
    const char* code;
    bool found;
  };
  // A code matches only a whole line, compared without case; a trailing space or CR, a leading
  // space, a doubled code or an empty file all miss.
  const Case cases[] = {
      {"qaze\n", "qaze", true},      {"QaZe\n", "qaze", true},    {"qaze\n", "QAZE", true},
      {"other\nqaze", "qaze", true},  // last line without a line end
      {"qaze \n", "qaze", false},    {"qaze\r\n", "qaze", false}, {" qaze\n", "qaze", false},
      {"qazeqaze\n", "qaze", false}, {"", "qaze", false},
  };
  for (const Case& c : cases) {
    proxies(c.content);
    // containsproxy reads the file on each call, so rewriting it per case is enough.
    EXPECT_EQ(Utils::containsproxy(c.code), c.found) << '"' << c.content << "\" for " << c.code;
  }
}

TEST_F(Browser, MissingProxiesFileSaysSoOnStandardOutput) {
  fs::remove(home() / "proxies.host");
  shellstate(-1);
  // The missing file is reported on standard output only; the console just gets the usual 404 and
  // progress stays.
  EXPECT_EQ(testkit::stdoutof([] { Input::execcmd("browser deadletter.net"); }),
            "Failed to open proxies.host\n");
  EXPECT_EQ(stringbuffer, (std::vector<std::string>{"earlier", "404"}));
  EXPECT_EQ(webprogress, -1);
}

TEST_F(Browser, ArgumentRules) {
  shellstate(-1);
  Input::execcmd("browser");
  EXPECT_EQ(stringbuffer, (std::vector<std::string>{"earlier", "specify url to view"}));

  // Upper case selects the site but looks for a page under that name: nothing visible happens.
  shellstate(-1);
  Input::execcmd("BROWSER GREYWIRE.NET");
  EXPECT_EQ(stringbuffer, std::vector<std::string>{"earlier"});
  EXPECT_EQ(webprogress, -1);
  EXPECT_EQ(apprunning, 0);

  // Two spaces make the argument empty.
  shellstate(-1);
  Input::execcmd("browser  greywire.net");
  EXPECT_EQ(stringbuffer, (std::vector<std::string>{"earlier", "404"}));
}

// Each non-file is made in place of mothlight.org's page; from progress 0 the site still opens and
// moves progress to 1, but with an empty buffer.
TEST_F(Browser, PageThatIsNoRegularFileIsReachedEmptyWithoutBlocking) {
  const fs::path page = dir / "apps" / "websites" / "mothlight.org";
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(page);
    c.make(page);
    shellstate(0);
    Input::execcmd("browser mothlight.org");
    EXPECT_EQ(webprogress, 1) << c.what;
    EXPECT_EQ(apprunning, 2) << c.what;
    EXPECT_TRUE(browser::browserbuff.empty()) << c.what;
  }
}

TEST_F(Browser, PageTheFileSystemCannotProbeIsMissing) {
  // A link to itself: probing fails with an error rather than "not there".
  for (const char* site : {"mothlight.org", "greywire.net"}) {
    fs::remove(dir / "apps" / "websites" / site);
    fs::create_symlink(site, dir / "apps" / "websites" / site);
  }
  // From 0 an unprobeable mothlight.org changes nothing: no progress, no new page, not even a 404.
  shellstate(0);
  EXPECT_NO_THROW(Input::execcmd("browser mothlight.org"));
  EXPECT_EQ(webprogress, 0);
  EXPECT_EQ(browser::browserbuff, std::vector<std::string>{"old page\n"});
  EXPECT_EQ(stringbuffer, std::vector<std::string>{"earlier"});

  // The landing page fails the same way: progress stays -1 and no page opens.
  shellstate(-1);
  EXPECT_NO_THROW(Input::execcmd("browser greywire.net"));
  EXPECT_EQ(webprogress, -1);
  EXPECT_EQ(apprunning, 0);
}

TEST_F(Browser, PageLinesKeepTheirBytes) {
  // Lines keep their CR and blank lines; only the unterminated last line gains a newline.
  openpage("crlf\r\n\nlast without end");
  EXPECT_EQ(browser::browserbuff,
            (std::vector<std::string>{"crlf\r\n", "\n", "last without end\n"}));
}

TEST_F(Browser, HeldArrowsScrollOneLinePerFrameWithinThePage) {
  std::string thirty;
  for (int n = 0; n < 30; ++n) thirty += "line " + std::to_string(n) + "\n";
  struct Case {
    std::string page;
    int lines;
  };
  // For 30 lines the camera ends at 24 * (16 - 30) = -336; the 10-line page fits, so it stays at
  // 0.
  for (const Case& c : {Case{"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", 10}, Case{thirty, 30}}) {
    SCOPED_TRACE(c.lines);
    openpage(c.page);
    fake::FrameInput down;
    down.hold = {KEY_DOWN};
    for (int f = 0; f < 5; ++f) testgame::frame(down);
    EXPECT_EQ(currentline, 5);
    for (int f = 0; f < 40; ++f) testgame::frame(down);
    EXPECT_EQ(currentline, c.lines) << "stops at the page length";
    // 600 / 1.5 / 24 = 16 rows before the view moves.
    EXPECT_EQ(cam.offset.y, c.lines > 16 ? 24.0f * static_cast<float>(16 - c.lines) : 0.0f);

    fake::FrameInput both;
    both.hold = {KEY_UP, KEY_DOWN};
    // Holding both keys moves up and down in the same frame, a net change of zero at the end of
    // the page.
    testgame::frame(both);
    EXPECT_EQ(currentline, c.lines) << "up then down in the same frame";

    fake::FrameInput up;
    up.hold = {KEY_UP};
    // 45 frames are more than the 30 lines, so the view reaches the top and stops there.
    for (int f = 0; f < 45; ++f) testgame::frame(up);
    EXPECT_EQ(currentline, 0);
    EXPECT_EQ(cam.offset.y, 0.0f);
  }
}

TEST_F(Browser, DrawsThePageInConsoleLayout) {
  // A distinctive green channel shows the page draws with the current text colour.
  textcolor = Color{10, 200, 30, 255};
  openpage("alpha\nbeta\n");
  testgame::frame();
  std::vector<fake::DrawCall> page;
  for (const fake::DrawCall& c : fake::calls(fake::DrawCall::TextPro)) {
    if (c.text == "alpha\n" || c.text == "beta\n") page.push_back(c);
  }
  // Drawn twice, as the browser and then the console draw it, from the page's buffer.
  ASSERT_EQ(page.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(page[k].text, k % 2 == 0 ? "alpha\n" : "beta\n");
    // Within each pass row k sits 24 units below the previous one, so "beta" is at 24 and "alpha"
    // at 0.
    EXPECT_EQ(page[k].consoley(), 24.0 * static_cast<double>(k % 2));
    EXPECT_EQ(page[k].x, 0.0f);
    EXPECT_EQ(page[k].size, 24.0f);
    EXPECT_EQ(page[k].spacing, 1.0f);
    EXPECT_EQ(page[k].color.g, 200);
    EXPECT_TRUE(page[k].inmode2d);
  }
}

TEST_F(Browser, EscapeLeavesAnEmptyConsoleOnLineOne) {
  openpage("a\nb\nc\n");
  fake::FrameInput down;
  down.hold = {KEY_DOWN};
  // One line down first, so the escape below must also restore the line counter.
  testgame::frame(down);
  fake::FrameInput typing;
  typing.type = "xyz";
  testgame::frame(typing);
  EXPECT_TRUE(linebuffer.empty()) << "typing does nothing in the browser";

  // Escape clears the console and linebuffer and leaves currentline at 1, the prompt row, while
  // browserbuff keeps the page.
  testgame::press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 0);
  EXPECT_TRUE(stringbuffer.empty());
  EXPECT_TRUE(linebuffer.empty());
  EXPECT_EQ(currentline, 1);
  EXPECT_EQ(browser::browserbuff.size(), 3u) << "the page itself is kept";

  // The shell has the keyboard again.
  testgame::typeline("browser");
  EXPECT_EQ(stringbuffer, (std::vector<std::string>{"browser", "specify url to view"}));
}

}  // namespace

namespace {

std::string savedprogress() {
  const std::string text = testgame::readfile("save.xml");
  const auto at = text.find("<progress p=\"");
  if (at == std::string::npos) return "<none>";
  return text.substr(at + 13, text.find('"', at + 13) - at - 13);
}

// Progress used to reach the disk only with exit, debug, color or bcolor: closing the window
// threw the player's road away. Now it is saved the moment it moves, and only then.
TEST_F(Browser, ProgressReachesTheDiskTheMomentItMoves) {
  const struct {
    int before;
    const char* site;
    const char* saved;  // progress in save.xml afterwards; "<none>" when nothing was written
  } steps[] = {{-1, "greywire.net", "0"},       {0, "greywire.net", "<none>"},
               {0, "mothlight.org", "1"},       {1, "deadletter.net", "2"},
               {2, "deadletter.net", "<none>"}, {3, "quietroom.net", "4"},
               {4, "kelvora.onion", "<none>"}};
  for (const auto& s : steps) {
    std::filesystem::remove("save.xml");
    shellstate(s.before);
    Input::execcmd(std::string("browser ") + s.site);
    EXPECT_EQ(savedprogress(), s.saved) << s.site << " from " << s.before;
  }
}

TEST_F(Browser, ClosingTheWindowSavesTheProgress) {
  // startup comes before the close request so that running() and shutdown run their normal path;
  // shutdown then writes the in-memory 3, not the 0 saved on the page visit.
  Game::startup();
  shellstate(-1);
  Input::execcmd("browser greywire.net");
  webprogress = 3;  // moved on since, as far as the disk knows nothing
  fake::state().closerequested = true;
  ASSERT_FALSE(Game::running());
  Game::shutdown();
  EXPECT_EQ(savedprogress(), "3");
}

}  // namespace

namespace {

// Progress that cannot reach the disk is told to the player in the console, with the line that
// color and debug use, once the page has given the screen back.
TEST_F(Browser, FailedProgressSaveIsToldWhenThePageCloses) {
  fs::create_directory(dir / "save.xml");  // nothing can replace a folder
  shellstate(-1);
  // The failed save prints to standard error at once, but the console line waits for escape
  // because the page holds the screen.
  EXPECT_EQ(testkit::stderrof([] { Input::execcmd("browser greywire.net"); }), "err saving\n");
  EXPECT_EQ(webprogress, 0) << "the story still moves on in this run";
  testgame::press(KEY_ESCAPE);
  EXPECT_EQ(apprunning, 0);
  EXPECT_EQ(std::vector<std::string>(stringbuffer.begin(), stringbuffer.end()),
            std::vector<std::string>{"could not save the game"});

  // A page that saved is closed without a word.
  fs::remove(dir / "save.xml");
  testgame::typeline("browser mothlight.org");
  testgame::press(KEY_ESCAPE);
  EXPECT_TRUE(stringbuffer.empty());
}

// A proxies file too large to be anyone's list of codes is not read: one line says why.
TEST_F(Browser, ProxiesFileTooLargeIsRefusedWithOneLine) {
  proxies(allcodes);
  // One byte over the read limit, while the content would otherwise hold every code.
  fs::resize_file(home() / "proxies.host", FileIO::maxreadbytes + 1);
  shellstate(0);
  // mothlight.org needs no code, so the unreadable file does not stop it.
  Input::execcmd("browser mothlight.org");
  EXPECT_EQ(apprunning, 2) << "a page without a code still opens";
  testgame::press(KEY_ESCAPE);
  shellstate(1);
  testkit::stdoutof([] { Input::execcmd("browser deadletter.net"); });
  // Skipping "earlier", the refusal row comes before the 404; the captured standard output is
  // discarded.
  EXPECT_EQ(std::vector<std::string>(stringbuffer.begin() + 1, stringbuffer.end()),
            (std::vector<std::string>{"proxies.host: file too large to read (over 32 MB)", "404"}));
}

}  // namespace
