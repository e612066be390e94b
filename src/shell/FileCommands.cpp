#include "shell/FileCommands.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "apps/SimpleEdit.h"
#include "console/Console.h"
#include "core/StaticVars.h"
#include "shell/HomeDir.h"
#include "shell/Text.h"

namespace fs = std::filesystem;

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
    const auto word = Utils::secondword(line);
    if (!word) {
      Utils::PrintScreen({"nulinput\n"});
      return false;
    }
    const auto path = homefile(*word, true);
    if (!path || !fs::exists(*path)) return false;
    std::ifstream in;
    // Only regular files are read: a directory opens as a stream on Linux but holds no text,
    // and a pipe would block the game waiting for a writer.
    if (fs::is_regular_file(*path)) in.open(*path);
    if (!in.is_open()) {
      Utils::PrintScreen({"couldntopenfile\n"});
      return false;
    }
    // Straight into the console, one row at a time: a big file is held once, as its rows.
    std::string text;
    while (std::getline(in, text)) Utils::printline(text);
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
    const auto name = Utils::secondword(line);
    if (!name) return false;
    const auto path = homefile(*name, false);
    if (!path) return false;
    std::cout << path->string() << std::endl;
    if (!fs::exists(*path)) return false;
    return fs::remove(*path);
  } catch (const std::exception& e) {
    std::cout << e.what() << std::flush;
    return false;
  }
}

bool ee(const std::string& line) {
  const auto name = Utils::secondword(line);
  if (!name) {
    Utils::PrintScreen({"specify file to edit / create\n"});
    return true;
  }
  const auto path = *name == "boot.ini" ? std::nullopt : homefile(*name, true);
  if (!path) {
    Utils::PrintScreen({"access denied.\n"});
    return true;
  }
  simpleedit::open(*path);
  return true;
}

}  // namespace Commands
