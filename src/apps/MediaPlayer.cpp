#include "apps/MediaPlayer.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "platform/FileIO.h"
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

bool anyplayable() {
  for (std::size_t n = 0; n < musiclist.size(); ++n) {
    if (playable(n)) return true;
  }
  return false;
}

// A random song other than the current one, drawn again while it is the current one; a song
// that cannot play is drawn like the others and passed over on the next frame. The current one
// when it is the only song; -1 when nothing in the list can play.
int drawsong() {
  if (!anyplayable()) return -1;
  const int count = static_cast<int>(musiclist.size());
  if (count == 1) return 0;
  int drawn = currentsongplaying;
  while (drawn == currentsongplaying) drawn = GetRandomValue(0, count - 1);
  return drawn;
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
    Utils::PrintScreen({tr("no music files\n")});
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
  Utils::PrintScreen({tr("playing\n")});
  return true;
}

bool stop() {
  StopMusic();
  ismusicplaying = false;
  Utils::PrintScreen({tr("stopped successfully\n")});
  return true;
}

bool refresh() {
  ismusicplaying = false;
  RefreshList();
  // TRANSLATORS: after "mediaplayer refresh"; %d is how many songs were found.
  Utils::PrintScreen(
      {trn("refreshed successfully %d files detected\n",
           "refreshed successfully %d files detected\n", musiclist.size(), musiclist.size())});
  return true;
}

}  // namespace

bool command(const std::string& line) {
  const std::vector<std::string> words = Utils::split(line, " ");
  if (words.size() < 2) {
    // TRANSLATORS: play, stop and refresh are the command's words and stay as they are.
    Utils::PrintScreen({tr("specify play, stop or refresh\n")});
    return true;
  }
  const std::string word = Utils::tolowercasestring(words[1]);
  if (word == "play") return play();
  if (word == "stop") return stop();
  if (word == "refresh") return refresh();
  return true;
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
