#pragma once
// Installed apps: the list of them, scripts, and starting one by its exact file name.
#include <string>

// Rebuilds apppaths from ./apps/.
void loadapppaths();
// Runs a script file line by line through the dispatcher; results and errors of single lines are
// ignored. A file that cannot be opened runs nothing.
void runscript(const std::string& path);

namespace Commands {
// "alist" / "alist refresh".
bool alist(const std::string& line);
bool runapp(const std::string& line);
}  // namespace Commands
