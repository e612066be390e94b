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
#include "lang/Catalogue.h"
#include "lang/Language.h"
#include "platform/FileIO.h"
#include "raylib.h"
#include "shell/Apps.h"
#include "shell/HomeDir.h"

namespace {

// Generated from the shipped boot.ini, so a changed system file is always noticed.
const std::string bootdigest = KELVORA_BOOT_DIGEST;

const char* const bootnotesfile = "kelvora.notes";

void infect() {
  Utils::PrintScreen({tr("mbr not found.\n")});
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
    Utils::PrintScreen({tr("booting...\n"), tr("Welcome to Vessix OS\n"),
                        tr("The first open source operating system of the 21st century\n"),
                        "#################################\n", tr("this OS comes with a manual\n"),
                        // TRANSLATORS: "man" is the command; %page% stands for the page number
                        // the player types. Both stay as they are.
                        // xgettext:no-c-format
                        tr("to use the manual type man %page%\n"),
                        // TRANSLATORS: clist is the command's name and stays as it is.
                        tr("use clist to list commands\n"), "#################################\n"});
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
  Language::furnishhome();
  checksystemfile();
  // Notes are kept in English and told in the player's language.
  if (!bootnotes.empty()) {
    std::vector<std::string> told;
    told.reserve(bootnotes.size());
    for (const std::string& note : bootnotes) told.emplace_back(tr(note.c_str()));
    Utils::PrintScreen(told);
  }
  bootnotes.clear();
  // Told once: a later boot has nothing more to say about it.
  if (FileIO::isreadable(bootnotesfile)) FileIO::removefile(bootnotesfile);
  if (infected) return;
  MediaPlayer::RefreshList();
  runscript("./apps/homedir/AUTORUN.shell");
}
