#include <exception>
#include <fstream>

#include "shell/Commands.h"
#include "shell/Input.h"

void loadapppaths() {}

void runscript(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    try {
      Input::execcmd(line);
    } catch (const std::exception&) {
      // A failing line never stops the script.
    }
  }
}

namespace Commands {

bool alist(const std::string&) { return false; }
bool runapp(const std::string&) { return false; }

}  // namespace Commands
