// Script files: the input, split at zero bytes, becomes the home folder's AUTORUN.shell (run by
// the boot) and two installed script apps, which are then run by name.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "core/StaticVars.h"
#include "shell/Apps.h"
#include "shell/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 3) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  parts.resize(3);

  fuzzgame::freshgame();
  const auto apps = fuzzgame::gamedir() / "apps";
  fuzzgame::writefile(fuzzgame::home() / "AUTORUN.shell", parts[0]);
  fuzzgame::writefile(apps / "fuzzone.shell", parts[1]);
  fuzzgame::writefile(apps / "fuzztwo.shell", parts[2]);
  loadapppaths();

  fuzzgame::frame();  // the boot runs AUTORUN.shell
  for (const char* app : {"fuzzone.shell", "fuzztwo.shell"}) {
    if (quitting) break;
    try {
      Input::execcmd(app);
    } catch (const std::exception&) {
      // Shown by the prompt; the game goes on.
    }
  }
  fuzzgame::frame();

  // The installed scripts are outside the home folder: the game must have left them alone.
  if (fuzzgame::readfile(apps / "fuzzone.shell") != parts[1] ||
      fuzzgame::readfile(apps / "fuzztwo.shell") != parts[2]) {
    fuzzgame::fault("an installed script changed");
  }
  std::filesystem::remove(apps / "fuzzone.shell");
  std::filesystem::remove(apps / "fuzztwo.shell");
  fuzzgame::checkoutside();
  return 0;
}
