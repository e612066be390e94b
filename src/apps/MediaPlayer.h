#pragma once
#include <string>

namespace MediaPlayer {
// The "mediaplayer play|stop|refresh" command.
bool command(const std::string& line);
void RefreshList();
void UpdateMusic();
void StopMusic();
}  // namespace MediaPlayer
