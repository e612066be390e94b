#pragma once
// Text helpers shared by the shell and the apps. A leaf: it depends on nothing of the game.
#include <optional>
#include <string>
#include <vector>

namespace Utils {
// Pieces of text at every occurrence of sep; empty pieces kept, always at least one.
std::vector<std::string> split(const std::string& text, const std::string& sep);
// Copy with A-Z lower-cased; every other byte unchanged whatever the locale.
std::string tolowercasestring(std::string text);
// The second space-separated word of a command line (possibly empty), if the line has one.
std::optional<std::string> secondword(const std::string& line);
}  // namespace Utils
