#include <cstdio>
#include <string>
#include <vector>

#include "core/Kelvora.h"
#include "core/StaticVars.h"
#include "platform/Platform.h"
#include "speech/Speech.h"

int main(int argc, char** argv) {
  // The game plays in its working directory; on Windows the program finds that folder itself,
  // whichever folder it was started from.
  const std::vector<std::string> kept = Platform::entergamefolder();
  for (const std::string& line : kept) std::fputs(line.c_str(), stdout);
  Speech::install(Speech::platformbackend());
  Game::startup(argc, argv);
  // Told at boot, after anything the save file had to say.
  bootnotes.insert(bootnotes.end(), kept.begin(), kept.end());
  while (Game::running()) Game::frame();
  // A text that had to be rescued is a run that did not end well, whoever is watching.
  return Game::shutdown() ? 0 : 1;
}
