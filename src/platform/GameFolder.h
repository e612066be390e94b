#pragma once
// A player's own game folder filled from the shipped files, for a program that cannot play in
// the folder it came in (Windows' per-user copy when the program's folder cannot be written).
// Plain file copies, so it works on every platform.
#include <filesystem>
#include <string>

namespace GameFolder {

// Fills folder from shipped, which holds the apps/ and assets/ the program came with. The
// installed apps, the web pages and the assets are copied afresh whenever release differs from
// the release the folder was last filled from; the home folder is copied only when the folder
// has none, as a whole or not at all, and is the player's from then on, except boot.ini, the
// system file the boot checks, which follows a newly shipped one. False when the folder could
// not be made whole (the next start tries again).
bool stage(const std::filesystem::path& shipped, const std::filesystem::path& folder,
           const std::string& release);

}  // namespace GameFolder
