#pragma once
#include <cstdint>

namespace SaveSystem {
// A save file larger than this is no save the game wrote: it is treated as unreadable.
constexpr std::uintmax_t maxsavebytes = std::uintmax_t{1} << 20;
// Writes the settings and progress to save.xml. False (and "err saving" on stderr) when the
// file could not be written, or may not be (another game runs from this folder, or an unreadable
// save could not be kept aside); the old file is then left as it was.
bool Save();
// Saves, and when that fails tells the player in one console line (stderr has its own line).
bool SaveOrTell();
// Reads save.xml into the settings and progress. A save that cannot be read is first kept
// beside itself as save.xml.broken, with a note for the boot; then the defaults are written.
void Load();
}  // namespace SaveSystem
