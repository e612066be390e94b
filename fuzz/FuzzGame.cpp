#include "FuzzGame.h"

#include <sanitizer/common_interface_defs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "RaylibDouble.h"
#include "ResetState.h"
#include "core/Consts.h"
#include "core/Kelvora.h"
#include "core/Picture.h"
#include "core/StaticVars.h"
#include "save/SaveManager.h"

namespace fs = std::filesystem;

namespace fuzzgame {

namespace {

using Snapshot = std::map<std::string, std::string>;

struct Folder {
  fs::path root;  // holds game/ and outside/
  fs::path game;
  std::string freshsave;  // save.xml as a new game writes it
  Snapshot before;        // everything outside the home folder, before the first input
};

fs::path shippeddisk() { return fs::path(KELVORA_DATA_DIR) / "apps"; }

// Path -> what is there: a folder, a link and its target, or a file's kind, size, permissions
// and change time (any write moves the change time, and reading every file each run is slow).
Snapshot snapshot(const Folder& f) {
  Snapshot seen;
  const fs::path homefolder = f.game / "apps" / "homedir";
  const fs::path savefile = f.game / savefilename;
  fs::recursive_directory_iterator it(f.root);
  for (; it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    if (p == homefolder) {
      it.disable_recursion_pending();
      continue;
    }
    // The save, the copies of unreadable ones (save.xml.broken, save.xml.broken.1, ...) and the
    // lock file of older versions are the game's own files there.
    const std::string kept = savefilename + ".broken";
    const std::string name = p.filename().string();
    if (p == savefile || p == f.game / "kelvora.lock" ||
        (p.parent_path() == f.game && name.compare(0, kept.size(), kept) == 0)) {
      continue;
    }
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) fault("cannot examine " + p.string());
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino);
    if (S_ISLNK(st.st_mode)) {
      what += " -> " + fs::read_symlink(p).string();
    } else if (!S_ISDIR(st.st_mode)) {
      what += " " + std::to_string(st.st_size) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
              std::to_string(st.st_ctim.tv_nsec);
    }
    seen[fs::relative(p, f.root).string()] = what;
  }
  return seen;
}

// Copies a folder of folders and files through iostreams, which try again when a signal cuts a
// read or write short. libFuzzer's timeout timer sends one every few seconds, and the kernel copy
// behind fs::copy gives up on it (EINTR) under load.
void copytree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path into = to / entry.path().filename();
    if (entry.is_directory()) {
      copytree(entry.path(), into);
    } else {
      writefile(into, readfile(entry.path()));
    }
  }
}

// The shipped home folder is copied once, next to the game folder, so that every input starts
// from the same files even while the source tree changes.
void sethome(const Folder& f) {
  const fs::path homefolder = f.game / "apps" / "homedir";
  fs::remove_all(homefolder);
  copytree(f.root / "shippedhome", homefolder);
}

Folder makefolder() {
  Folder f;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kelvora-fuzz-XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr) fault("cannot make a temporary folder");
  f.root = pattern;
  f.game = f.root / "game";
  fs::create_directories(f.game / "apps");
  copytree(shippeddisk(), f.game / "apps");
  copytree(shippeddisk() / "homedir", f.root / "shippedhome");
  // Two songs the media player accepts, and a folder for cutscene frames that holds none.
  fs::create_directories(f.game / "assets" / "music");
  fs::create_directories(f.game / "assets" / "endingcutscene");
  writefile(f.game / "assets" / "music" / "first.mp3", "ID3 first");
  writefile(f.game / "assets" / "music" / "second.mp3", "ID3 second");
  writefile(f.root / "outside" / "keep.txt", "not the game's\n");
  fs::current_path(f.game);

  fake::resetall();
  resetsettings();
  SaveSystem::Save();
  f.freshsave = readfile(f.game / savefilename);
  f.before = snapshot(f);
  return f;
}

Folder& folder() {
  static Folder f = makefolder();
  return f;
}

// The temporary folder goes when the fuzzer ends normally; after a crash it stays for a look.
// A frame the game takes for unchanged is drawn all the same and must draw the picture on the
// screen: anything else is a change that would have stayed off the screen.
void checkunchanged() {
  fake::State& st = fake::state();
  const std::string difference = fake::difference(st.draws, st.shown);
  if (!difference.empty()) fault("a frame taken for unchanged draws otherwise: " + difference);
  st.draws = st.shown;
  st.indrawing = false;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    if (!folder().root.empty()) fs::remove_all(folder().root, ignored);
  }
};

}  // namespace

fs::path gamedir() { return folder().game; }
fs::path home() { return folder().game / "apps" / "homedir"; }

void fault(const std::string& why) {
  __sanitizer_report_error_summary(("kelvora: " + why).c_str());
  std::abort();
}

std::string readfile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writefile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

void freshgame() {
  static Cleanup cleanup;
  Folder& f = folder();
  fs::current_path(f.game);
  fake::resetall();
  resetsettings();
  resetstate();
  Picture::check = checkunchanged;
  Game::booted = false;
  sethome(f);
  writefile(f.game / savefilename, f.freshsave);
  Game::startup();
  currentscene = sceneos;
}

void bootedgame() {
  freshgame();
  frame();
}

void frame(const Input& in) {
  if (currentscene == scenetitle) fault("the title screen came back");
  fake::FrameInput fi;
  fi.press = in.press;
  fi.hold = in.hold;
  fi.codepoints = in.codepoints;
  fake::setinput(fi);
  Game::frame();
}

void playbytes(const std::uint8_t* data, std::size_t size, const std::function<bool()>& until) {
  // Enough for any story the input can tell, and a bound on the time one input takes.
  constexpr std::size_t maxframes = 4000;
  static const int keys[] = {KEY_ENTER, KEY_BACKSPACE, KEY_ESCAPE, KEY_F11,
                             KEY_UP,    KEY_DOWN,      KEY_LEFT,   KEY_RIGHT};
  Input in;
  std::size_t frames = 0;
  auto going = [&] { return !quitting && !(until && until()); };
  for (std::size_t i = 0; i < size && going() && frames < maxframes; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0) {
      frame(in);
      in = Input{};
      frames++;
    } else if (b <= 8) {
      in.press.push_back(keys[b - 1]);
    } else if (b == 9 || b == 10) {
      in.hold.push_back(b == 9 ? KEY_UP : KEY_DOWN);
    } else if (b == 14 && i + 2 < size) {
      in.codepoints.push_back(data[i + 1] << 8 | data[i + 2]);
      i += 2;
    } else {
      in.codepoints.push_back(b);
    }
  }
  if (going() && (!in.press.empty() || !in.hold.empty() || !in.codepoints.empty())) frame(in);
}

void checkoutside() {
  const Folder& f = folder();
  const Snapshot now = snapshot(f);
  if (now == f.before) return;
  for (const auto& [path, what] : now) {
    auto was = f.before.find(path);
    if (was == f.before.end()) fault("appeared outside the home folder: " + path);
    if (was->second != what) fault("changed outside the home folder: " + path);
  }
  for (const auto& [path, what] : f.before) {
    if (now.find(path) == now.end()) fault("gone from outside the home folder: " + path);
  }
}

}  // namespace fuzzgame
