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
// Keeps the text at the end of a run, when the player can no longer be asked: in its file, or
// when that cannot be written, in a new rescue file beside it (or in the game folder), never
// over an earlier one. Draws and says nothing, and the editor stays as it is. Where the text
// went: filename, a rescue file's path, or empty when nothing could take it.
std::string keep();
}  // namespace simpleedit
