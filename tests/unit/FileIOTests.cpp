#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FullDisk.h"
#include "GameFixture.h"
#include "PlainUser.h"
#include "ShellFixture.h"
#include "SyncLog.h"
#include "TestKit.h"
#include "apps/MediaPlayer.h"
#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "cutscene/CutscenePlayer.h"
#include "platform/FileIO.h"
#include "save/SaveManager.h"
#include "shell/Input.h"

namespace {

namespace fs = std::filesystem;
using testgame::readfile;
using testgame::writefile;

// Anything that blocks on a pipe would hang the test for good; this ends it instead.
class Watchdog {
 public:
  Watchdog() { alarm(20); }
  ~Watchdog() { alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

class FileIOTest : public GameDirTest {
 protected:
  // Every name in the folder, so leftovers of a write show up.
  std::vector<std::string> names(const fs::path& folder) const {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  void fifo(const fs::path& path) const { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }
};

TEST_F(FileIOTest, OnlyRegularFilesAreOpenedForReading) {
  const Watchdog watchdog;
  writefile(dir / "file", "text");
  fs::create_directory(dir / "folder");
  fifo(dir / "pipe");
  fs::create_symlink("file", dir / "tofile");
  fs::create_symlink("pipe", dir / "topipe");
  fs::create_symlink("/dev/zero", dir / "tozero");
  fs::create_symlink("loop", dir / "loop");
  fs::create_symlink("nowhere", dir / "dangling");
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"file", true},    {"tofile", true}, {"missing", false},
               {"folder", false}, {"pipe", false},  {"topipe", false},
               {"tozero", false}, {"loop", false},  {"dangling", false}};
  for (const auto& c : cases) {
    const std::string path = (dir / c.name).string();
    EXPECT_EQ(static_cast<bool>(FileIO::openread(path)), c.opens) << c.name;
    std::string text = "stale";
    EXPECT_EQ(FileIO::readfile(path, text), c.opens) << c.name;
    EXPECT_EQ(text, c.opens ? "text" : "") << c.name;
  }
}

TEST_F(FileIOTest, LinesSplitAtNewlinesOnly) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {{"", {}},
               {"one", {"one"}},
               {"one\n", {"one"}},
               {"one\ntwo", {"one", "two"}},
               {"\n\n", {"", ""}},
               {"crlf\r\nend", {"crlf\r", "end"}},
               {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
               // Lines that run across the reader's 64 KiB blocks, and a break right at the end
               // of a block.
               {std::string(70000, 'a') + "\nb\n" + std::string(140000, 'c'),
                {std::string(70000, 'a'), "b", std::string(140000, 'c')}},
               {std::string(65535, 'd') + "\n\ne", {std::string(65535, 'd'), "", "e"}}};
  for (const auto& c : cases) {
    writefile(dir / "lines", c.text);
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(FileIO::readlines((dir / "lines").string(), lines));
    EXPECT_EQ(lines, c.lines) << c.text.substr(0, 20);

    // The streaming reader gives the same lines.
    const FileIO::File file = FileIO::openread((dir / "lines").string());
    std::vector<std::string> streamed;
    FileIO::LineReader reader(file.get());
    std::string line;
    while (reader.next(line)) streamed.push_back(line);
    EXPECT_EQ(streamed, c.lines) << c.text.substr(0, 20);
  }
}

// Whatever stands at the name, a write leaves the new content where a plain write would have
// put it, keeps links and permission bits, never blocks and leaves no temporary file behind.
TEST_F(FileIOTest, WriteLandsWhereAPlainWriteWouldAndKeepsLinksAndModes) {
  const Watchdog watchdog;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;  // sets up the folder d, writing goes to d/"save"
    const char* landsin;                        // where the new content is read back
    bool savestaysalink;
  };
  const Case cases[] = {
      {"NoFileYet", [](const fs::path&) {}, "save", false},
      {"PlainFile", [](const fs::path& d) { writefile(d / "save", "old content, longer"); }, "save",
       false},
      {"RelativeLink",
       [](const fs::path& d) {
         writefile(d / "real", "old");
         fs::create_symlink("real", d / "save");
       },
       "real", true},
      {"ChainIntoAnotherFolder",
       [](const fs::path& d) {
         writefile(d / "sub" / "real", "old");
         fs::create_symlink(d / "sub" / "real", d / "middle");
         fs::create_symlink("middle", d / "save");
       },
       "sub/real", true},
      {"DanglingLinkCreatesItsTarget",
       [](const fs::path& d) { fs::create_symlink("later", d / "save"); }, "later", true},
      {"PipeIsReplaced", [](const fs::path& d) { mkfifo((d / "save").c_str(), 0600); }, "save",
       false},
      {"LinkToAPipeIsReplacedNotWrittenThrough",
       [](const fs::path& d) {
         mkfifo((d / "pipe").c_str(), 0600);
         fs::create_symlink("pipe", d / "save");
       },
       "save", false},
      {"LinkLoopIsReplaced", [](const fs::path& d) { fs::create_symlink("save", d / "save"); },
       "save", false},
  };
  for (const Case& c : cases) {
    const fs::path d = dir / c.name;
    fs::create_directories(d);
    c.make(d);
    std::vector<std::string> before = names(d);
    ASSERT_TRUE(FileIO::writefile((d / "save").string(), "new")) << c.name;
    EXPECT_EQ(readfile(d / c.landsin), "new") << c.name;
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(d / "save")), c.savestaysalink) << c.name;
    EXPECT_TRUE(fs::is_regular_file(d / c.landsin)) << c.name;
    if (fs::exists(d / "pipe")) {
      EXPECT_TRUE(fs::is_fifo(d / "pipe")) << c.name;
    }
    // Nothing new beside the file but the file itself.
    const std::string landsin = c.landsin;
    if (landsin.find('/') == std::string::npos &&
        std::find(before.begin(), before.end(), landsin) == before.end()) {
      before.push_back(c.landsin);
    }
    std::sort(before.begin(), before.end());
    EXPECT_EQ(names(d), before) << c.name;
  }
  EXPECT_EQ(names(dir / "ChainIntoAnotherFolder" / "sub"), std::vector<std::string>{"real"});
}

