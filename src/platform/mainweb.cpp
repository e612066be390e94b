// The web build's start: the game folder lives in the browser's IndexedDB, so the player's home
// folder, save.xml and proxies file survive a reload. The page's files are preloaded under /ship
// and staged into the game folder the way the desktop build stages build/game/.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "BootDigest.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/Picture.h"
#include "core/StaticVars.h"
#include "lang/Language.h"
#include "platform/Platform.h"
#include "speech/Speech.h"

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
  // Earlier builds wrote the player's files with no permission bits at all (see kelvora_start),
  // and a file without them is never written again.
  ec.clear();
  for (const fs::path& own : {game / "save.xml", game / "apps" / "homedir"}) {
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  }
  for (auto at = fs::recursive_directory_iterator(game / "apps" / "homedir", ec);
       !ec && at != fs::end(at); at.increment(ec)) {
    fs::permissions(at->path(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add, ec);
  }
  ec.clear();
  // The music and the ending's frames come later (kelvora_media): until then their folders are
  // there, empty, as a game folder without them would have them.
  fs::create_directories(ship / "assets" / "music", ec);
  fs::create_directories(ship / "assets" / "endingcutscene", ec);
  ec.clear();
  // The assets stay where they were preloaded: they are the page's, not the player's.
  fs::remove(game / "assets", ec);
  fs::create_directory_symlink(ship / "assets", game / "assets", ec);
  // So do the languages' catalogues and translated pages.
  ec.clear();
  fs::remove(game / "lang", ec);
  if (fs::is_directory(ship / "lang", ec)) {
    fs::create_directory_symlink(ship / "lang", game / "lang", ec);
  }
}

// When the first picture (the title) was drawn, by the page's clock, for the load-time figures.
EM_JS(void, kelvora_drawn, (), { Module.kelvoraFirstFrame = performance.now(); });
// A step of the start on the browser's performance timeline, beside the page's own.
EM_JS(void, kelvora_mark, (const char* step),
      { performance.mark('kelvora-' + UTF8ToString(step)); });

void frame() {
  if (!Game::running()) {
    Game::shutdown();
    emscripten_cancel_main_loop();
    // The page hears of the end through the runtime's exit, as it does after the save wipe.
    std::exit(0);
  }
  // The language's files are on their way (kelvora_language): nothing is shown until they come.
  if (Language::coming()) return;
  // What the title does not need waits for the frame after its first picture, which the browser
  // shows once this one returns: the sound, and the staged folder's copy to IndexedDB.
  static int frames = 0;  // counted up to the second
  if (frames == 1) {
    Game::startsound();
    Platform::persist();
  }
  Game::frame();
  if (frames == 0) kelvora_drawn();
  if (frames < 2) ++frames;
}

// Mounts the game folder on IndexedDB, fills it from there and then starts the game. Without
// IndexedDB, or when the browser refuses it (cookies blocked), the folder stays in memory: the
// game is played all the same, and the page says once that nothing is kept.
EM_JS(void, kelvora_mount, (), {
  // Always after main() has returned: the runtime reports that return as an exit, which the
  // page must not take for the game's end.
  function start(message) {
    reading = false;
    setTimeout(
        function() {
          if (message) {
            Module.kelvoraSaving = false;
            if (Module.kelvoraNotice) Module.kelvoraNotice(message);
          }
          Module.kelvoraRunning = true;
          Module.ccall('kelvora_start', null, [], []);
          // The page fits the canvas and fetches the music and the ending's frames.
          if (Module.kelvoraStarted) Module.kelvoraStarted();
        },
        0);
  }
  // The page words its messages in the player's language: the game names which.
  FS.mkdir('/game');
  var idb = null;
  try {
    idb = window.indexedDB;
  } catch (e) {
  }
  if (!idb) {
    start('noindexeddb');
    return;
  }
  FS.mount(IDBFS, {}, '/game');
  // The database is named after the game alone: "/game", the folder's name, was the database of
  // every page on the same host that kept a folder of that name.
  var ours = 'kelvora-game-folder';
  var from = ours;
  var getdb = IDBFS.getDB;
  IDBFS.getDB = function(name, callback) { getdb(name == '/game' ? from : name, callback); };
  // The assets and languages links point at the preloaded files, which are the page's: they
  // never go to IndexedDB. (Copies that earlier builds stored through the links are not read back
  // over the new build's files, and the next copy to IndexedDB drops them.)
  function pageowned(path) {
    return [ '/game/assets', '/game/lang' ].some(
        function(link) { return path == link || path.indexOf(link + '/') == 0; });
  }
  function withoutpageowned(get) {
    return function(mount, callback) {
      get(
          mount, function(err, set) {
            if (!err) {
              for (var path in set.entries) {
                if (pageowned(path)) delete set.entries[path];
              }
            }
            callback(err, set);
          });
    };
  }
  IDBFS.getLocalSet = withoutpageowned(IDBFS.getLocalSet);
  var reading = true;
  var remoteset = IDBFS.getRemoteSet;
  var readable = withoutpageowned(remoteset);
  IDBFS.getRemoteSet = function(mount, callback) {
    (reading ? readable : remoteset)(mount, callback);
  };
  function empty() { return FS.readdir('/game').length <= 2; }
  // Saves of earlier versions, kept under "/game", move over once: copied into the game's own
  // database, which from then on is never empty again.
  function moveold(done) {
    from = '/game';
    FS.syncfs(
        true, function(err) {
          from = ours;
          if (err || empty()) return done();
          FS.syncfs(
              false, function(err) {
                if (err) console.error('kelvora: could not move the old saves', err);
                done();
              });
        });
  }
  // Whether the old database is there, asked beside the read rather than after it (a browser that
  // cannot list its databases is asked by reading it).
  var olddb = Promise.resolve(true);
  try {
    if (idb.databases) {
      olddb = idb.databases().then(
          function(list) { return list.some(function(db) { return db.name == '/game'; }); },
          function() { return false; });
    }
  } catch (e) {
    olddb = Promise.resolve(false);
  }
  FS.syncfs(
      true, function(err) {
        if (err) {
          console.error('kelvora: could not read the game folder from IndexedDB', err);
          start('refused');
          return;
        }
        if (!empty()) return start();
        olddb.then(function(has) {
          if (has)
            moveold(start);
          else
            start();
        });
      });
});

}  // namespace

