#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "GameFixture.h"
#include "PlainUser.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// Runs body in a forked child and returns how the child ended (waitpid's status).
template <class F>
int inchild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The first quit signal only asks; another soon after changes nothing (a session manager sends
// SIGTERM and SIGHUP at once, and the game is still saving); one after the grace ends the
// process the way that signal does. The child tells through a pipe that it lived through the
// first signal and saw it asked, so a child that simply died of an uncaught signal cannot pass.
TEST(QuitSignals, FirstAsksSecondSoonAfterIsRecordedOnlyLaterOneEnds) {
  using std::chrono::milliseconds;
  struct Case {
    int first, second;
    milliseconds grace, pause;
    bool ends;
  };
  const Case cases[] = {
      {SIGTERM, SIGHUP, std::chrono::hours(1), milliseconds(0), false},
      {SIGTERM, SIGTERM, std::chrono::hours(1), milliseconds(0), false},
      {SIGINT, SIGINT, std::chrono::hours(1), milliseconds(0), false},
      {SIGHUP, SIGINT, std::chrono::hours(1), milliseconds(0), false},
      {SIGTERM, SIGHUP, milliseconds(0), milliseconds(0), true},
      {SIGINT, SIGINT, milliseconds(0), milliseconds(0), true},
      {SIGHUP, SIGTERM, milliseconds(0), milliseconds(0), true},
      // The grace is measured: waited out, it lets the next signal end the game.
      {SIGTERM, SIGHUP, milliseconds(50), milliseconds(120), true},
  };
  for (const Case& c : cases) {
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const int status = inchild([&c, &told] {
      Platform::catchquitsignals(c.grace);
      if (Platform::quitasked()) ::_exit(10);
      ::raise(c.first);
      if (!Platform::quitasked()) ::_exit(11);
      if (::write(told[1], "a", 1) != 1) ::_exit(12);
      std::this_thread::sleep_for(c.pause);
      ::raise(c.second);
      ::_exit(Platform::quitasked() ? 13 : 14);
    });
    ::close(told[1]);
    char said = 0;
    const bool asked = ::read(told[0], &said, 1) == 1 && said == 'a';
    ::close(told[0]);
    const std::string what = "signals " + std::to_string(c.first) + " then " +
                             std::to_string(c.second) + ", grace " +
                             std::to_string(c.grace.count()) + " ms";
    EXPECT_TRUE(asked) << what << ": the first signal was not caught";
    if (c.ends) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.second)
          << what << ": status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 13)
          << what << ": the second signal ended the child (status " << status << ")";
    }
  }
}

using FolderLock = GameDirTest;

// The lock as a second game would find it: asked in a process of its own.
Platform::Lock inanothergame(const std::string& folder = ".") {
  const int status = inchild(
      [&folder] { ::_exit(static_cast<int>(Platform::lockfolder(folder, "kelvora.lock"))); });
  return static_cast<Platform::Lock>(WEXITSTATUS(status));
}

// An older game holds kelvora.lock itself, as it always did; -1 when it could not.
int olderlock() {
  const int fd = ::open("kelvora.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One holder at a time, and the lock goes with its process, however that ends.
TEST_F(FolderLock, OneHolderAndItDiesWithItsProcess) {
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const bool taken = Platform::lockfolder(".", "kelvora.lock") == Platform::Lock::taken;
    char c = taken ? 'y' : 'n';
    if (::write(pipefd[1], &c, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(Platform::lockfolder(".", "kelvora.lock"), Platform::Lock::busy);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(Platform::lockfolder(".", "kelvora.lock"), Platform::Lock::taken);
  EXPECT_EQ(Platform::lockfolder(".", "kelvora.lock"), Platform::Lock::taken)
      << "taking it again in the same process lets the old hold go first";
  EXPECT_FALSE(fs::exists(fs::symlink_status("kelvora.lock"))) << "nothing is created";
  EXPECT_EQ(Platform::lockfolder("no/such/folder", "kelvora.lock"), Platform::Lock::unavailable);
  ::close(pipefd[0]);
  ::close(pipefd[1]);
}

// Whatever a player leaves at kelvora.lock, the first game holds the folder and a second one
// finds it busy; nothing is created, written or followed through a link.
TEST_F(FolderLock, NothingAtTheLockFilesNameStandsInForTheLock) {
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  fs::create_directory(outside);
  testgame::writefile(outside / "theirs", "not the game's\n");
  fs::permissions(outside / "theirs", fs::perms::owner_read);
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"Missing", [] {}},
      {"Folder", [] { fs::create_directory("kelvora.lock"); }},
      {"ReadOnlyFile",
       [] {
         testgame::writefile("kelvora.lock", "");
         fs::permissions("kelvora.lock", fs::perms::owner_read);
       }},
      {"LinkToAFileNobodyMayWrite",
       [&] { fs::create_symlink(outside / "theirs", "kelvora.lock"); }},
      {"LinkToAMissingFileOutside", [&] { fs::create_symlink(outside / "new", "kelvora.lock"); }},
      {"Pipe", [] { ASSERT_EQ(::mkfifo("kelvora.lock", 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("kelvora.lock");
    c.make();
    const fs::file_type before = fs::symlink_status("kelvora.lock").type();
    EXPECT_EQ(inanothergame(), Platform::Lock::taken) << "alone, a game takes the folder";
    EXPECT_EQ(Platform::lockfolder(".", "kelvora.lock"), Platform::Lock::taken);
    EXPECT_EQ(inanothergame(), Platform::Lock::busy);
    EXPECT_EQ(inanothergame(dir.string()), Platform::Lock::busy) << "by any name of the folder";
    EXPECT_EQ(fs::symlink_status("kelvora.lock").type(), before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "new")));
    EXPECT_EQ(testgame::readfile(outside / "theirs"), "not the game's\n");
    // Let go for the next case.
    EXPECT_EQ(Platform::lockfolder("no/such/folder", "kelvora.lock"), Platform::Lock::unavailable);
  }
  fs::permissions(outside / "theirs", fs::perms::owner_all);
  fs::remove_all(outside);
}

// A game of an older version holds only kelvora.lock: a game started beside it finds the folder
// busy, and an older game started after this one finds its lock file held.
TEST_F(FolderLock, OlderGamesHoldingTheLockFileCount) {
  const int older = olderlock();
  ASSERT_GE(older, 0);
  EXPECT_EQ(Platform::lockfolder(".", "kelvora.lock"), Platform::Lock::busy);
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0) << "the folder itself was let go again";
  ::close(folder);
  ::close(older);

  EXPECT_EQ(Platform::lockfolder(".", "kelvora.lock"), Platform::Lock::taken);
  const int status = inchild([] { ::_exit(olderlock() < 0 ? 0 : 1); });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an older game got the lock file";
  EXPECT_EQ(Platform::lockfolder("no/such/folder", "kelvora.lock"), Platform::Lock::unavailable);
}

// A folder the game may not open cannot be held: unavailable, never taken nor busy.
TEST_F(FolderLock, AFolderThatCannotBeOpenedIsUnavailable) {
  testgame::opentoplainuser(dir);
  fs::permissions(dir, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                           fs::perms::group_exec | fs::perms::others_write |
                           fs::perms::others_exec);
  EXPECT_TRUE(testgame::asplainuser(
      [] { return Platform::lockfolder(".", "kelvora.lock") == Platform::Lock::unavailable; }));
  fs::permissions(dir, fs::perms::owner_all);
}

}  // namespace
