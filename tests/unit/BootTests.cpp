/*
 * Tests the boot path, where the boot.ini in the player's home decides between two outcomes. If it
 * is unchanged, the normal banner shows and AUTORUN.shell's output follows it. If it is changed or
 * missing, the console shows an infected state that ignores all input. The Boot fixture plants one
 * music file so that a refresh has something to count. It copies the shipped boot.ini on request
 * and writes the autorun script. Each test then runs bootgame or bootsequence and checks standard
 * output, the console rows and the shared globals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BootDigest.h"
#include "GameFixture.h"
#include "ShellFixture.h"
#include "TestKit.h"
#include "core/Boot.h"
#include "core/Consts.h"
#include "core/Security.h"
#include "core/StaticVars.h"

namespace {

namespace fs = std::filesystem;

// Rows the boot prints before any autorun output; withbanner appends expected autorun rows to a
// copy of them.
const std::vector<std::string>& banner = shelltext::bootbanner();

std::vector<std::string> withbanner(std::vector<std::string> more) {
  std::vector<std::string> rows = banner;
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

class Boot : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    // Exactly one music file, so an intact boot's "mediaplayer refresh" reports 1 file detected.
    testgame::writefile(dir / "assets" / "music" / "song.mp3", "ID3 a song");
  }
  void shipbootini() {
    fs::copy_file(testgame::shippeddisk() / "homedir" / "boot.ini", home() / "boot.ini");
  }
  void autorun(const std::string& script) { testgame::writefile(home() / "AUTORUN.shell", script); }
};

TEST_F(Boot, SystemFileDecidesBannerOrInfection) {
  enum State { Intact, Changed, Missing };
  struct Case {
    const char* what;
    State state;
  };
  for (const Case c :
       {Case{"intact", Intact}, Case{"changed", Changed}, Case{"missing", Missing}}) {
    SCOPED_TRACE(c.what);
    // The three cases share one test body, so TearDown then SetUp gives each a fresh game
    // directory and fresh globals.
    TearDown();
    SetUp();
    if (c.state != Missing) shipbootini();
    if (c.state == Changed) {
      std::string bytes = testgame::readfile(home() / "boot.ini");
      // Flipping the lowest bit of the middle byte keeps the file size, so only the content
      // comparison can notice the change.
      bytes[bytes.size() / 2] ^= 0x01;
      testgame::writefile(home() / "boot.ini", bytes);
    }
    autorun("mediaplayer refresh\n");

    const std::string out = testkit::stdoutof([this] { bootgame(); });

    if (c.state == Intact) {
      // An intact file prints only the built-in digest and a newline on standard output.
      EXPECT_EQ(out, std::string(KELVORA_BOOT_DIGEST) + "\n");
      EXPECT_FALSE(infected);
      EXPECT_EQ(stringbuffer, withbanner({"refreshed successfully 1 files detected"}));
      continue;
    }
    // A changed file still shows its digest to the developer; a missing one has none.
    EXPECT_EQ(out, c.state == Changed ? sha256_file((home() / "boot.ini").string()) + "\n" : "");
    EXPECT_TRUE(infected);
    EXPECT_EQ(stringbuffer, std::vector<std::string>{"mbr not found."});
    EXPECT_TRUE(musiclist.empty()) << "no music scan when infected";

    // Nothing the player types gets through.
    testgame::typeline("mediaplayer refresh");
    // Backspace and Enter after typing would edit and run the line in a working shell; here the
    // buffer stays empty and no app starts.
    testgame::press(KEY_BACKSPACE);
    testgame::press(KEY_ENTER);
    EXPECT_EQ(stringbuffer, std::vector<std::string>{"mbr not found."});
    EXPECT_TRUE(linebuffer.empty());
    EXPECT_EQ(apprunning, 0);
  }
}

TEST_F(Boot, AutorunLinesReachTheShellRawAndOneFailureStopsNothing) {
  shipbootini();
  testgame::writefile(dir / "apps" / "websites" / "greywire.net", "first\nsecond\n");
  // CRLF line: the CR stays on the site name, which then names no site. A bare "mediaplayer"
  // raises inside its command. The last line has no line end and still runs.
  autorun("browser greywire.net\r\nmediaplayer\n\nbrowser greywire.net");

  bootgame();

  EXPECT_EQ(apprunning, 2) << "the page opened by the last line owns the first frame";
  // greywire.net is the landing page, so opening it moves progress from -1 to 0.
  EXPECT_EQ(webprogress, 0);
  EXPECT_EQ(browser::browserbuff, (std::vector<std::string>{"first\n", "second\n"}));
  const std::vector<fake::DrawCall> texts = fake::calls(fake::DrawCall::TextPro);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "first\n") << "the renderer shows the page";
  EXPECT_EQ(texts[1].text, "second\n");
}

TEST_F(Boot, AutorunOutputFollowsTheBannerInScriptOrder) {
  shipbootini();
  autorun("browser greywire.net\r\nmediaplayer\n\nbrowser\n");

  bootsequence();

  // Of the four autorun lines only the empty one prints nothing, hence three rows after the
  // banner; the literal 8 assumes an eight-row banner.
  ASSERT_EQ(stringbuffer.size(), banner.size() + 3);
  EXPECT_EQ(std::vector<std::string>(stringbuffer.begin(), stringbuffer.begin() + 8), banner);
  EXPECT_EQ(stringbuffer[8], "404");
  EXPECT_EQ(stringbuffer[9], "specify play, stop or refresh");
  EXPECT_EQ(stringbuffer[10], "specify url to view");
  // The CRLF line gives 404 and the final bare "browser" fails, so no page is left running.
  EXPECT_EQ(apprunning, 0);
}

}  // namespace
