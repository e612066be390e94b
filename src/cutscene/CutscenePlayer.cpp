#include "cutscene/CutscenePlayer.h"

namespace CutscenePlayer {

void init() {}
void playcutscene() {}
void endingtick() {}

}  // namespace CutscenePlayer
