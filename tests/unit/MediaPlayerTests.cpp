#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "TestKit.h"
#include "apps/MediaPlayer.h"
#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "shell/Input.h"

namespace {

namespace fs = std::filesystem;

class MediaPlayerTest : public ShellDirTest {
 protected:
  void SetUp() override {
    ShellDirTest::SetUp();
    fs::create_directories(music());
  }
  fs::path music() const { return dir / "assets" / "music"; }
  void songs(int n) {
    for (int k = 0; k < n; ++k)
      testgame::writefile(music() / ("song" + std::to_string(k) + ".mp3"), "ID3 song");
  }
  void brokensong(const std::string& name) { testgame::writefile(music() / name, "not audio"); }
  // Runs a command and returns what it printed (the rows it added).
  static std::vector<std::string> run(const std::string& line, bool expected = true) {
    const std::size_t before = stringbuffer.size();
    EXPECT_EQ(Input::execcmd(line), expected) << line;
    return std::vector<std::string>(stringbuffer.begin() + static_cast<long>(before),
                                    stringbuffer.end());
  }
  static fake::StreamStats& song(std::size_t k) { return fake::stats(musiclist.at(k)); }
  static int playing() {
    int n = 0;
    for (const Music& m : musiclist) n += IsMusicStreamPlaying(m) ? 1 : 0;
    return n;
  }
  // The current song is the one heard, and nothing else runs unfed.
  static void onlycurrentplays() {
    ASSERT_GE(MediaPlayer::currentsongplaying, 0);
    ASSERT_LT(static_cast<std::size_t>(MediaPlayer::currentsongplaying), musiclist.size());
    EXPECT_TRUE(song(static_cast<std::size_t>(MediaPlayer::currentsongplaying)).playing);
    EXPECT_EQ(playing(), 1);
  }
};

TEST_F(MediaPlayerTest, PlayWithZeroToThreeSongs) {
  struct Case {
    int songs;
    std::vector<int> draws;  // scripted random values
    int heard;               // index that ends up playing, -1 for none
  };
  // Every draw is an index of the whole list, drawn again while it is the current song. Two
  // songs, first current: play picks the second, the immediate step picks the first again.
  // Three songs: a draw of the current song is drawn again, by play and by the step alike.
  const Case cases[] = {{0, {}, -1},       {1, {}, 0},        {2, {1, 0}, 0},
                        {3, {0, 1, 2}, 2}, {3, {2, 2, 0}, 0}, {3, {1, 1, 1, 0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.songs) + " songs");
    TearDown();
    SetUp();
    songs(c.songs);
    MediaPlayer::RefreshList();
    fake::state().random.assign(c.draws.begin(), c.draws.end());

    const std::vector<std::string> out = run("mediaplayer play");
    if (c.heard < 0) {
      EXPECT_EQ(out, std::vector<std::string>{"no music files"});
      EXPECT_FALSE(ismusicplaying);
      EXPECT_EQ(MediaPlayer::currentsongplaying, 0);
      testgame::frame();
      continue;
    }
    EXPECT_EQ(out, std::vector<std::string>{"playing"});
    EXPECT_TRUE(ismusicplaying);
    EXPECT_EQ(MediaPlayer::currentsongplaying, c.heard);
    onlycurrentplays();
    EXPECT_EQ(song(static_cast<std::size_t>(c.heard)).plays, 1);
    EXPECT_EQ(fake::state().randomcalls, static_cast<int>(c.draws.size()));

    for (int f = 0; f < 3; ++f) testgame::frame();
    for (std::size_t k = 0; k < musiclist.size(); ++k) {
      EXPECT_EQ(song(k).updates, static_cast<int>(k) == c.heard ? 3 : 0)
          << "only the current song is fed";
    }
  }
}

TEST_F(MediaPlayerTest, PlayAgainStopsTheOldSongOnlyWhenAnotherStarts) {
  songs(3);
  MediaPlayer::RefreshList();
  fake::state().random.assign({1, 0});  // play: song 1; step: song 0
  run("mediaplayer play");
  ASSERT_EQ(MediaPlayer::currentsongplaying, 0);

  fake::state().random.assign({2, 1});  // play: song 2; step: song 1
  run("mediaplayer PLAY");
  EXPECT_EQ(MediaPlayer::currentsongplaying, 1);
  EXPECT_EQ(song(0).stops, 1) << "the old song no longer fed is stopped";
  onlycurrentplays();

  // Two songs: the draw comes back to the song that plays, which runs on where it was; a stop
  // would rewind it to its start.
  TearDown();
  SetUp();
  songs(2);
  MediaPlayer::RefreshList();
  run("mediaplayer play");
  run("mediaplayer play");
  EXPECT_EQ(MediaPlayer::currentsongplaying, 0);
  EXPECT_EQ(song(0).stops, 0);
  EXPECT_EQ(song(0).plays, 2);
  onlycurrentplays();
}

TEST_F(MediaPlayerTest, StopAndUnknownWords) {
  songs(2);
  MediaPlayer::RefreshList();
  run("mediaplayer play");
  EXPECT_EQ(run("mediaplayer stop"), std::vector<std::string>{"stopped successfully"});
  EXPECT_FALSE(ismusicplaying);
  EXPECT_EQ(playing(), 0);
  testgame::frame();
  EXPECT_EQ(song(0).updates, 0) << "no feeding while music is off";

  EXPECT_TRUE(run("mediaplayer dance").empty());
  // No word: one plain line, never the library's own error text.
  EXPECT_EQ(run("mediaplayer"), std::vector<std::string>{"specify play, stop or refresh"});

  // With nothing to stop, stop still answers.
  fs::remove_all(music());
  MediaPlayer::RefreshList();
  EXPECT_EQ(run("mediaplayer stop"), std::vector<std::string>{"stopped successfully"});
}

TEST_F(MediaPlayerTest, RefreshStopsUnloadsAndKeepsTheIndexInRange) {
  songs(3);
  testgame::writefile(music() / "loud.MP3", "ID3 upper case");
  testgame::writefile(music() / "sub" / "deep.mp3", "ID3 in a folder");
  fs::create_directory(music() / "folder.mp3");
  MediaPlayer::RefreshList();
  ASSERT_EQ(musiclist.size(), 3u);
  fake::state().random.assign({1, 0});  // play: song 1; step: song 0
  run("mediaplayer play");
  fake::state().random.assign({1, 2});  // play: song 1; step: song 2
  run("mediaplayer play");
  ASSERT_EQ(MediaPlayer::currentsongplaying, 2);
  const std::vector<Music> old = musiclist;

  fs::remove(music() / "song1.mp3");
  fs::remove(music() / "song2.mp3");
  EXPECT_EQ(run("mediaplayer refresh"),
            std::vector<std::string>{"refreshed successfully 1 files detected"});
  EXPECT_FALSE(ismusicplaying);
  for (const Music& m : old) {
    EXPECT_FALSE(fake::stats(m).playing) << fake::stats(m).path;
    EXPECT_EQ(fake::stats(m).unloads, 1) << fake::stats(m).path;
  }
  EXPECT_EQ(MediaPlayer::currentsongplaying, 0) << "index 2 no longer exists";
  run("mediaplayer stop");
  run("mediaplayer play");
  onlycurrentplays();

  fs::remove_all(music());
  std::vector<std::string> rows;
  EXPECT_EQ(testkit::stdoutof([&] { rows = run("mediaplayer refresh"); }),
            "no music files weird error idk\n");
  EXPECT_EQ(rows, std::vector<std::string>{"refreshed successfully 0 files detected"});
  EXPECT_EQ(MediaPlayer::currentsongplaying, 0);
}

TEST_F(MediaPlayerTest, BrokenFilesAreNeverPlayed) {
  brokensong("bad1.mp3");
  brokensong("bad2.mp3");
  MediaPlayer::RefreshList();
  ASSERT_EQ(musiclist.size(), 2u) << "listed even though they cannot play";
  EXPECT_EQ(run("mediaplayer play"), std::vector<std::string>{"no music files"});
  EXPECT_FALSE(ismusicplaying);
  for (int f = 0; f < 5; ++f) testgame::frame();
  EXPECT_EQ(fake::state().randomcalls, 0) << "no drawing every frame";

  // Mixed in with good songs, a broken one is drawn like the others and passed over by the
  // next frame's draw.
  songs(2);
  run("mediaplayer refresh");
  ASSERT_EQ(musiclist.size(), 4u);
  auto currentvalid = [] {
    return IsMusicValid(musiclist.at(static_cast<std::size_t>(MediaPlayer::currentsongplaying)));
  };
  int brokendrawn = 0;
  for (int round = 0; round < 12; ++round) {
    run("mediaplayer play");
    for (int f = 0; f < 20 && !currentvalid(); ++f) {
      ++brokendrawn;
      const int was = MediaPlayer::currentsongplaying;
      testgame::frame();
      EXPECT_NE(MediaPlayer::currentsongplaying, was) << "a song that cannot play is skipped";
    }
    ASSERT_TRUE(currentvalid());
    onlycurrentplays();
    testgame::frame();
  }
  EXPECT_GT(brokendrawn, 0) << "the draw takes every song of the list";
}

TEST_F(MediaPlayerTest, MusicGoesOffWhenNothingIsLeftToPlay) {
  songs(1);
  MediaPlayer::RefreshList();
  run("mediaplayer play");
  ASSERT_TRUE(ismusicplaying);
  // The only song's stream dies under it (its device went away, say).
  StopMusicStream(musiclist[0]);
  musiclist[0].frameCount = 0;
  testgame::frame();
  EXPECT_FALSE(ismusicplaying);
  const int draws = fake::state().randomcalls;
  for (int f = 0; f < 3; ++f) testgame::frame();
  EXPECT_EQ(fake::state().randomcalls, draws) << "no drawing every frame";
}

// The web build's music arrives while the game runs: a game booted before it finds it then, and
// a list the player already has is left as it is.
TEST_F(MediaPlayerTest, MusicThatArrivesAfterTheBootIsFound) {
  MediaPlayer::RefreshList();
  ASSERT_TRUE(musiclist.empty());
  songs(2);
  Game::mediaarrived();
  EXPECT_EQ(musiclist.size(), 2u);
  run("mediaplayer play");
  const int heard = MediaPlayer::currentsongplaying;
  songs(3);
  Game::mediaarrived();
  EXPECT_EQ(musiclist.size(), 2u);
  EXPECT_TRUE(ismusicplaying);
  EXPECT_EQ(MediaPlayer::currentsongplaying, heard);
}

}  // namespace
