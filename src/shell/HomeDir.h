#pragma once
// Where the player's home directory is, and which of the player's words name a file in it.
// A leaf: the shell and the apps use it, and it uses neither.
#include <filesystem>
#include <optional>
#include <string>

// The player's home directory: the working directory, then "apps", then "homedir".
std::filesystem::path homedir();

// The path of the file that the player's word names in the home directory, when it cannot climb
// out of it: no absolute names, no "..", and no symbolic link inside that leads elsewhere. With
// followlast false the last component itself may be a link (del removes the link, not its
// target). Nothing when the word names no file.
std::optional<std::filesystem::path> homefile(const std::string& name, bool followlast);
