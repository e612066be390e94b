#include "core/Boot.h"

#include <exception>
#include <iostream>
#include <string>

#include "BootDigest.h"
#include "apps/MediaPlayer.h"
#include "console/Console.h"
#include "core/Security.h"
#include "core/StaticVars.h"
#include "raylib.h"
#include "shell/Apps.h"
#include "shell/HomeDir.h"

namespace {

// Generated from the shipped boot.ini, so a changed system file is always noticed.
const std::string bootdigest = KELVORA_BOOT_DIGEST;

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

void bootsequence() {
  checksystemfile();
  if (!bootnotes.empty()) Utils::PrintScreen(bootnotes);
  bootnotes.clear();
  if (infected) return;
  MediaPlayer::RefreshList();
  runscript("./apps/homedir/AUTORUN.shell");
}
