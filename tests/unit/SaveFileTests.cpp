#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "PlainUser.h"
#include "TestKit.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "save/SaveManager.h"

namespace {

namespace fs = std::filesystem;

const std::string defaultsfile =
    "<SaveData>\n"
    "    <bgcolor r=\"0\" g=\"0\" b=\"0\" a=\"255\"/>\n"
    "    <color r=\"255\" g=\"255\" b=\"255\" a=\"255\"/>\n"
    "    <debug value=\"false\"/>\n"
    "    <fullscreen value=\"false\"/>\n"
    "    <windowsize X=\"800\" Y=\"600\"/>\n"
    "    <progress p=\"-1\"/>\n"
    "    <textscale value=\"100\"/>\n"
    "    <speech value=\"false\" keys=\"true\"/>\n"
    "</SaveData>\n";

// Settings that differ from every default, so a load that keeps them shows it.
void setsentinels() {
  bgcolor = Color{11, 12, 13, 14};
  textcolor = Color{21, 22, 23, 24};
  debug = true;
  fullscreen = true;
  WindowSize = WindowDims{1000, 700};
  webprogress = 3;
  textscale = 175;
}

std::string saveandcapture() { return testkit::stderrof(SaveSystem::Save); }

std::string loadandcapture() { return testkit::stderrof(SaveSystem::Load); }

using SaveFile = GameDirTest;

TEST_F(SaveFile, DefaultsAreWrittenByteForByte) {
  EXPECT_EQ(saveandcapture(), "");
  EXPECT_EQ(testgame::readfile("save.xml"), defaultsfile);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), fs::directory_iterator()).size(), 2u)
      << "apps, save.xml and nothing left behind beside them";
}

TEST_F(SaveFile, FirstStartWritesTheDefaults) {
  EXPECT_EQ(loadandcapture(), "Error loading\n");
  EXPECT_EQ(testgame::readfile("save.xml"), defaultsfile);
  EXPECT_EQ(webprogress, -1);
}

TEST_F(SaveFile, EverySettingSurvivesASaveAndALoad) {
  setsentinels();
  webprogress = -1;
  saveandcapture();
  testgame::resetgame();
  EXPECT_EQ(loadandcapture(), "");
  EXPECT_EQ(bgcolor, (Color{11, 12, 13, 14}));
  EXPECT_EQ(textcolor, (Color{21, 22, 23, 24}));
  EXPECT_TRUE(debug);
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(WindowSize.width, 1000);
  EXPECT_EQ(WindowSize.height, 700);
  EXPECT_EQ(webprogress, -1);
  EXPECT_EQ(textscale, 175);
}

struct LoadCase {
  const char* name;
  std::string content;  // written as save.xml; "<missing>" for no file
  std::string messages;
  bool rewritten;  // replaced by the defaults
  // settings afterwards
  Color back, text;
  bool debugon, full;
  int width, height, progress;
  int scale = 100;  // a save without the text size opens at the normal size
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadCases : public GameDirTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCases, SettingsMessagesAndFile) {
  const LoadCase& c = GetParam();
  if (c.content != "<missing>") testgame::writefile("save.xml", c.content);
  // A malformed file is replaced by whatever the settings hold, the defaults at start-up.
  testgame::resetgame();
  if (!c.rewritten) setsentinels();
  EXPECT_EQ(loadandcapture(), c.messages);
  EXPECT_EQ(testgame::readfile("save.xml"), c.rewritten ? defaultsfile : c.content);
  // A file that was there but could not be read as a save is kept beside the new one.
  const bool kept = c.rewritten && c.content != "<missing>";
  EXPECT_EQ(fs::exists("save.xml.broken"), kept);
  if (kept) {
    EXPECT_EQ(testgame::readfile("save.xml.broken"), c.content);
  }
  EXPECT_EQ(bgcolor, c.back);
  EXPECT_EQ(textcolor, c.text);
  EXPECT_EQ(debug, c.debugon);
  EXPECT_EQ(fullscreen, c.full);
  EXPECT_EQ(WindowSize.width, c.width);
  EXPECT_EQ(WindowSize.height, c.height);
  EXPECT_EQ(webprogress, c.progress);
  EXPECT_EQ(textscale, c.scale);
}