// Every write of the game reaches the disk before it counts: the new file's data is synced
// before it takes the name, and the folder after, so the rename itself survives a power cut.
TEST_F(FileIOTest, EveryWriteSyncsTheFileThenItsFolder) {
  fs::create_directories(home());
  struct Case {
    const char* what;
    fs::path file;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"plain", dir / "plain.txt",
       [this] { return FileIO::writefile((dir / "plain.txt").string(), "x"); }},
      {"save", dir / "save.xml", [] { return testkit::stderrof(SaveSystem::Save).empty(); }},
      {"editor", home() / "notes.txt",
       [this] {
         simpleedit::editorbuff = {"a", "b"};
         return simpleedit::stf((home() / "notes.txt").string());
       }},
  };
  for (const Case& c : cases) {
    testgame::synced().clear();
    ASSERT_TRUE(c.write()) << c.what;
    struct stat file {
    }, folder{};
    ASSERT_EQ(::stat(c.file.c_str(), &file), 0);
    ASSERT_EQ(::stat(c.file.parent_path().c_str(), &folder), 0);
    const auto& log = testgame::synced();
    auto find = [&log](const struct stat& st, bool isfolder) {
      for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].folder == isfolder && log[i].device == st.st_dev && log[i].inode == st.st_ino) {
          return static_cast<long>(i);
        }
      }
      return -1L;
    };
    const long filesync = find(file, false), foldersync = find(folder, true);
    EXPECT_GE(filesync, 0) << c.what << ": the data was never synced";
    EXPECT_GT(foldersync, filesync) << c.what << ": the folder was not synced after the file";
  }
}

