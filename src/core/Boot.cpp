#include "core/Boot.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "BootDigest.h"
#include "apps/MediaPlayer.h"
#include "console/Console.h"
#include "core/Security.h"
#include "core/StaticVars.h"
#include "platform/FileIO.h"
#include "raylib.h"
#include "shell/Apps.h"
#include "shell/HomeDir.h"

namespace {

// Generated from the shipped boot.ini, so a changed system file is always noticed.
const std::string bootdigest = KELVORA_BOOT_DIGEST;

const char* const bootnotesfile = "kelvora.notes";

void infect() {
  Utils::PrintScreen({"mbr not found.\n"});
  infected = true;
}

void checksystemfile() {
  try {
    const std::string path = (homedir() / "boot.ini").string();
    const std::string digest = sha256_file(path);
    std::cout << digest << std::endl;
    if (digest != bootdigest) {
      infect();
      return;
    }
    Utils::PrintScreen({"booting...\n", "Welcome to Vessix OS\n",
                        "The first open source operating system of the 21st century\n",
                        "#################################\n", "this OS comes with a manual\n",
                        "to use the manual type man %page%\n", "use clist to list commands\n",
                        "#################################\n"});
  } catch (const std::exception&) {
    // Missing, unreadable or undigestible: the player only ever sees the failure line.
    infect();
  }
}

}  // namespace

void keepbootnotes(const std::vector<std::string>& rows) {
  std::string kept;
  FileIO::readfile(bootnotesfile, kept);
  for (const std::string& row : rows) kept += row;
  if (!FileIO::writefile(bootnotesfile, kept)) {
    std::cerr << "could not keep a note for the next boot in " << bootnotesfile << std::endl;
  }
}

void loadbootnotes() {
  std::vector<std::string> lines;
  if (!FileIO::readlines(bootnotesfile, lines)) return;
  for (const std::string& line : lines) bootnotes.push_back(line + "\n");
}

void bootsequence() {
  checksystemfile();
  if (!bootnotes.empty()) Utils::PrintScreen(bootnotes);
  bootnotes.clear();
  // Told once: a later boot has nothing more to say about it.
  if (FileIO::isreadable(bootnotesfile)) FileIO::removefile(bootnotesfile);
  if (infected) return;
  MediaPlayer::RefreshList();
  runscript("./apps/homedir/AUTORUN.shell");
}
