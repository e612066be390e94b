#include "apps/MediaPlayer.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/FileIO.h"
#include "core/StaticVars.h"
#include "raylib.h"
#include "shell/Text.h"

namespace fs = std::filesystem;

namespace MediaPlayer {

namespace {

const char* const musicfolder = "./assets/music/";

bool playable(std::size_t index) {
  return index < musiclist.size() && IsMusicValid(musiclist[index]);
}

bool currentplayable() {
  return currentsongplaying >= 0 && playable(static_cast<std::size_t>(currentsongplaying));
}

// A random playable song other than the current one; the current one when it is the only
// playable song; -1 when nothing can play. Draws at most once, so it can never spin.
int drawsong() {
  std::vector<int> others;
  for (std::size_t n = 0; n < musiclist.size(); ++n) {
    if (static_cast<int>(n) != currentsongplaying && playable(n))
      others.push_back(static_cast<int>(n));
  }
  if (others.empty()) return currentplayable() ? currentsongplaying : -1;
  if (others.size() == 1) return others.front();
  return others[static_cast<std::size_t>(GetRandomValue(0, static_cast<int>(others.size()) - 1))];
}

// Stops and releases every stream of the list; the list is emptied.
void droplist() {
  for (Music& m : musiclist) {
    if (!IsMusicValid(m)) continue;
    StopMusicStream(m);
    UnloadMusicStream(m);
  }
  musiclist.clear();
}

bool currentplaying() {
  return currentplayable() &&
         IsMusicStreamPlaying(musiclist[static_cast<std::size_t>(currentsongplaying)]);
}

bool play() {
  const int before = currentsongplaying;
  const bool wasplaying = currentplaying();
  const int drawn = drawsong();
  if (drawn < 0) {
    ismusicplaying = false;
    Utils::PrintScreen({"no music files\n"});
    return true;
  }
  currentsongplaying = drawn;
  ismusicplaying = true;
  UpdateMusic();
  // The old song is no longer fed once another one starts; left running it would loop a stale
  // buffer. When the draw comes back to it, it plays on where it was.
  if (wasplaying && currentsongplaying != before) {
    StopMusicStream(musiclist[static_cast<std::size_t>(before)]);
  }
  Utils::PrintScreen({"playing\n"});
  return true;
}

bool stop() {
  StopMusic();
  ismusicplaying = false;
  Utils::PrintScreen({"stopped successfully\n"});
  return true;
}

bool refresh() {
  ismusicplaying = false;
  RefreshList();
  Utils::PrintScreen(
      {"refreshed successfully ", std::to_string(musiclist.size()), " files detected\n"});
  return true;
}

}  // namespace

bool command(const std::string& line) {
  try {
    // A missing word raises the vector's out-of-range error, which the player sees.
    const std::string word = Utils::tolowercasestring(Utils::split(line, " ").at(1));
    if (word == "play") return play();
    if (word == "stop") return stop();
    if (word == "refresh") return refresh();
    return true;
  } catch (const std::exception& e) {
    Utils::PrintScreen({std::string("exception ") + e.what() + "\n"});
    return false;
  }
}

void RefreshList() {
  droplist();
  try {
    for (const fs::directory_entry& entry : fs::directory_iterator(musicfolder)) {
      if (entry.path().extension() != ".mp3") continue;
      const std::string path = (fs::path(musicfolder) / entry.path().filename()).string();
      // raylib opens the file itself: only a regular file may reach it, never a pipe.
      if (!FileIO::isreadable(path)) continue;
      musiclist.push_back(LoadMusicStream(path.c_str()));
    }
  } catch (const std::exception&) {
    std::cout << "no music files weird error idk" << std::endl;
    droplist();
  }
  // The index must keep pointing into the list, whatever the folder held before.
  if (currentsongplaying < 0 || static_cast<std::size_t>(currentsongplaying) >= musiclist.size()) {
    currentsongplaying = 0;
  }
}

void UpdateMusic() {
  if (currentplayable()) {
    Music& song = musiclist[static_cast<std::size_t>(currentsongplaying)];
    if (IsMusicStreamPlaying(song)) {
      UpdateMusicStream(song);
      return;
    }
  }
  const int drawn = drawsong();
  if (drawn < 0) {
    // Nothing in the list can play: switch off rather than try again every frame.
    ismusicplaying = false;
    return;
  }
  currentsongplaying = drawn;
  PlayMusicStream(musiclist[static_cast<std::size_t>(drawn)]);
}

void StopMusic() {
  if (currentplayable()) StopMusicStream(musiclist[static_cast<std::size_t>(currentsongplaying)]);
}

}  // namespace MediaPlayer
