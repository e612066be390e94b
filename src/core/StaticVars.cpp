/*
 * Defines each global that StaticVars.h declares, with its start value, and resetstate() gives
 * every one of them back that same value. A new game can therefore start from the state a fresh
 * launch has. Scenes, apps and the cutscene player all read and write these globals directly.
 * Nothing here guards the order of access, so the values are only as consistent as the callers
 * keep them.
 */
#include "core/StaticVars.h"

#include "console/Typing.h"
#include "core/Speech.h"

Camera2D cam{};
Font font{};

int32_t currentscene = scenetitle;
int32_t apprunning = ownershell;
bool quitting = false;
bool exitunsaved = false;
bool infected = false;
bool othergame = false;
bool savesblocked = false;
std::vector<std::string> bootnotes;
bool ismusicplaying = false;
bool cutscenefinished = false;

ConsoleRows stringbuffer;
std::vector<char> linebuffer;
int32_t currentline = 0;
int32_t scrollback = 0;
std::vector<PixelRect> framebuffer;
std::vector<PixelRect> overlayframebuffer;

std::vector<std::string> ls;
std::vector<Music> musiclist;

namespace browser {
ConsoleRows browserbuff;
std::string filename;
}  // namespace browser

namespace simpleedit {
ConsoleRows editorbuff;
std::string filename;
std::vector<std::string> notice;
}  // namespace simpleedit

namespace MediaPlayer {
int32_t currentsongplaying = 0;
}

namespace CutscenePlayer {
std::vector<Texture> frames;
Texture currentvar{};
int i = 0;
bool ended = false;
Sound gunshot{};
bool framesloaded = false;
bool framesfollow = false;
}  // namespace CutscenePlayer

// Mirrors the definitions above field by field. A global added to this file needs a matching line
// here, or it keeps its old value across a restart.
void resetstate() {
  cam = Camera2D{};
  font = Font{};
  currentscene = scenetitle;
  apprunning = ownershell;
  quitting = false;
  exitunsaved = false;
  infected = false;
  othergame = false;
  savesblocked = false;
  bootnotes.clear();
  ismusicplaying = false;
  cutscenefinished = false;
  stringbuffer.clear();
  linebuffer.clear();
  currentline = 0;
  scrollback = 0;
  framebuffer.clear();
  overlayframebuffer.clear();
  ls.clear();
  musiclist.clear();
  browser::browserbuff.clear();
  browser::filename.clear();
  simpleedit::editorbuff.clear();
  simpleedit::filename.clear();
  simpleedit::notice.clear();
  MediaPlayer::currentsongplaying = 0;
  CutscenePlayer::frames.clear();
  CutscenePlayer::currentvar = Texture{};
  CutscenePlayer::i = 0;
  CutscenePlayer::ended = false;
  CutscenePlayer::gunshot = Sound{};
  CutscenePlayer::framesloaded = false;
  CutscenePlayer::framesfollow = false;
  // Speech and typing keep their own state outside this file, so their own calls reset them after
  // the globals.
  Speech::restart();
  Typing::reset();
}
