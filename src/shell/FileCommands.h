#pragma once
// The commands on the files of the home directory; each takes the whole command line where it
// has arguments and returns the dispatcher's result.
#include <string>

// Refills the home-directory listing ls.
void getls();

namespace Commands {
bool list();
bool cat(const std::string& line);
bool del(const std::string& line);
bool ee(const std::string& line);
}  // namespace Commands
