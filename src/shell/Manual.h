#pragma once
#include <string>

// Fills the manual's pages (once, at start-up).
void loadmanual();

namespace Commands {
// "man" and "man PAGE".
bool man(const std::string& line);
}  // namespace Commands
