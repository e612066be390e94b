#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/Platform.h"

namespace Platform {

// The Linux launcher (and the web page) enter the game folder before the game starts.
std::vector<std::string> entergamefolder() { return {}; }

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

Lock lockfile(const std::string& path) {
  static int held = -1;
  if (held >= 0) {
    ::close(held);
    held = -1;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) return Lock::unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Lock::busy : Lock::unavailable;
  }
  held = fd;
  return Lock::taken;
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

}  // namespace Platform
