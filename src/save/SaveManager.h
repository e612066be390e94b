#pragma once

namespace SaveSystem {
// Writes the settings and progress to save.xml.
void Save();
// Reads save.xml into the settings and progress; writes the defaults when it cannot be read.
void Load();
}  // namespace SaveSystem
