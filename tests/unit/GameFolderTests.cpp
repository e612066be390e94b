#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BootDigest.h"
#include "GameFixture.h"
#include "platform/GameFolder.h"

namespace fs = std::filesystem;
using testgame::readfile;
using testgame::writefile;

namespace {

// A shipped program folder (the repository's disk plus an asset) and an empty per-user folder,
// both inside the test's temporary folder.
class GameFolderTest : public GameDirTest {
 protected:
  void SetUp() override {
    GameDirTest::SetUp();
    shipped = dir / "program";
    kept = dir / "kept";
    fs::create_directories(shipped / "assets");
    fs::copy(testgame::shippeddisk(), shipped / "apps", fs::copy_options::recursive);
    writefile(shipped / "assets" / "font.ttf", "font 1");
  }

  fs::path shipped, kept;
};

// Shipped read-only (a read-only share), copied as the player's own to write.
TEST_F(GameFolderTest, FirstStartCopiesTheWholeShippedDiskWritable) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shipped)) {
    if (entry.is_regular_file())
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove);
  }
  ASSERT_TRUE(GameFolder::stage(shipped, kept, "r1"));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shipped)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), shipped);
    EXPECT_EQ(readfile(kept / relative), readfile(entry.path())) << relative;
    EXPECT_NE(fs::status(kept / relative).permissions() & fs::perms::owner_write, fs::perms::none)
        << relative;
  }
  EXPECT_FALSE(fs::exists(kept / "apps" / ".homedir.new"));
}

// What the player changed stays theirs across starts and releases; what was shipped follows the
// program, and boot.ini only when the program brings another digest than the folder last saw.
TEST_F(GameFolderTest, PlayersFilesStayShippedFilesFollowTheRelease) {
  ASSERT_TRUE(GameFolder::stage(shipped, kept, "r1"));
  const fs::path home = kept / "apps" / "homedir";
  writefile(home / "notes.txt", "mine");
  writefile(kept / "save.xml", "<save/>");
  writefile(shipped / "assets" / "font.ttf", "font 2");
  writefile(shipped / "apps" / "websites" / "new.page", "a new page");

  ASSERT_TRUE(GameFolder::stage(shipped, kept, "r1"));
  EXPECT_EQ(readfile(kept / "assets" / "font.ttf"), "font 1") << "same release, nothing recopied";

  ASSERT_TRUE(GameFolder::stage(shipped, kept, "r2"));
  EXPECT_EQ(readfile(kept / "assets" / "font.ttf"), "font 2");
  EXPECT_EQ(readfile(kept / "apps" / "websites" / "new.page"), "a new page");
  EXPECT_EQ(readfile(home / "notes.txt"), "mine");
  EXPECT_EQ(readfile(kept / "save.xml"), "<save/>");

  writefile(home / "boot.ini", "edited by the player");
  ASSERT_TRUE(GameFolder::stage(shipped, kept, "r3"));
  EXPECT_EQ(readfile(home / "boot.ini"), "edited by the player");
  writefile(kept / ".shipped-boot-digest", "the digest of an older program");
  ASSERT_TRUE(GameFolder::stage(shipped, kept, "r3"));
  EXPECT_EQ(readfile(home / "boot.ini"), readfile(shipped / "apps" / "homedir" / "boot.ini"));
  EXPECT_EQ(readfile(kept / ".shipped-boot-digest"), KELVORA_BOOT_DIGEST);
}

TEST_F(GameFolderTest, AFolderThatCannotBeMadeIsReported) {
  writefile(dir / "blocked", "a file where the folder should go");
  EXPECT_FALSE(GameFolder::stage(shipped, dir / "blocked" / "kept", "r1"));
}

}  // namespace