const Color defback{0, 0, 0, 255};
const Color deftext{255, 255, 255, 255};
const Color sentback{11, 12, 13, 14};
const Color senttext{21, 22, 23, 24};

std::string withchildren(const std::string& children) {
  return "<SaveData>\n" + children + "</SaveData>\n";
}

const std::string allbut_progress =
    "<bgcolor r=\"1\" g=\"2\" b=\"3\" a=\"4\"/><color r=\"5\" g=\"6\" b=\"7\" a=\"8\"/>"
    "<debug value=\"false\"/><fullscreen value=\"false\"/><windowsize X=\"640\" Y=\"480\"/>";

INSTANTIATE_TEST_SUITE_P(
    Files, LoadCases,
    ::testing::Values(
        LoadCase{"Missing", "<missing>", "Error loading\n", true, defback, deftext, false, false,
                 800, 600, -1},
        LoadCase{"NotXml", "this is not xml", "Error loading\n", true, defback, deftext, false,
                 false, 800, 600, -1},
        LoadCase{"Empty", "", "Error loading\n", true, defback, deftext, false, false, 800, 600,
                 -1},
        LoadCase{"Unclosed", "<SaveData><bgcolor r=\"1\"/>", "Error loading\n", true, defback,
                 deftext, false, false, 800, 600, -1},
        LoadCase{"OtherRoot", "<Settings><bgcolor r=\"1\" g=\"1\" b=\"1\" a=\"1\"/></Settings>",
                 "Error loading\n", true, defback, deftext, false, false, 800, 600, -1},
        LoadCase{"NoChildren", "<SaveData/>", "err\nerr\nerr\nerr\nerr\nerr\n", false, sentback,
                 senttext, true, true, 1000, 700, 3},
        LoadCase{"NoProgress", withchildren(allbut_progress), "err\n", false, Color{1, 2, 3, 4},
                 Color{5, 6, 7, 8}, false, false, 640, 480, 3},
        LoadCase{"LowEightBits",
                 withchildren("<bgcolor r=\"300\" g=\"-1\" b=\"256\" a=\"511\"/>"
                              "<color r=\"-256\" g=\"0x10\" b=\"abc\"/>"
                              "<debug value=\"1\"/><fullscreen value=\"true\"/>"
                              "<windowsize X=\"1024\"/><progress p=\"4\"/>"),
                 "err\n", false, Color{44, 255, 0, 255}, Color{0, 16, 0, 0}, true, true, 800, 600,
                 4},
        LoadCase{"UnreadableValues",
                 withchildren("<bgcolor/><color/><debug value=\"yes\"/><fullscreen/>"
                              "<windowsize X=\"wide\" Y=\"\"/><progress q=\"2\"/>"),
                 "err\n", false, Color{0, 0, 0, 0}, Color{0, 0, 0, 0}, false, false, 800, 600, 0},
        LoadCase{"AnyOrderFirstOfEachNameExtrasIgnored",
                 withchildren("<progress p=\"2\"/><extra p=\"9\"/><windowsize Y=\"500\" X=\"900\" "
                              "Z=\"1\"/><fullscreen value=\"0\"/><debug value=\"false\"/>"
                              "<color r=\"9\" g=\"9\" b=\"9\" a=\"9\"/><bgcolor r=\"7\" g=\"7\" "
                              "b=\"7\" a=\"7\"/><bgcolor r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>"
                              "<progress p=\"4\"/>"),
                 "", false, Color{7, 7, 7, 7}, Color{9, 9, 9, 9}, false, false, 900, 500, 2}),
    testkit::CaseName());

