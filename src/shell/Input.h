#pragma once
#include <string>

namespace Input {
// Runs one command line; true when the line was handled. Scripts call it re-entrantly.
bool execcmd(const std::string& line);
}  // namespace Input