// raylib's web back end hands control to the browser in every event poll with emscripten_sleep(0),
// which only an Asyncify build can do, at nearly half the program's size. The game's frames run
// from the browser's own loop, which delivers the events between frames: nothing to hand over.
extern "C" void emscripten_sleep(unsigned int) {}

// Called from JavaScript once IndexedDB has filled the game folder.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_start() {
  kelvora_mark("folder-read");
  // Emscripten starts a process with the umask 0777, so every new file would get no permission
  // bits; the usual one gives files the mode a desktop gives them.
  ::umask(022);
  stage();
  std::error_code ec;
  fs::current_path(game, ec);
  if (ec) {
    std::fputs("kelvora: no game folder\n", stderr);
    return;
  }
  Speech::install(Speech::platformbackend());
  // The page sets the picture's size itself (kelvora_canvas): the room it has, never a size
  // saved by another screen.
  Game::windowsizefollows = false;
  // The page fetches the music and the ending's frames once the title shows (kelvora_media).
  CutscenePlayer::framesfollow = true;
  Game::soundlater = true;
  Game::startup();
  // The browser paces the frames; a frame-rate wait inside a frame would only spin.
  Picture::framerate(0);
  kelvora_mark("started");
  emscripten_set_main_loop(frame, 0, 0);
}

// The page's canvas covers cssw x cssh CSS pixels and shows width x height real pixels. The
// picture is laid out on the CSS size, as the desktop's on its window's, and drawn into the real
// pixels, sharp on any screen: a console row is as high on a phone as on a desktop page.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_canvas(int width, int height, int cssw, int cssh) {
  if (!IsWindowReady() || width <= 0 || height <= 0 || cssw <= 0 || cssh <= 0) return;
  WindowSize = WindowDims{cssw, cssh};
  if (width == GetRenderWidth() && height == GetRenderHeight()) return;
  SetWindowSize(width, height);
}

// Another tab of this browser takes the game folder over. The game ends here as a closed window
// ends it, with what the editor holds and the save written, and no frame runs after: a tab in
// the background gets no frames, so this cannot wait for the next one. The page hands the folder
// over once those writes have reached IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_leave() {
  static bool left = false;
  if (left || !IsWindowReady()) return;
  left = true;
  emscripten_cancel_main_loop();
  Game::shutdown();
}

// The page has put the music and the ending's frames under /ship/assets, or given up on them.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_media() { Game::mediaarrived(); }

// The page has put the files of the language the game waits for under /ship/lang (ok), or could
// not have them.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_language(int ok) {
  Language::arrived(ok != 0);
  // Same code, new words: the picture is drawn again.
  Picture::forget();
}

int main() {
  kelvora_mark("main");
  kelvora_mount();
  return 0;
}
