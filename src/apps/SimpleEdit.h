#pragma once
#include <string>

namespace simpleedit {
// Opens the file named by the line's second word in the editor (after ee's checks).
void open(const std::string& line);
// One frame of the editor while it owns the terminal.
void handleinput();
// Writes the editor's text to path; false when the file could not be written.
bool stf(const std::string& path);
}  // namespace simpleedit
