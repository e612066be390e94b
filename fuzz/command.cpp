// Command lines straight into the shell's dispatcher after a normal boot, one per input line,
// caught the way the prompt catches them.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "FuzzGame.h"
#include "core/StaticVars.h"
#include "shell/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzgame::bootedgame();
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 0; n < 64 && !quitting && std::getline(lines, line); ++n) {
    try {
      Input::execcmd(line);
    } catch (const std::exception&) {
      // The prompt shows these and goes on; anything else would end the game.
    }
  }
  fuzzgame::frame();
  fuzzgame::checkoutside();
  return 0;
}
