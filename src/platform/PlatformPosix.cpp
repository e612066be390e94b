#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Platform.h"

namespace Platform {

// The Linux launcher (and the web page) enter the game folder before the game starts.
std::vector<std::string> entergamefolder() { return {}; }

#ifndef __EMSCRIPTEN__
// Every language's files are in the folder the game was installed with.
bool languagehere(const std::string& /*code*/) { return true; }

// As gettext reads them: LC_ALL wins, then LC_MESSAGES, then LANG; LANGUAGE's list
// ("de:fr") goes first unless the locale is C, which asks for no translation at all.
std::vector<std::string> languages() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  std::vector<std::string> wanted;
  const char* list = std::getenv("LANGUAGE");
  if (list != nullptr && !locale.empty() && locale != "C" && locale != "POSIX") {
    std::string item;
    for (const char* p = list;; ++p) {
      if (*p == ':' || *p == '\0') {
        if (!item.empty()) wanted.push_back(item);
        item.clear();
        if (*p == '\0') break;
      } else {
        item.push_back(*p);
      }
    }
  }
  if (!locale.empty()) wanted.push_back(locale);
  return wanted;
}
#endif

std::FILE* openregular(const std::string& path) {
  // O_NONBLOCK keeps open() itself from waiting for a writer when the name is a pipe; the kind
  // of file is then checked on what was actually opened, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

std::uintmax_t filesize(std::FILE* file) {
  struct stat st {};
  if (::fstat(::fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uintmax_t>(st.st_size);
}

bool canwrite(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

std::FILE* createtemp(const std::string& folder, const std::string& prefix, std::string& name) {
  std::string pattern = folder + "/" + prefix + "XXXXXX.tmp";
  const int fd = ::mkstemps(&pattern[0], 4);
  if (fd < 0) return nullptr;
  // mkstemps makes the file private; a new file gets the mode a plain write would give it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    errno = err;
    return nullptr;
  }
  name = pattern;
  return file;
}

bool syncfile(std::FILE* file) {
  if (std::fflush(file) != 0 || std::ferror(file) != 0) return false;
  return ::fsync(::fileno(file)) == 0;
}

bool replacefile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool renamenew(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // One page is one process: nothing can take the name between the look and the rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a second name made by link() never replaces anything
  // either, and only then does the first one go.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
#endif
}

bool canwritefolder(const std::string& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void syncfolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The web build keeps its files in IndexedDB as well; its persist is in PlatformWeb.cpp.
#ifndef __EMSCRIPTEN__
void persist() {}
#endif

namespace {

int heldfolder = -1;
int heldfile = -1;

void letgo(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The browser's file system has no locks: the web build takes none.
#ifndef __EMSCRIPTEN__
// Takes the exclusive lock on fd without waiting for it.
Lock flocknow(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::taken;
  return errno == EWOULDBLOCK ? Lock::busy : Lock::unavailable;
}

// The lock file an older game holds, opened only when it is a regular file of the folder itself:
// read-only, so nothing is created or written, and never through a link. -1 when there is none.
int openolderlock(int folder, const std::string& lockname) {
  struct stat st {};
  if (::fstatat(folder, lockname.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    return -1;
  }
  int fd =
      ::openat(folder, lockname.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // What was opened is checked again, in case the name was swapped in between.
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) letgo(fd);
  return fd;
}
#endif

}  // namespace

Lock lockfolder(const std::string& folder, const std::string& lockname) {
  letgo(heldfolder);
  letgo(heldfile);
#ifdef __EMSCRIPTEN__
  // A page is one game, and the browser's file system has no locks to share with another one.
  (void)folder;
  (void)lockname;
  return Lock::taken;
#else
  // The folder itself is held: a player can replace a file in it, never the folder it is in.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Lock::unavailable;
  const Lock lock = flocknow(dir);
  if (lock != Lock::taken) {
    letgo(dir);
    return lock;
  }
  // An older game still running holds its lock file and nothing else; holding that file too
  // also keeps out an older game started after this one.
  int file = openolderlock(dir, lockname);
  if (file >= 0 && flocknow(file) == Lock::busy) {
    letgo(file);
    letgo(dir);
    return Lock::busy;
  }
  heldfolder = dir;
  heldfile = file;
  return Lock::taken;
#endif
}

namespace {

volatile std::sig_atomic_t asked = 0;
// When the first quit signal came, in milliseconds of the monotonic clock, and how long the game
// then has before another one ends it. Only the handler reads and writes them once signals are
// caught, and it never interrupts itself: the quit signals are blocked while it runs.
long long firstasked = 0;
long long gracems = 0;

long long nowms() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

extern "C" void onquitsignal(int sig) {
  const long long now = nowms();
  if (asked == 0) {
    asked = 1;
    firstasked = now;
    return;
  }
  // Soon after the first, it is the same request again (a session manager sends SIGTERM and
  // SIGHUP together): the game is still saving what the player typed.
  if (now - firstasked < gracems) return;
  // The game had its time and has not ended: end now, the way the signal ends a process. The
  // signal stays blocked until the handler returns, and then finds no handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  ::raise(sig);
}

}  // namespace

void catchquitsignals(std::chrono::milliseconds grace) {
  gracems = static_cast<long long>(grace.count());
  struct sigaction action {};
  action.sa_handler = onquitsignal;
  sigemptyset(&action.sa_mask);
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&action.sa_mask, sig);
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}

bool quitasked() { return asked != 0; }

std::vector<std::string> systemfonts() {
  // Where Debian's CJK font packages put their files (fonts-noto-cjk, fonts-wqy-microhei,
  // fonts-droid-fallback).
  return {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
          "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
          "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
}

}  // namespace Platform