const std::string allbut_windowsize =
    "<bgcolor r=\"1\" g=\"2\" b=\"3\" a=\"4\"/><color r=\"5\" g=\"6\" b=\"7\" a=\"8\"/>"
    "<debug value=\"false\"/><fullscreen value=\"false\"/><progress p=\"2\"/>";

// A size the title cannot lay out (a height of 0 put STORY inside WIPE) or no screen can hold
// (every start failed) would brick the game: it is replaced by the default, with the "err" line
// of every other bad value, and the file is left for the next save to correct.
TEST_F(SaveFile, WindowSizeOutsideTheAllowedRangeLoadsAsTheDefault) {
  struct Case {
    int width, height;
    bool kept;
  };
  const Case cases[] = {{400, 300, true},     {399, 300, false},       {400, 299, false},
                        {16384, 16384, true}, {16385, 600, false},     {800, 16385, false},
                        {1920, 1080, true},   {800, 0, false},         {0, 0, false},
                        {-800, -600, false},  {100000, 100000, false}, {-2147483647, 600, false}};
  for (const Case& c : cases) {
    const std::string content =
        withchildren(allbut_windowsize + "<windowsize X=\"" + std::to_string(c.width) + "\" Y=\"" +
                     std::to_string(c.height) + "\"/>");
    testgame::writefile("save.xml", content);
    WindowSize = WindowDims{1000, 700};
    const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(loadandcapture(), c.kept ? "" : "err\n") << where;
    EXPECT_EQ(WindowSize.width, c.kept ? c.width : 800) << where;
    EXPECT_EQ(WindowSize.height, c.kept ? c.height : 600) << where;
    EXPECT_EQ(testgame::readfile("save.xml"), content) << where << ": loading never rewrites";
  }
}

// A phone's page is narrower than any window (320 CSS pixels): the size written beside the
// other settings is one the next load takes, so no start of the page's game says "err".
TEST_F(SaveFile, APictureSmallerThanAnyWindowSavesASizeTheNextLoadTakes) {
  WindowSize = WindowDims{320, 568};
  ASSERT_TRUE(SaveSystem::Save());
  EXPECT_NE(testgame::readfile("save.xml").find("<windowsize X=\"400\" Y=\"568\"/>"),
            std::string::npos);
  EXPECT_EQ(loadandcapture(), "");
}

// The text size comes back at any of its steps. A save from before the setting existed opens
// at the normal size without a word; a size the keys could never have chosen opens at the normal
// size with the "err" line of every other bad value. Loading never rewrites the file.
TEST_F(SaveFile, TextScaleLoadsOnlyItsOwnSteps) {
  struct Case {
    std::string element;
    std::string messages;
    int32_t scale;
  };
  std::vector<Case> cases;
  for (const int32_t step : textscalesteps) {
    cases.push_back({"<textscale value=\"" + std::to_string(step) + "\"/>", "", step});
  }
  const Case others[] = {
      {"", "", 100},
      {"<textscale/>", "err\n", 100},
      {"<textscale value=\"0\"/>", "err\n", 100},
      {"<textscale value=\"110\"/>", "err\n", 100},
      {"<textscale value=\"301\"/>", "err\n", 100},
      {"<textscale value=\"-125\"/>", "err\n", 100},
      {"<textscale value=\"big\"/>", "err\n", 100},
      {"<textscale value=\"150\"/><textscale value=\"200\"/>", "", 150},
  };
  cases.insert(cases.end(), std::begin(others), std::end(others));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element.empty() ? "no element" : c.element);
    const std::string content = withchildren(allbut_progress + "<progress p=\"2\"/>" + c.element);
    testgame::writefile("save.xml", content);
    textscale = 175;
    EXPECT_EQ(loadandcapture(), c.messages);
    EXPECT_EQ(textscale, c.scale);
    EXPECT_EQ(webprogress, 2) << "the rest of the save still loads";
    EXPECT_EQ(WindowSize.width, 640);
    EXPECT_EQ(testgame::readfile("save.xml"), content);
  }
}

