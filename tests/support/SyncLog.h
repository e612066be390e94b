#pragma once
// Every fsync the game makes, seen at the system call: the unit tests' own fsync stands in for
// the C library's, notes what was synced and passes the call on.
#include <sys/types.h>

#include <vector>

namespace testgame {

struct Synced {
  bool folder;  // a directory, else a regular file
  dev_t device;
  ino_t inode;
};

// The syncs since the last clear, in order.
std::vector<Synced>& synced();

}  // namespace testgame
