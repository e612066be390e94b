#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/Platform.h"

// Copies the game folder to IndexedDB. A write that lands while a copy is under way asks for one
// more copy after it, so the last write is always stored and copies never overlap.
EM_JS(void, kelvora_persist, (), {
  var state = Module.kelvoraPersist || (Module.kelvoraPersist = {busy : false, again : false});
  function run() {
    state.busy = true;
    FS.syncfs(
        false, function(err) {
          if (err) console.error('kelvora: could not store the game folder', err);
          state.busy = false;
          if (state.again) {
            state.again = false;
            run();
          }
        });
  }
  if (state.busy) {
    state.again = true;
  } else {
    run();
  }
});

namespace Platform {

std::FILE* openregular(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

bool syncfile(std::FILE* file) {
  if (std::fflush(file) != 0 || std::ferror(file) != 0) return false;
  return ::fsync(::fileno(file)) == 0;
}

bool replacefile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// The browser's file system keeps no separate folder records to sync.
void syncfolder(const std::string&) {}

void persist() { kelvora_persist(); }

}  // namespace Platform
