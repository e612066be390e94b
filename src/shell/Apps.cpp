#include "shell/Apps.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "console/Console.h"
#include "core/Consts.h"
#include "lang/Catalogue.h"
#include "platform/FileIO.h"
#include "shell/Input.h"
#include "shell/Text.h"

namespace fs = std::filesystem;

namespace {

// A script that starts itself, directly or through others, must not recurse without end.
constexpr int maxscriptdepth = 16;
// Scripts that each start others several times stay under the depth limit yet multiply their
// work; one outermost run gets this many lines, nested scripts included. The shipped scripts
// and any ordinary nesting use a tiny part of it.
constexpr long maxscriptlines = 10000;
// What the lines print counts too: a few lines that each print a big file would otherwise fill
// memory. Far more than a screen of text, far less than a freeze.
constexpr std::uint64_t maxscriptbytes = std::uint64_t{8} << 20;
int scriptdepth = 0;
long scriptlines = 0;
std::uint64_t printedbefore = 0;  // the console's byte count when the outermost script started
bool toodeepreported = false;     // this run hit the depth limit
bool outoflines = false;          // this run used up its lines

// From the last '.' on; a name whose only '.' leads it (".shell") has none.
std::string extensionof(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  return name.substr(dot);
}

// The regular files directly in ./apps/, in the file system's order. A missing or unreadable
// folder simply means no apps.
std::vector<std::string> appfiles() {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it("./apps/", ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind)) names.push_back(it->path().filename().string());
  }
  if (ec) names.clear();
  return names;
}

}  // namespace

void loadapppaths() {
  apppaths.clear();
  const std::vector<std::string> names = appfiles();
  for (const std::string& name : names) {
    if (extensionof(name) == ".lua") apppaths.push_back(name);
  }
  for (const std::string& name : names) {
    if (Utils::tolowercasestring(extensionof(name)) == ".shell") apppaths.push_back(name);
  }
  for (const std::string& name : names) {
    if (Utils::tolowercasestring(extensionof(name)) == ".fexe") apppaths.push_back(name);
  }
}

void runscript(const std::string& path) {
  // Once a run has hit the limit it starts no further scripts: the outer scripts carry on with
  // their other lines, but a script that starts itself several times would otherwise run its
  // lines a number of times that grows as a power of the depth and freeze the game.
  if (toodeepreported) return;
  if (scriptdepth >= maxscriptdepth) {
    Utils::PrintScreen({tr("script nesting too deep\n")});
    toodeepreported = true;
    return;
  }
  if (outoflines) return;
  const FileIO::File in = FileIO::openread(path);
  if (in && FileIO::toolarge(in.get())) {
    Utils::PrintScreen({tr(FileIO::toolargeline)});
    return;
  }
  if (scriptdepth == 0) printedbefore = Utils::printedbytes();
  scriptdepth++;
  std::optional<FileIO::LineReader> reader;
  if (in) reader.emplace(in.get());
  std::string line;
  while (reader && !outoflines && reader->next(line)) {
    if (++scriptlines > maxscriptlines || Utils::printedbytes() - printedbefore > maxscriptbytes) {
      Utils::PrintScreen({tr("scripts stopped: too many lines in one run\n")});
      outoflines = true;
      break;
    }
    try {
      Input::execcmd(line);
    } catch (const std::exception&) {
      // A failing line never stops the script.
    }
  }
  scriptdepth--;
  // The next run gets the full depth and all its lines again.
  if (scriptdepth == 0) {
    toodeepreported = false;
    outoflines = false;
    scriptlines = 0;
  }
}

namespace Commands {

bool alist(const std::string& line) {
  const auto word = Utils::secondword(line);
  if (!word) {
    std::vector<std::string> rows;
    rows.reserve(apppaths.size());
    for (const std::string& name : apppaths) rows.push_back(name + "\n");
    Utils::PrintScreen(rows);
    return true;
  }
  if (Utils::tolowercasestring(*word) != "refresh") return runapp(line);
  loadapppaths();
  Utils::PrintScreen({tr("reloaded..\n")});
  return true;
}

bool runapp(const std::string& line) {
  for (const std::string& name : apppaths) {
    if (name != line) continue;
    const std::string kind = Utils::tolowercasestring(name);
    if (kind.find("shell") != std::string::npos) {
      runscript("./apps/" + name);
      return true;
    }
    if (kind.find("lua") != std::string::npos) {
      Utils::PrintScreen(
          {tr("lua scripting is not supported in the linux build of this game\n"
              "due to time constrains\n")});
      return false;
    }
    if (kind.find("fexe") != std::string::npos) {
      Utils::PrintScreen(
          {tr("fexe (dll) modding is not supported in the linux build of this game\n"
              "due to time constrains\n")});
      return false;
    }
  }
  return false;
}

}  // namespace Commands
