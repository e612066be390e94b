#pragma once
#include <cstdio>
#include <string>

// The few operating-system calls the game needs, chosen by the build: PlatformPosix.cpp (Linux),
// PlatformWindows.cpp (mingw-w64), and for emscripten PlatformPosix.cpp with PlatformWeb.cpp's
// persist.
namespace Platform {
// Opens path for binary reading only when it is a regular file (symbolic links followed), without
// ever blocking on a pipe or a device. Returns nullptr for anything else, missing files included.
std::FILE *openregular(const std::string &path);
// Flushes stdio and asks the system to put the file's data on the disk. False on failure.
bool syncfile(std::FILE *file);
// Renames from over to, replacing an existing to in one step. False on failure.
bool replacefile(const std::string &from, const std::string &to);
// Makes a rename inside folder durable where the system needs that (a no-op where it cannot).
void syncfolder(const std::string &folder);
// Called after every completed write: the web build copies its folder to IndexedDB here.
void persist();
}  // namespace Platform
