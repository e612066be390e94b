#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "core/StaticVars.h"
#include "raylib.h"
#include "shell/Commands.h"
#include "shell/Input.h"

namespace fs = std::filesystem;

namespace {

bool within(const fs::path& base, const fs::path& target) {
  const auto diverge = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  return diverge.first == base.end();
}

// The player's word names a file of the home directory only when it cannot climb out of it:
// no absolute names, no "..", and no symbolic link inside that leads elsewhere. With
// followlast false the last component itself may be a link (del removes the link, not its
// target).
bool namesfile(const std::string& name, bool followlast) {
  const fs::path word(name);
  if (word.has_root_path()) return false;
  for (const fs::path& part : word) {
    if (part == "..") return false;
  }
  std::error_code ec;
  const fs::path home = fs::weakly_canonical(homedir(), ec);
  if (ec) return false;
  const fs::path full = homedir() / word;
  // A link whose target does not exist yet cannot be resolved here; writing through it would
  // create its target wherever it points, so such a name counts as no file.
  if (followlast && fs::is_symlink(fs::symlink_status(full, ec)) && !fs::exists(full, ec)) {
    return false;
  }
  fs::path resolved;
  if (followlast) {
    resolved = fs::weakly_canonical(full, ec);
  } else {
    resolved = fs::weakly_canonical(full.parent_path(), ec) / full.filename();
  }
  return !ec && within(home, resolved);
}

// The second word of a command line, if the line has one.
bool fileword(const std::string& line, std::string& word) {
  const auto words = Utils::split(line, " ");
  if (words.size() < 2) return false;
  word = words[1];
  return true;
}

}  // namespace

fs::path homedir() { return fs::path(GetWorkingDirectory()) / "apps" / "homedir"; }

void getls() {
  ls.clear();
  const fs::path home = homedir();
  if (!fs::exists(home) || !fs::is_directory(home)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(home)) {
    if (entry.is_regular_file()) ls.push_back(entry.path().filename().string() + "\n");
  }
}

namespace Commands {

bool list() {
  try {
    getls();
    Utils::PrintScreen(ls);
    return true;
  } catch (const std::exception& e) {
    std::cout << e.what() << std::flush;
    return false;
  }
}

bool cat(const std::string& line) {
  try {
    std::string name;
    if (!fileword(line, name)) {
      Utils::PrintScreen({"nulinput\n"});
      return false;
    }
    if (!namesfile(name, true)) return false;
    const fs::path path = homedir() / name;
    if (!fs::exists(path)) return false;
    std::ifstream in;
    // Only regular files are read: a directory opens as a stream on Linux but holds no text,
    // and a pipe would block the game waiting for a writer.
    if (fs::is_regular_file(path)) in.open(path);
    if (!in.is_open()) {
      Utils::PrintScreen({"couldntopenfile\n"});
      return false;
    }
    std::vector<std::string> rows;
    std::string text;
    while (std::getline(in, text)) rows.push_back(text + "\n");
    Utils::PrintScreen(rows);
    return true;
  } catch (const std::exception& e) {
    Utils::PrintScreen({"exception " + std::string(e.what()) + "\n"});
    return false;
  }
}

bool del(const std::string& line) {
  try {
    getls();
    if (ls.empty()) return false;
    std::string name;
    if (!fileword(line, name) || !namesfile(name, false)) return false;
    const fs::path path = homedir() / name;
    std::cout << path.string() << std::endl;
    if (!fs::exists(path)) return false;
    return fs::remove(path);
  } catch (const std::exception& e) {
    std::cout << e.what() << std::flush;
    return false;
  }
}

bool ee(const std::string& line) {
  std::string name;
  if (!fileword(line, name)) {
    Utils::PrintScreen({"specify file to edit / create\n"});
    return true;
  }
  if (name == "boot.ini" || !namesfile(name, true)) {
    Utils::PrintScreen({"access denied.\n"});
    return true;
  }
  simpleedit::open(line);
  return true;
}

}  // namespace Commands
