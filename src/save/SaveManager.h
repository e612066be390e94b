#pragma once
#include <cstdint>

namespace SaveSystem {
// A save file larger than this is no save the game wrote: it is treated as unreadable.
constexpr std::uintmax_t maxsavebytes = std::uintmax_t{1} << 20;
// Writes the settings and progress to save.xml. False (and "err saving" on stderr) when the
// file could not be written, or may not be (another game runs from this folder, or an unreadable
// save could not be kept aside); the old file is then left as it was.
bool Save();
// Reads save.xml into the settings and progress. A save that cannot be read is first kept
// beside itself under a name no earlier kept save has (save.xml.broken, save.xml.broken.1, ...),
// with a note for the boot naming it; then the defaults are written. Where no save can be
// written (save.xml is a folder, or the folder takes nothing), the boot is told so once.
void Load();
}  // namespace SaveSystem
