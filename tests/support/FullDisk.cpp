#include "FullDisk.h"

#include <cerrno>
#include <cstdlib>

namespace testgame {

namespace {
bool full[2] = {false, false};
}  // namespace

FullDisk::FullDisk(Kind kind) : kind_(kind) { full[kind] = true; }
FullDisk::~FullDisk() { full[kind_] = false; }

bool diskfull(FullDisk::Kind kind) { return full[kind]; }

}  // namespace testgame

// Linked into the unit tests ahead of the C library, so the game's calls land here; the rest of
// the time it is the library's own, reached under its other name.
extern "C" int mkstemps(char* pattern, int suffixlen) {
  if (testgame::diskfull(testgame::FullDisk::nofile)) {
    errno = ENOSPC;
    return -1;
  }
  return ::mkostemps(pattern, suffixlen, 0);
}
