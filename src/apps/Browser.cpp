#include "apps/Browser.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "console/Console.h"
#include "console/Renderer.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "lang/Language.h"
#include "platform/FileIO.h"
#include "raylib.h"
#include "save/SaveManager.h"
#include "shell/HomeDir.h"
#include "shell/Text.h"
#include "speech/Speech.h"

namespace fs = std::filesystem;

namespace browser {

namespace {

enum class Rule {
  Proxied,  // needs its code; opens up to its progress window
  Landing,  // always opens; starts the story
  Open,     // no code; opens only before the story has moved on
  Ending,   // needs its code; the end of the road
};

struct Site {
  const char* name;
  const char* code;  // empty when none is needed
  int window;        // highest progress at which the page still opens
  int progress;      // progress once the page is reached
  Rule rule;
};

// Tested in this order. The story walks them 4, 5, 1, 2, 3, then 6.
const Site sites[] = {
    {"deadletter.net", "qaze", 1, 2, Rule::Proxied},
    {"nullharbor.org", "relay40617kbnvqze", 2, 3, Rule::Proxied},
    {"quietroom.net", "tqelvrom", 3, 4, Rule::Proxied},
    {"greywire.net", "", 0, 0, Rule::Landing},
    {"mothlight.org", "", 0, 1, Rule::Open},
    {"kelvora.onion", "zopkefnartcubyleg", 0, 4, Rule::Ending},
};

// The page's progress could not be saved; the player hears of it when the page closes, as the
// page has the screen until then.
bool unsaved = false;

const char* const cheatingmessage =
    // TRANSLATORS: what the last site answers a player who has its code but skipped the story.
    N_("key accepted. path not walked. we do not open for cheaters.\n");

const Site* findsite(const std::string& folded) {
  for (const Site& s : sites) {
    if (folded == s.name) return &s;
  }
  return nullptr;
}

void notfound() {
  apprunning = ownershell;
  Utils::PrintScreen({"404\n"});
}

// Reads a page into lines. Anything that exists counts as reached; what cannot be read as a
// regular file (a directory, a pipe that would block, a file without read permission) is an
// empty page. Only when the file system cannot even say whether the page exists is there no
// page at all, so a broken disk never moves the story on.
bool readpage(const fs::path& path, std::vector<std::string>& lines) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return false;
  std::vector<std::string> text;
  if (FileIO::readlines(path.string(), text)) {
    for (std::string& line : text) lines.push_back(std::move(line) + "\n");
  }
  return true;
}

// Shows the page named as typed and moves the story to progress. Returns false when there is
// no page to show; then nothing has changed.
bool openpage(const std::string& typed, int progress) {
  const fs::path path = fs::path(GetWorkingDirectory()) / Language::sitepath(typed);
  std::vector<std::string> lines;
  if (!readpage(path, lines)) return false;

  // Progress goes to the disk as soon as it moves, so closing the window never loses it.
  const bool moved = webprogress != progress;
  webprogress = progress;
  if (moved && !SaveSystem::Save()) unsaved = true;
  apprunning = ownerbrowser;
  browserbuff = std::move(lines);
  filename = typed;
  currentline = 0;
  // The page takes the screen: it is read from its first line, and the shell's rows go unsaid.
  Speech::cleared();
  Speech::silence();
  Speech::answer();
  Speech::sayrows(browserbuff, 0, browserbuff.size());
  return true;
}

// The screen the page shows after PgDn, Home, PgUp or End, read from its top row.
void sayscreen() {
  Speech::silence();
  Speech::answer();
  for (const std::string& row : Renderer::screenrows()) Speech::say(row);
}

// Up and Down read the line they move to; past the last line, or pressed there, the player hears
// that the page ends.
void sayline(int before, bool down) {
  const int last = static_cast<int>(browserbuff.size());
  if (currentline >= last && (currentline != before || (down && Speech::on()))) {
    Speech::tell({tr("end of page")});
    return;
  }
  if (currentline == before) return;
  Speech::interrupt(browserbuff[static_cast<std::size_t>(currentline)]);
}

// A held arrow key, as a text field repeats it: once when it goes down, then again after a
// short delay, a few times a second.
struct Held {
  double since = 0;
  double last = 0;
};
constexpr double repeatdelay = 0.5;
constexpr double repeatgap = 0.05;

bool stepped(int key, Held& held) {
  const double now = GetTime();
  if (IsKeyPressed(key)) {
    held = Held{now, now};
    return true;
  }
  if (!IsKeyDown(key) || now - held.since < repeatdelay || now - held.last < repeatgap) {
    return false;
  }
  held.last = now;
  return true;
}

// Up and Down: with speech on one line a press (a tap never skips a line unheard), otherwise one
// line a frame while held. Returns whether Down asked to move.
bool arrows(int last) {
  static Held up;
  static Held down;
  const bool voiced = Speech::on();
  const bool goup = voiced ? stepped(KEY_UP, up) : IsKeyDown(KEY_UP);
  const bool godown = voiced ? stepped(KEY_DOWN, down) : IsKeyDown(KEY_DOWN);
  if (goup && currentline > 0) currentline--;
  if (godown && currentline < last) currentline++;
  return godown;
}

}  // namespace

