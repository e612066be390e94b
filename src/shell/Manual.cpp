#include "core/Consts.h"
#include "shell/Commands.h"

void loadmanual() {}

namespace Commands {

bool man(const std::string&) { return false; }

}  // namespace Commands
