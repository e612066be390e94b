#include "core/Kelvora.h"
#include "core/Speech.h"

int main(int argc, char** argv) {
  Speech::install(Speech::platformbackend());
  Game::startup(argc, argv);
  while (Game::running()) Game::frame();
  Game::shutdown();
  return 0;
}
