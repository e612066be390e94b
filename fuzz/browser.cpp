// Frames of keys and characters into the browser on one of the six sites, at any point of the
// story and with every proxy code known, so each page (and the ending) can open.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzGame.h"
#include "core/Consts.h"
#include "shell/Input.h"

namespace {

const char* const sites[] = {"greywire.net",   "mothlight.org", "deadletter.net",
                             "nullharbor.org", "quietroom.net", "kelvora.onion"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzzgame::bootedgame();
  std::ofstream(fuzzgame::home() / "proxies.host", std::ios::app)
      << "qaze\nrelay40617kbnvqze\ntqelvrom\nzopkefnartcubyleg\n";
  webprogress = data[0] % 6 - 1;
  Input::execcmd(std::string("browser ") + sites[data[1] % 6]);
  fuzzgame::playbytes(data + 2, size - 2);
  fuzzgame::checkoutside();
  return 0;
}
