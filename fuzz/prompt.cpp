// Frames of keys and characters into the prompt after a normal boot; whatever they type runs,
// so the editor, the browser and the ending are reached from here too.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzgame::bootedgame();
  fuzzgame::playbytes(data, size);
  fuzzgame::checkoutside();
  return 0;
}
