#include "core/Kelvora.h"

int main() {
  Game::startup();
  while (Game::running()) Game::frame();
  Game::shutdown();
  return 0;
}
