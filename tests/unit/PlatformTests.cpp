#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "GameFixture.h"
#include "core/Platform.h"

namespace {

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

// One holder at a time, and the lock goes with its process, however that ends.
TEST_F(FolderLock, OneHolderAndItDiesWithItsProcess) {
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const bool taken = Platform::lockfile("kelvora.lock") == Platform::Lock::taken;
    char c = taken ? 'y' : 'n';
    if (::write(pipefd[1], &c, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(Platform::lockfile("kelvora.lock"), Platform::Lock::busy);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(Platform::lockfile("kelvora.lock"), Platform::Lock::taken);
  EXPECT_EQ(Platform::lockfile("kelvora.lock"), Platform::Lock::taken)
      << "taking it again in the same process lets the old hold go first";
  EXPECT_EQ(Platform::lockfile("no/such/folder/kelvora.lock"), Platform::Lock::unavailable);
  ::close(pipefd[0]);
  ::close(pipefd[1]);
}

}  // namespace
