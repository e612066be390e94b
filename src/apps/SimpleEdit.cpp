#include "apps/SimpleEdit.h"

namespace simpleedit {

void open(const std::string&) {}
void handleinput() {}
void stf(const std::string&) {}

}  // namespace simpleedit