// A save that cannot be completed must leave the old save.xml exactly as it was.
TEST_F(SaveFile, FailedSaveKeepsTheOldFileAndSaysSo) {
  setsentinels();
  saveandcapture();
  const std::string old = testgame::readfile("save.xml");
  ASSERT_FALSE(old.empty());

  // The disk fills up half way through writing: every write past 64 bytes fails.
  webprogress = 4;
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldhandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string messages = saveandcapture();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldhandler);

  EXPECT_EQ(messages, "err saving\n");
  EXPECT_EQ(testgame::readfile("save.xml"), old);
  EXPECT_FALSE(fs::exists(".save.xml.tmp")) << "the unfinished copy is cleaned away";
  EXPECT_EQ(webprogress, 4) << "a failed save changes no setting";

  // And once writing works again, the same save goes through.
  EXPECT_EQ(saveandcapture(), "");
  EXPECT_NE(testgame::readfile("save.xml").find("<progress p=\"4\"/>"), std::string::npos);
}

TEST_F(SaveFile, SaveThatCannotReplaceTheFileLeavesItAlone) {
  fs::create_directory("save.xml");
  testgame::writefile("save.xml/inside", "kept");
  EXPECT_EQ(saveandcapture(), "err saving\n");
  EXPECT_TRUE(fs::is_directory("save.xml"));
  EXPECT_EQ(testgame::readfile("save.xml/inside"), "kept");
  EXPECT_FALSE(fs::exists(".save.xml.tmp"));
  // Loading cannot read it either: the message, then the failed attempt to write the defaults.
  EXPECT_EQ(loadandcapture(), "Error loading\nerr saving\n");
}

// The temporary file of a save has a name of its own: a file or a folder that happens to carry
// the name an older version used is never touched and never in the way.
TEST_F(SaveFile, PlayersOwnFilesBesideTheSaveAreNeverTouched) {
  testgame::writefile(".save.xml.tmp", "the player's own notes");
  fs::create_directory(".save.xml.XXXXXX.tmp");
  EXPECT_EQ(saveandcapture(), "");
  EXPECT_EQ(testgame::readfile("save.xml"), defaultsfile);
  EXPECT_EQ(testgame::readfile(".save.xml.tmp"), "the player's own notes");
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(".")) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".save.xml.XXXXXX.tmp", ".save.xml.tmp", "apps", "save.xml"}))
      << "nothing left behind";
}

