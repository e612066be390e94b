// The web build's start: the game folder lives in the browser's IndexedDB, so the player's home
// folder, save.xml and proxies file survive a reload. The page's files are preloaded under /ship
// and staged into the game folder the way the desktop build stages build/game/.
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "BootDigest.h"
#include "core/Kelvora.h"
#include "core/Platform.h"
#include "core/Speech.h"

namespace fs = std::filesystem;

namespace {

const fs::path ship = "/ship";
const fs::path game = "/game";

std::string readstamp(const fs::path& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

// Installed apps and web pages follow the shipped ones; the home folder is the player's once it
// exists, except boot.ini, the system file the boot checks, which follows a newly shipped one.
void stage() {
  std::error_code ec;
  fs::create_directories(game / "apps", ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(ship / "apps", ec)) {
    const fs::path name = entry.path().filename();
    const fs::path into = game / "apps" / name;
    if (name == "homedir" && fs::exists(into)) continue;
    fs::remove_all(into, ec);
    fs::copy(entry.path(), into, fs::copy_options::recursive, ec);
    if (ec) std::fprintf(stderr, "kelvora: could not stage %s\n", name.c_str());
  }
  const fs::path stamp = game / ".staged-boot-digest";
  if (readstamp(stamp) != KELVORA_BOOT_DIGEST) {
    fs::copy_file(ship / "apps/homedir/boot.ini", game / "apps/homedir/boot.ini",
                  fs::copy_options::overwrite_existing, ec);
    std::ofstream(stamp) << KELVORA_BOOT_DIGEST << '\n';
  }
  // The assets stay where they were preloaded: they are the page's, not the player's.
  fs::remove(game / "assets", ec);
  fs::create_directory_symlink(ship / "assets", game / "assets", ec);
}

void frame() {
  if (!Game::running()) {
    Game::shutdown();
    emscripten_cancel_main_loop();
    return;
  }
  Game::frame();
}

// Mounts the game folder on IndexedDB, fills it from there and then starts the game.
EM_JS(void, kelvora_mount, (), {
  FS.mkdir('/game');
  FS.mount(IDBFS, {}, '/game');
  // The assets link points at the preloaded files, which never go to IndexedDB.
  var localset = IDBFS.getLocalSet;
  IDBFS.getLocalSet = function(mount, callback) {
    localset(
        mount, function(err, set) {
          if (!err) {
            for (var path in set.entries) {
              if (path == '/game/assets' || path.indexOf('/game/assets/') == 0)
                delete set.entries[path];
            }
          }
          callback(err, set);
        });
  };
  FS.syncfs(
      true, function(err) {
        if (err) console.error('kelvora: could not read the game folder from IndexedDB', err);
        Module.ccall('kelvora_start', null, [], []);
      });
});

}  // namespace

// Called from JavaScript once IndexedDB has filled the game folder.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_start() {
  stage();
  std::error_code ec;
  fs::current_path(game, ec);
  if (ec) {
    std::fputs("kelvora: no game folder\n", stderr);
    return;
  }
  Platform::persist();
  Speech::install(Speech::platformbackend());
  Game::startup();
  // The browser paces the frames; a frame-rate wait inside a frame would only spin.
  SetTargetFPS(0);
  emscripten_set_main_loop(frame, 0, 0);
}

int main() {
  kelvora_mount();
  return 0;
}
