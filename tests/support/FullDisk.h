#pragma once
// A disk that has run out of room, at the system calls the writer makes: the unit tests' own
// mkstemps and fsync stand in for the C library's and fail with ENOSPC while a FullDisk lives.

namespace testgame {

class FullDisk {
 public:
  enum Kind {
    nofile,  // no room for a new file: creating the temporary file fails
    nodata,  // the new file is made, but its data finds no room when it is put on the disk
  };
  explicit FullDisk(Kind kind);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  Kind kind_;
};

// Whether a FullDisk of that kind is in force.
bool diskfull(FullDisk::Kind kind);

}  // namespace testgame
