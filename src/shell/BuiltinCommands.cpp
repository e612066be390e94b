#include "shell/BuiltinCommands.h"

#include <exception>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/Consts.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "save/SaveManager.h"
#include "shell/Text.h"
#include "speech/Speech.h"

namespace Commands {

void saveortell() {
  if (!SaveSystem::Save()) Utils::PrintScreen({tr("could not save the game\n")});
}

namespace {

// The sixteen colours that color and bcolor choose from, by code.
const Color colortable[16] = {
    {0, 0, 0, 255},       {230, 41, 55, 255},   {0, 228, 48, 255},    {0, 121, 241, 255},
    {253, 249, 0, 255},   {255, 0, 255, 255},   {0, 255, 255, 255},   {255, 255, 255, 255},
    {80, 80, 80, 255},    {255, 127, 127, 255}, {144, 238, 144, 255}, {173, 216, 230, 255},
    {255, 255, 237, 255}, {255, 128, 255, 255}, {224, 255, 255, 255}, {255, 255, 247, 255}};

// Sets target from the code in the line's second word and saves. A missing, unreadable or
// out-of-range code changes nothing and fails without a message.
bool setcolor(const std::string& line, Color& target) {
  try {
    const auto word = Utils::secondword(line);
    if (!word) return false;
    const int code = std::stoi(*word);
    if (code < 0 || code > 15) return false;
    target = colortable[code];
    saveortell();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool clear() {
  reset();
  return true;
}

bool exitgame() {
  // Leaving after a failed save would throw away the player's colours and progress, so exit
  // stays once and says why; a second exit in a row is the player's choice to go anyway.
  if (SaveSystem::Save() || exitunsaved) {
    quitting = true;
  } else {
    // TRANSLATORS: exit is the command and stays as it is.
    Utils::PrintScreen({tr("could not save the game: type exit again to quit without saving\n")});
    exitunsaved = true;
  }
  return true;
}

bool clist() {
  Utils::PrintScreen(
      // TRANSLATORS: the clist command's list. The commands, their arguments and %page% stay
      // as they are; only the words after "--" are yours. Keep one command a row.
      // xgettext:no-c-format
      {tr("exit -- exits\n"
          "clear -- clears screen\n"
          "clist -- lists commands\n"
          "alist -- lists applications [mods]\n"
          " arguments: refresh -- refreshes the installed app list\n"
          "man -- shows the manual%\n"
          " arguments: %page% -- can be used to view a specific page\n"
          "debug -- toggles the debug switch\n"
          "bcolor -- lets you change background color 1-15\n"
          "color -- lets you change text color 1-15\n"
          "ls -- lists file in home directory\n"
          "cat -- reads file\n"
          "del -- deletes file\n"
          "ee -- file editor\n"
          "browser -- view an url\n"
          "mediaplayer -- mediaplayer\n"
          " arguments: play -- plays song\n"
          " arguments: stop -- stops playing a song\n"
          " arguments: refresh -- refreshes music db\n")});
  return true;
}

bool toggledebug() {
  debug = !debug;
  saveortell();
  return true;
}

bool speech(const std::string& line) {
  const std::vector<std::string> words = Utils::split(Utils::tolowercasestring(line), " ");
  if (words.size() == 1) {
    // On only while the voice really speaks.
    const char* answer = !Speech::on()        ? tr("speech is off\n")
                         : Speech::speaking() ? tr("speech is on\n")
                                              : tr("speech is not available\n");
    Utils::PrintScreen({answer});
    return true;
  }
  if (words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
    Speech::set(words[1] == "on");
    saveortell();
    if (words[1] == "off") {
      // Said already, before the voice went quiet.
      const Speech::Unsaid quiet;
      Utils::PrintScreen({tr("speech off\n")});
    } else {
      Utils::PrintScreen({tr("speech on\n")});
      Speech::greet();
    }
    return true;
  }
  if (words.size() == 3 && words[1] == "keys" && (words[2] == "on" || words[2] == "off")) {
    Speech::setkeys(words[2] == "on");
    saveortell();
    Utils::PrintScreen({words[2] == "on" ? tr("speech keys on\n") : tr("speech keys off\n")});
    return true;
  }
  // TRANSLATORS: the commands named here stay as they are.
  Utils::PrintScreen({tr("use speech on, speech off, speech keys on or speech keys off\n")});
  return true;
}

bool color(const std::string& line) { return setcolor(line, textcolor); }

bool bcolor(const std::string& line) { return setcolor(line, bgcolor); }

}  // namespace Commands