// Whatever stands at save.xml that the game cannot read as its save, it is kept aside before the
// defaults are written, and the boot says where. Unreadable saves in a row each get a name of
// their own: every one kept earlier stays byte for byte.
TEST_F(SaveFile, UnreadableSavesAreEachKeptUnderANewNameAndTheBootSaysWhich) {
  const std::string valid = defaultsfile;
  const struct {
    const char* name;
    std::string content;
    const char* keptas;
  } cases[] = {
      {"NulByte", std::string("<SaveData>\n<bgcolor r=\"1\"\0/>\n</SaveData>\n", 34),
       "save.xml.broken"},
      {"BadElementName", "<SaveData><1bad/></SaveData>", "save.xml.broken.1"},
      {"Utf16", std::string("\xff\xfe<\0S\0a\0v\0e\0D\0a\0t\0a\0/\0>\0", 24), "save.xml.broken.2"},
      {"RandomBytes", std::string("\x13\x9a\x00\xfe\x7f<<>>&&\x01", 12), "save.xml.broken.3"},
      {"OverOneMegabyte",
       "<SaveData>" + std::string(SaveSystem::maxsavebytes, ' ') + "<progress p=\"4\"/></SaveData>",
       "save.xml.broken.4"},
  };
  std::vector<std::string> kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testgame::resetgame();
    testgame::writefile("save.xml", c.content);
    EXPECT_EQ(loadandcapture(), "Error loading\n");
    EXPECT_EQ(testgame::readfile("save.xml"), valid);
    EXPECT_EQ(webprogress, -1);
    EXPECT_EQ(bootnotes,
              (std::vector<std::string>{"the old save could not be read; it was kept as\n",
                                        (fs::current_path() / c.keptas).string() + "\n"}));
    kept.push_back(c.content);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(testgame::readfile(cases[i].keptas), kept[i]) << cases[i].keptas;
    }
  }

  // The boot tells the player once, after its banner, and names the copy this start made.
  testgame::resetgame();
  installdisk();
  testgame::writefile("save.xml", "not a save");
  testkit::stderrof([this] { bootgame(); });
  const std::vector<std::string> rows(stringbuffer.begin(), stringbuffer.end());
  const auto at =
      std::find(rows.begin(), rows.end(), "the old save could not be read; it was kept as");
  ASSERT_NE(at, rows.end());
  EXPECT_EQ(*(at + 1), (fs::current_path() / "save.xml.broken.5").string());
  EXPECT_EQ(testgame::readfile("save.xml.broken.5"), "not a save");
  EXPECT_EQ(rows.front(), "booting...");
  EXPECT_TRUE(bootnotes.empty());
}

// Whatever stands at a kept save's name is never replaced, written or followed: a copy the
// player made read-only, a link (to a file, or to nowhere outside the folder), a folder. The new
// copy takes the next name.
TEST_F(SaveFile, WhatStandsAtAKeptSavesNameIsNeverTouched) {
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  fs::create_directory(outside);
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"ReadOnlyCopy",
       [] {
         testgame::writefile("save.xml.broken", "an older broken save");
         fs::permissions("save.xml.broken", fs::perms::owner_read);
       }},
      {"LinkToAFile",
       [] {
         testgame::writefile("notes.txt", "my own notes");
         fs::create_symlink("notes.txt", "save.xml.broken");
       }},
      {"LinkToNowhereOutside",
       [&outside] { fs::create_symlink(outside / "made", "save.xml.broken"); }},
      {"Folder", [] { fs::create_directory("save.xml.broken"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testgame::resetgame();
    for (const char* name : {"save.xml.broken", "save.xml.broken.1", "notes.txt"}) {
      fs::remove_all(name);
    }
    c.make();
    const fs::file_type before = fs::symlink_status("save.xml.broken").type();
    const bool file = before == fs::file_type::regular;
    testgame::writefile("save.xml", "the newer broken save");
    EXPECT_EQ(loadandcapture(), "Error loading\n");
    EXPECT_EQ(fs::symlink_status("save.xml.broken").type(), before);
    if (file) {
      EXPECT_EQ(testgame::readfile("save.xml.broken"), "an older broken save");
    }
    if (fs::exists("notes.txt")) {
      EXPECT_EQ(testgame::readfile("notes.txt"), "my own notes");
    }
    EXPECT_FALSE(fs::exists(outside / "made"));
    EXPECT_EQ(testgame::readfile("save.xml.broken.1"), "the newer broken save");
    ASSERT_EQ(bootnotes.size(), 2u);
    EXPECT_EQ(bootnotes[1], (fs::current_path() / "save.xml.broken.1").string() + "\n");
    EXPECT_EQ(testgame::readfile("save.xml"), defaultsfile);
  }
  fs::remove_all(outside);
}

// A folder in save.xml's place, or a folder that takes no new file while save.xml cannot be
// rewritten where it is, fails every save: start-up leaves one note for the boot, whether the save
// could be read or not. A save.xml that can still be rewritten in place earns none.
TEST_F(SaveFile, AFolderNoSaveCanReachIsToldOnceAtBoot) {
  const std::vector<std::string> unwritable{"the game's folder cannot be written:\n",
                                            "nothing is saved this time\n"};
  const std::vector<std::string> none;
  const struct {
    const char* name;
    bool save;        // a readable save.xml stands in the folder
    bool savewrites;  // which the plain user may write
    std::vector<std::string> notes;
  } cases[] = {
      {"NoSave", false, false, unwritable},
      {"ReadOnlySave", true, false, unwritable},
      {"WritableSave", true, true, none},
  };
  testgame::opentoplainuser(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove("save.xml");
    if (c.save) {
      testgame::writefile("save.xml", defaultsfile);
      fs::permissions("save.xml", c.savewrites ? fs::perms::all
                                               : fs::perms::owner_read | fs::perms::group_read |
                                                     fs::perms::others_read);
    }
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const std::vector<std::string> notes = c.notes;
    EXPECT_TRUE(testgame::asplainuser([&notes] {
      testkit::stderrof(SaveSystem::Load);
      return bootnotes == notes;
    }));
  }
  fs::permissions(dir, fs::perms::owner_all);

  // save.xml a folder: the failed first save is told once.
  fs::remove("save.xml");
  fs::create_directory("save.xml");
  testgame::resetgame();
  EXPECT_EQ(loadandcapture(), "Error loading\nerr saving\n");
  EXPECT_EQ(bootnotes, (std::vector<std::string>{"save.xml is a folder, not a file:\n",
                                                 "nothing is saved this time\n"}));
}

// A save.xml that is a link to something that is not a save is never written through: the link
// is moved aside, its target stays as it was, and the save gets a file of its own.
TEST_F(SaveFile, LinkToAFileThatIsNoSaveIsNeverWrittenThrough) {
  testgame::writefile("notes.txt", "my own notes\n");
  fs::create_symlink("notes.txt", "save.xml");
  EXPECT_EQ(loadandcapture(), "Error loading\n");
  EXPECT_EQ(testgame::readfile("notes.txt"), "my own notes\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("save.xml.broken")));
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status("save.xml")));
  EXPECT_EQ(testgame::readfile("save.xml"), defaultsfile);
}

