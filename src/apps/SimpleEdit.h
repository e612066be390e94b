#pragma once
#include <filesystem>
#include <string>

namespace simpleedit {
// Opens the file at path, in the home directory, in the editor (after ee's checks). False, with
// nothing changed, when something exists there that cannot be read as a file.
bool open(const std::filesystem::path& path);
// One frame of the editor while it owns the terminal.
void handleinput();
// Saves and closes, as Escape does. When the save fails the editor stays open with its text and
// says so; a second close in a row leaves without saving. True once the editor is closed.
bool close();
// Writes the editor's text to path; false when the file could not be written.
bool stf(const std::string& path);
}  // namespace simpleedit
