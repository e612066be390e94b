#include "SyncLog.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "FullDisk.h"

namespace testgame {

std::vector<Synced>& synced() {
  static std::vector<Synced> log;
  return log;
}

}  // namespace testgame

// Linked into the unit tests ahead of the C library, so the game's calls land here. On a full
// disk a file's data that found no room is reported here, as a file system that allocates at
// write-back does.
extern "C" int fsync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (S_ISREG(st.st_mode) && testgame::diskfull(testgame::FullDisk::nodata)) {
      errno = ENOSPC;
      return -1;
    }
    testgame::synced().push_back(testgame::Synced{S_ISDIR(st.st_mode), st.st_dev, st.st_ino});
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
