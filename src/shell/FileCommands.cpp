#include "shell/FileCommands.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "platform/FileIO.h"
#include "shell/HomeDir.h"
#include "shell/Text.h"

namespace fs = std::filesystem;

void getls() {
  ls.clear();
  const fs::path home = homedir();
  std::error_code ec;
  if (!fs::is_directory(home, ec)) return;
  fs::directory_iterator it(home, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // An entry that cannot be examined (a link loop, for one) is simply not a file to list.
    std::error_code kind;
    if (it->is_regular_file(kind)) ls.push_back(it->path().filename().string() + "\n");
  }
  if (ec) throw fs::filesystem_error("cannot list the home directory", home, ec);
}

namespace {

// The boot file is never edited, whatever the name it is reached by ("./boot.ini", a link).
bool issystemfile(const fs::path& path) {
  const fs::path system = homedir() / "boot.ini";
  std::error_code ec;
  if (fs::equivalent(path, system, ec)) return true;
  const fs::path a = fs::weakly_canonical(path, ec);
  if (ec) return true;
  const fs::path b = fs::weakly_canonical(system, ec);
  return !ec && a == b;
}

}  // namespace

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
    const auto word = Utils::secondword(line);
    if (!word) {
      // TRANSLATORS: cat typed without a file name.
      Utils::PrintScreen({tr("nulinput\n")});
      return false;
    }
    const auto path = homefile(*word, true);
    if (!path || !fs::exists(*path)) return false;
    // Only regular files are read: a directory holds no text, and a pipe would block the game
    // waiting for a writer.
    const FileIO::File in = FileIO::openread(path->string());
    if (!in) {
      Utils::PrintScreen({tr("couldntopenfile\n")});
      return false;
    }
    if (FileIO::toolarge(in.get())) {
      Utils::PrintScreen({tr(FileIO::toolargeline)});
      return true;
    }
    // Straight into the console, one row at a time: a big file is held once, as its rows.
    FileIO::LineReader reader(in.get());
    std::string text;
    while (reader.next(text)) Utils::printline(text);
    return true;
  } catch (const std::exception& e) {
    Utils::PrintScreen({trf("exception %s\n", e.what())});
    return false;
  }
}

bool del(const std::string& line) {
  try {
    getls();
    if (ls.empty()) return false;
    const auto name = Utils::secondword(line);
    if (!name) return false;
    const auto path = homefile(*name, false);
    if (!path) return false;
    std::cout << path->string() << std::endl;
    // The name itself is what goes: a link is removed as a link, even one that leads nowhere or
    // round in a loop.
    if (!fs::exists(fs::symlink_status(*path))) return false;
    return FileIO::removefile(path->string());
  } catch (const std::exception& e) {
    std::cout << e.what() << std::flush;
    return false;
  }
}

bool ee(const std::string& line) {
  const auto name = Utils::secondword(line);
  if (!name) {
    Utils::PrintScreen({tr("specify file to edit / create\n")});
    return true;
  }
  const auto path = homefile(*name, true);
  if (!path || issystemfile(*path)) {
    Utils::PrintScreen({tr("access denied.\n")});
    return true;
  }
  if (!simpleedit::open(*path)) Utils::PrintScreen({tr("access denied.\n")});
  return true;
}

}  // namespace Commands
