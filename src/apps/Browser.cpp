#include "apps/Browser.h"

namespace browser {

bool command(const std::string&) { return true; }
void handleinput() {}

}  // namespace browser

namespace Utils {

bool containsproxy(const std::string&) { return false; }

}  // namespace Utils
