#include "shell/Manual.h"

#include <exception>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/Consts.h"
#include "lang/Catalogue.h"
#include "shell/Text.h"

// The pages in English; man shows them in the player's language.
void loadmanual() {
  manual.push_back(
      // TRANSLATORS: the manual's pages (man 0 to man 12). Command names stay as they are; a
      // page starts with its number. The contents page's numbers are page numbers.
      N_("contents :\n 1 - 2 navigation\n 3 - 11 basic utility usage\n 12 - notes\n"));
  manual.push_back(N_(
      "1 - naviagation\n\nnavigation in the vessix shell is quite simple.\nas the vessix shell is "
      "quite similar to unix\ndue to the fact that its just a really modified fork of it\nso if "
      "you have basic knowledge of bash then just use it\n"));
  manual.push_back(N_("2 - ls\n\nlists all the files in your home directory\n"));
  manual.push_back(N_("3 - del\n\ndeletes a choosen file in your home directory\n"));
  manual.push_back(N_("4 - ee\n\nbasic unix inspired file editor\n"));
  manual.push_back(N_("5 - mediaplayer\n\nmusic playing utility\n"));
  manual.push_back(N_("6 - browser\n\nweb viewing utility\n"));
  manual.push_back(N_("7 - cat\n\nread file command\n"));
  manual.push_back(N_("8 - color\n\nfont color utility\n"));
  manual.push_back(N_("9 - bcolor\n\nbackground color utility\n"));
  manual.push_back(N_("10 - clear\n\nscreen clean utility\n"));
  manual.push_back(N_("11 - debug\n\ndebug utility\n"));
  manual.push_back(
      N_("12 use lua scripts if you want async execution\nuse shell scripts if you dont care"
         "\n"));
}

namespace Commands {

bool man(const std::string& line) {
  int page = 0;
  if (const auto word = Utils::secondword(line)) {
    try {
      page = std::stoi(*word);
    } catch (const std::exception&) {
      page = 0;  // not a number: the contents page
    }
  }
  try {
    // Negative numbers wrap to huge indexes, so at() refuses them like pages past the end.
    const std::string& text = manual.at(static_cast<std::size_t>(page));
    Utils::PrintScreen({tr(text.c_str())});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Commands
