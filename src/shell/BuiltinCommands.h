#pragma once
// The built-in commands without files: each returns the dispatcher's result.
#include <string>

namespace Commands {
bool clear();
bool exitgame();
bool clist();
bool toggledebug();
bool color(const std::string& line);
bool bcolor(const std::string& line);
// speech, speech on|off, speech keys on|off: tells or sets speech and saves it.
bool speech(const std::string& line);
// A command that changed a setting saves it; when that fails the player is told in one line.
void saveortell();
}  // namespace Commands