// A save nobody may read (mode 000), in a folder that can take the backup, is kept; in a folder
// that cannot, nothing overwrites it for the rest of the run.
TEST_F(SaveFile, SaveThatCannotBeReadOrKeptIsNeverOverwritten) {
  testgame::opentoplainuser(dir);
  fs::permissions(dir, fs::perms::all);
  const std::string old = "<SaveData><progress p=\"3\"/></SaveData>";
  testgame::writefile("save.xml", old);
  fs::permissions("save.xml", fs::perms::none);
  EXPECT_TRUE(testgame::asplainuser([] {
    testkit::stderrof(SaveSystem::Load);
    return bootnotes.size() == 2 && !savesblocked;
  }));
  fs::permissions("save.xml.broken", fs::perms::owner_read);
  EXPECT_EQ(testgame::readfile("save.xml.broken"), old);
  EXPECT_EQ(testgame::readfile("save.xml"), defaultsfile);

  // Now the folder refuses new names, and the unreadable save stays writable for its owner.
  fs::remove("save.xml.broken");
  testgame::writefile("save.xml", old);
  fs::permissions("save.xml",
                  fs::perms::others_write | fs::perms::group_write | fs::perms::owner_write);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_TRUE(testgame::asplainuser([] {
    testkit::stderrof(SaveSystem::Load);
    webprogress = 4;
    const bool refused = !testkit::stderrof(SaveSystem::Save).empty() && savesblocked;
    return refused &&
           bootnotes == std::vector<std::string>{"the old save could not be read or kept aside:\n",
                                                 "nothing is saved this time\n"};
  }));
  fs::permissions(dir, fs::perms::owner_all);
  fs::permissions("save.xml", fs::perms::owner_read);
  EXPECT_EQ(testgame::readfile("save.xml"), old);
}

}  // namespace
