#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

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

// The first quit signal only asks; the second one ends the process the way the signal does.
TEST(QuitSignals, FirstAsksSecondEndsAtOnce) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const int status = inchild([sig] {
      Platform::catchquitsignals();
      if (Platform::quitasked()) ::_exit(10);
      ::raise(sig);
      if (!Platform::quitasked()) ::_exit(11);
      ::raise(sig);
      ::_exit(12);  // still alive after the second signal
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ", exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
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
