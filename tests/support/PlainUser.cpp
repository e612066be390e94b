/*
 * Runs a test body in a forked child process that drops root to an unprivileged user, and opens a
 * test folder so that user can enter it.
 */
#include "PlainUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testgame {

namespace {

// The traditional id of "nobody", which owns nothing here.
constexpr uid_t nobody = 65534;

}  // namespace

bool asplainuser(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (geteuid() == 0) {
      // The groups and the gid are dropped before the uid, since after setuid the process can no
      // longer change them; failing here exits with 2.
      if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
    }
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  // Only a normal exit with status 0, which means the body returned true, counts as success.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void opentoplainuser(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace testgame
