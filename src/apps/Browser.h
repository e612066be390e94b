#pragma once
#include <string>

namespace browser {
// The "browser <site>" command.
bool command(const std::string& line);
// One frame of the page view while the browser owns the terminal.
void handleinput();
}  // namespace browser

namespace Utils {
// True when a line of the proxies file equals code, both case-folded. Re-read on every call.
bool containsproxy(const std::string& code);
}  // namespace Utils
