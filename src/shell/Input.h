#pragma once
#include <string>
#include <vector>

namespace Input {
// Runs one command line; true when the line was handled. Scripts call it re-entrantly.
bool execcmd(const std::string& line);
}  // namespace Input

namespace Utils {
// Pieces of text at every occurrence of sep; empty pieces kept, always at least one.
std::vector<std::string> split(const std::string& text, const std::string& sep);
// Copy with A-Z lower-cased; every other byte unchanged whatever the locale.
std::string tolowercasestring(std::string text);
}  // namespace Utils