bool command(const std::string& line) {
  const auto word = Utils::secondword(line);
  if (!word) {
    Utils::PrintScreen({tr("specify url to view\n")});
    return true;
  }
  const std::string& typed = *word;
  const Site* site = findsite(Utils::tolowercasestring(typed));
  if (site == nullptr) {
    notfound();
    return true;
  }

  switch (site->rule) {
    case Rule::Proxied:
      if (!Utils::containsproxy(site->code)) {
        notfound();
      } else if (webprogress > site->window) {
        reset();
        apprunning = ownershell;
      } else {
        openpage(typed, site->progress);
      }
      break;
    case Rule::Landing:
      if (!openpage(typed, webprogress < 0 ? 0 : webprogress)) apprunning = ownershell;
      break;
    case Rule::Open:
      if (webprogress > site->window) {
        notfound();
      } else {
        openpage(typed, site->progress);
      }
      break;
    case Rule::Ending:
      if (!Utils::containsproxy(site->code)) {
        notfound();
      } else if (webprogress >= site->progress) {
        currentscene = sceneending;
      } else {
        apprunning = ownershell;
        Utils::PrintScreen({tr(cheatingmessage)});
      }
      break;
  }
  return true;
}

void handleinput() {
  // Typing does nothing in the browser; drain the queue so nothing piles up.
  while (GetCharPressed() != 0) {
  }
  const int last = static_cast<int>(browserbuff.size());
  for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) {
    const int before = currentline;
    currentline = Renderer::pagemove(currentline, key, last);
    if (currentline != before) sayscreen();
    if (key == KEY_ESCAPE) {
      apprunning = ownershell;
      reset();
      currentline++;
      Speech::tell({tr("page closed, back at the prompt")});
      if (unsaved) Utils::PrintScreen({tr("could not save the game\n")});
      unsaved = false;
      return;
    }
  }

  const int before = currentline;
  const bool down = arrows(last);
  sayline(before, down);
  currentline = Renderer::wheelmove(currentline, last);

  // The renderer draws the page where it stands, with the console's scroll rule.
  Renderer::scrollto(currentline);
}

}  // namespace browser

namespace Utils {

bool containsproxy(const std::string& code) {
  // Read afresh on every call: codes typed into the editor count at once.
  const FileIO::File in = FileIO::openread((homedir() / "proxies.host").string());
  if (!in) {
    std::cout << "Failed to open proxies.host" << std::endl;
    return false;
  }
  if (FileIO::toolarge(in.get())) {
    PrintScreen({"proxies.host: ", tr(FileIO::toolargeline)});
    return false;
  }
  const std::string wanted = tolowercasestring(code);
  FileIO::LineReader reader(in.get());
  std::string line;
  while (reader.next(line)) {
    if (tolowercasestring(line) == wanted) return true;
  }
  return false;
}

}  // namespace Utils
