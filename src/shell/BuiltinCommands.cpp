#include "shell/Commands.h"

namespace Commands {

bool clear() { return true; }
bool exitgame() { return true; }
bool clist() { return true; }
bool toggledebug() { return true; }
bool color(const std::string&) { return false; }
bool bcolor(const std::string&) { return false; }

}  // namespace Commands
