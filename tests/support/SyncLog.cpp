#include "SyncLog.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testgame {

std::vector<Synced>& synced() {
  static std::vector<Synced> log;
  return log;
}

}  // namespace testgame

// Linked into the unit tests ahead of the C library, so the game's calls land here.
extern "C" int fsync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    testgame::synced().push_back(testgame::Synced{S_ISDIR(st.st_mode), st.st_dev, st.st_ino});
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
