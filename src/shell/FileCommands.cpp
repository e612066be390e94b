#include "shell/Commands.h"

void getls() {}

namespace Commands {

bool list() { return false; }
bool cat(const std::string&) { return false; }
bool del(const std::string&) { return false; }
bool ee(const std::string&) { return true; }

}  // namespace Commands
