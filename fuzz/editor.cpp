// Frames of keys and characters into the editor, on a shipped file or a new one. While it is
// open the editor's rows are what Escape saves: the file must then hold exactly them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "core/StaticVars.h"
#include "raylib.h"
#include "shell/Input.h"

namespace {

const char* const names[] = {"notes.txt", "fresh.txt", "proxies.host", "AUTORUN.shell"};

std::string rows() {
  std::string text;
  for (const std::string& row : simpleedit::editorbuff) text += row + '\n';
  return text + std::string(linebuffer.begin(), linebuffer.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string name = names[data[0] % 4];
  fuzzgame::bootedgame();
  Input::execcmd("ee " + name);
  if (apprunning != ownereditor) fuzzgame::fault("ee did not open the editor on " + name);

  fuzzgame::playbytes(data + 1, size - 1, [] { return apprunning != ownereditor; });
  if (apprunning == ownereditor && !quitting) {
    const std::string expected = rows();
    fuzzgame::Input escape;
    escape.press = {KEY_ESCAPE};
    fuzzgame::frame(escape);
    if (apprunning == ownereditor) fuzzgame::fault("Escape did not close the editor");
    if (!stringbuffer.empty() && stringbuffer.back().rfind("saved ", 0) == 0 &&
        fuzzgame::readfile(fuzzgame::home() / name) != expected) {
      fuzzgame::fault("the saved file differs from the editor's rows");
    }
  }
  fuzzgame::checkoutside();
  return 0;
}
