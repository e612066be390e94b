#pragma once
#include <filesystem>
#include <string>

namespace simpleedit {
// Opens the file at path, in the home directory, in the editor (after ee's checks). False, with
// nothing changed, when something exists there that cannot be read as a file.
bool open(const std::filesystem::path& path);
// One frame of the editor while it owns the terminal.
void handleinput();
// Writes the editor's text to path; false when the file could not be written.
bool stf(const std::string& path);
}  // namespace simpleedit
