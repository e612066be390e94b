// Any bytes as save.xml: loading them never fails badly, and what the game then saves loads back
// to the same settings and saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "ResetState.h"
#include "core/Consts.h"
#include "save/SaveManager.h"

namespace {

// The settings a save file carries, captured from the globals so that two loads can be compared.
struct Settings {
  WindowDims size;
  bool full, dbg;
  Color text, bg;
  int32_t progress, scale;

  static Settings now() {
    return Settings{WindowSize, fullscreen, debug, textcolor, bgcolor, webprogress, textscale};
  }
  // Colors are compared channel by channel, r, g, b and a.
  bool operator==(const Settings& o) const {
    auto same = [](Color a, Color b) {
      return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return size.width == o.size.width && size.height == o.size.height && full == o.full &&
           dbg == o.dbg && same(text, o.text) && same(bg, o.bg) && progress == o.progress &&
           scale == o.scale;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzgame::freshgame();
  const auto savefile = fuzzgame::gamedir() / savefilename;
  fuzzgame::writefile(savefile, std::string(reinterpret_cast<const char*>(data), size));

  // Both loads start from the same reset settings, so only the file's bytes can make them differ.
  resetsettings();
  SaveSystem::Load();
  const Settings loaded = Settings::now();
  SaveSystem::Save();
  const std::string saved = fuzzgame::readfile(savefile);

  // The game's own save is loaded back: it must give the same settings, and saving again must
  // write exactly the bytes of the first save.
  resetsettings();
  SaveSystem::Load();
  if (!(Settings::now() == loaded)) fuzzgame::fault("a saved game loads back differently");
  SaveSystem::Save();
  if (fuzzgame::readfile(savefile) != saved) fuzzgame::fault("saving a reloaded game changed it");
  // The save file itself may change; anything else outside the home folder must not.
  fuzzgame::checkoutside();
  return 0;
}
