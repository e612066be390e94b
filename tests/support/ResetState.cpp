/*
 * Puts the game's globals back to their starting values between tests, with one helper per area in
 * the anonymous namespace. resetstate calls those helpers in a fixed sequence and ends by
 * installing no speech backend. resetsettings is a separate entry point for the window, colours,
 * progress, language and the tables loaded at start-up.
 */
#include "ResetState.h"

#include "console/Glyphs.h"
#include "console/Renderer.h"
#include "console/Typing.h"
#include "core/Consts.h"
#include "core/Picture.h"
#include "core/StaticVars.h"
#include "lang/Catalogue.h"
#include "lang/Language.h"
#include "speech/Speech.h"

namespace {

void resetframe() {
  cam = Camera2D{};
  Renderer::forgetfonts();
  font = Font{};
  Glyphs::forget();
  currentscene = scenetitle;
  apprunning = ownershell;
  quitting = false;
  exitunsaved = false;
  infected = false;
  othergame = false;
  savesblocked = false;
  bootnotes.clear();
}

void resetconsole() {
  stringbuffer.clear();
  linebuffer.clear();
  currentline = 0;
  scrollback = 0;
  framebuffer.clear();
  overlayframebuffer.clear();
}

void resetshell() {
  ls.clear();
  musiclist.clear();
}

void resetbrowser() {
  browser::browserbuff.clear();
  browser::filename.clear();
}

void reseteditor() {
  simpleedit::editorbuff.clear();
  simpleedit::filename.clear();
  simpleedit::notice.clear();
}

void resetmediaplayer() {
  ismusicplaying = false;
  MediaPlayer::currentsongplaying = 0;
}

// Empties the cutscene player's frames, texture, sound and index, and clears framesloaded, so a
// later ending test starts with nothing loaded.
void resetending() {
  cutscenefinished = false;
  CutscenePlayer::frames.clear();
  CutscenePlayer::currentvar = Texture{};
  CutscenePlayer::i = 0;
  CutscenePlayer::ended = false;
  CutscenePlayer::gunshot = Sound{};
  CutscenePlayer::framesloaded = false;
  CutscenePlayer::framesfollow = false;
}

// Nothing is on the screen yet, and a frame that draws nothing does not sleep: the double's
// clock stands in for the wait.
void resetpicture() {
  Picture::forget();
  Picture::wait = [](double /*seconds*/) {};
}

}  // namespace

// Language::setting is cleared and English chosen through Lang::use. The manual and the app paths
// are emptied, so a test that needs them loads them again, as the apps tests do with loadapppaths.
void resetsettings() {
  WindowSize = defaultwindowsize;
  fullscreen = false;
  textcolor = defaulttextcolor;
  bgcolor = defaultbgcolor;
  debug = false;
  webprogress = newgameprogress;
  textscale = defaulttextscale;
  speech = false;
  speechkeys = true;
  Language::setting.clear();
  Language::freshfolder = false;
  Lang::use("en");
  manual.clear();
  apppaths.clear();
}

void resetstate() {
  resetframe();
  resetconsole();
  Typing::reset();
  resetshell();
  resetbrowser();
  reseteditor();
  resetmediaplayer();
  resetending();
  resetpicture();
  // Installing forgets everything speech held of the last run.
  Speech::install(nullptr);
}