// The writer never does what a plain write could not: a read-only file in a writable folder is
// refused and keeps its content.
TEST_F(FileIOTest, ReadOnlyFileIsRefusedAsAPlainWriteWouldBe) {
  writefile(dir / "readonly.txt", "keep");
  fs::permissions(dir / "readonly.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  testgame::opentoplainuser(dir);
  fs::permissions(dir, fs::perms::all);
  EXPECT_FALSE(testgame::asplainuser(
      [this] { return FileIO::writefile((dir / "readonly.txt").string(), "new"); }));
  EXPECT_EQ(readfile(dir / "readonly.txt"), "keep");
  EXPECT_EQ(names(dir), (std::vector<std::string>{"apps", "readonly.txt"})) << "no leftover";
}

// Two writers of the same file at once each get a temporary file of their own: every write
// lands whole, none fails.
TEST_F(FileIOTest, ConcurrentWritesOfOneFileAllSucceed) {
  const std::string path = (dir / "shared.txt").string();
  const std::string a(100000, 'a'), b(100000, 'b');
  const pid_t child = ::fork();
  if (child == 0) {
    bool all = true;
    for (int n = 0; n < 100; ++n) all = FileIO::writefile(path, a) && all;
    ::_exit(all ? 0 : 1);
  }
  bool all = true;
  for (int n = 0; n < 100; ++n) all = FileIO::writefile(path, b) && all;
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string now = readfile(dir / "shared.txt");
  EXPECT_TRUE(now == a || now == b);
  EXPECT_EQ(names(dir), (std::vector<std::string>{"apps", "shared.txt"}));
}

TEST_F(FileIOTest, PermissionBitsOfTheOldFileAreKept) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read,
                               fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_write | fs::perms::others_read}) {
    writefile(dir / "kept", "old");
    fs::permissions(dir / "kept", mode, fs::perm_options::replace);
    ASSERT_TRUE(FileIO::writefile((dir / "kept").string(), "new"));
    EXPECT_EQ(readfile(dir / "kept"), "new");
    EXPECT_EQ(fs::status(dir / "kept").permissions(), mode);
    fs::remove(dir / "kept");
  }
}

// A folder that takes no new file, holding a file its owner may still write: the save goes
// into the file itself, whole and cut to its new length; a file that is not writable either
// keeps its old content and the write reports failure.
TEST_F(FileIOTest, FolderWithoutRoomForANewFileGetsAnInPlaceWrite) {
  const fs::path d = dir / "locked";
  fs::create_directories(d);
  writefile(d / "open", "an old content that is longer than the new one");
  writefile(d / "shut", "old");
  fs::permissions(d / "open", fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                  ~fs::perms::others_exec);
  fs::permissions(d / "shut",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  testgame::opentoplainuser(dir);
  fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  EXPECT_TRUE(
      testgame::asplainuser([&] { return FileIO::writefile((d / "open").string(), "new"); }));
  EXPECT_FALSE(
      testgame::asplainuser([&] { return FileIO::writefile((d / "shut").string(), "new"); }));
  fs::permissions(d, fs::perms::owner_all);
  EXPECT_EQ(readfile(d / "open"), "new");
  EXPECT_EQ(readfile(d / "shut"), "old");
  EXPECT_EQ(names(d), (std::vector<std::string>{"open", "shut"}));
}

// A full disk is no folder that refuses new files: writing over the only copy there could cut
// it short, so whether the temporary file finds no room or its data finds none, the old file
// stays whole and the write reports failure.
TEST_F(FileIOTest, FullDiskKeepsTheOldFileWhole) {
  const std::string old = "the only copy, which a cut-short rewrite would lose";
  for (const testgame::FullDisk::Kind kind :
       {testgame::FullDisk::nofile, testgame::FullDisk::nodata}) {
    SCOPED_TRACE(kind == testgame::FullDisk::nofile ? "no room for a file" : "no room for data");
    writefile(dir / "only", old);
    bool written = true;
    {
      const testgame::FullDisk full(kind);
      written = FileIO::writefile((dir / "only").string(), "new");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readfile(dir / "only"), old);
    EXPECT_EQ(names(dir), (std::vector<std::string>{"apps", "only"})) << "no leftover";
  }
}

// The limit is the most that is read: a file of exactly that size is read whole, one byte more
// is refused.
TEST_F(FileIOTest, FileOfExactlyTheLimitIsRead) {
  struct Case {
    std::uintmax_t size;
    bool read;
  };
  for (const Case c : {Case{FileIO::maxreadbytes, true}, Case{FileIO::maxreadbytes + 1, false}}) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes");
    writefile(dir / "big", "x");
    fs::resize_file(dir / "big", c.size);
    std::string contents;
    EXPECT_EQ(FileIO::readfile((dir / "big").string(), contents), c.read);
    EXPECT_EQ(contents.size(), c.read ? c.size : 0);
    std::vector<std::string> lines;
    EXPECT_EQ(FileIO::readlines((dir / "big").string(), lines), c.read);
    EXPECT_EQ(lines.size(), c.read ? 1u : 0u);
  }
}

}  // namespace

