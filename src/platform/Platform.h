#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The few operating-system calls the game needs, chosen by the build: PlatformPosix.cpp (Linux),
// PlatformWindows.cpp (mingw-w64), and for emscripten PlatformPosix.cpp with PlatformWeb.cpp's
// persist. The Linux desktop adds PlatformX11.cpp, for the display the game's window lives on.
namespace Platform {
// Makes the game folder the working directory where the program has to find it itself: on
// Windows the program's own folder, or a copy of it in the player's own folder when the program's
// cannot be written. Where the game is kept elsewhere than the player put it, returns the lines
// that tell them (each ending in "\n"); otherwise none. Elsewhere the launcher or the page has
// already chosen the folder, and nothing happens.
std::vector<std::string> entergamefolder();

// Opens path for binary reading only when it is a regular file (symbolic links followed), without
// ever blocking on a pipe or a device. Returns nullptr for anything else, missing files included.
std::FILE *openregular(const std::string &path);
// The size in bytes of an open file.
std::uintmax_t filesize(std::FILE *file);
// Whether this process may write to the existing file at path, as a plain write would find.
bool canwrite(const std::string &path);
// Creates a new file for binary writing in folder, under a name no other file has, beginning
// with prefix and ending in ".tmp"; name receives its path. The file is created exclusively, so
// nothing that already stands there is touched. nullptr (errno set) when it cannot be created.
std::FILE *createtemp(const std::string &folder, const std::string &prefix, std::string &name);
// Flushes stdio and asks the system to put the file's data on the disk. False on failure.
bool syncfile(std::FILE *file);
// Renames from over to, replacing an existing to in one step. False on failure.
bool replacefile(const std::string &from, const std::string &to);
// Renames from to to only while nothing at all stands at to (a link that leads nowhere counts),
// in one step, so nothing there is ever replaced or written through. False on failure, with
// errno EEXIST when the name was taken.
bool renamenew(const std::string &from, const std::string &to);
// Whether this process may make new files in the existing folder, as a plain write would find;
// nothing of the player's is written to find out.
bool canwritefolder(const std::string &folder);
// Makes a rename inside folder durable where the system needs that (a no-op where it cannot).
void syncfolder(const std::string &folder);
// The languages the player's system asks for, most wanted first, as locale names ("de_DE.UTF-8",
// "pt-BR", "C"): LC_ALL, LC_MESSAGES, LANG and LANGUAGE on Linux, the user's interface
// languages on Windows, the browser's languages on the web. Empty when it says none.
std::vector<std::string> languages();
// Called after every completed write: the web build copies its folder to IndexedDB here.
void persist();
// Whether language code's files (its catalogue and translated disk) are all in the game folder.
// They always are but on the web, where the page fetches a language's files the first time the
// game wants it: false then until they have come, which the game hears through
// Language::arrived. Asking is wanting: the fetch starts here.
bool languagehere(const std::string &code);

// Font files of the system that hold Chinese and Japanese characters, in the order to try them,
// for characters a player's own file brings that the game's fonts lack. Missing ones are
// skipped by the reader.
std::vector<std::string> systemfonts();

// Keeps every other game off folder for as long as the process lives (an earlier hold of this
// process is let go first); the system lets go when the process ends, however it ends. busy:
// another game holds it. unavailable: it could not be taken, so a second game could not be told
// apart. The hold is on something a player's file cannot replace. Older versions held the file
// lockname inside folder instead, and an older game still running holds only that: where it
// stands as a regular file it is held as well. It is never created, written or followed through
// a link (Windows, which cannot hold a folder, holds that file, made when missing, the same way).
enum class Lock { taken, busy, unavailable };
Lock lockfolder(const std::string &folder, const std::string &lockname);

// How long after the first quit signal the game is given to save and end before a further one
// ends it at once.
constexpr std::chrono::milliseconds quitgrace{3000};
// From now on the first SIGTERM, SIGHUP or SIGINT only asks the game to end (quitasked() turns
// true). Further ones within grace of the first change nothing, as a session manager sends two at
// once; one after that ends the process at once, the way the signal ends it, as a game stuck
// while ending must still yield. Nothing happens where there are no such signals.
void catchquitsignals(std::chrono::milliseconds grace = quitgrace);
bool quitasked();

// When the display fails under the game (another program destroys its window, or the connection
// to the display breaks) the display's library would end the process on the spot: from now on
// rescue runs first (it must draw nothing and touch no window), then the process ends with a
// non-zero status. Nothing happens where the display cannot fail that way.
void ondisplaylost(void (*rescue)());

// Whether the game's window lost its picture since the last call and must be drawn again, though
// nothing in it changed: an X server without a compositor keeps nothing of a window that was
// covered or unmapped, and says so. Always false where the window system keeps the picture (a
// composited desktop, the browser's canvas).
bool picturelost();
}  // namespace Platform
