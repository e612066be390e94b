#pragma once

namespace SaveSystem {
// Writes the settings and progress to save.xml. False (and "err saving" on stderr) when the
// file could not be written; the old file is then left as it was.
bool Save();
// Reads save.xml into the settings and progress; writes the defaults when it cannot be read.
void Load();
}  // namespace SaveSystem