namespace {

// Each file the game reads, replaced by a named pipe or by a link to /dev/zero, is treated like
// a missing file: nothing waits for a writer or reads without end.
class NonRegularGameFiles : public GameDirTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    installdisk();
  }
  // Puts the kind of non-file under test at path, in place of whatever was there.
  void spoil(const fs::path& path) const {
    fs::create_directories(path.parent_path());
    fs::remove(path);
    if (GetParam() == "pipe") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/zero", path);
    }
  }
  // Boots the operating system with the save file's messages out of the way.
  void quietboot() {
    testkit::stderrof([this] { bootgame(); });
  }
};

TEST_P(NonRegularGameFiles, SystemFileFailsTheBootAtOnce) {
  const Watchdog watchdog;
  spoil(home() / "boot.ini");
  quietboot();
  EXPECT_TRUE(infected);
  EXPECT_EQ(stringbuffer, std::vector<std::string>{"mbr not found."});
}

TEST_P(NonRegularGameFiles, AutorunScriptRunsNothing) {
  const Watchdog watchdog;
  spoil(home() / "AUTORUN.shell");
  quietboot();
  EXPECT_FALSE(infected);
  EXPECT_EQ(stringbuffer, shelltext::bootbanner());
}

TEST_P(NonRegularGameFiles, ScriptAppRunsNothing) {
  const Watchdog watchdog;
  quietboot();
  ASSERT_FALSE(apppaths.empty());
  const std::string app = "checkup.shell";
  spoil(dir / "apps" / app);
  reset();
  EXPECT_TRUE(Input::execcmd(app));
  EXPECT_TRUE(stringbuffer.empty());
  EXPECT_TRUE(linebuffer.empty());
}

TEST_P(NonRegularGameFiles, ProxiesFileGrantsNothing) {
  const Watchdog watchdog;
  quietboot();
  spoil(home() / "proxies.host");
  reset();
  EXPECT_EQ(testkit::stdoutof([] { Input::execcmd("browser deadletter.net"); }),
            "Failed to open proxies.host\n");
  EXPECT_EQ(stringbuffer, std::vector<std::string>{"404"});
}

TEST_P(NonRegularGameFiles, PageOpensEmpty) {
  const Watchdog watchdog;
  quietboot();
  spoil(dir / "apps" / "websites" / "greywire.net");
  testkit::stderrof([] { Input::execcmd("browser greywire.net"); });
  EXPECT_EQ(apprunning, ownerbrowser);
  EXPECT_TRUE(browser::browserbuff.empty());
}

TEST_P(NonRegularGameFiles, SaveFileLoadsAsMissingAndIsReplacedByTheSave) {
  const Watchdog watchdog;
  spoil(dir / "save.xml");
  EXPECT_EQ(testkit::stderrof([] { SaveSystem::Load(); }), "Error loading\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "save.xml")));
  EXPECT_TRUE(fs::exists("/dev/zero") && !fs::is_regular_file("/dev/zero"));
}

TEST_P(NonRegularGameFiles, AssetsAreSkipped) {
  const Watchdog watchdog;
  testgame::writefile(dir / "assets" / "music" / "good.mp3", "ID3 song");
  spoil(dir / "assets" / "music" / "bad.mp3");
  testgame::writefile(dir / "assets" / "endingcutscene" / "frame_000.png", "\x89PNG");
  spoil(dir / "assets" / "endingcutscene" / "frame_001.png");
  spoil(dir / "assets" / "sfx" / "gunshot.mp3");
  spoil(dir / "assets" / "Arial.ttf");
  testkit::stderrof([] {
    Game::startup();
    CutscenePlayer::loadframes();
  });
  EXPECT_EQ(CutscenePlayer::frames.size(), 1u) << "only the real frame is handed to raylib";
  EXPECT_EQ(font.texture.id, GetFontDefault().texture.id) << "the default font, as if missing";
  MediaPlayer::RefreshList();
  EXPECT_EQ(musiclist.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularGameFiles, ::testing::Values("pipe", "devzero"),
                         [](const ::testing::TestParamInfo<std::string>& kind) {
                           return kind.param;
                         });

}  // namespace
