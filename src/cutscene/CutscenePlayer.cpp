#include "cutscene/CutscenePlayer.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/Glyphs.h"
#include "core/Consts.h"
#include "core/Picture.h"
#include "core/StaticVars.h"
#include "cutscene/EndingWords.h"
#include "platform/FileIO.h"
#include "raylib.h"
#include "shell/Text.h"
#include "speech/Speech.h"

namespace fs = std::filesystem;

namespace CutscenePlayer {

namespace {

const char* const framefolder = "./assets/endingcutscene/";

const char* const credits =
    // TRANSLATORS: the credits, drawn large, row by row; QUARLEN is a name. esc is the key.
    N_("DEVELOPED By QUARLEN\nART By QUARLEN\nSTORY By QUARLEN\nDESIGN BY QUARLEN\n\nTHANKS FOR "
       "PLAYING\nTHE DEMO :D (press esc to exit)");

// The credits' rows of words, the empty row between them left out.
std::vector<std::string> creditrows() {
  std::vector<std::string> rows = Utils::split(tr(credits), "\n");
  rows.erase(std::remove(rows.begin(), rows.end(), std::string()), rows.end());
  return rows;
}
void showcredits() {
  // Escape stays harmless in the terminal; only here does it end the game.
  SetExitKey(KEY_ESCAPE);
}

void endingmoment() {
  cutscenefinished = true;
  // The credits come up with the next tick, and how to leave them is their last line.
  Speech::answer();
  for (const std::string& row : creditrows()) Speech::say(row);
  PlaySound(gunshot);
  Picture::framerate(60);
}

// Shows the current image, then moves on, so the first image is seen and the last only once.
// Only reached before the ending is over, so the current image is always one of the frames.
Shot playframe() {
  // The monitor's words are said as the frame that shows them is drawn.
  for (const endingwords::Line& line : endingwords::lines) {
    if (line.from == i) {
      if (line.from == endingwords::lines[0].from) Speech::answer();
      Speech::say(tr(line.text));
    }
  }
  for (const endingwords::Line& picture : endingwords::pictures) {
    if (picture.from == i) Speech::say(tr(picture.text));
  }
  Picture::framerate(12);
  const Shot shot{Shot::image, currentvar};
  playcutscene();
  return shot;
}

}  // namespace

std::vector<std::string> screenwords() {
  if (cutscenefinished) return creditrows();
  std::vector<std::string> shown;
  for (const endingwords::Line& line : endingwords::lines) {
    if (line.from <= i && i < static_cast<int>(frames.size()) && !ended) {
      shown.push_back(tr(line.text));
    }
  }
  return shown;
}

void init() {
  // raylib reads these files itself, so only regular files are handed to it.
  const char* const gunshotpath = "./assets/sfx/gunshot.mp3";
  if (FileIO::isreadable(gunshotpath)) gunshot = LoadSound(gunshotpath);
}

void loadframes() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(framefolder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") {
      names.push_back(entry.path().filename().string());
    }
  }
  // Plain byte order: frame files carry zero-padded numbers to play in sequence.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = std::string(framefolder) + name;
    if (FileIO::isreadable(path)) frames.push_back(LoadTexture(path.c_str()));
  }

  if (frames.empty()) {
    ended = true;
  } else {
    currentvar = frames[static_cast<std::size_t>(i)];
  }
}

void playcutscene() {
  if (!ended && i + 1 < static_cast<int>(frames.size())) {
    ++i;
    currentvar = frames[static_cast<std::size_t>(i)];
  } else {
    ended = true;
  }
}

Shot tick() {
  if (!framesloaded) {
    if (framesfollow) return Shot{Shot::black, Texture{}};
    framesloaded = true;
    try {
      loadframes();
    } catch (const std::exception&) {
      // Without its frames the ending still has its shot and its credits.
    }
  }
  if (cutscenefinished) {
    showcredits();
    return Shot{Shot::credits, Texture{}};
  }
  if (ended) {
    endingmoment();
    return Shot{Shot::nothing, Texture{}};
  }
  return playframe();
}

void draw(const Shot& shot) {
  if (shot.kind == Shot::nothing) return;
  ClearBackground(Color{0, 0, 0, 255});
  if (shot.kind == Shot::credits) {
    Glyphs::drawtext(tr(credits), 0, 0, 48, Color{255, 255, 255, 255});
  } else if (shot.kind == Shot::image) {
    const Rectangle source{0, 0, static_cast<float>(shot.texture.width),
                           static_cast<float>(shot.texture.height)};
    const Rectangle dest{0, 0, static_cast<float>(WindowSize.width),
                         static_cast<float>(WindowSize.height)};
    DrawTexturePro(shot.texture, source, dest, Vector2{0, 0}, 0, Color{255, 255, 255, 255});
  }
}

}  // namespace CutscenePlayer
