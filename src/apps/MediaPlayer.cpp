#include "apps/MediaPlayer.h"

namespace MediaPlayer {

bool command(const std::string&) { return true; }
void RefreshList() {}
void UpdateMusic() {}
void StopMusic() {}

}  // namespace MediaPlayer
